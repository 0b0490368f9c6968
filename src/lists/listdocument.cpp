#include "lists/listdocument.h"

#include "lists/listfile.h"
#include "lists/wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <new>
#include <system_error>
#include <utility>

namespace {
QString memoCapacityError()
{
    return QStringLiteral("Text exceeds memo capacity");
}

QString noMappingError()
{
    return QStringLiteral("No mapping for the Unicode character exists in the target multi-byte "
                          "code page");
}

QString nativeAbsolutePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The system's description of an error, without the blanks, breaks and full stops at its end.
QString systemReason(const QString &reason)
{
    qsizetype end = reason.size();
    while (end > 0 && (reason[end - 1].unicode() <= 0x20 || reason[end - 1] == u'.'))
        --end;
    return reason.left(end);
}

QString fileError(QStringView format, const QString &path, const QString &reason)
{
    return format.toString().arg(nativeAbsolutePath(path), systemReason(reason));
}

QString streamWriteError(const QString &reason)
{
    const QString error = QStringLiteral("Stream write error");
    const QString why = systemReason(reason);
    return why.isEmpty() ? error : error + QStringLiteral(". ") + why;
}

QString codePoint(char16_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

QString unheldError(const ListTextSurvey &survey)
{
    const QString name = survey.unheld == 0x2028 ? QStringLiteral("LINE SEPARATOR")
        : survey.unheld == 0x2029                ? QStringLiteral("PARAGRAPH SEPARATOR")
                                                 : QStringLiteral("a noncharacter");
    return QStringLiteral("Line %1 holds %2 (%3), which a list cannot hold")
        .arg(survey.unheldLine)
        .arg(codePoint(survey.unheld), name);
}

QString loadError(const FileFailure &failure, const QString &path)
{
    switch (failure.kind) {
    case FileFailure::Kind::TooLarge:
        return memoCapacityError();
    case FileFailure::Kind::Changed:
        return fileError(u"Cannot load file \"%1\". %2", path,
                         QStringLiteral("It changed while it was being read; load it again once "
                                        "nothing writes to it"));
    default:
        return fileError(u"Cannot open file \"%1\". %2", path, failure.reason);
    }
}

QString saveError(const FileFailure &failure, const QString &path, const DocumentWrite &written)
{
    switch (failure.kind) {
    case FileFailure::Kind::Refused:
        return QStringLiteral("Line %1 holds a lone surrogate, %2, which UTF-8 cannot encode; "
                              "nothing was written")
            .arg(written.line)
            .arg(codePoint(written.character));
    case FileFailure::Kind::Write:
        return streamWriteError(failure.reason);
    case FileFailure::Kind::NoCopy:
        return fileError(u"Cannot create file \"%1\". %2", path,
                         QStringLiteral("No copy of the old file can be kept: a crash during "
                                        "this save would lose it"));
    case FileFailure::Kind::Replaced:
        return fileError(u"Cannot create file \"%1\". %2", path,
                         QStringLiteral("Another program changed or replaced it during the save; "
                                        "nothing was written"));
    case FileFailure::Kind::Lost: {
        const QString kept = failure.copy.isEmpty()
            ? QString()
            : QStringLiteral("they stand whole in \"%1\", and ")
                  .arg(nativeAbsolutePath(failure.copy));
        return QStringLiteral("%1. The old contents of \"%2\" could not be put back either, so it "
                              "may be incomplete; %3the list still holds the whole text")
            .arg(streamWriteError(failure.reason), nativeAbsolutePath(path), kept);
    }
    default:
        return fileError(u"Cannot create file \"%1\". %2", path, failure.reason);
    }
}

// Whether the memory that a document of the surveyed text takes can be had now: running short
// of it refuses the file, where running out while the document is built could not.
bool roomToBuild(const ListTextSurvey &survey)
{
    // The text in UTF-16 twice over, as its buffer grows by copying where the system cannot
    // grow it in place, and each block's share of the document's tables (about 140 bytes).
    const qint64 bytes = 2 * qint64(sizeof(char16_t)) * (survey.length + survey.blocks)
        + 160 * qint64(survey.blocks);
    // Volatile, so that the compiler cannot drop the allocation as unused.
    void *volatile room = std::malloc(size_t(bytes));
    const bool found = room != nullptr;
    std::free(room);
    return found;
}

// The encoding that bytes refused as not UTF-8 read in, and their first line in it.
void recogniseForeign(QByteArrayView bytes, FileReport &report)
{
    report.foreign = recogniseEncoding(bytes);
    if (report.foreign != ForeignEncoding::None)
        report.firstLine = foreignFirstLine(bytes, report.foreign);
}

// Runs the work on a thread of its own where there is a progress, telling it meanwhile that the
// total is not known yet; false when it cancelled. The work is given a stop, set on a cancel, and
// is waited for until it ends.
bool runAside(const std::function<void(const std::atomic_bool &stop)> &work,
              const WorkProgress &progress)
{
    std::atomic_bool stop = false;
    if (!progress) {
        work(stop);
        return true;
    }
    std::future<void> done = std::async(std::launch::async, work, std::cref(stop));
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (!progress(0, 0))
            stop = true;
    }
    done.get();
    return !stop;
}

// Begins an edit block on the cursor and ends it when it goes, an exception included.
class EditBlock
{
public:
    explicit EditBlock(QTextCursor &cursor) : m_cursor(cursor) { m_cursor.beginEditBlock(); }
    ~EditBlock() { m_cursor.endEditBlock(); }
    EditBlock(const EditBlock &) = delete;
    EditBlock &operator=(const EditBlock &) = delete;

private:
    QTextCursor &m_cursor;
};

bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

qsizetype indexOfLineBreak(QStringView text)
{
    constexpr qsizetype block = 16;
    qsizetype i = 0;
    while (i + block <= text.size() && !anyCharacter<block>(text.sliced(i, block), isLineBreak))
        i += block;
    for (; i < text.size(); ++i) {
        if (isLineBreak(text[i].unicode()))
            return i;
    }
    return -1;
}
} // namespace

