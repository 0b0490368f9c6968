#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

class QIODevice;

// The bytes of a list file: UTF-8, an optional byte-order mark, CR LF line breaks.

inline constexpr QByteArrayView utf8Bom = "\xEF\xBB\xBF";

// The most bytes of text (after the mark) that a list accepts from a file: far above any real
// list, low enough that the text area stays usable.
inline constexpr qsizetype maxListFileBytes = qsizetype(256) * 1024 * 1024;

// Drops one leading mark and decodes the rest strictly; nullopt when any byte sequence is not
// valid UTF-8, including one cut off at the end.
std::optional<QString> decodeListFile(QByteArrayView bytes);

// Turns CR LF, lone CR and lone LF into CR LF, reading from the start: LF CR gives two breaks.
QString normalizeLineBreaks(QString text);

// The text as UTF-8, after the mark when one is asked for; nothing else added.
QByteArray encodeListFile(QStringView text, bool writeBom);

// Writes the raw text of a text document, whose line breaks are U+2029, as a list file: the mark
// when asked for, each U+2029 as CR LF, everything else as encodeListFile() writes it. Encodes
// piece by piece, so that neither a second copy of the text nor the whole file is held at once.
// False when a write fails.
bool writeDocumentText(QIODevice &device, QStringView rawText, bool writeBom);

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
