/*
 * Tests the list document layer with Qt Test. A ListDocument wraps a QTextDocument, loads UTF-8
 * files into it with every line break turned into CR LF, and saves it back as UTF-8 with an
 * optional byte order mark. Each test writes bytes into a temporary folder, loads or saves through
 * the list, then checks the returned error, the document and what is left on disk. Refused or
 * cancelled loads must leave the document's text as it was, and refused, failed or cancelled saves
 * must leave the old file and no stray files. Further tests drive the recovery copies: keepOldCopy
 * keeps old bytes with a record, findOldCopies offers them back only under checked conditions, and
 * discardOldCopy removes them, all inside a home made fresh for each test.
 */
#include "lists/fileplatform.h"
#include "lists/listdocument.h"
#include "lists/listfile.h"
#include "lists/oldcopies.h"
#include "lists/wholefile.h"
#include "testfiles.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// The name of the copy of a file's old bytes beside it: hidden by a leading dot, or on Windows
// by its attribute.
QString besideCopy(const QString &name)
{
#ifdef Q_OS_WIN
    // For example, "events.txt" gives "events.txt.vtx-old" here, so the copy sorts beside its
    // file.
    return name + u".vtx-old"_s;
#else
    // For example, "events.txt" gives ".events.txt.vtx-old", which listings without QDir::Hidden
    // leave out.
    return u'.' + name + u".vtx-old"_s;
#endif
}

// A list with a document of its own, as a text area would give it.
struct List
{
    // The mark flag defaults to true, so tests that expect no mark pass false explicitly.
    explicit List(const QString &text = {}, bool bom = true)
    {
        document.setPlainText(text);
        list.setWriteBOM(bom);
    }
    // Declared before the list so it is built first and the list gets a live pointer; members are
    // destroyed in reverse order, so the list goes before its document.
    QTextDocument document;
    ListDocument list {&document};
};

// The file is refused with the error, and the list is left as it was, untouched.
void loadIsRefused(const QByteArray &file, const QString &error)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"in.txt"_s);
    QVERIFY(writeBytes(path, file));
    List l(u"keep\r\nme"_s);
    // The revision rises with any edit, even one undone later, so an equal revision proves the
    // refused load never touched the document.
    const int revision = l.document.revision();
    // QCOMPARE in a helper returns only from the helper, so each caller returns on its own after
    // calling it.
    QCOMPARE(l.list.load(path), error);
    QCOMPARE(l.list.text(), u"keep\r\nme"_s);
    QCOMPARE(l.document.revision(), revision);
}
} // namespace

class TestListDocument : public QObject
{
    Q_OBJECT

private slots:
    // Each test in a home of its own, so that the copies a save keeps in the state folder are
    // its own.
    void init() { m_home.emplace(); }
    // Resetting destroys the home before the next init builds a new one, so no copies or records
    // from one test are seen by the next.
    void cleanup() { m_home.reset(); }
    // Each _data function fills the table that its same-named test fetches with QFETCH; Qt Test
    // runs the test once for every row.
    void foreignEncodings_data();
    void foreignEncodings();
    void windows1251Table();
    void count_data();
    void count();
    void append_data();
    void append();
    void appendPutsCursorAfterLine();
    void savedBytes_data();
    void savedBytes();
    void load_data();
    void load();
    void loadSameTextLeavesDocumentUntouched();
    void reloadTouchesDocumentOnlyWhenTextDiffers_data();
    void reloadTouchesDocumentOnlyWhenTextDiffers();
    void loadRefusesInvalid_data();
    void loadRefusesInvalid();
    void loadRefusesUnheldCharacters_data();
    void loadRefusesUnheldCharacters();
    void loadRefusesOversizedFileUnread();
    void lineBound_data();
    void lineBound();
    void fileErrors_data();
    void fileErrors();
    void saveRefusesLoneSurrogate_data();
    void saveRefusesLoneSurrogate();
    void saveReplacesAndKeepsPermissions();
    void windowsFileRules_data();
    void longPathLoadsAndSaves_data();
    void longPathLoadsAndSaves();
    void windowsFileRules();
    void cancelledLoadLeavesList_data();
    void cancelledLoadLeavesList();
    void readAndCheckStopOnceAsked();
    void cancelledSaveLeavesOldFile();
    void failedWriteKeepsOldFile();
    void oldCopiesFoundAndDiscarded_data();
    void oldCopiesFoundAndDiscarded();
    void unfinishedCopiesNotFound();
    void stampIsOfTheBytesReadAndWritten();
    void recordsTrustedOnlyForOwnCopies_data();
    void recordsTrustedOnlyForOwnCopies();
    void foreignStateFolderNotUsed_data();
    void foreignStateFolderNotUsed();
    void copyDroppedWhereFileIsWhole_data();
    void copyDroppedWhereFileIsWhole();
    void newFileOfAKilledSaveFound_data();
    void newFileOfAKilledSaveFound();

private:
    // Optional, so that a home can be built and torn down for each test rather than live as long
    // as the test object.
    std::optional<TestHome> m_home;
};

void TestListDocument::count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    // A final break does not start a counted line, but a break after an empty line does:
    // "a\r\nb\r\n\r\n" is a, b and an empty third line, 3 in all.
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("one line without break") << u"a"_s << 1;
    QTest::newRow("one line with break") << u"a\r\n"_s << 1;
    QTest::newRow("two lines with breaks") << u"a\r\nb\r\n"_s << 2;
    QTest::newRow("two lines, last without break") << u"a\r\nb"_s << 2;
    QTest::newRow("empty third line") << u"a\r\nb\r\n\r\n"_s << 3;
    // A lone break counts as one empty line, while an empty text counts as none.
    QTest::newRow("only a break") << u"\r\n"_s << 1;
}

void TestListDocument::count()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    List l(text);
    QCOMPARE(l.list.count(), count);
}

void TestListDocument::append_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Each append ends its line with a break when the list already ends with one, and an empty
    // list counts as ending with one.
    QTest::newRow("empty list") << QString() << u"x\r\ny\r\n"_s;
    QTest::newRow("after final break") << u"a\r\n"_s << u"a\r\nx\r\ny\r\n"_s;
    // With no final break, the break goes before each new line instead: "a" becomes "a\r\nx" and
    // then "a\r\nx\r\ny", still without a final break.
    QTest::newRow("after a line without break") << u"a"_s << u"a\r\nx\r\ny"_s;
}

void TestListDocument::append()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    List l(before);
    // Two appends in a row check that the second one follows the break rule that the first one
    // left.
    l.list.append(u"x"_s);
    l.list.append(u"y"_s);
    QCOMPARE(l.list.text(), after);
}

void TestListDocument::appendPutsCursorAfterLine()
{
    List l(u"first\r\nsecond"_s);
    const QTextCursor cursor = l.list.append(u"third"_s);
    // QTextDocument counts one more character than its text holds, so characterCount() - 1 is the
    // last position: the cursor sits at the end of the appended line.
    QCOMPARE(cursor.position(), l.document.characterCount() - 1);
    QVERIFY(!cursor.hasSelection());
    QCOMPARE(cursor.block().text(), u"third"_s);
}

