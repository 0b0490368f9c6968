#include "listarea.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

QSize ListArea::minimumSizeHint() const
{
    return {QPlainTextEdit::minimumSizeHint().width(),
            horizontalScrollBar()->sizeHint().height() + fontMetrics().lineSpacing()
                + 2 * frameWidth()};
}

void ListArea::keyPressEvent(QKeyEvent *event)
{
    // Shift+Enter would insert a Unicode line separator: drawn as a break, but within one line of
    // the file. It makes an ordinary line break instead.
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        textCursor().insertBlock();
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ListArea::insertFromMimeData(const QMimeData *source)
{
    QString text = source->text();
    if (!text.contains(QChar::LineSeparator)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The same for a pasted or dropped separator: it becomes the break it looks like.
    text.replace(QChar::LineSeparator, u'\n');
    QMimeData plain;
    plain.setText(text);
    QPlainTextEdit::insertFromMimeData(&plain);
}