ListDocument::ListDocument(QTextDocument *document) : m_document(document) { }

QString ListDocument::text() const
{
    // Block by block: the raw text's block separators would each have to become two characters,
    // moving the rest of the text along.
    QString text;
    text.reserve(m_document->characterCount() - 1 + m_document->blockCount() - 1);
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (block != m_document->begin())
            text += u"\r\n";
        text += block.text();
    }
    return text;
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

// Nothing when the progress cancelled the comparison.
std::optional<bool> ListDocument::holds(QByteArrayView text, const ListTextSurvey &survey,
                                        const WorkProgress &progress) const
{
    if (m_document->blockCount() != survey.blocks
        || m_document->characterCount() - 1 != survey.length)
        return false;
    // Block by block against the text a piece at a time, so that neither is copied whole.
    QTextBlock block = m_document->begin();
    QString line = block.text();
    qsizetype at = 0;
    qsizetype compared = 0;
    for (ListTextPieces pieces(text); pieces.next();) {
        if (progress && !progress(compared, text.size()))
            return std::nullopt;
        compared += pieces.piece().size();
        for (QStringView rest = pieces.piece(); !rest.isEmpty();) {
            const qsizetype end = indexOfLineBreak(rest);
            const QStringView run = end < 0 ? rest : rest.first(end);
            if (QStringView(line).sliced(at).left(run.size()) != run)
                return false;
            at += run.size();
            if (end < 0)
                break;
            block = block.next();
            if (at != line.size() || !block.isValid())
                return false;
            line = block.text();
            at = 0;
            const bool pair = rest[end] == u'\r' && end + 1 < rest.size() && rest[end + 1] == u'\n';
            rest = rest.sliced(end + (pair ? 2 : 1));
        }
    }
    return at == line.size() && !block.next().isValid();
}

