#include "lists/listfile.h"

#include <QIODevice>
#include <QLocale>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>

#include <cstring>

namespace {
// The unheld character whose UTF-8 form begins at `at`, or 0.
char16_t unheldAt(const uchar *at, const uchar *end)
{
    if (end - at < 3 || !((at[0] == 0xE2 && at[1] == 0x80) || (at[0] == 0xEF && at[1] == 0xB7)))
        return 0;
    const char16_t c = char16_t(((at[0] & 0x0F) << 12) | ((at[1] & 0x3F) << 6) | (at[2] & 0x3F));
    return isUnheldCharacter(c) && (at[2] & 0xC0) == 0x80 ? c : 0;
}

bool isTwoByteLead(uchar b)
{
    return b >= 0xC2 && b <= 0xDF;
}

// What the survey learns from one byte, the one before it and the one after it.
struct ByteCounts
{
    bool lineBreak; // an LF, or a CR without an LF after it
    bool pairedCr; // a CR with an LF after it: the pair is one character of the document
    int units; // UTF-16 units that the byte begins: 0 for a continuation byte
    // Not part of plain UTF-8 of one and two bytes a character, whose form is simple enough to
    // check in the same pass: a continuation byte exactly after each lead byte.
    bool odd;
};

ByteCounts countByte(uchar previous, uchar b, uchar next)
{
    const bool continuation = (b & 0xC0) == 0x80;
    return {b == '\n' || (b == '\r' && next != '\n'), b == '\r' && next == '\n',
            !continuation + (b >= 0xF0),
            continuation != isTwoByteLead(previous) || b >= 0xE0 || b == 0xC0 || b == 0xC1};
}

// UTF-16 units of valid UTF-8.
qsizetype unitsOf(const uchar *in, qsizetype size)
{
    qsizetype units = 0;
    for (qsizetype i = 0; i < size; ++i)
        units += ((in[i] & 0xC0) != 0x80) + (in[i] >= 0xF0);
    return units;
}
} // namespace

QString longLineError(qsizetype line, qsizetype length)
{
    return QStringLiteral("Line %1 is %2 characters long, and a list takes lines of at most %3 "
                          "characters")
        .arg(line)
        .arg(QLocale::c().toString(length), QLocale::c().toString(maxListLineLength));
}

