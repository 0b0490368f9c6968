#include "lists/listfile.h"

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

QString normalizeLineBreaks(QString text)
{
    const auto *in = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();

    qsizetype added = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (in[i] == u'\r') {
            if (i + 1 < size && in[i + 1] == u'\n')
                ++i;
            else
                ++added;
        } else if (in[i] == u'\n') {
            ++added;
        }
    }
    if (added == 0)
        return text;

    QString result(size + added, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i];
        if (c == u'\r' || c == u'\n') {
            *out++ = u'\r';
            *out++ = u'\n';
            if (c == u'\r' && i + 1 < size && in[i + 1] == u'\n')
                ++i;
        } else {
            *out++ = c;
        }
    }
    return result;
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
