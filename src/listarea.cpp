#include "listarea.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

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

namespace {
QString droppedFile(const QMimeData *source)
{
    const QList<QUrl> urls = source->hasUrls() ? source->urls() : QList<QUrl>();
    return !urls.isEmpty() && urls.constFirst().isLocalFile() ? urls.constFirst().toLocalFile()
                                                              : QString();
}
} // namespace

bool ListArea::canInsertFromMimeData(const QMimeData *source) const
{
    return !droppedFile(source).isEmpty() || QPlainTextEdit::canInsertFromMimeData(source);
}

void ListArea::insertFromMimeData(const QMimeData *source)
{
    if (const QString file = droppedFile(source); !file.isEmpty()) {
        emit fileDropped(file);
        return;
    }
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
