// libFuzzer target over what a list does with a file: bytes in memory, then the real round trip
// bytes -> file -> document -> file -> document. The expected outcome is worked out on the bytes
// alone, without the decoder under test.
#include "lists/listdocument.h"
#include "lists/listfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Never destroyed: Qt's own globals may be gone by the time exit handlers run.
QGuiApplication *app = nullptr;
std::unique_ptr<QTemporaryDir> dir;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_listfile: %s\n", what);
    std::abort();
}

void check(bool ok, const char *what)
{
    if (!ok)
        fail(what);
}

// Strict UTF-8 after RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF, no
// sequence cut off at the end.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        int more;
        uint32_t cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + more >= n)
            return false;
        for (int k = 1; k <= more; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        static constexpr uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

// The characters that the text area takes for block separators, as UTF-8.
bool holdsUnrepresentable(QByteArrayView bytes)
{
    return bytes.contains("\xE2\x80\xA9") || bytes.contains("\xEF\xB7\x90")
        || bytes.contains("\xEF\xB7\x91");
}

// CR and LF never occur inside a multi-byte sequence, so the breaks can be turned on the bytes.
QByteArray crlfBytes(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() * 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

qsizetype expectedCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const qsizetype pieces = text.count(u"\r\n"_s) + 1;
    return text.endsWith(u"\r\n"_s) ? pieces - 1 : pieces;
}

void writeFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
    check(file.write(bytes.data(), bytes.size()) == bytes.size(), "short write of the input");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    check(file.open(QIODevice::ReadOnly), "cannot read the saved file");
    return file.readAll();
}

const QString noMapping
    = u"No mapping for the Unicode character exists in the target multi-byte code page"_s;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QGuiApplication(*argc, *argv);
    // A tmpfs where there is one, so that the file round trip costs little.
    const QString base = QDir(u"/dev/shm"_s).exists() ? u"/dev/shm"_s : QDir::tempPath();
    dir = std::make_unique<QTemporaryDir>(base + u"/fuzz_listfile-XXXXXX"_s);
    check(dir->isValid(), "no temporary folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArrayView body = bytes.startsWith(utf8Bom) ? bytes.sliced(utf8Bom.size()) : bytes;
    const bool valid = isValidUtf8(body);
    const QByteArray expected = valid ? crlfBytes(body) : QByteArray();

    // In memory: decoding, breaks and encoding.
    const std::optional<QString> decoded = decodeListFile(bytes);
    check(decoded.has_value() == valid, "decoder disagrees on validity");
    if (decoded) {
        check(encodeListFile(*decoded, false) == body, "decoded text does not encode back");
        const QString normalized = normalizeLineBreaks(*decoded);
        check(encodeListFile(normalized, false) == expected, "line breaks turned wrongly");
        check(encodeListFile(normalized, true) == utf8Bom.toByteArray() + expected,
              "mark not written first");
    }

    const bool loads = valid && !holdsUnrepresentable(body);
    const bool bom = size % 2 == 1;

    // A save encodes the document's raw text (breaks as U+2029) in pieces of 256 Ki characters:
    // the text is also put across the end of the first piece.
    if (loads) {
        static const QString padding(256 * 1024, u'a');
        static const QByteArray paddingBytes = padding.toLatin1();
        const qsizetype before = padding.size() - 1 - qsizetype(size % 4);
        const QString text = normalizeLineBreaks(*decoded).replace(u"\r\n"_s, u"\u2029"_s);
        QString raw;
        raw.reserve(before + text.size());
        raw.append(QStringView(padding).first(before)).append(text);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        check(writeDocumentText(buffer, raw, bom), "writing to memory failed");
        const QByteArrayView written(buffer.data());
        const qsizetype head = bom ? utf8Bom.size() : 0;
        check(written.size() == head + before + expected.size()
                  && written.first(head) == utf8Bom.first(head)
                  && written.sliced(head, before) == QByteArrayView(paddingBytes).first(before)
                  && written.sliced(head + before) == expected,
              "text written in pieces differs");
    }

    // Through real files and a real document.
    const QString in = dir->filePath(u"in.txt"_s);
    const QString out = dir->filePath(u"out.txt"_s);
    writeFile(in, bytes);

    const QString before = u"kept\r\ntext"_s;
    QTextDocument document;
    document.setPlainText(before);
    ListDocument list(&document);
    list.setWriteBOM(bom);
    const int revision = document.revision();

    const std::optional<QString> error = list.load(in);
    if (!loads) {
        check(error == noMapping, "refused with another message");
        check(list.text() == before, "refused load changed the text");
        check(document.revision() == revision, "refused load touched the document");
        return 0;
    }
    check(!error, "valid file refused");
    check(list.writeBOM() == bom, "load changed the mark flag");
    const QString text = list.text();
    check(encodeListFile(text, false) == expected, "loaded text differs");
    check(list.count() == expectedCount(text), "count differs");

    const int loaded = document.revision();
    check(!list.load(in), "second load refused");
    check(document.revision() == loaded, "same text loaded again touched the document");

    check(!list.save(out), "save failed");
    const QByteArray saved = readFile(out);
    check(saved == (bom ? utf8Bom.toByteArray() : QByteArray()) + expected, "saved bytes differ");

    // A text that begins with U+FEFF, saved without the mark, begins with the mark's bytes; the
    // next load drops them as the mark.
    QTextDocument again;
    ListDocument reloaded(&again);
    check(!reloaded.load(out), "saved file refused");
    const QString back = reloaded.text();
    const QByteArrayView savedBody = QByteArrayView(saved).startsWith(utf8Bom)
        ? QByteArrayView(saved).sliced(utf8Bom.size())
        : QByteArrayView(saved);
    check(encodeListFile(back, false) == savedBody, "saved file loads differently");
    check(back == text || (!bom && text.startsWith(QChar(0xFEFF)) && back == text.sliced(1)),
          "saved file loads differently");

    reloaded.append(u"x"_s);
    const bool atLineStart = back.isEmpty() || back.endsWith(u"\r\n"_s);
    check(reloaded.text() == back + (atLineStart ? u"x\r\n"_s : u"\r\nx"_s), "append differs");
    return 0;
}