ListDocument::Built ListDocument::replaceText(QByteArray &bytes, qsizetype begin,
                                              const WorkProgress &progress)
{
    // What QTextDocument::setPlainText() does, with the text handed over a piece at a time, so
    // that the decoded text is never held whole beside the document's own copy. The pieces go
    // in from the last to the first, each in front of the ones after it, and the file's bytes
    // are given back as they are used: the file and the document are never held whole together.
    // The old text stays behind the new one until that is whole, so that a cancelled load can
    // take out what it put in.
    const QList<qsizetype> starts = ListTextPieces::starts(QByteArrayView(bytes).sliced(begin));
    const qsizetype total = bytes.size() - begin;
    // A megabyte, or an eighth of what is held where that is more: an allocator that copies to
    // shrink a block then copies no more than eight times the file in all.
    constexpr qsizetype givenBack = 1024 * 1024;
    const bool undo = m_document->isUndoRedoEnabled();
    const bool modified = m_document->isModified();
    const int oldLength = m_document->characterCount() - 1;
    m_document->setUndoRedoEnabled(false);
    QTextCursor cursor(m_document);
    // One edit where nothing runs between the pieces; with a progress, events run between them,
    // and each piece is a whole change that the area has taken in.
    if (!progress)
        cursor.beginEditBlock();
    Built built = Built::Whole;
    try {
        // Each piece but the first is decoded on a thread of its own while the document takes
        // the one after it, so that decoding costs the window's thread nothing. The thread reads
        // the bytes only up to the piece being inserted, and the bytes are cut after it is done.
        const auto bytesOf = [&](qsizetype i) {
            const qsizetype start = begin + starts[i];
            const qsizetype end = i + 1 < starts.size() ? begin + starts[i + 1] : begin + total;
            return QByteArrayView(bytes).sliced(start, end - start);
        };
        ListTextPieces pieces({});
        ListTextPieces ahead({});
        std::future<void> decoded; // ahead's piece; declared after it, so waited for before it goes
        if (!starts.isEmpty())
            pieces.decode(bytesOf(starts.size() - 1));
        for (qsizetype i = starts.size(); i-- > 0;) {
            const qsizetype start = begin + starts[i];
            if (progress && !progress(total - (start - begin), total)) {
                built = Built::Cancelled;
                break;
            }
            if (i > 0) {
                try {
                    decoded = std::async(std::launch::async,
                                         [&ahead, piece = bytesOf(i - 1)] { ahead.decode(piece); });
                } catch (const std::system_error &) {
                    ahead.decode(bytesOf(i - 1)); // no thread to be had: here, then
                }
            }
            cursor.setPosition(0);
            {
                // An edit block of its own, within the whole one where there is no progress:
                // outside one, the cursor works out where it stands on screen after each
                // insertion, and the line it stands in keeps the attributes of all its
                // characters, some 36 bytes each, for the rest of the load (600 MiB for a file
                // of the longest lines).
                const EditBlock piece(cursor);
                cursor.insertText(pieces.piece());
            }
            if (decoded.valid())
                decoded.get();
            std::swap(pieces, ahead);
            bytes.truncate(start);
            if (bytes.capacity() - bytes.size() >= qMax(givenBack, bytes.capacity() / 8))
                bytes.squeeze();
        }
    } catch (const std::bad_alloc &) {
        built = Built::OutOfMemory;
    }
    if (!progress)
        cursor.endEditBlock();
    // A change of its own: in one edit block with the insertion, the document would report no
    // change at all to its layout.
    const int newLength = m_document->characterCount() - 1 - oldLength;
    if (built == Built::Whole && oldLength > 0) {
        cursor.setPosition(newLength);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else if (built == Built::Cancelled && newLength > 0) {
        cursor.setPosition(0);
        cursor.setPosition(newLength, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // Memory ran out all the same: a part of the file must not pass for all of it in a save.
    if (built == Built::OutOfMemory)
        m_document->clear();
    m_document->setUndoRedoEnabled(undo);
    if (built == Built::Cancelled)
        m_document->setModified(modified);
    return built;
}

std::optional<QString> ListDocument::loadText(QByteArray &bytes, const ListTextSurvey &survey,
                                              const WorkProgress &progress, FileReport *report)
{
    const qsizetype begin = bytes.startsWith(utf8Bom) ? utf8Bom.size() : 0;
    const QByteArrayView text = QByteArrayView(bytes).sliced(begin);
    if (text.size() > maxListFileBytes)
        return memoCapacityError();
    switch (survey.verdict) {
    case ListTextSurvey::Verdict::Holdable:
        break;
    case ListTextSurvey::Verdict::NotUtf8:
        return noMappingError();
    case ListTextSurvey::Verdict::Unheld:
        return unheldError(survey);
    case ListTextSurvey::Verdict::Stopped:
        return QString();
    case ListTextSurvey::Verdict::TooLong:
        return longLineError(survey.longLine, survey.longLineLength);
    }
    if (survey.lines > maxListFileLines)
        return memoCapacityError();
    const std::optional<bool> same = holds(text, survey, progress);
    if (!same)
        return QString();
    if (*same)
        return std::nullopt;
    if (!roomToBuild(survey))
        return memoCapacityError();
    if (report)
        report->blocks = survey.blocks;
    switch (replaceText(bytes, begin, progress)) {
    case Built::Whole:
        return std::nullopt;
    case Built::Cancelled:
        return QString();
    case Built::OutOfMemory:
        break;
    }
    return memoCapacityError();
}

std::optional<QString> ListDocument::load(const QString &path, const WorkProgress &progress,
                                          FileReport *report)
{
    // Running out of memory for a file the user chose refuses the file instead of ending the
    // program.
    try {
        QByteArray bytes;
        std::optional<FileFailure> failure;
        ListTextSurvey survey;
        // Made here rather than by the reading thread: memory that thread takes stays its own
        // once freed, so the document, growing as the bytes are given back, could not reuse it
        // and would touch as many pages again.
        bytes.reserve(qMin(QFileInfo(path).size(), maxListFileBytes + utf8Bom.size()) + 1);
        const bool cancelled = !runAside(
            [&](const std::atomic_bool &stop) {
                failure = readWholeFile(path, maxListFileBytes + utf8Bom.size(), bytes, &stop,
                                        report ? &report->stamp : nullptr);
                const qsizetype begin = bytes.startsWith(utf8Bom) ? utf8Bom.size() : 0;
                if (!failure && bytes.size() - begin <= maxListFileBytes)
                    survey = surveyListText(QByteArrayView(bytes).sliced(begin), &stop);
            },
            progress);
        if (cancelled)
            return QString();
        if (failure)
            return loadError(*failure, path);
        if (report && survey.verdict == ListTextSurvey::Verdict::NotUtf8)
            recogniseForeign(bytes, *report);
        return loadText(bytes, survey, progress, report);
    } catch (const std::bad_alloc &) {
        return memoCapacityError();
    }
}

std::optional<QString> ListDocument::loadConverted(const QString &path, ForeignEncoding encoding,
                                                   const WorkProgress &progress, FileReport *report)
{
    try {
        QByteArray bytes;
        std::optional<FileFailure> failure;
        ListTextSurvey survey;
        bool decoded = false;
        const bool cancelled = !runAside(
            [&](const std::atomic_bool &stop) {
                failure = readWholeFile(path, maxListFileBytes + utf8Bom.size(), bytes, &stop,
                                        report ? &report->stamp : nullptr);
                if (failure || stop || recogniseEncoding(bytes) != encoding)
                    return;
                const std::optional<QString> text = decodeForeign(bytes, encoding);
                bytes = text ? encodeListFile(*text, false) : QByteArray();
                decoded = text.has_value();
                if (decoded && bytes.size() <= maxListFileBytes)
                    survey = surveyListText(bytes, &stop);
            },
            progress);
        if (cancelled)
            return QString();
        if (failure)
            return loadError(*failure, path);
        if (!decoded)
            return noMappingError();
        // A second mark after the first, kept as text, is not the file's own.
        if (bytes.startsWith(utf8Bom) && bytes.size() <= maxListFileBytes)
            bytes.prepend(utf8Bom.data(), utf8Bom.size());
        return loadText(bytes, survey, progress, report);
    } catch (const std::bad_alloc &) {
        return memoCapacityError();
    }
}

std::optional<QString> ListDocument::save(const QString &path, const WorkProgress &progress,
                                          bool withoutCopy, FileReport *report,
                                          const FileStamp *expected) const
{
    DocumentWrite written;
    const auto failure = writeWholeFile(
        path,
        [&](QIODevice &device) {
            written = writeDocumentText(device, *m_document, m_writeBOM, 256 * 1024, progress);
            switch (written.outcome) {
            case DocumentWrite::Outcome::Written:
                return ContentWrite::Written;
            case DocumentWrite::Outcome::DeviceFailed:
                return ContentWrite::DeviceFailed;
            case DocumentWrite::Outcome::Unencodable:
            case DocumentWrite::Outcome::Cancelled:
                break;
            }
            return ContentWrite::Refused;
        },
        maxListFileBytes + utf8Bom.size(),
        WriteOptions {withoutCopy, report ? &report->stamp : nullptr, expected});
    if (failure && written.outcome == DocumentWrite::Outcome::Cancelled)
        return QString();
    if (report) {
        report->noCopy = failure && failure->kind == FileFailure::Kind::NoCopy;
        report->changed = failure && failure->kind == FileFailure::Kind::Replaced;
    }
    if (failure)
        return saveError(*failure, path, written);
    return std::nullopt;
}
