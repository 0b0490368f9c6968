#pragma once

#include <QPlainTextEdit>

// The text area of a list. What it shows is what the file holds, line for line: nothing put into
// it may become a line break on screen that the file would not have.
class ListArea : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

    // One line and the scroll bar: the area takes the height its window leaves, and that may be
    // little where the window keeps its stated size.
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
};
