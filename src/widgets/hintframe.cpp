/*
 * Lays a frame over its input and keeps it there: the constructor hides it and watches the input's
 * resizes, setHint shows it at the input's size or hides it, and paintEvent strokes a border in a
 * warning colour taken from the input's base colour.
 */
#include "hintframe.h"

#include "look.h"

#include <QEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

HintFrame::HintFrame(QWidget *input) : QWidget(input), m_input(input)
{
    setObjectName(input->objectName() + u"Hint"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    input->installEventFilter(this);
}

void HintFrame::setHint(const QString &hint)
{
    // Called on every keystroke: most often nothing changes, and nothing is redone.
    if (hint == m_hint)
        return;
    m_hint = hint;
    m_input->setToolTip(plainToolTip(hint));
    m_input->setAccessibleDescription(hint);
    if (hint.isEmpty()) {
        hide();
        return;
    }
    // The resize filter follows the input only while the frame shows, so the size is caught up
    // here.
    setGeometry(m_input->rect());
    raise();
    show();
    update();
}

bool HintFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::Resize && !isHidden())
        setGeometry(m_input->rect());
    return QWidget::eventFilter(watched, event);
}

void HintFrame::paintEvent(QPaintEvent *)
{
    constexpr int width = 2;
    QPainter painter(this);
    painter.setPen(QPen(warningColour(m_input->palette().color(QPalette::Base)), width));
    // Inset by half the pen so that the stroke, centred on the edge, falls wholly inside the
    // frame.
    painter.drawRect(QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
}
