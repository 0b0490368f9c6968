#include "lists/listdocument.h"

#include "lists/listfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>

namespace {
// A block separator of QTextDocument; the document turns these characters into line breaks, so
// a text that holds them cannot be kept as it is.
constexpr char16_t paragraphSeparator = 0x2029;

bool isUnrepresentable(char16_t c)
{
    return c == paragraphSeparator || c == 0xFDD0 || c == 0xFDD1;
}

QString noMappingError()
{
    return QStringLiteral("No mapping for the Unicode character exists in the target multi-byte "
                          "code page");
}

QString fileError(QStringView format, const QString &path, const QString &reason)
{
    qsizetype end = reason.size();
    while (end > 0 && (reason[end - 1].unicode() <= 0x20 || reason[end - 1] == u'.'))
        --end;
    return format.toString().arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                                 reason.left(end));
}

enum class ReadResult { Ok, TooLarge, Failed };

// Reads the whole file, but never much more than a list can hold.
ReadResult readCapped(QFile &file, QByteArray &bytes)
{
    const qint64 limit = maxListFileBytes + utf8Bom.size();
    const qint64 expected = file.isSequential() ? 0 : file.size();
    if (expected > limit)
        return ReadResult::TooLarge;

    // One read for a file of known size; one more to see that it did not grow meanwhile.
    qint64 chunk = qMax<qint64>(expected + 1, 64 * 1024);
    for (;;) {
        const qsizetype old = bytes.size();
        const qint64 step = qMin(chunk, limit + 1 - old);
        bytes.resize(old + step);
        const qint64 got = file.read(bytes.data() + old, step);
        if (got < 0) {
            bytes.resize(old);
            return ReadResult::Failed;
        }
        bytes.resize(old + got);
        if (bytes.size() > limit)
            return ReadResult::TooLarge;
        if (got == 0)
            return ReadResult::Ok;
        // A short read is most likely the end: look for more in the room already allocated
        // rather than growing the buffer by a megabyte for every small file.
        chunk = got < step ? qMax<qint64>(bytes.capacity() - bytes.size(), 1) : 1024 * 1024;
    }
}
} // namespace

ListDocument::ListDocument(QTextDocument *document) : m_document(document) { }

QString ListDocument::text() const
{
    // toPlainText() would turn non-breaking spaces into blanks; the raw text keeps them.
    QString raw = m_document->toRawText();
    return raw.replace(QChar(paragraphSeparator), QStringLiteral("\r\n"));
}

qsizetype ListDocument::count() const
{
    const bool emptyLast = m_document->lastBlock().length() <= 1;
    return m_document->blockCount() - (emptyLast ? 1 : 0);
}

QTextCursor ListDocument::append(const QString &line)
{
    QTextCursor cursor(m_document);
    cursor.movePosition(QTextCursor::End);
    const bool atLineStart = m_document->lastBlock().length() <= 1;
    const QString lineBreak = QStringLiteral("\r\n");
    cursor.insertText(atLineStart ? line + lineBreak : lineBreak + line);
    return cursor;
}

void ListDocument::clear()
{
    // An edit, not QTextDocument::clear(), which would drop the undo history: Ctrl+Z in the area
    // brings the text back.
    QTextCursor cursor(m_document);
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
}

bool ListDocument::holds(const QString &text) const
{
    // Each block separator stands for two characters, CR LF, in the text.
    const qsizetype blocks = m_document->blockCount();
    const qsizetype length = m_document->characterCount() - 1 + (blocks - 1);
    return length == text.size() && this->text() == text;
}

std::optional<QString> ListDocument::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fileError(u"Cannot open file \"%1\". %2", path, file.errorString());

    QByteArray bytes;
    switch (readCapped(file, bytes)) {
    case ReadResult::Ok:
        break;
    case ReadResult::TooLarge:
        return QStringLiteral("Text exceeds memo capacity");
    case ReadResult::Failed:
        return fileError(u"Cannot open file \"%1\". %2", path, file.errorString());
    }
    file.close();

    std::optional<QString> decoded = decodeListFile(bytes);
    bytes = QByteArray();
    if (!decoded)
        return noMappingError();
    if (anyCharacter(*decoded, isUnrepresentable))
        return noMappingError();

    const QString text = normalizeLineBreaks(std::move(*decoded));
    if (!holds(text))
        m_document->setPlainText(text);
    return std::nullopt;
}

std::optional<QString> ListDocument::save(const QString &path) const
{
    // The raw text keeps every character (toPlainText() would turn non-breaking spaces into
    // blanks); its block separators become CR LF on the way to the file.
    const QString rawText = m_document->toRawText();

    // Written beside the target and renamed over it only when every byte is on the disk, so a
    // failed save leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // QSaveFile words its own refusal of a file it may not replace (on a read-only disk, say);
        // opening that file to append, which changes nothing in it, gives the system's reason.
        QString reason = file.errorString();
        QFile existing(path);
        if (QFileInfo(path).isFile() && !existing.open(QIODevice::Append | QIODevice::ExistingOnly))
            reason = existing.errorString();
        return fileError(u"Cannot create file \"%1\". %2", path, reason);
    }

    // QSaveFile::commit() misses a short write and a failing flush, so both are checked here.
    if (!writeDocumentText(file, rawText, m_writeBOM) || !file.flush()
        || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return QStringLiteral("Stream write error");
    }
    if (!file.commit())
        return fileError(u"Cannot create file \"%1\". %2", path, file.errorString());
    return std::nullopt;
}