void TestListDocument::savedBytes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QByteArray>("bytes");
    // The same two lines serve both rows, with and without the mark, so the only difference in
    // bytes is the mark itself.
    const QStringList two = {u"trigger=power;mode=in;title=Дом;"_s, u"title=b;"_s};
    const QByteArray twoBytes
        = "trigger=power;mode=in;title=\xD0\x94\xD0\xBE\xD0\xBC;\r\ntitle=b;\r\n";
    QTest::newRow("events list: no mark") << two << false << twoBytes;
    QTest::newRow("apps list: mark first") << two << true << QByteArray("\xEF\xBB\xBF" + twoBytes);
    // An empty list with no mark saves as an empty file, and with the mark as the three mark bytes
    // alone.
    QTest::newRow("empty events list") << QStringList() << false << QByteArray();
    QTest::newRow("empty apps list") << QStringList() << true << QByteArray("\xEF\xBB\xBF");
    // The literal holds a NUL, so the length 8 is given explicitly; built from a plain char
    // pointer, the array would stop at that NUL.
    QTest::newRow("no-break space and NUL kept")
        << QStringList {u"a\u00a0b"_s + QChar(0) + u"c"_s} << false
        << QByteArray("a\xC2\xA0"
                      "b\0c\r\n",
                      8);
    // The text is encoded 256 Ki characters at a time.
    const QString longLine(256 * 1024 - 1, u'x');
    // The line is one character short of a piece, so the high surrogate of the pair ends the first
    // piece and its low surrogate starts the next; the encoder must join them into one four-byte
    // sequence.
    QTest::newRow("surrogate pair across the end of a piece")
        << QStringList {longLine + u"\U0001F697"_s, u"б"_s} << false
        << QByteArray(longLine.toLatin1() + "\xF0\x9F\x9A\x97\r\n\xD0\xB1\r\n");
    // 3 * 256 Ki + 5 characters fill three whole pieces and five characters of a fourth, and each
    // character becomes a two-byte sequence in place of every 'x'.
    QTest::newRow("line of three pieces")
        << QStringList {QString(3 * 256 * 1024 + 5, u'ж')} << true
        << QByteArray("\xEF\xBB\xBF" + QByteArray(3 * 256 * 1024 + 5, 'x').replace("x", "\xD0\xB6")
                      + "\r\n");
}

void TestListDocument::savedBytes()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, bom);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    List l({}, bom);
    for (const QString &line : lines)
        l.list.append(line);
    const QString path = dir.filePath(u"out.txt"_s);
    // save returns no value on success and the error text on failure.
    QCOMPARE(l.list.save(path), std::nullopt);
    QCOMPARE(readBytes(path), bytes);
    // Read block by block, as a list too large to be copied whole is: the same bytes.
    QBuffer blocks;
    QVERIFY(blocks.open(QIODevice::WriteOnly));
    // The file write and the block-by-block writer must agree byte for byte, including the mark
    // and the break after every line.
    QCOMPARE(writeDocumentText(blocks, *l.list.document(), bom, 256 * 1024, {}, 0).outcome,
             DocumentWrite::Outcome::Written);
    QCOMPARE(blocks.data(), bytes);
}

void TestListDocument::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("savedWithoutMark");
    // The third column is what a save without the mark writes back after the load, so each row
    // also checks the round trip.
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << u"a\r\nb\r\n"_s
                                << QByteArray("a\r\nb\r\n");
    QTest::newRow("LF becomes CR LF")
        << QByteArray("a\nb\n") << u"a\r\nb\r\n"_s << QByteArray("a\r\nb\r\n");
    // A lone CR is a break of its own and comes back as CR LF.
    QTest::newRow("lone CR becomes CR LF")
        << QByteArray("a\rb") << u"a\r\nb"_s << QByteArray("a\r\nb");
    // LF then CR is read as two breaks, not as one reversed pair: "a\n\rb" holds one empty line
    // between a and b.
    QTest::newRow("LF CR is two breaks")
        << QByteArray("a\n\rb") << u"a\r\n\r\nb"_s << QByteArray("a\r\n\r\nb");
    // CR then CR LF is also two breaks: the first CR stands alone and the CR LF after it is one.
    QTest::newRow("CR CR LF is two breaks")
        << QByteArray("a\r\r\nb") << u"a\r\n\r\nb"_s << QByteArray("a\r\n\r\nb");
    QTest::newRow("mark dropped") << QByteArray("\xEF\xBB\xBFx") << u"x"_s << QByteArray("x");
    // Only the leading mark is dropped; a second one becomes the first character of the text and
    // is saved back as text.
    QTest::newRow("second mark is text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << u"\uFEFFx"_s << QByteArray("\xEF\xBB\xBFx");
    QTest::newRow("mark inside is text")
        << QByteArray("x\xEF\xBB\xBF") << u"x\uFEFF"_s << QByteArray("x\xEF\xBB\xBF");
    QTest::newRow("empty file") << QByteArray() << QString() << QByteArray();
    // A file with only the mark loads as an empty list.
    QTest::newRow("only the mark") << QByteArray("\xEF\xBB\xBF") << QString() << QByteArray();
    QTest::newRow("Cyrillic and last line without break")
        << QByteArray("\xD0\x9F\xD1\x80\xD0\xB8\r\nz") << u"При\r\nz"_s
        << QByteArray("\xD0\x9F\xD1\x80\xD0\xB8\r\nz");
    // 14 bytes are given explicitly because of the NUL inside, which the list must hold like any
    // other character.
    QTest::newRow("special characters kept")
        << QByteArray("\xC2\xA0\t\xE2\x80\x8B\x00\xEF\xBF\xBC\xF0\x9F\x9A\x97", 14)
        << u"\u00a0\t\u200B"_s + QChar(0) + u"\uFFFC\U0001F697"_s
        << QByteArray("\xC2\xA0\t\xE2\x80\x8B\x00\xEF\xBF\xBC\xF0\x9F\x9A\x97", 14);
}

void TestListDocument::load()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(QByteArray, savedWithoutMark);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"in.txt"_s);
    QVERIFY(writeBytes(path, file));

    // The list starts with the mark off, and the load must not turn it on even when the file
    // starts with a mark.
    List l(u"old text"_s, false);
    QCOMPARE(l.list.load(path), std::nullopt);
    QCOMPARE(l.list.text(), text);
    QVERIFY(!l.list.writeBOM());

    const QString events = dir.filePath(u"events.txt"_s);
    QCOMPARE(l.list.save(events), std::nullopt);
    QCOMPARE(readBytes(events), savedWithoutMark);
    l.list.setWriteBOM(true);
    const QString apps = dir.filePath(u"apps.txt"_s);
    QCOMPARE(l.list.save(apps), std::nullopt);
    // With the mark turned on, the same text saves as the mark followed by exactly the bytes of
    // the save without it.
    QCOMPARE(readBytes(apps), utf8Bom.toByteArray() + savedWithoutMark);
}

void TestListDocument::loadSameTextLeavesDocumentUntouched()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"in.txt"_s);
    QVERIFY(writeBytes(path, "a\nb\n"));
    List l(u"a\r\nb\r\n"_s);
    // contentsChange is emitted for every edit, so no signal at all means the document was left as
    // it stood.
    QSignalSpy changes(&l.document, &QTextDocument::contentsChange);
    QCOMPARE(l.list.load(path), std::nullopt);
    // The file holds LF breaks and the list CR LF, so the comparison must be made after the breaks
    // are turned into CR LF.
    QCOMPARE(changes.size(), 0);

    QVERIFY(writeBytes(path, "a\nc\n"));
    QCOMPARE(l.list.load(path), std::nullopt);
    // A file with different text is still loaded over the same list.
    QCOMPARE(l.list.text(), u"a\r\nc\r\n"_s);
}

void TestListDocument::reloadTouchesDocumentOnlyWhenTextDiffers_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("touched");
    // Each row pairs the list's text with a file that reads as the same text or not; touched says
    // whether contentsChanged must fire.
    QTest::newRow("same text with LF breaks") << u"a\r\nb\r\n"_s << QByteArray("a\nb\n") << false;
    QTest::newRow("same text with lone CR breaks")
        << u"a\r\nb\r\n"_s << QByteArray("a\rb\r") << false;
    QTest::newRow("same text after the mark") << u"a\r\nb"_s
                                              << QByteArray("\xEF\xBB\xBF"
                                                            "a\r\nb")
                                              << false;
    QTest::newRow("LF CR is two breaks, as the list has them")
        << u"a\r\n\r\nb"_s << QByteArray("a\n\rb") << false;
    // Lines as long as a list takes, over several of the comparison's pieces.
    const QString longLines = (QString(maxListLineLength, u'я') + u"\r\n"_s).repeated(40);
    // Identical text, but long enough that the comparison runs over several pieces, which must
    // line up across their ends.
    QTest::newRow("same long lines, across the pieces of the comparison")
        << longLines << longLines.toUtf8() << false;
    QTest::newRow("last character differs") << u"a\r\nb\r\n"_s << QByteArray("a\r\nc\r\n") << true;
    // Same length and same number of lines, so only a character-by-character comparison tells them
    // apart.
    QTest::newRow("a break moved, same length and lines")
        << u"ab\r\nc"_s << QByteArray("a\r\nbc") << true;
    // An extra empty line at the end must count as a difference even though every line before it
    // matches.
    QTest::newRow("one empty line more") << u"a\r\n"_s << QByteArray("a\r\n\r\n") << true;
    QTest::newRow("a character differs deep in a long line")
        << longLines << QByteArray(longLines.toUtf8()).replace(700000, 2, "\xD1\x8E") << true;
}

