// libFuzzer target over what a list does with a file: bytes in memory, then the real round trip
// bytes -> file -> document -> file -> document. The expected outcome is worked out on the bytes
// alone, without the decoder under test.
#include "lists/listdocument.h"
#include "lists/listfile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringDecoder>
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

// The characters that a list cannot hold, as UTF-8: where the first of them begins, or -1.
qsizetype firstUnheld(QByteArrayView bytes)
{
    qsizetype first = -1;
    for (const char *unheld : {"\xE2\x80\xA8", "\xE2\x80\xA9", "\xEF\xB7\x90", "\xEF\xB7\x91"}) {
        const qsizetype at = bytes.indexOf(unheld);
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    return first;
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

// Qt's own decoding, which keeps a mark at the start as text, as a list does after its mark.
QString decoded(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

qsizetype expectedCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const qsizetype pieces = text.count(u"\r\n"_s) + 1;
    return text.endsWith(u"\r\n"_s) ? pieces - 1 : pieces;
}

// Dates the file a minute back: a load waits a moment for a file written just now, in case its
// writer is not done.
void atRest(const QString &path)
{
    QFile file(path);
    check(file.open(QIODevice::ReadWrite)
              && file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                  QFileDevice::FileModificationTime),
          "cannot date the file");
}

void writeFile(const QString &path, QByteArrayView bytes)
{
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
        check(file.write(bytes.data(), bytes.size()) == bytes.size(), "short write of the input");
    }
    atRest(path);
}

// The first line of the text longer than a list takes, from 1, and its length; 0 for none.
std::pair<qsizetype, qsizetype> firstLongLine(QStringView text)
{
    qsizetype number = 1;
    for (const QStringView line : text.tokenize(u"\r\n")) {
        if (line.size() > maxListLineLength)
            return {number, line.size()};
        ++number;
    }
    return {0, 0};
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
    const bool marked = bytes.startsWith(utf8Bom);
    const QByteArrayView body = marked ? bytes.sliced(utf8Bom.size()) : bytes;
    const bool valid = isValidUtf8(body);
    const QByteArray expected = valid ? crlfBytes(body) : QByteArray();
    const qsizetype unheldAt = valid ? firstUnheld(body) : -1;
    const auto [longLine, longLength] = valid && unheldAt < 0 ? firstLongLine(decoded(expected))
                                                              : std::pair<qsizetype, qsizetype>();
    const bool loads = valid && unheldAt < 0 && longLine == 0;

    // In memory: the survey of the text, and its decoding a piece at a time.
    const ListTextSurvey survey = surveyListText(body);
    check((survey.verdict == ListTextSurvey::Verdict::NotUtf8) == !valid,
          "survey disagrees on validity");
    check((survey.verdict == ListTextSurvey::Verdict::Unheld) == (unheldAt >= 0),
          "survey disagrees on unheld characters");
    if (unheldAt >= 0) {
        const QByteArray before = crlfBytes(body.first(unheldAt));
        check(survey.unheldLine == before.count("\r\n") + 1, "unheld character on another line");
        check(QString(QChar(survey.unheld)).toUtf8() == body.sliced(unheldAt, 3),
              "another unheld character named");
    }
    check((survey.verdict == ListTextSurvey::Verdict::TooLong) == (longLine > 0),
          "survey disagrees on long lines");
    if (longLine > 0 || survey.verdict == ListTextSurvey::Verdict::TooLong)
        check(survey.longLine == longLine && survey.longLineLength == longLength,
              "survey names another long line");
    if (loads) {
        const QString text = decoded(expected);
        const qsizetype breaks = text.count(u"\r\n"_s);
        check(survey.blocks == breaks + 1, "survey counts other blocks");
        check(survey.length == text.size() - breaks, "survey counts another length");
        check(survey.lines == expectedCount(text), "survey counts other lines");

        // Pieces of a few bytes, so that the cuts fall everywhere.
        const qsizetype pieceBytes = 4 + qsizetype(size % 13);
        QString whole;
        QList<qsizetype> starts;
        qsizetype at = 0;
        for (ListTextPieces pieces(body, pieceBytes); pieces.next();) {
            starts.append(at);
            const QByteArray piece = pieces.piece().toUtf8();
            check(!piece.isEmpty() && (piece.size() <= pieceBytes || piece.endsWith('\n')),
                  "piece of another size");
            check(!(piece.endsWith('\r') && body.sliced(at + piece.size()).startsWith('\n')),
                  "piece cut between CR and LF");
            whole += pieces.piece();
            at += piece.size();
        }
        check(whole == decoded(body), "pieces decode to another text");
        check(ListTextPieces::starts(body, pieceBytes) == starts, "pieces start elsewhere");

        // A save encodes the document a few characters at a time, across every kind of cut.
        QTextDocument document;
        document.setPlainText(text);
        const bool bom = size % 2 == 1;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const DocumentWrite written
            = writeDocumentText(buffer, document, bom, 2 + qsizetype(size % 5));
        check(written.outcome == DocumentWrite::Outcome::Written, "writing to memory failed");
        check(buffer.data() == (bom ? utf8Bom.toByteArray() : QByteArray()) + expected,
              "text written in pieces differs");
    }

    // Through real files and a real document. One file in 32 puts lines of almost a whole piece
    // of the load in front (some 50 times the cost of another), so that loading, comparing and
    // saving cut the text into pieces too; the last of them ends with its break, so that the
    // file's first line stays as long as it was.
    const bool padded = size % 32 == 0;
    static const QByteArray padding
        = (QByteArray(1023, 'p') + '\n').repeated(ListTextPieces::defaultPieceBytes / 1024 - 1)
        + QByteArray(1024 - 8, 'p') + '\n';
    const QByteArray head = padded
        ? padding.left(padding.size() - 1 - (size > 0 ? data[0] % 16 : 0)) + '\n'
        : QByteArray();
    const QByteArray expectedText = crlfBytes(head) + expected;
    const QString in = dir->filePath(u"in.txt"_s);
    const QString out = dir->filePath(u"out.txt"_s);
    writeFile(in, (marked ? utf8Bom.toByteArray() : QByteArray()) + head + body.toByteArray());

    const QString before = u"kept\r\ntext"_s;
    QTextDocument document;
    document.setPlainText(before);
    ListDocument list(&document);
    const bool bom = size % 2 == 1;
    list.setWriteBOM(bom);
    const int revision = document.revision();

    const std::optional<QString> error = list.load(in);
    if (!loads) {
        if (!valid)
            check(error == noMapping, "invalid bytes refused with another message");
        else if (unheldAt >= 0)
            check(error && error->startsWith(u"Line "_s) && error->contains(u"U+"_s),
                  "unheld character refused with another message");
        else
            check(error == longLineError(longLine + (padded ? head.count('\n') : 0), longLength),
                  "long line refused with another message");
        check(list.text() == before, "refused load changed the text");
        check(document.revision() == revision, "refused load touched the document");
        return 0;
    }
    check(!error, "valid file refused");
    check(list.writeBOM() == bom, "load changed the mark flag");
    const QString text = list.text();
    check(encodeListFile(text, false) == expectedText, "loaded text differs");
    check(list.count() == expectedCount(text), "count differs");

    const int loaded = document.revision();
    check(!list.load(in), "second load refused");
    check(document.revision() == loaded, "same text loaded again touched the document");

    check(!list.save(out), "save failed");
    const QByteArray saved = readFile(out);
    check(saved == (bom ? utf8Bom.toByteArray() : QByteArray()) + expectedText,
          "saved bytes differ");
    atRest(out);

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
