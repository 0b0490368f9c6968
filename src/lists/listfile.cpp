#include "lists/listfile.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

std::optional<QString> decodeListFile(QByteArrayView bytes)
{
    if (bytes.startsWith(utf8Bom))
        bytes = bytes.sliced(utf8Bom.size());
    // Stateless, so that a sequence cut off at the end counts as an error instead of being kept
    // back for a next call; ConvertInitialBom, so that a second mark stays text.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless
                               | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

namespace {
bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// The lone CRs and lone LFs, each of which becomes CR LF. A CR at i and an LF at i + 1 are lone
// exactly when one of them stands there without the other, which lets the pairs be counted in
// blocks that the compiler vectorises.
qsizetype loneLineBreaks(const char16_t *in, qsizetype size)
{
    if (size == 0)
        return 0;
    qsizetype lone = (in[0] == u'\n' ? 1 : 0) + (in[size - 1] == u'\r' ? 1 : 0);
    constexpr qsizetype block = 64;
    qsizetype i = 0;
    for (; i + block < size; i += block) {
        char16_t count = 0;
        for (qsizetype j = 0; j < block; ++j)
            count += (in[i + j] == u'\r') != (in[i + j + 1] == u'\n');
        lone += count;
    }
    for (; i + 1 < size; ++i)
        lone += (in[i] == u'\r') != (in[i + 1] == u'\n');
    return lone;
}
} // namespace

QString normalizeLineBreaks(QString text)
{
    const qsizetype size = text.size();
    const qsizetype added
        = loneLineBreaks(reinterpret_cast<const char16_t *>(text.constData()), size);
    if (added == 0)
        return text;

    // Breaks only grow, so the text is rewritten from its end, in its own buffer: a decoded file
    // has the room, as its buffer holds one character per byte. Below the read position, `out`
    // stays ahead of it by the lone breaks not yet reached, so nothing unread is overwritten.
    text.resize(size + added);
    char16_t *data = reinterpret_cast<char16_t *>(text.data());
    // Small blocks, so that little of each line goes character by character.
    constexpr qsizetype block = 16;
    qsizetype in = size;
    qsizetype out = size + added;
    while (in < out) {
        // Stretches without a break move a block at a time.
        if (in >= block
            && !anyCharacter<block>(QStringView(data + in - block, block), isLineBreak)) {
            // Through a copy of fixed size, which compiles to a few vector moves; the two
            // stretches may overlap.
            char16_t moved[block];
            std::memcpy(moved, data + in - block, sizeof(moved));
            std::memcpy(data + out - block, moved, sizeof(moved));
            in -= block;
            out -= block;
            continue;
        }
        for (const qsizetype stop = qMax<qsizetype>(in - block, 0); in > stop;) {
            const char16_t c = data[--in];
            if (isLineBreak(c)) {
                if (c == u'\n' && in > 0 && data[in - 1] == u'\r')
                    --in;
                data[--out] = u'\n';
                data[--out] = u'\r';
            } else {
                data[--out] = c;
            }
        }
    }
    return text;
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

bool writeDocumentText(QIODevice &device, QStringView rawText, bool writeBom)
{
    // Large enough that the writes cost little beyond the bytes, small enough to stay in cache.
    constexpr qsizetype pieceSize = 256 * 1024;
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // U+2029 takes three bytes in UTF-8, more than the CR LF it becomes.
    QByteArray buffer(encoder.requiredSpace(pieceSize), Qt::Uninitialized);
    const auto write = [&device](QByteArrayView bytes) {
        return device.write(bytes.data(), bytes.size()) == bytes.size();
    };
    if (writeBom && !write(utf8Bom))
        return false;

    for (qsizetype from = 0; from < rawText.size();) {
        qsizetype end = qMin(from + pieceSize, rawText.size());
        // A surrogate pair stays in one piece, as the encoder keeps nothing between calls.
        if (end < rawText.size() && rawText[end - 1].isHighSurrogate())
            --end;
        QStringView piece = rawText.sliced(from, end - from);
        char *out = buffer.data();
        for (qsizetype at = piece.indexOf(QChar(u'\u2029')); at >= 0;
             at = piece.indexOf(QChar(u'\u2029'))) {
            out = encoder.appendToBuffer(out, piece.first(at));
            *out++ = '\r';
            *out++ = '\n';
            piece = piece.sliced(at + 1);
        }
        out = encoder.appendToBuffer(out, piece);
        if (!write(QByteArrayView(buffer.constData(), out - buffer.constData())))
            return false;
        from = end;
    }
    return true;
}
