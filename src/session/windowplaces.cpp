#include "session/windowplaces.h"

#include "lists/oldcopies.h"

#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
QByteArray placeBytes(const QRect &frame)
{
    return QByteArray::number(frame.x()) + ' ' + QByteArray::number(frame.y()) + ' '
        + QByteArray::number(frame.width()) + ' ' + QByteArray::number(frame.height()) + '\n';
}

std::optional<QRect> readPlace(const QByteArray &note)
{
    const QList<QByteArray> numbers = note.left(64).trimmed().split(' ');
    if (numbers.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = numbers[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect frame(values[0], values[1], values[2], values[3]);
    return frame.isValid() ? std::optional(frame) : std::nullopt;
}

bool near(QPoint a, QPoint b, int distance)
{
    return std::abs(a.x() - b.x()) < distance && std::abs(a.y() - b.y()) < distance;
}
} // namespace

QPoint apartFrom(const QRect &frame, const QList<QRect> &others, int step, const QRect &room)
{
    step = std::max(step, 8);
    QRect place = frame;
    // Each try moves a step, so that as many tries as there are windows find a free corner.
    for (qsizetype tries = 0; tries <= others.size(); ++tries) {
        const bool taken = std::any_of(others.begin(), others.end(), [&](const QRect &other) {
            return near(other.topLeft(), place.topLeft(), step / 2);
        });
        if (!taken)
            break;
        place.translate(step, step);
        if (room.isValid() && !room.contains(place)) {
            // Back to the top left, one step further right than the last start, so that the
            // cascade does not land on the windows it began with.
            const int column = int(tries + 1) * step % std::max(room.width() - place.width(), 1);
            place.moveTopLeft(room.topLeft() + QPoint(std::max(column, 0), 0));
        }
    }
    return place.topLeft();
}

WindowPlaces::WindowPlaces(QWidget *window, const QString &folder)
    : QObject(window), m_window(window), m_notes(folder)
{
    window->installEventFilter(this);
}

QString WindowPlaces::defaultFolder()
{
    return stateFolder() + u"/windows"_s;
}

QList<QRect> WindowPlaces::others() const
{
    QList<QRect> frames;
    for (const QByteArray &note : m_notes.others()) {
        if (const auto frame = readPlace(note))
            frames.append(*frame);
    }
    return frames;
}

void WindowPlaces::placeApart()
{
    const QList<QRect> frames = others();
    if (frames.isEmpty())
        return;
    const int step = m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect frame(m_window->pos(), m_window->frameGeometry().size());
    const QScreen *screen = m_window->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    const QPoint place = apartFrom(frame, frames, step, room);
    if (place != frame.topLeft())
        m_window->move(place);
}

void WindowPlaces::keepPlace()
{
    m_pending = false;
    if (m_window->isVisible())
        m_notes.write(placeBytes(QRect(m_window->pos(), m_window->frameGeometry().size())));
}

bool WindowPlaces::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_window && type == QEvent::Show) {
        // At once, for an editor started right after this one.
        keepPlace();
    } else if (watched == m_window && !m_pending
               && (type == QEvent::Move || type == QEvent::Resize)) {
        // A drag moves the window many times a second: the place is written once it rests.
        m_pending = true;
        QTimer::singleShot(200, this, &WindowPlaces::keepPlace);
    }
    return QObject::eventFilter(watched, event);
}
