/*
 * Draws the label's text itself, cut to fit its box, while text() keeps the whole string. setText
 * with a part records which span of the text gives way first, and the text it belongs to.
 * shownText picks the cut at the current width, and paintEvent draws that string. A hover with no
 * tooltip of its own shows the whole text, and a left release inside the label emits clicked.
 */
#include "elidedlabel.h"

#include "look.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

void ElidedLabel::setText(const QString &text, qsizetype cutFrom, qsizetype cutLength)
{
    m_cutText = text;
    m_cutFrom = cutFrom;
    m_cutLength = cutLength;
    QLabel::setText(text);
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A width of 0 lets the layout squeeze the label to nothing rather than widen the window; the
    // height stays QLabel's.
    return {0, QLabel::minimumSizeHint().height()};
}

QRect ElidedLabel::textBox() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QString ElidedLabel::shownText() const
{
    const QString whole = text();
    const QFontMetrics metrics = fontMetrics();
    const int width = textBox().width();
    if (metrics.horizontalAdvance(whole) <= width)
        return whole;
    qsizetype cutFrom = m_cutFrom;
    qsizetype cutLength = m_cutLength;
    // A part counts only while the text is still the one it was set with. Otherwise, in middle
    // mode, everything before the last ": " becomes the part. For "Saved: done", cutLength is 5,
    // the part is "Saved" and the tail is ": done".
    if (m_cutLength <= 0 || whole != m_cutText) {
        cutFrom = 0;
        cutLength = m_elideMode == Qt::ElideMiddle ? whole.lastIndexOf(u": ") : -1;
        if (cutLength <= 0)
            return metrics.elidedText(whole, m_elideMode, width);
    }
    const QString head = whole.left(cutFrom);
    const QString tail = whole.mid(cutFrom + cutLength);
    // elidedText returns an empty string when even an ellipsis does not fit in the room left.
    const int room = width - metrics.horizontalAdvance(head) - metrics.horizontalAdvance(tail);
    if (const QString part
        = metrics.elidedText(whole.mid(cutFrom, cutLength), Qt::ElideMiddle, room);
        !part.isEmpty())
        return head + part + tail;
    // The head's own ellipsis then stands for the part too.
    const int headRoom = width - metrics.horizontalAdvance(tail);
    if (const QString shortHead
        = metrics.elidedText(whole.left(cutFrom + cutLength), Qt::ElideRight, headRoom);
        headRoom > 0 && !shortHead.isEmpty())
        return shortHead + tail;
    // Last resort: only the end of the tail shows, cut from the left.
    return metrics.elidedText(tail, Qt::ElideLeft, width);
}

bool ElidedLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && !text().isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), plainToolTip(text()),
                           this);
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Only a release inside the label clicks, so pressing and dragging off cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Draws in textBox, so margins are kept as QLabel keeps them.
    style()->drawItemText(&painter, textBox(),
                          int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shownText(), foregroundRole());
}
