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

signals:
    // A file from the file system was dropped on the area: it is loaded, not inserted as its URL.
    void fileDropped(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};