void TestListDocument::reloadTouchesDocumentOnlyWhenTextDiffers()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, file);
    QFETCH(bool, touched);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"in.txt"_s);
    QVERIFY(writeBytes(path, file));
    List l(before);
    QSignalSpy changes(&l.document, &QTextDocument::contentsChanged);
    QCOMPARE(l.list.load(path), std::nullopt);
    QCOMPARE(changes.isEmpty(), !touched);
    // The mark is dropped on load, so the expected text is the body after it.
    const QByteArray body = file.startsWith(utf8Bom) ? file.sliced(utf8Bom.size()) : file;
    // The chain first turns CR LF into LF so that it is not counted twice, then lone CR into LF,
    // then every LF into CR LF: "a\n\rb" becomes "a\n\nb" and then "a\r\n\r\nb".
    QCOMPARE(encodeListFile(l.list.text(), false),
             QByteArray(body).replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n"));
}

void TestListDocument::loadRefusesInvalid_data()
{
    QTest::addColumn<QByteArray>("file");
    // Bytes in a single-byte code page are refused like any other invalid UTF-8.
    QTest::newRow("Russian in a single-byte code page") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2");
    QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF");
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80");
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("five-byte form") << QByteArray("\xF8\x88\x80\x80\x80");
    QTest::newRow("lone continuation byte") << QByteArray("a\x80z");
    QTest::newRow("sequence cut off at the end") << QByteArray("ok\xD0");
    QTest::newRow("four-byte sequence cut off") << QByteArray("ok\xF0\x9F\x9A");
    QTest::newRow("cut off after the mark") << QByteArray("\xEF\xBB\xBF\xE2\x80");
    // The long-text rows put the fault past the first blocks of the scan, so both the block path
    // and the tail path are checked.
    QTest::newRow("two-byte lead at the end of a long text")
        << QByteArray(QByteArray("Дом\n").repeated(40) + "\xD0");
    QTest::newRow("continuation without a lead in a long text")
        << QByteArray(QByteArray("Дом\n").repeated(40) + "\xB0" + QByteArray(70, 'x'));
    QTest::newRow("overlong two-byte form in a long text")
        << QByteArray(QByteArray(70, 'x') + "\xC1\xBF" + QByteArray(70, 'x'));
    // A valid three-byte sequence followed by an invalid byte: the invalid byte alone must cause
    // the refusal.
    QTest::newRow("bytes that are not UTF-8 beside a line separator")
        << QByteArray("\xE2\x80\xA8\xFF");
}

void TestListDocument::loadRefusesInvalid()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bad.txt"_s);
    QVERIFY(writeBytes(path, file));
    List l(u"keep\r\nme"_s);
    // Every invalid row gives the same message; the list's text stays as it was.
    QCOMPARE(l.list.load(path),
             u"No mapping for the Unicode character exists in the target multi-byte code page"_s);
    QCOMPARE(l.list.text(), u"keep\r\nme"_s);
}

void TestListDocument::loadRefusesUnheldCharacters_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    const QString format = u"Line %1 holds %2, which a list cannot hold"_s;
    // Each row names the line and the character that is refused; line numbers start at 1.
    QTest::newRow("line separator") << QByteArray("a\xE2\x80\xA8"
                                                  "b")
                                    << format.arg(1).arg(u"U+2028 (LINE SEPARATOR)"_s);
    QTest::newRow("line separator first")
        << QByteArray("\xE2\x80\xA8") << format.arg(1).arg(u"U+2028 (LINE SEPARATOR)"_s);
    QTest::newRow("paragraph separator on the third line")
        << QByteArray("a\r\nb\r\xE2\x80\xA9")
        << format.arg(3).arg(u"U+2029 (PARAGRAPH SEPARATOR)"_s);
    QTest::newRow("noncharacter U+FDD0 after the mark")
        << QByteArray("\xEF\xBB\xBF\n\xEF\xB7\x90")
        << format.arg(2).arg(u"U+FDD0 (a noncharacter)"_s);
    QTest::newRow("noncharacter U+FDD1 after CR LF and LF CR")
        << QByteArray("\r\n\n\r\xEF\xB7\x91") << format.arg(4).arg(u"U+FDD1 (a noncharacter)"_s);
    // Far enough in that the scan goes by blocks, and the first of two is named.
    QTest::newRow("line separator on line 101")
        << QByteArray(QByteArray("Дом\n").repeated(100) + "x\xE2\x80\xA8\xE2\x80\xA9")
        << format.arg(101).arg(u"U+2028 (LINE SEPARATOR)"_s);
    QTest::newRow("a character beside them is kept out of it")
        << QByteArray(QByteArray(70, 'x') + "\xE2\x80\xA7\xEF\xB7\x8F\xEF\xB7\x92\n\xE2\x80\xA9")
        << format.arg(2).arg(u"U+2029 (PARAGRAPH SEPARATOR)"_s);
}

void TestListDocument::loadRefusesUnheldCharacters()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    loadIsRefused(file, error);
}

void TestListDocument::lineBound_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error"); // empty where the file loads
    // The bound is counted in UTF-16 units of a line, not counting its break.
    const qsizetype max = maxListLineLength;
    const QByteArray at(max, 'x');
    const QByteArray past(max + 1, 'x');
    QTest::newRow("at the bound") << at << QString();
    // One past the bound is refused with the line number and the line's length.
    QTest::newRow("one past") << past << longLineError(1, max + 1);
    // Twice as many bytes as characters: judged by characters, not bytes.
    QTest::newRow("Cyrillic at the bound") << QByteArray("д").repeated(max) << QString();
    QTest::newRow("Cyrillic one past")
        << QByteArray("д").repeated(max + 1) << longLineError(1, max + 1);
    // Four bytes and two UTF-16 units a character.
    QTest::newRow("astral at the bound") << QByteArray("😀").repeated(max / 2) << QString();
    QTest::newRow("astral one past")
        << QByteArray(QByteArray("😀").repeated(max / 2) + 'x') << longLineError(1, max + 1);
    QTest::newRow("one past on line 4, after CR LF, lone CR and lone LF")
        << QByteArray("a\r\nb\rc\n" + past + "\r\n") << longLineError(4, max + 1);
    // Lines at the bound starting at every offset within the scan's blocks of 64 bytes.
    QByteArray aligned;
    // Each shift adds two lines, shift y's and then a line at the bound, so 65 shifts give 130
    // lines and the line after them is 131.
    for (int shift = 0; shift < 65; ++shift)
        aligned += QByteArray(shift, 'y') + "\r\n" + at + '\n';
    QTest::newRow("at the bound at every alignment") << aligned << QString();
    QTest::newRow("one past after them, last without a break")
        << QByteArray(aligned + past) << longLineError(131, max + 1);
    // The second line is max + 1 'x's plus one more, max + 2 in all, and the scan stops at it, so
    // the third line, also too long, is never named.
    QTest::newRow("the first of two too long is named")
        << QByteArray(at + "\r\n" + past + "x\r\n" + past) << longLineError(2, max + 2);
}

void TestListDocument::lineBound()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    // An empty error means the row must load; otherwise it must be refused with the list
    // untouched.
    if (!error.isEmpty()) {
        loadIsRefused(file, error);
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(u"in.txt"_s);
    QVERIFY(writeBytes(path, file));
    List l(u"keep\r\nme"_s);
    QCOMPARE(l.list.load(path), std::nullopt);
    // The loaded text must equal the file with its breaks turned into CR LF, by the same chain as
    // above.
    QCOMPARE(l.list.text().toUtf8(),
             QByteArray(file).replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n"));
}

void TestListDocument::loadRefusesOversizedFileUnread()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"huge.txt"_s);
    {
        // Sparse: it takes no room on the disk, and reading it would take seconds.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte more than the largest file plus a mark, so the size alone is enough for the
        // refusal even if a mark were dropped.
        QVERIFY(file.resize(maxListFileBytes + utf8Bom.size() + 1));
    }
    List l(u"keep"_s);
    // The refusal comes from the file's size before any read, so the test runs fast despite the
    // size.
    QCOMPARE(l.list.load(path), u"Text exceeds memo capacity"_s);
    QCOMPARE(l.list.text(), u"keep"_s);
}

