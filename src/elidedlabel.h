#pragma once

#include <QLabel>

// A one-line label that never widens its window: a text longer than its box is drawn cut with an
// ellipsis, while text() keeps the whole of it.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
