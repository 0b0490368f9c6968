#pragma once

#include <QLabel>

// A one-line label that never widens its window: a text longer than its box is drawn cut with an
// ellipsis, while text() keeps the whole of it. Without a tooltip of its own it shows the whole
// text as one, and accessibility tools read the whole text as its name, so that setting the text
// is all a frequent refresh has to do.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