ListTextSurvey surveyListText(QByteArrayView text, const std::atomic_bool *stop)
{
    ListTextSurvey survey;
    const auto *in = reinterpret_cast<const uchar *>(text.data());
    const qsizetype size = text.size();
    qsizetype breaks = 0;
    qsizetype pairs = 0;
    qsizetype units = 0;
    bool odd = false;
    const auto longLineAt = [&](qsizetype start, qsizetype end) {
        survey.longLine = 1;
        for (qsizetype k = 0; k < start; ++k)
            survey.longLine += countByte(0, in[k], k + 1 < size ? in[k + 1] : 0).lineBreak;
        survey.longLineLength = unitsOf(in + start, end - start);
    };
    // Lines are judged by their bytes, at least as many as their units: the line begins at or
    // after lineStart, and only where more bytes than a list's line takes lie between them are
    // the lines counted exactly.
    qsizetype lineStart = 0;
    const auto checkLines = [&](qsizetype end, bool last) {
        qsizetype start = lineStart;
        for (qsizetype k = lineStart; k < end && !survey.longLine; ++k) {
            if (in[k] != '\r' && in[k] != '\n')
                continue;
            if (k - start > maxListLineLength && unitsOf(in + start, k - start) > maxListLineLength)
                longLineAt(start, k);
            start = k + 1;
        }
        if (last && !survey.longLine && end - start > maxListLineLength
            && unitsOf(in + start, end - start) > maxListLineLength)
            longLineAt(start, end);
        lineStart = start;
    };
    // The line of the first unheld character, if any: its line breaks before it, from `from` on,
    // added to those already counted.
    const auto unheld = [&](qsizetype from, qsizetype at, char16_t c) {
        for (qsizetype i = from; i < at; ++i)
            breaks += countByte(0, in[i], in[i + 1]).lineBreak;
        survey.unheld = c;
        survey.unheldLine = breaks + 1;
        odd = true;
    };
    const auto scan = [&](qsizetype i) {
        if (const char16_t c = unheldAt(in + i, in + size)) {
            unheld(i, i, c);
            return;
        }
        const ByteCounts counts
            = countByte(i > 0 ? in[i - 1] : 0, in[i], i + 1 < size ? in[i + 1] : 0);
        breaks += counts.lineBreak;
        pairs += counts.pairedCr;
        units += counts.units;
        odd = odd || counts.odd;
    };

    // Blocks of a fixed size, whose loop the compiler vectorises; each byte's neighbours are read,
    // so the first byte and the last block are left to the loops around it.
    constexpr qsizetype block = 64;
    qsizetype i = 0;
    if (size > 0)
        scan(i++);
    constexpr qsizetype stopEvery = 1024 * 1024;
    for (; !survey.unheld && i + block < size; i += block) {
        if (stop && (i - 1) % stopEvery == 0 && stop->load(std::memory_order_relaxed)) {
            survey.verdict = ListTextSurvey::Verdict::Stopped;
            return survey;
        }
        uchar blockBreaks = 0;
        uchar blockPairs = 0;
        uchar blockUnits = 0;
        uchar blockOdd = 0;
        for (qsizetype j = 0; j < block; ++j) {
            const uchar previous = in[i + j - 1];
            const uchar b = in[i + j];
            const uchar next = in[i + j + 1];
            const uchar continuation = (b & 0xC0) == 0x80;
            blockBreaks += (b == '\n') | ((b == '\r') & (next != '\n'));
            blockPairs += (b == '\r') & (next == '\n');
            blockUnits += (continuation ^ 1) + (b >= 0xF0);
            blockOdd |= (continuation != ((previous >= 0xC2) & (previous <= 0xDF))) | (b >= 0xE0)
                | (b == 0xC0) | (b == 0xC1);
        }
        if (blockBreaks | blockPairs) {
            if (i + block - lineStart > maxListLineLength)
                checkLines(i + block, false);
            else
                lineStart = i;
        }
        if (blockOdd) {
            // Three-byte forms, the unheld characters among them, or bytes that are not UTF-8.
            odd = true;
            for (qsizetype j = 0; j < block && !survey.unheld; ++j) {
                if (const char16_t c = unheldAt(in + i + j, in + size))
                    unheld(i, i + j, c);
            }
            if (survey.unheld)
                break;
        }
        breaks += blockBreaks;
        pairs += blockPairs;
        units += blockUnits;
    }
    for (; !survey.unheld && i < size; ++i)
        scan(i);
    if (size - lineStart > maxListLineLength)
        checkLines(size, true);
    // A lead byte at the very end lacks its continuation.
    odd = odd || (size > 0 && isTwoByteLead(in[size - 1]));

    // Text that is not simple is checked in full, before anything found in it counts.
    if (odd && !text.isValidUtf8()) {
        survey.verdict = ListTextSurvey::Verdict::NotUtf8;
        return survey;
    }
    if (survey.unheld) {
        survey.verdict = ListTextSurvey::Verdict::Unheld;
        return survey;
    }
    if (survey.longLine) {
        survey.verdict = ListTextSurvey::Verdict::TooLong;
        return survey;
    }
    survey.blocks = breaks + 1;
    const bool emptyLast = size == 0 || in[size - 1] == '\r' || in[size - 1] == '\n';
    survey.lines = survey.blocks - (emptyLast ? 1 : 0);
    // A CR LF pair is two units of the text and one character of the document.
    survey.length = units - pairs;
    return survey;
}

