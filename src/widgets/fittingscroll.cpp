#include "fittingscroll.h"

#include <QScrollBar>

QSize FittingScrollArea::sizeHint() const
{
    // QScrollArea bounds its hint to a few dozen lines of its font.
    const int frame = 2 * frameWidth();
    return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
}

QSize FittingScrollArea::minimumSizeHint() const
{
    // Room for the scroll bars and a little of what they scroll, no more.
    const int bar = verticalScrollBar()->sizeHint().width();
    return {QScrollArea::minimumSizeHint().width(), 3 * bar};
}
