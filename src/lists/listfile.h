#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <atomic>
#include <functional>
#include <optional>

class QIODevice;
class QTextDocument;

// The bytes of a list file: UTF-8, an optional byte-order mark, CR LF line breaks.

inline constexpr QByteArrayView utf8Bom = "\xEF\xBB\xBF";

// The most that a list takes from a file: bytes of text after the mark, and lines. A line costs
// the text document about 140 bytes beside its characters, so the two together bound what a
// load costs in memory (measured in docs/benchmarks.md).
inline constexpr qsizetype maxListFileBytes = qsizetype(256) * 1024 * 1024;
inline constexpr qsizetype maxListFileLines = qsizetype(2) * 1024 * 1024;
// The longest line a list takes, in UTF-16 units. The text area lays a line out whole whenever it
// changes or the cursor blinks in it, so a longer line would stall the window (measured in
// docs/benchmarks.md).
inline constexpr qsizetype maxListLineLength = 16 * 1024;

// The refusal of a line longer than a list takes.
QString longLineError(qsizetype line, qsizetype length);

// Whether the character is one that the text document takes for a break of its own: the
// paragraph separator and the two frame marks make blocks, the line separator breaks a line
// within a block. A list holding one would show, count or keep other lines than its file.
constexpr bool isUnheldCharacter(char16_t c)
{
    return c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// What a load learns from a file's text before it touches a document.
struct ListTextSurvey
{
    enum class Verdict { Holdable, NotUtf8, Unheld, TooLong, Stopped };
    Verdict verdict = Verdict::Holdable;
    char16_t unheld = 0; // the first character that a list cannot hold
    qsizetype unheldLine = 0; // its line, counted from 1
    qsizetype longLine = 0; // the first line longer than maxListLineLength, from 1, or 0
    qsizetype longLineLength = 0; // and its length in UTF-16 units
    qsizetype blocks = 1; // the document's blocks: one more than the line breaks
    qsizetype lines = 0; // the lines that the list counts: the blocks but an empty last one
    qsizetype length = 0; // the document's characters without the last block's end
};

// Checks the text strictly as UTF-8 (no overlong forms, no surrogates, nothing cut off) and
// finds the first character that a list cannot hold and the first line too long for it. A line
// break is CR LF, a lone CR or a lone LF, as the document reads them. With a stop, it looks at it
// every megabyte and ends there, `Stopped`, once it is set.
ListTextSurvey surveyListText(QByteArrayView text, const std::atomic_bool *stop = nullptr);

// Decodes valid UTF-8 a piece at a time into one buffer. Each piece ends at a character boundary
// and never between a CR and its LF, so that a document given the pieces one after another sees
// the same line breaks as in the whole text.
class ListTextPieces
{
public:
    static constexpr qsizetype defaultPieceBytes = 256 * 1024;

    // A piece takes at most `pieceBytes`, at least 4, but for a line break at its end.
    explicit ListTextPieces(QByteArrayView text, qsizetype pieceBytes = defaultPieceBytes);

    // Decodes the next piece; false when the text is used up.
    bool next();
    const QString &piece() const { return m_piece; }

    // Where each piece begins in the text, in order, for going through them another way; then
    // decode() takes the bytes from one start to the next (or the end).
    static QList<qsizetype> starts(QByteArrayView text, qsizetype pieceBytes = defaultPieceBytes);
    void decode(QByteArrayView piece);

private:
    QByteArrayView m_rest;
    qsizetype m_pieceBytes;
    QStringDecoder m_decoder;
    QString m_piece;
};

// The encodings other than UTF-8 that a file may be read in, each only once the user agrees:
// what Windows Notepad saves as "Unicode" (either byte order, with the mark) and as "ANSI" on a
// Russian Windows.
enum class ForeignEncoding { None, Utf16LE, Utf16BE, Windows1251 };

// Which of them bytes that are not valid UTF-8 are: UTF-16 with its mark that decodes without a
// fault, or Windows-1251 text (no control characters but tab and the line breaks, no unassigned
// byte) with a Cyrillic letter in it and no Cyrillic letter in UTF-8 beside them, which would make
// it a mix of the two. None for anything else; nothing is guessed.
ForeignEncoding recogniseEncoding(QByteArrayView bytes);
// The text of the bytes in the encoding, the mark dropped; none where they do not decode.
std::optional<QString> decodeForeign(QByteArrayView bytes, ForeignEncoding encoding);
// The first line of the bytes as they read in the encoding, at most `length` characters of it.
QString foreignFirstLine(QByteArrayView bytes, ForeignEncoding encoding, qsizetype length = 200);
// "UTF-16 LE", "UTF-16 BE", "Windows-1251".
QString encodingName(ForeignEncoding encoding);
// The character of a Windows-1251 byte; 0 for the one byte the code page leaves unassigned (0x98).
char16_t windows1251Character(uchar byte);

// Told how far long work has come, `done` of `total` (0 while the total is not known yet), between
// its steps; gives false to cancel it.
using WorkProgress = std::function<bool(qsizetype done, qsizetype total)>;

// The text as UTF-8, after the mark when one is asked for; nothing else added.
QByteArray encodeListFile(QStringView text, bool writeBom);

// How writing a document's text ended.
struct DocumentWrite
{
    enum class Outcome { Written, DeviceFailed, Unencodable, Cancelled };
    Outcome outcome = Outcome::Written;
    qsizetype line = 0; // for Unencodable: the line, from 1, of the first lone surrogate
    char16_t character = 0; // and the surrogate itself
};

// Writes the document's text as a list file: the mark when asked for, the blocks as lines
// joined by CR LF, every character as UTF-8. Encodes `pieceSize` characters at a time (at least
// 2, for a surrogate pair): large enough that the writes cost little beyond the bytes, small
// enough to stay in cache, and the whole file is never held. The text is taken out whole, a
// tenth of the instructions of reading it block by block, up to `copyLimit` characters; a
// larger list is read block by block, which holds no copy of it. Stops at a lone surrogate,
// which UTF-8 cannot encode, and where the progress, told of the characters written after each
// write, cancels.
inline constexpr qsizetype wholeCopyLimit = 16 * 1024 * 1024;
DocumentWrite writeDocumentText(QIODevice &device, const QTextDocument &document, bool writeBom,
                                qsizetype pieceSize = 256 * 1024,
                                const WorkProgress &progress = {},
                                qsizetype copyLimit = wholeCopyLimit);

// The same from the document's raw text (QTextDocument::toRawText()) in pieces, one after another:
// its paragraph separators are the line breaks. Touches no document, so it may run on any thread.
DocumentWrite writeRawDocumentText(QIODevice &device, const QList<QString> &pieces, bool writeBom,
                                   qsizetype pieceSize = 256 * 1024,
                                   const WorkProgress &progress = {});

// The first UTF-16 surrogate of the text that is not half of a pair, or -1.
qsizetype firstLoneSurrogate(QStringView text);

// Whether any character of the text passes the test. The inner loop over a block of fixed size
// has no exit, so that the compiler can vectorise it; a large text is scanned at memory speed.
template<qsizetype block = 64, typename Test> bool anyCharacter(QStringView text, Test test)
{
    const char16_t *in = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i + block <= size; i += block) {
        char16_t found = 0;
        for (qsizetype j = 0; j < block; ++j)
            found |= char16_t(test(in[i + j]));
        if (found)
            return true;
    }
    for (; i < size; ++i) {
        if (test(in[i]))
            return true;
    }
    return false;
}