ListTextPieces::ListTextPieces(QByteArrayView text, qsizetype pieceBytes)
    : m_rest(text), m_pieceBytes(pieceBytes),
      // Stateless, as every piece ends at a character boundary; ConvertInitialBom, so that a
      // second mark at the start of the text stays text.
      m_decoder(QStringDecoder::Utf8,
                QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
{ }

namespace {
// The length of the piece at the start of the text: up to the last LF within `pieceBytes`; in a
// line longer than that, up to the character that would be cut, or past an LF after a CR.
qsizetype pieceLength(QByteArrayView text, qsizetype pieceBytes)
{
    if (text.size() <= pieceBytes)
        return text.size();
    qsizetype end = text.first(pieceBytes).lastIndexOf('\n') + 1;
    if (end == 0) {
        end = pieceBytes;
        while (end > 1 && (uchar(text[end]) & 0xC0) == 0x80)
            --end;
        if (text[end - 1] == '\r' && text[end] == '\n')
            ++end;
    }
    return end;
}
} // namespace

bool ListTextPieces::next()
{
    if (m_rest.isEmpty())
        return false;
    const qsizetype length = pieceLength(m_rest, m_pieceBytes);
    decode(m_rest.first(length));
    m_rest = m_rest.sliced(length);
    return true;
}

QList<qsizetype> ListTextPieces::starts(QByteArrayView text, qsizetype pieceBytes)
{
    QList<qsizetype> starts;
    for (qsizetype at = 0; at < text.size(); at += pieceLength(text.sliced(at), pieceBytes))
        starts.append(at);
    return starts;
}

void ListTextPieces::decode(QByteArrayView piece)
{
    m_piece.resize(m_decoder.requiredSpace(piece.size()));
    const QChar *end = m_decoder.appendToBuffer(m_piece.data(), piece);
    m_piece.truncate(end - m_piece.constData());
}

QByteArray encodeListFile(QStringView text, bool writeBom)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype bomSize = writeBom ? utf8Bom.size() : 0;
    QByteArray bytes(bomSize + encoder.requiredSpace(text.size()), Qt::Uninitialized);
    if (writeBom)
        std::memcpy(bytes.data(), utf8Bom.data(), size_t(bomSize));
    char *end = encoder.appendToBuffer(bytes.data() + bomSize, text);
    bytes.truncate(end - bytes.constData());
    return bytes;
}