void TestListDocument::fileErrors_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    // Loads fail at opening and saves at creating; the reason that follows depends on the platform
    // helper.
    const QString open = u"Cannot open file \"%1\". "_s;
    const QString create = u"Cannot create file \"%1\". "_s;
    QTest::newRow("load of a missing file") << false << u"missing.txt"_s << open + missingReason();
    QTest::newRow("load of a folder") << false << u"folder"_s << open + folderReason();
    // The save fails at once because the folder it would write into does not exist.
    QTest::newRow("save into a missing folder")
        << true << u"nowhere/out.txt"_s << create + missingReason(true);
    QTest::newRow("save onto a folder") << true << u"folder"_s << create + folderReason();
}

void TestListDocument::fileErrors()
{
    QFETCH(bool, saving);
    QFETCH(QString, name);
    QFETCH(QString, format);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    const QString path = dir.filePath(name);

    List l(u"keep"_s);
    // Both operations return an optional error text, so one comparison serves either.
    const auto error = saving ? l.list.save(path) : l.list.load(path);
    QCOMPARE(error, format.arg(nativePath(path)));
    QCOMPARE(l.list.text(), u"keep"_s);
    // Hidden entries are listed too, so a failed save must leave neither a temporary file nor a
    // dot-named copy beside the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList {u"folder"_s});
}

void TestListDocument::saveRefusesLoneSurrogate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("error");
    const QString format
        = u"Line %1 holds a lone surrogate, %2, which UTF-8 cannot encode; nothing was written"_s;
    // The error names the line of the first lone surrogate and the code unit in hexadecimal.
    QTest::newRow("high surrogate alone, new file")
        << u"ok\r\na"_s + QChar(0xD83D) + u"b"_s << false << format.arg(2).arg(u"U+D83D"_s);
    QTest::newRow("low surrogate alone, over a file")
        << QChar(0xDE97) + u"\r\n"_s << true << format.arg(1).arg(u"U+DE97"_s);
    QTest::newRow("pair split by a line break") << u"\U0001F697\r\n"_s + QChar(0xD83D) + u"\r\n"_s
            + QChar(0xDE97) << true << format.arg(2).arg(u"U+D83D"_s);
    // The long first line puts the lone surrogate in a later piece of the encoding, and it is
    // still found before anything is written.
    QTest::newRow("after a long line") << QString(300 * 1024, u'x') + u"\r\n"_s + QChar(0xDC00)
                                       << true << format.arg(2).arg(u"U+DC00"_s);
}

void TestListDocument::saveRefusesLoneSurrogate()
{
    QFETCH(QString, text);
    QFETCH(bool, existing);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    const QByteArray old = "old contents\r\n";
    if (existing)
        QVERIFY(writeBytes(path, old));
    List l(text, false);
    QCOMPARE(l.list.save(path), error);
    // With no file at first, the expected result is readBytes's answer for an absent file, so the
    // refused save must not create one.
    QCOMPARE(readBytes(path), existing ? old : QByteArray("<missing>"));
    // Hidden files are listed, so no copy or temporary file may be left beside the list's file
    // either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             existing ? QStringList {u"events.txt"_s} : QStringList());
}

void TestListDocument::cancelledLoadLeavesList_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("cancelAt"); // the step of the progress that cancels
    // Several pieces of the load.
    const QString file = u"trigger=power;mode=in;title=Дом;\r\n"_s.repeated(40000);
    // A cancel at step 0 stops the load on its first counted progress call, while the file is
    // still being read.
    QTest::newRow("while the file is read") << u"keep\r\nme"_s << false << 0;
    QTest::newRow("half-way through the build") << u"keep\r\nme"_s << false << 3;
    QTest::newRow("half-way, over a modified list") << u"keep\r\nme"_s << true << 3;
    QTest::newRow("half-way, over an empty list") << QString() << false << 3;
    // The list already holds the file's text, so the load compares rather than builds, and the
    // cancel comes during the comparison.
    QTest::newRow("half-way through comparing the same text") << file << false << 3;
}

void TestListDocument::cancelledLoadLeavesList()
{
    QFETCH(QString, before);
    QFETCH(bool, modified);
    QFETCH(int, cancelAt);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"in.txt"_s);
    QVERIFY(writeBytes(path, u"trigger=power;mode=in;title=Дом;\r\n"_s.repeated(40000).toUtf8()));
    List l(before);
    l.document.setModified(modified);
    QTextCursor cursor(&l.document);
    cursor.setPosition(before.size() / 2);
    int steps = 0;
    // Calls with a total of zero pass without being counted; each other call counts one step and
    // cancels when steps reaches cancelAt. With cancelAt 3, steps 0, 1 and 2 go on, the fourth
    // call cancels, and steps ends at 4.
    const auto progress = [&](qsizetype, qsizetype total) {
        return (total == 0 && cancelAt > 0) || steps++ < cancelAt;
    };
    // A cancel gives an empty error text, neither the no-value of success nor an error message.
    QCOMPARE(l.list.load(path, progress), QString());
    QCOMPARE(l.list.text(), before);
    QCOMPARE(l.document.isModified(), modified);
    // A cursor held outside the list keeps its place, so the document must not be rebuilt even to
    // restore the same text.
    QCOMPARE(cursor.position(), before.size() / 2);
    // Nothing goes on after a cancel but taking out what was put in.
    if (cancelAt > 0)
        QCOMPARE(steps, cancelAt + 1);
}

void TestListDocument::readAndCheckStopOnceAsked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"in.txt"_s);
    QVERIFY(writeBytes(path, QByteArray(1000, 'x')));
    std::atomic_bool stop = false;
    QByteArray bytes;
    // The limit 2000 is above the 1000 bytes, so an unset stop lets the whole file be read.
    QVERIFY(!readWholeFile(path, 2000, bytes, &stop));
    QCOMPARE(bytes, QByteArray(1000, 'x'));
    stop = true;
    QByteArray none;
    // With the stop already set, the read reports Stopped and leaves the array empty.
    const std::optional<FileFailure> failure = readWholeFile(path, 2000, none, &stop);
    QVERIFY(failure && failure->kind == FileFailure::Kind::Stopped);
    QCOMPARE(none, QByteArray());

    // The check of the bytes read stops too, though only a stop tells it from a whole one.
    const QByteArray text = QByteArray("rule\r\n").repeated(400000);
    // 400000 lines of six bytes are 2.4 million bytes, enough for the survey to check the stop
    // between pieces.
    QVERIFY(surveyListText(text, &stop).verdict == ListTextSurvey::Verdict::Stopped);
    stop = false;
    const ListTextSurvey whole = surveyListText(text, &stop);
    // Once the stop is cleared, the same text surveys as holdable with a line count of 400000.
    QVERIFY(whole.verdict == ListTextSurvey::Verdict::Holdable);
    QCOMPARE(whole.lines, 400000);
}

void TestListDocument::cancelledSaveLeavesOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.txt"_s);
    QVERIFY(writeBytes(path, "old\r\n"));
    // Several of the save's writes.
    List l(u"trigger=power;mode=in;title=Дом;\r\n"_s.repeated(120000));
    int steps = 0;
    // The save continues while the callback returns true; on the third call ++steps reaches 3 and
    // the save is cancelled.
    QCOMPARE(
        l.list.save(path,
                    [&](qsizetype done, qsizetype total) { return ++steps < 3 && done < total; }),
        QString());
    // Exactly three calls show that the save wrote nothing more after the cancel.
    QCOMPARE(steps, 3);
    QCOMPARE(readBytes(path), QByteArray("old\r\n"));
    // The old file is kept as it was, and no temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {u"out.txt"_s});
}

