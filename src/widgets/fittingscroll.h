#pragma once

#include <QScrollArea>

// A scroll area that asks for the whole height of what it holds, so that it scrolls only where
// the window has less room than that, and yields that room before anything laid out beside it.
class FittingScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
