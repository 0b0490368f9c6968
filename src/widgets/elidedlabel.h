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
    using QLabel::setText;

    // The text with the part that gives way first, cut in its middle, where the whole does not
    // fit: the folder of a path, so that the file's name and what follows it stay. Only when the
    // part is gone does the text before it give way, and last the start of what follows it.
    void setText(const QString &text, qsizetype cutFrom, qsizetype cutLength);

    // Where a text without a part is cut: at its end (the default), or in its middle. In the
    // middle, what follows the text's last ": " is its conclusion, which stays whole while there
    // is room for it ("…: nothing replaced").
    void setElideMode(Qt::TextElideMode mode) { m_elideMode = mode; }

    // The text as drawn at the label's width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textBox() const;

    // The text the part belongs to: another text set since has no part.
    QString m_cutText;
    qsizetype m_cutFrom = 0;
    qsizetype m_cutLength = 0;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};