void TestListDocument::saveReplacesAndKeepsPermissions()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps a file's access in its access list (see windowsFileRules); Qt makes "
          "its mode bits up from the read-only attribute");
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    // The old content is longer than the new, so any leftover tail would show if the file were
    // written over without being cut.
    QVERIFY(writeBytes(path, "old contents that are longer"));
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeOwner;
    QVERIFY(QFile::setPermissions(path, permissions));

    List l(u"new"_s, false);
    QCOMPARE(l.list.save(path), std::nullopt);
    QCOMPARE(readBytes(path), QByteArray("new"));
    // Qt's User flags reflect the current user's access and repeat the Owner ones, so they are
    // masked out before comparing.
    QCOMPARE(QFile::permissions(path)
                 & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
             permissions);
}

void TestListDocument::windowsFileRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how"); // what is done to an existing file first
    QTest::addColumn<QString>("reason"); // empty: saved
    // Device names are refused whatever their case or extension, and the error names the device in
    // capitals.
    const QString device = u"\"%1\" is the name of a device on Windows, not of a file"_s;
    QTest::newRow("a device's name") << u"CON"_s << QString() << device.arg(u"CON"_s);
    QTest::newRow("a device's name with an extension")
        << u"nul.txt"_s << QString() << device.arg(u"NUL"_s);
    // Blanks before the extension still leave a device name, so "com1 .log" is refused as COM1.
    QTest::newRow("a numbered port, blanks before the extension")
        << u"com1 .log"_s << QString() << device.arg(u"COM1"_s);
    QTest::newRow("a character Windows forbids")
        << u"a?b.txt"_s << QString()
        << u"Windows takes no file name with the character \"?\" in it"_s;
    QTest::newRow("a name ending in a dot")
        << u"events."_s << QString() << u"Windows takes no file name that ends in a dot or a blank"_s;
    // Only single-digit port numbers are devices, so COM10 is saved like any other file.
    QTest::newRow("COM10 is a file") << u"COM10.txt"_s << QString() << QString();
#ifdef Q_OS_WIN
    // The rows below need an existing file and Windows calls, so they are only added on Windows.
    QTest::newRow("read-only attribute")
        << u"events.txt"_s << u"read-only"_s << u"It is marked read-only in its properties"_s;
    QTest::newRow("held open by another program, sharing nothing")
        << u"events.txt"_s << u"held"_s << systemReason(ERROR_SHARING_VIOLATION);
    QTest::newRow("part locked by another program")
        << u"events.txt"_s << u"range-locked"_s << systemReason(ERROR_LOCK_VIOLATION);
    QTest::newRow("hidden and archived: kept") << u"events.txt"_s << u"hidden"_s << QString();
    // The name differs only in case from the existing file, so the save must replace that file
    // rather than make a second one.
    QTest::newRow("another case of the same name: the same file")
        << u"EVENTS.TXT"_s << u"case"_s << QString();
#endif
}

// Windows' own rules for a file's name, attributes and holds, each refused before anything is
// written, with the old file whole.
void TestListDocument::windowsFileRules()
{
#ifndef Q_OS_WIN
    QSKIP("Windows' rules");
#else
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Every row with a way to prepare it acts on "events.txt", which may differ from the saved
    // name only in case.
    const QString existing = how.isEmpty() ? QString() : dir.filePath(u"events.txt"_s);
    // Gives the native path as wide characters for the Win32 calls.
    const auto wide = [](const QString &file) {
        return reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(file).utf16());
    };
    HANDLE held = INVALID_HANDLE_VALUE;
    QProcess locker;
    if (!existing.isEmpty()) {
        QVERIFY(writeBytes(existing, "old\r\n"));
        if (how == u"read-only"_s)
            QVERIFY(SetFileAttributesW(wide(existing), FILE_ATTRIBUTE_READONLY));
        if (how == u"hidden"_s)
            QVERIFY(SetFileAttributesW(wide(existing),
                                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
        if (how == u"held"_s) {
            // A share mode of 0 lets no other opener share the file while this handle is open.
            held = CreateFileW(wide(existing), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            QVERIFY(held != INVALID_HANDLE_VALUE);
        }
        if (how == u"range-locked"_s) {
            // The helper program is given the file's path and must print "locked" before the save
            // is tried.
            locker.start(QStringLiteral(VTX_RANGELOCK), {QDir::toNativeSeparators(existing)});
            QVERIFY(locker.waitForReadyRead(20000));
            QCOMPARE(locker.readAll().trimmed(), QByteArray("locked"));
        }
    }
    List l(u"new"_s, false);
    const std::optional<QString> error = l.list.save(path);
    // The hold and the lock are released before checking, so the old file can be read back and the
    // folder removed.
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    // The test expects the helper to finish once its input is closed, within 20 seconds.
    if (locker.state() != QProcess::NotRunning) {
        locker.closeWriteChannel();
        QVERIFY(locker.waitForFinished(20000));
    }
    if (reason.isEmpty()) {
        QCOMPARE(error, std::nullopt);
        QCOMPARE(readBytes(path), QByteArray("new"));
    } else {
        QCOMPARE(error, u"Cannot create file \"%1\". %2"_s.arg(nativePath(path), reason));
    }
    if (how == u"hidden"_s)
        QCOMPARE(GetFileAttributesW(wide(existing)) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
                 DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    if (how == u"read-only"_s || how == u"held"_s || how == u"range-locked"_s) {
        // The read-only attribute is cleared so that the old file can be read and the temporary
        // folder removed.
        SetFileAttributesW(wide(existing), FILE_ATTRIBUTE_NORMAL);
        QCOMPARE(readBytes(existing), QByteArray("old\r\n"));
    }
    // Nothing left beside: no temporary file, no copy; one file of the name, whatever its case.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // With no existing file, a save leaves exactly the named file and a refused one leaves
    // nothing; otherwise exactly one file of that name remains.
    if (existing.isEmpty())
        QCOMPARE(left, reason.isEmpty() ? QStringList {name} : QStringList());
    else
        QCOMPARE(left.size(), 1);
#endif
}

void TestListDocument::longPathLoadsAndSaves_data()
{
    QTest::addColumn<int>("length"); // of the whole path, in characters
    QTest::addColumn<bool>("existing"); // a file is there first, which the save replaces
    QTest::newRow("a new file, 300 characters") << 300 << false;
    QTest::newRow("over an old file, 300 characters") << 300 << true;
    QTest::newRow("over an old file, just under MAX_PATH") << 259 << true;
}

// Windows' plain calls stop at MAX_PATH (260); the calls the save and the load make themselves
// must reach as far as Qt's own.
void TestListDocument::longPathLoadsAndSaves()
{
    QFETCH(int, length);
    QFETCH(bool, existing);
    QTemporaryDir dir;
    // Starts from the absolute, cleaned temporary path so that the length is counted on the path
    // the list actually uses.
    QString folder = QDir::cleanPath(QFileInfo(dir.path()).absoluteFilePath());
    const QString name = u"events.txt"_s;
    // Folders of 60 characters are added while another one and the name would still fit under the
    // wanted length.
    while (folder.size() + 1 + 60 + 1 + name.size() < length)
        folder += u'/' + QString(60, u'd');
    // The last folder pads the path to the exact length; the 2 counts its slash and the slash
    // before the name, so folder + 1 + pad + 1 + 10 equals length.
    folder += u'/' + QString(length - folder.size() - 2 - name.size(), u'e');
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u'/' + name;
    // The length is checked in native form, which is the form the MAX_PATH limit applies to.
    QCOMPARE(QDir::toNativeSeparators(path).size(), length);
    if (existing)
        QVERIFY(writeBytes(path, "old\r\n"));
    List saved(u"first\r\nsecond"_s, false);
    // A save both into a new file and over an old one must work past the plain limit.
    QCOMPARE(saved.list.save(path), std::nullopt);
    QCOMPARE(readBytes(path), QByteArray("first\r\nsecond"));
    List loaded;
    QCOMPARE(loaded.list.load(path), std::nullopt);
    QCOMPARE(loaded.list.text(), u"first\r\nsecond"_s);
    // Saved again over the file it loaded: its stamp is read at the long path too.
    saved.document.setPlainText(u"third"_s);
    QCOMPARE(saved.list.save(path), std::nullopt);
    QCOMPARE(readBytes(path), QByteArray("third"));
    // Hidden and system files are listed too, so no copy or temporary file may be left beside the
    // file at the long path.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList {name});
}

void TestListDocument::failedWriteKeepsOldFile()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    const QByteArray old = "trigger=power;mode=in;title=old;\r\n";
    QVERIFY(writeBytes(path, old));

    // A file-size limit makes the write stop part-way, as a full disk would.
    List l(QString(100000, u'x'), false);
    // The current limits are kept so that they can be restored right after the save.
    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    // A write past the file-size limit raises SIGXFSZ, which would end the process, so it is
    // ignored and the write fails with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // 4096 bytes is far below the 100000 bytes of the text, so the write stops part-way.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto error = l.list.save(path);
    // Limit and handler are restored before any check, since a failing QCOMPARE returns at once
    // and would leave them in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The write error includes the system's reason for the failure.
    QCOMPARE(error, u"Stream write error. File too large"_s);
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {u"events.txt"_s});
#else
    QSKIP("needs a file-size limit");
#endif
}

void TestListDocument::oldCopiesFoundAndDiscarded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("recorded"); // the state folder still knows of them
    QTest::addColumn<QStringList>("beside"); // the copies' names beside the file; none: elsewhere
    // Rows differ in where the copy goes and in whether its record remains, so both ways of
    // finding it are checked.
    QTest::newRow("beside the file, known to the state folder")
        << u"events.txt"_s << 1 << true << QStringList {besideCopy(u"events.txt"_s)};
    QTest::newRow("beside the file, found there without the state folder")
        << u"apps.txt"_s << 1 << false << QStringList {besideCopy(u"apps.txt"_s)};
    QTest::newRow("a second copy of one file beside the first")
        << u"events.txt"_s << 2 << true
        << QStringList {besideCopy(u"events.txt"_s), besideCopy(u"events.txt"_s) + u".2"_s};
    // No room in the name for the copy's prefix and suffix beside it.
    QTest::newRow("in the state folder, for a name of 250 bytes")
        << QString(250, u'x') << 1 << true << QStringList();
}