qsizetype firstLoneSurrogate(QStringView text)
{
    if (!anyCharacter<16>(text, [](char16_t c) { return (c & 0xF800) == 0xD800; }))
        return -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

namespace {
// Writes the lines that `nextLine` gives one after another (false once there are none), joined
// by CR LF; `total` is the characters of all of them, for the progress.
template<typename NextLine>
DocumentWrite writeLines(QIODevice &device, bool writeBom, qsizetype pieceSize,
                         const WorkProgress &progress, qsizetype total, NextLine nextLine)
{
    qsizetype done = 0;
    bool cancelled = false;
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray buffer(encoder.requiredSpace(pieceSize), Qt::Uninitialized);
    char *const begin = buffer.data();
    char *const limit = begin + buffer.size();
    char *out = begin;
    const auto flush = [&] {
        const qint64 size = out - begin;
        out = begin;
        return device.write(begin, size) == size;
    };
    const auto goOn = [&] {
        cancelled = progress && !progress(done, total);
        return !cancelled;
    };
    const DocumentWrite failed {DocumentWrite::Outcome::DeviceFailed};

    if (writeBom) {
        std::memcpy(out, utf8Bom.data(), size_t(utf8Bom.size()));
        out += utf8Bom.size();
    }
    QStringView text;
    for (qsizetype line = 1; nextLine(text); ++line) {
        if (line > 1) {
            if (limit - out < 2 && !flush())
                return failed;
            *out++ = '\r';
            *out++ = '\n';
            ++done;
        }
        for (QStringView rest = text; !rest.isEmpty();) {
            qsizetype take = qMin(rest.size(), pieceSize);
            // A pair stays in one piece, as the encoder keeps nothing between calls.
            if (take < rest.size() && rest[take - 1].isHighSurrogate())
                --take;
            if (encoder.requiredSpace(take) > limit - out && (!flush() || !goOn()))
                return cancelled ? DocumentWrite {DocumentWrite::Outcome::Cancelled} : failed;
            out = encoder.appendToBuffer(out, rest.first(take));
            rest = rest.sliced(take);
            done += take;
        }
        // The encoder counts what it could not encode, which spares a second pass over the
        // text; the character is looked for only once one is known to be there.
        if (encoder.hasError()) {
            const qsizetype at = qMax(firstLoneSurrogate(text), qsizetype(0));
            return {DocumentWrite::Outcome::Unencodable, line, text[at].unicode()};
        }
    }
    if (out != begin && !flush())
        return failed;
    return {};
}
} // namespace

DocumentWrite writeDocumentText(QIODevice &device, const QTextDocument &document, bool writeBom,
                                qsizetype pieceSize, const WorkProgress &progress,
                                qsizetype copyLimit)
{
    if (document.characterCount() <= copyLimit)
        return writeRawDocumentText(device, {document.toRawText()}, writeBom, pieceSize, progress);
    QTextBlock block = document.begin();
    QString held;
    return writeLines(device, writeBom, pieceSize, progress, document.characterCount() - 1,
                      [&](QStringView &line) {
                          if (!block.isValid())
                              return false;
                          held = block.text();
                          line = held;
                          block = block.next();
                          return true;
                      });
}

DocumentWrite writeRawDocumentText(QIODevice &device, const QList<QString> &pieces, bool writeBom,
                                   qsizetype pieceSize, const WorkProgress &progress)
{
    qsizetype total = 0;
    for (const QString &piece : pieces)
        total += piece.size();
    qsizetype index = 0;
    qsizetype from = 0;
    bool ended = false;
    QString carried; // a line that goes on from one piece into the next
    return writeLines(device, writeBom, pieceSize, progress, total, [&](QStringView &line) {
        if (ended)
            return false;
        carried.clear();
        for (; index < pieces.size(); ++index, from = 0) {
            const QString &piece = pieces[index];
            const qsizetype end = piece.indexOf(QChar::ParagraphSeparator, from);
            if (end >= 0) {
                const QStringView part = QStringView(piece).sliced(from, end - from);
                from = end + 1;
                if (carried.isEmpty()) {
                    line = part;
                } else {
                    carried += part;
                    line = carried;
                }
                return true;
            }
            carried += QStringView(piece).sliced(from);
        }
        ended = true;
        line = carried;
        return true;
    });
}

namespace {
// 0x80 to 0xBF of Windows-1251; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr char16_t windows1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

bool isCyrillicLetter(char16_t c)
{
    return c >= 0x0400 && c <= 0x04FF && QChar(c).isLetter();
}

// A Russian letter in UTF-8 (U+0401, U+0410 to U+044F, U+0451) at `at`: in a file that is not
// UTF-8 as a whole, a sign that it mixes the two encodings.
bool utf8CyrillicAt(QByteArrayView bytes, qsizetype at)
{
    if (at + 1 >= bytes.size())
        return false;
    const uchar lead = uchar(bytes[at]);
    const uchar next = uchar(bytes[at + 1]);
    return (lead == 0xD0 && (next == 0x81 || (next >= 0x90 && next <= 0xBF)))
        || (lead == 0xD1 && (next == 0x91 || (next >= 0x80 && next <= 0x8F)));
}

bool isWindows1251Text(QByteArrayView bytes)
{
    bool cyrillic = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x20 && b != '\t' && b != '\r' && b != '\n')
            return false;
        if (b < 0x80)
            continue;
        const char16_t c = windows1251Character(b);
        if (c == 0 || utf8CyrillicAt(bytes, i))
            return false;
        cyrillic = cyrillic || isCyrillicLetter(c);
    }
    return cyrillic;
}

