#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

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