void TestListDocument::oldCopiesFoundAndDiscarded()
{
    QFETCH(QString, name);
    QFETCH(int, copies);
    QFETCH(bool, recorded);
    QFETCH(QStringList, beside);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeBytes(path, "the new text, half written"));
    QList<OldCopy> made;
    // Each copy of one file keeps its own bytes; a second copy of the same file gets a numbered
    // name.
    for (int i = 0; i < copies; ++i) {
        const std::optional<OldCopy> copy
            = keepOldCopy(path, "old text " + QByteArray::number(i) + "\r\n");
        QVERIFY(copy);
        QCOMPARE(copy->file, path);
        made.append(*copy);
    }
    const QString records = stateFolder() + u"/old-copies"_s;
    // With the records removed, a search that names no file finds nothing, so the copies can only
    // be found by looking beside the named file.
    if (!recorded) {
        for (const QString &record : QDir(records).entryList({u"*.json"_s}, QDir::Files))
            QVERIFY(QFile::remove(records + u'/' + record));
        QCOMPARE(findOldCopies(), QList<OldCopy>());
    }
    // Found through the records alone, or by naming the file when the records are gone.
    const QList<OldCopy> found = recorded ? findOldCopies() : findOldCopies({path});
    QCOMPARE(found, made);
    // Beside a file it is also named, the state folder may know of it or not: found once.
    QCOMPARE(findOldCopies({path}), made);
    for (int i = 0; i < copies; ++i) {
        // Each copy must hold its own old bytes, in the order the copies were made.
        QCOMPARE(readBytes(made[i].copy), "old text " + QByteArray::number(i) + "\r\n");
        if (beside.isEmpty())
            QVERIFY2(made[i].copy.startsWith(records + u'/'), qPrintable(made[i].copy));
        else
            QCOMPARE(made[i].copy, dir.filePath(beside[i]));
#ifdef Q_OS_WIN
        // On Windows the copy is hidden by its attribute rather than by a leading dot.
        QVERIFY(GetFileAttributesW(reinterpret_cast<const wchar_t *>(
                    QDir::toNativeSeparators(made[i].copy).utf16()))
                & FILE_ATTRIBUTE_HIDDEN);
#endif
    }

    // Discarding removes both the copy and its record.
    for (const OldCopy &copy : made)
        QVERIFY(discardOldCopy(copy));
    QCOMPARE(findOldCopies({path}), QList<OldCopy>());
    // After the discards only the file itself is left beside it, and the records folder is empty.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {name});
    QCOMPARE(QDir(records).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestListDocument::unfinishedCopiesNotFound()
{
    // A save killed while it wrote the copy, after the copy's record: the file was not touched
    // yet, and the copy that never got its name is not offered. While a save still writes it
    // (and holds its lock), it stays; abandoned, it goes with its record.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "old text"));
    const std::optional<OldCopy> copy = keepOldCopy(path, "old text");
    QVERIFY(copy);
    // Renaming to ".part" leaves the copy as a save killed mid-write would: recorded, but never
    // under its final name.
    const QString part = copy->copy + u".part"_s;
    // Opening the part for reading and holding a lock on it stands in for a save that is still
    // writing it.
    QVERIFY(QFile::rename(copy->copy, part));
    const QString records = stateFolder() + u"/old-copies"_s;
    {
        QFile writing(part);
        QVERIFY(writing.open(QIODevice::ReadOnly));
#ifndef Q_OS_UNIX
        QSKIP("another process's lock on a file is told on Unix only");
#endif
        // While the lock is held the part is not offered, and neither it nor its single record is
        // removed.
        QVERIFY(FilePlatform::holdLock(writing));
        QCOMPARE(findOldCopies({path}), QList<OldCopy>());
        QVERIFY(QFile::exists(part));
        QCOMPARE(QDir(records).entryList(QDir::Files).size(), 1);
    }
    // Once the file is closed at the end of the block its lock is gone, so the search removes the
    // abandoned part and its record.
    QCOMPARE(findOldCopies({path}), QList<OldCopy>());
    QVERIFY(!QFile::exists(part));
    QCOMPARE(QDir(records).entryList(QDir::Files), QStringList());
}

void TestListDocument::stampIsOfTheBytesReadAndWritten()
{
    // Another program appends a line while the list is built from what was read, and again
    // after a save: each time the list's stamp no longer matches the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, u"trigger=power;mode=in;title=Дом;\r\n"_s.repeated(40000).toUtf8()));
    // Opens the file for appending, so the added line goes after everything already there.
    const auto appendLine = [&] {
        QFile file(path);
        return file.open(QIODevice::Append) && file.write("title=appended;\r\n") > 0;
    };
    List l;
    FileReport report;
    bool appended = false;
    // The line is appended once, at the first progress call with a known total, after the bytes
    // have been read but while the list is being built.
    const auto progress = [&](qsizetype, qsizetype total) {
        if (total > 0 && !appended)
            appended = appendLine();
        return true;
    };
    // The report is filled by the load and carries the stamp of the file as it was read.
    QCOMPARE(l.list.load(path, progress, &report), std::nullopt);
    QVERIFY(appended);
    QVERIFY(report.stamp.exists);
    // The file grew after the read, so its stamp now differs from the one the load reported.
    QVERIFY(report.stamp != FileStamp::of(path));

    for (const bool inPlace : {false, true}) {
        // A second name makes the save write over the file itself.
        const QString other = dir.filePath(u"other name"_s);
        // A hard link gives the file a second name; where links fail, a copy is made instead.
        if (inPlace)
            QVERIFY(QFile::link(path, other) || QFile::copy(path, other));
        FileReport saved;
        // The report of the save must match the file as it stands right after the save, and differ
        // once a line is appended.
        QCOMPARE(l.list.save(path, {}, false, &saved), std::nullopt);
        QCOMPARE(saved.stamp, FileStamp::of(path));
        QVERIFY(appendLine());
        QVERIFY(saved.stamp != FileStamp::of(path));
    }
}

void TestListDocument::recordsTrustedOnlyForOwnCopies_data()
{
    QTest::addColumn<QString>("copy"); // relative to the list's folder
    QTest::addColumn<bool>("trusted");
    const QString own = besideCopy(u"events.txt"_s);
    // Only a copy named after the record's own file, directly beside it, is trusted; a number
    // after the name is allowed.
    QTest::newRow("own copy beside its file") << own << true;
    QTest::newRow("numbered copy beside its file") << own + u".3"_s << true;
    QTest::newRow("another file of the user") << u"thesis.txt"_s << false;
    QTest::newRow("a copy of another file's name") << besideCopy(u"thesis.txt"_s) << false;
    // The copy's name is right, but it lies in a subfolder rather than beside its file.
    QTest::newRow("a copy in another folder") << u"sub/"_s + own << false;
}

void TestListDocument::recordsTrustedOnlyForOwnCopies()
{
    // A record planted in the state folder names what it likes: only a copy of the program's
    // own name is offered, and so may be removed once the offer is taken.
    QFETCH(QString, copy);
    QFETCH(bool, trusted);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "new text"));
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    const QString planted = dir.filePath(copy);
    QVERIFY(writeBytes(planted, "the user's own text"));
    // A record of the right form, written where the program keeps its records.
    const std::optional<OldCopy> made = keepOldCopy(dir.filePath(u"sub/elsewhere.txt"_s), "x");
    QVERIFY(made);
    const QString records = stateFolder() + u"/old-copies"_s;
    QVERIFY(discardOldCopy(*made));
    // The records folder is made private again, and the record is limited to its owner, so only
    // what the record names can cause a refusal.
    QVERIFY(FilePlatform::makePrivateFolder(records));
    QFile record(records + u"/planted.json"_s);
    QVERIFY(record.open(QIODevice::WriteOnly));
    QVERIFY(FilePlatform::restrictToOwner(record));
    // The record names the list's file and the planted file as its copy.
    record.write(u"{\"file\":\"%1\",\"copy\":\"%2\"}"_s.arg(path, planted).toUtf8());
    record.close();

    // Only a trusted copy is offered, as an OldCopy of the planted file and the list's file.
    const QList<OldCopy> found = findOldCopies();
    const QList<OldCopy> expected
        = trusted ? QList<OldCopy> {OldCopy {planted, path}} : QList<OldCopy>();
    QCOMPARE(found, expected);
    // Whether trusted or not, the planted file's bytes are left as they were by the search.
    QCOMPARE(readBytes(planted), QByteArray("the user's own text"));
}