bool startsWithUtf16Mark(QByteArrayView bytes, ForeignEncoding encoding)
{
    const QByteArrayView mark = encoding == ForeignEncoding::Utf16LE ? "\xFF\xFE" : "\xFE\xFF";
    // FF FE 00 00 is the mark of UTF-32 LE.
    return bytes.startsWith(mark)
        && !(encoding == ForeignEncoding::Utf16LE
             && bytes.sliced(2).startsWith(QByteArrayView("\0\0", 2)));
}
} // namespace

char16_t windows1251Character(uchar byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return char16_t(0x0410 + (byte - 0xC0));
    return windows1251High[byte - 0x80];
}

ForeignEncoding recogniseEncoding(QByteArrayView bytes)
{
    for (const ForeignEncoding encoding : {ForeignEncoding::Utf16LE, ForeignEncoding::Utf16BE}) {
        if (startsWithUtf16Mark(bytes, encoding))
            return decodeForeign(bytes, encoding) ? encoding : ForeignEncoding::None;
    }
    return isWindows1251Text(bytes) ? ForeignEncoding::Windows1251 : ForeignEncoding::None;
}

std::optional<QString> decodeForeign(QByteArrayView bytes, ForeignEncoding encoding)
{
    switch (encoding) {
    case ForeignEncoding::None:
        break;
    case ForeignEncoding::Utf16LE:
    case ForeignEncoding::Utf16BE: {
        if (!startsWithUtf16Mark(bytes, encoding) || bytes.size() % 2 != 0)
            return std::nullopt;
        QStringDecoder decoder(encoding == ForeignEncoding::Utf16LE ? QStringDecoder::Utf16LE
                                                                    : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless
                                   | QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder.decode(bytes.sliced(2));
        // Qt's decoder lets a lone surrogate through in one byte order.
        if (decoder.hasError() || firstLoneSurrogate(text) >= 0)
            return std::nullopt;
        return text;
    }
    case ForeignEncoding::Windows1251: {
        if (!isWindows1251Text(bytes))
            return std::nullopt;
        QString text(bytes.size(), Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            out[i] = windows1251Character(uchar(bytes[i]));
        return text;
    }
    }
    return std::nullopt;
}

QString foreignFirstLine(QByteArrayView bytes, ForeignEncoding encoding, qsizetype length)
{
    QString line;
    if (encoding == ForeignEncoding::Windows1251) {
        for (qsizetype i = 0; i < bytes.size() && line.size() < length; ++i)
            line += QChar(windows1251Character(uchar(bytes[i])));
    } else if (encoding != ForeignEncoding::None) {
        // Twice the characters asked for, and a pair cut at the end decoded as U+FFFD, which
        // the line never reaches.
        const qsizetype take = qMin(bytes.size() - 2, 4 * length + 2) & ~qsizetype(1);
        QStringDecoder decoder(encoding == ForeignEncoding::Utf16LE ? QStringDecoder::Utf16LE
                                                                    : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless
                                   | QStringDecoder::Flag::ConvertInitialBom);
        line = decoder.decode(bytes.sliced(2, qMax(take, qsizetype(0))));
    }
    qsizetype end = 0;
    while (end < line.size() && end < length && line[end] != u'\r' && line[end] != u'\n')
        ++end;
    line.truncate(end);
    return line;
}

QString encodingName(ForeignEncoding encoding)
{
    switch (encoding) {
    case ForeignEncoding::Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case ForeignEncoding::Utf16BE:
        return QStringLiteral("UTF-16 BE");
    case ForeignEncoding::Windows1251:
        return QStringLiteral("Windows-1251");
    case ForeignEncoding::None:
        break;
    }
    return QStringLiteral("UTF-8");
}