void TestListDocument::foreignStateFolderNotUsed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("another user's") << u"owner"_s;
    QTest::newRow("open to others") << u"mode"_s;
    QTest::newRow("a link to a folder") << u"link"_s;
}

void TestListDocument::foreignStateFolderNotUsed()
{
    // Records found in a folder that another user could have written to are not trusted.
#ifdef Q_OS_UNIX
    QFETCH(QString, how);
    QTemporaryDir dir;
    // A real copy and record are made first, and found once, so that an empty result later is due
    // only to the change to the folder.
    QVERIFY(keepOldCopy(dir.filePath(u"events.txt"_s), "old"));
    QCOMPARE(findOldCopies().size(), 1);
    const QString folder = stateFolder();
    if (how == u"owner"_s) {
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        // Root can give the folder to another owner; other users skip this row.
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    } else if (how == u"mode"_s) {
        // Opens the folder to other users by its mode bits.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    } else {
        const QString real = folder + u".real"_s;
        QVERIFY(QFile::rename(folder, real));
        // The folder is replaced by a symbolic link to the renamed real folder.
        QVERIFY(QFile::link(real, folder));
    }
    // Any of the three changes must make the search ignore the records it would otherwise find.
    QCOMPARE(findOldCopies(), QList<OldCopy>());
#else
    QSKIP("needs Unix owners and modes");
#endif
}

void TestListDocument::copyDroppedWhereFileIsWhole_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("offered");
    // The file holds the new text whole, so the save finished and the copy would only bring back
    // the old text.
    QTest::newRow("the new text whole: killed after the write") << QByteArray("new text") << false;
    QTest::newRow("the old text whole: killed before the write") << QByteArray("old text") << false;
    // Neither text is whole, so the copy is the only way back and must be offered.
    QTest::newRow("part of each") << QByteArray("new tex") << true;
    // The new text followed by more is not the new text whole, so the copy is offered.
    QTest::newRow("the new text and more") << QByteArray("new text!") << true;
}

void TestListDocument::copyDroppedWhereFileIsWhole()
{
    // Offered, a copy of the old text over a file that holds the new text whole would bring the
    // old text back: only a file that holds neither whole is offered its copy.
    QFETCH(QByteArray, file);
    QFETCH(bool, offered);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, file));
    // The digest covers exactly the eight bytes of "new text", and its length 8 goes with it to
    // keepOldCopy.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView("new text"));
    // The copy is kept along with the length and the digest of the bytes the save was about to
    // write.
    const std::optional<OldCopy> copy
        = keepOldCopy(path, "old text", newBytesDigest(8, hash.result()));
    QVERIFY(copy);
    // A copy that is not offered is removed as well, so the next search does not see it either.
    QCOMPARE(findOldCopies({path}), offered ? QList<OldCopy> {*copy} : QList<OldCopy>());
    QCOMPARE(QFile::exists(copy->copy), offered);
    // The file itself is never changed by the search, whatever its contents.
    QCOMPARE(readBytes(path), file);
}

void TestListDocument::newFileOfAKilledSaveFound_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("newFile");
    QTest::addColumn<bool>("offered");
    // The file still holds the old text, so the new file of the killed save is offered.
    QTest::newRow("the old text in the file") << QByteArray("old text") << QByteArray("new text")
                                              << true;
    // The file already holds the new text, so the new file adds nothing and is not offered.
    QTest::newRow("the new text in the file too") << QByteArray("new text")
                                                  << QByteArray("new text") << false;
    // An empty new file is not offered and is removed like the others.
    QTest::newRow("an empty new file") << QByteArray("old text") << QByteArray() << false;
}

void TestListDocument::newFileOfAKilledSaveFound()
{
    // Found by its record alone: a file of the user's that looks like one, beside it, is never
    // taken for it.
#ifndef Q_OS_LINUX
    QSKIP("the new file has a name from the start elsewhere, and is never left with none");
#else
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, newFile);
    QFETCH(bool, offered);
    // A home of its own, so the new file is left inside a folder that this test alone uses.
    TestHome home;
    const QString path = home.homePath() + u"/events.txt"_s;
    // A file of the user's with a name close to the list's, which must never be taken for the
    // save's new file.
    const QString users = path + u".backup"_s;
    QVERIFY(writeBytes(path, file) && writeBytes(users, "the user's"));
    // Returns the name under which the new file was left; an empty name would mean nothing was
    // left.
    const QString left = leaveNewFile(path, newFile);
    QVERIFY(!left.isEmpty());
    // The third field marks this OldCopy as the new file of a save rather than a copy of old
    // bytes.
    const OldCopy found {left, path, true};
    // Found by naming the file, and only in the offered case.
    QCOMPARE(findOldCopies({path}), offered ? QList<OldCopy> {found} : QList<OldCopy>());
    if (offered) {
        QCOMPARE(readBytes(left), newFile);
        // Found again at the next start, until it is discarded.
        QCOMPARE(findOldCopies(), QList<OldCopy> {found});
        QVERIFY(discardOldCopy(found));
    }
    // In every row the new file and its record end up removed, while the list's file and the
    // user's own file keep their bytes.
    QCOMPARE(findOldCopies({path}), QList<OldCopy>());
    QVERIFY(!QFile::exists(left));
    QCOMPARE(readBytes(path), file);
    QCOMPARE(readBytes(users), "the user's");
    QCOMPARE(QDir(stateFolder() + u"/old-copies"_s).entryList(QDir::Files), QStringList());
#endif
}

namespace {
// Builds a UTF-16 file by hand: the mark for the chosen byte order, then each code unit as two
// bytes.
QByteArray utf16(const QString &text, bool bigEndian)
{
    // FE FF marks big-endian and FF FE little-endian.
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        // A pair outside the BMP is two QChars and so is written as two units; for example 'a' is
        // 00 61 big-endian and 61 00 little-endian.
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}
} // namespace

void TestListDocument::foreignEncodings_data()
{
    // The file's bytes, the encoding they are recognised in (none: refused as today), and where
    // they are, the first line as it reads and the bytes of the events list saved after it
    // took the file converted.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QByteArray>("saved");
    const QString text = u"Привет, мир\r\nёЁ №2 «да»\r\n"_s;
    const QByteArray utf8 = text.toUtf8();
    // The same two lines in Windows-1251, whose expected conversion is the UTF-8 bytes of the
    // text.
    const QByteArray cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n\xB8\xA8 \xB9"
                              "2 "
                              "\xAB\xE4\xE0\xBB\r\n";
    const int none = int(ForeignEncoding::None);
    const QString first = u"Привет, мир"_s;
    // Both byte orders run through the same six rows, named by their order.
    for (const bool big : {false, true}) {
        const int encoding = int(big ? ForeignEncoding::Utf16BE : ForeignEncoding::Utf16LE);
        const char *order = big ? "BE" : "LE";
        QTest::addRow("UTF-16 %s with a final line break", order)
            << utf16(text, big) << encoding << first << utf8;
        QTest::addRow("UTF-16 %s without a final line break", order)
            << utf16(text.chopped(2), big) << encoding << first << utf8.chopped(2);
        QTest::addRow("UTF-16 %s, lone LF and a pair outside the BMP", order)
            << utf16(u"a\n😀\rb"_s, big) << encoding << u"a"_s
            << QByteArray("a\r\n\xF0\x9F\x98\x80\r\nb");
        QTest::addRow("UTF-16 %s, a second mark kept as text", order)
            << utf16(u"\uFEFFx"_s, big) << encoding << u"\uFEFFx"_s << QByteArray("\xEF\xBB\xBFx");
        // A lone surrogate leaves the UTF-16 bytes undecodable, so they are refused and no
        // encoding is reported.
        QTest::addRow("UTF-16 %s with a lone surrogate: refused", order)
            << utf16(u"ok"_s + QChar(0xD83D) + u"x"_s, big) << none << QString() << QByteArray();
        // Dropping the last byte leaves an odd count, cutting the last unit in half.
        QTest::addRow("UTF-16 %s cut in the middle of a character: refused", order)
            << utf16(u"ok"_s, big).chopped(1) << none << QString() << QByteArray();
    }
    // A file with only the mark is still recognised, and its first line is empty.
    QTest::newRow("only the UTF-16 LE mark")
        << QByteArray("\xFF\xFE") << int(ForeignEncoding::Utf16LE) << QString() << QByteArray();
    // The UTF-32 little-endian mark begins with the same two bytes as UTF-16's, but the bytes are
    // not taken as UTF-16.
    QTest::newRow("UTF-32 LE: refused")
        << QByteArray("\xFF\xFE\0\0a\0\0\0", 8) << none << QString() << QByteArray();
    QTest::newRow("Windows-1251 with Cyrillic")
        << cp1251 << int(ForeignEncoding::Windows1251) << first << utf8;
    QTest::newRow("Windows-1251 with Cyrillic, no final line break, LF breaks")
        << QByteArray("\xE4\xEE\xEC\ntitle=\xD0\xE0\xE1\xEE\xF2\xE0;")
        << int(ForeignEncoding::Windows1251) << u"дом"_s << u"дом\r\ntitle=Работа;"_s.toUtf8();
    // Bytes without any Cyrillic letter are not taken as Windows-1251.
    QTest::newRow("Windows-1251 without Cyrillic: refused")
        << QByteArray("\x93quoted\x94 \x96 \xA9 2024\r\n") << none << QString() << QByteArray();
    QTest::newRow("UTF-8 and Windows-1251 mixed: refused")
        << QByteArray(utf8 + "\xCF\xF0\xE8") << none << QString() << QByteArray();
    // A single unassigned byte is enough to refuse the whole file.
    QTest::newRow("Windows-1251 with its unassigned byte: refused")
        << QByteArray("\xCF\xF0\xE8\x98") << none << QString() << QByteArray();
    QTest::newRow("Windows-1251 with a control character: refused")
        << QByteArray("\xCF\xF0\xE8\x01") << none << QString() << QByteArray();
    QTest::newRow("Windows-1251 with NUL: refused")
        << QByteArray("\xCF\xF0\0\xE8", 4) << none << QString() << QByteArray();
    QTest::newRow("bytes of no text: refused")
        << QByteArray("\xFF\xFF\x01\x02") << none << QString() << QByteArray();
}

void TestListDocument::foreignEncodings()
{
    QFETCH(QByteArray, file);
    QFETCH(int, encoding);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"notepad.txt"_s);
    QVERIFY(writeBytes(path, file));
    const QString noMapping
        = u"No mapping for the Unicode character exists in the target multi-byte code page"_s;
    // Refused as not UTF-8 first, whatever the bytes are; the report says what they read as.
    List l(u"keep"_s, false);
    FileReport report;
    // The plain load refuses every row with the message for invalid UTF-8, and the report records
    // the encoding that was recognised.
    QCOMPARE(l.list.load(path, {}, &report), noMapping);
    QCOMPARE(int(report.foreign), encoding);
    // The recogniser gives the same verdict when called directly on the bytes.
    QCOMPARE(int(recogniseEncoding(file)), encoding);
    QCOMPARE(l.list.text(), u"keep"_s);
    // For unrecognised bytes, asking for a conversion explicitly also refuses them and leaves the
    // list as it was.
    if (encoding == int(ForeignEncoding::None)) {
        QCOMPARE(decodeForeign(file, ForeignEncoding::Windows1251), std::nullopt);
        QCOMPARE(l.list.loadConverted(path, ForeignEncoding::Windows1251), noMapping);
        QCOMPARE(l.list.loadConverted(path, ForeignEncoding::Utf16LE), noMapping);
        QCOMPARE(l.list.text(), u"keep"_s);
        return;
    }
    // QTEST fetches the expected first line from the column itself.
    QTEST(report.firstLine, "firstLine");
    QCOMPARE(l.list.loadConverted(path, ForeignEncoding(encoding), {}, &report), std::nullopt);
    // The stamp after the converted load is that of the file as it stands on disk.
    QCOMPARE(report.stamp, FileStamp::of(path));
    // Asked for in an encoding the bytes are not in, the file is refused.
    const auto other = encoding == int(ForeignEncoding::Windows1251) ? ForeignEncoding::Utf16LE
                                                                     : ForeignEncoding::Windows1251;
    // A fresh list, so that a wrong conversion would show as changed text.
    List untouched(u"keep"_s);
    QCOMPARE(untouched.list.loadConverted(path, other), noMapping);
    QCOMPARE(untouched.list.text(), u"keep"_s);
    // Saved as the list's own bytes: UTF-8, CR LF, the mark by the list's rule.
    const QString out = dir.filePath(u"events.txt"_s);
    QCOMPARE(l.list.save(out), std::nullopt);
    QCOMPARE(readBytes(out), saved);
    l.list.setWriteBOM(true);
    QCOMPARE(l.list.save(out), std::nullopt);
    QCOMPARE(readBytes(out), QByteArray(utf8Bom.toByteArray() + saved));
}

void TestListDocument::windows1251Table()
{
    // Known letters, then every byte against the system's own converter where it has one.
    QCOMPARE(windows1251Character(0xC0), u'А');
    // These pairs check single bytes of the table against letters written out in the source.
    QCOMPARE(windows1251Character(0xFF), u'я');
    QCOMPARE(windows1251Character(0xA8), u'Ё');
    QCOMPARE(windows1251Character(0xB8), u'ё');
    QCOMPARE(windows1251Character(0xB9), u'№');
    QCOMPARE(windows1251Character(0x88), u'€');
    QCOMPARE(windows1251Character(0xA5), u'Ґ');
    // The unassigned byte maps to NUL.
    QCOMPARE(windows1251Character(0x98), u'\0');
    QCOMPARE(windows1251Character('A'), u'A');
    // Qt may be built without this code page, so the full comparison is skipped when the decoder
    // is invalid.
    QStringDecoder system("windows-1251");
    if (!system.isValid())
        QSKIP("Qt has no Windows-1251 converter here");
    // Every byte from 0x80 up is compared except the unassigned one, whose decoding by the system
    // converter varies.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (byte == 0x98)
            continue;
        const QString expected = system.decode(QByteArray(1, char(byte)));
        // Each single byte must decode to the same one character as the system converter gives.
        QCOMPARE(QString(QChar(windows1251Character(uchar(byte)))), expected);
    }
}

// The tests use QTextDocument without windows, so a core application object is enough.
QTEST_GUILESS_MAIN(TestListDocument)
#include "tst_listdocument.moc"
