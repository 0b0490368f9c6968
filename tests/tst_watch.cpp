// What the window does when a list's own file leads a life of its own: changed, replaced, removed
// or renamed by another process, held by another editor, or in an encoding other than UTF-8. The
// other processes are this program again, started with "--child", and the editor itself.
#include "lists/listfile.h"
#include "session/openfiles.h"
#include "testfiles.h"
#include "widgets/filebar.h"
#include "windowtest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const char *const childFlag = "--child";

// What another program does to a file, in a process of its own: "write" its bytes in place,
// "replace" it by a new file renamed over it, "remove" it, or "rename" it to the second path.
int runChild(const QStringList &arguments)
{
    const QString what = arguments.value(0);
    const QString path = arguments.value(1);
    const QByteArray bytes = QByteArray::fromHex(arguments.value(2).toLatin1());
    if (what == u"write"_s)
        return writeBytes(path, bytes) ? 0 : 1;
    if (what == u"replace"_s) {
        const QString fresh = path + u".new"_s;
        if (!writeBytes(fresh, bytes))
            return 1;
        // Windows renames nothing over a file that is there.
        QFile::remove(path);
        return QFile::rename(fresh, path) ? 0 : 1;
    }
    if (what == u"remove"_s)
        return QFile::remove(path) ? 0 : 1;
    if (what == u"rename"_s)
        return QFile::rename(path, QString::fromUtf8(bytes)) ? 0 : 1;
    return 2;
}

// Another program does it, and has done it when this returns.
void otherProgram(const QString &what, const QString &path, const QByteArray &bytes = {})
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(childFlag), what, path, QString::fromLatin1(bytes.toHex())});
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitCode(), 0);
}

FileBar *eventsBar(TForm1 &w)
{
    return w.findChild<FileBar *>(u"listResultsFileBar"_s);
}

FileBar *appsBar(TForm1 &w)
{
    return w.findChild<FileBar *>(u"edListAppsFileBar"_s);
}

// The watch of the events list's own file.
QFileSystemWatcher *watcherOf(TForm1 &w, const QString &path)
{
    for (auto *watcher : w.findChildren<QFileSystemWatcher *>()) {
        if (watcher->directories().contains(QFileInfo(path).absolutePath()))
            return watcher;
    }
    return nullptr;
}
} // namespace

class TestWatch : public QObject
{
    Q_OBJECT

private slots:
    void otherProgramsChangeIsShown_data();
    void otherProgramsChangeIsShown();
    void ownSaveNotShown_data();
    void ownSaveNotShown();
    void inactiveWindowToldWhenActivated();
    void secondEditorSaysTheOtherHoldsIt();
    void otherEncodingOfferedConverted_data();
    void otherEncodingOfferedConverted();
};

void TestWatch::otherProgramsChangeIsShown_data()
{
    QTest::addColumn<QString>("change"); // as the child does it
    QTest::addColumn<bool>("unsaved"); // the list holds typed work
    QTest::addColumn<QString>("press"); // on the bar: reload, keep
    QTest::addColumn<int>("answer"); // to the reload question; NoButton where none may come
    QTest::addColumn<QString>("shown"); // the bar's text up to the path
    QTest::addColumn<QString>("text"); // the list's text after the press
    QTest::addColumn<QString>("undone"); // and after Ctrl+Z in the list
    const int none = int(QMessageBox::NoButton);
    const QString changed = u"Файл «"_s;
    const QString gone = u"Файла «"_s;
    const QString theirs = u"theirs\r\n"_s;
    const QString mine = u"old\r\n"_s;
    const QString typed = u"old\r\nnew"_s;
    QTest::newRow("rewritten, list as loaded: reload without a question, Ctrl+Z brings it back")
        << u"write"_s << false << u"reload"_s << none << changed << theirs << mine;
    QTest::newRow("rewritten over unsaved work: reload after the question, Ctrl+Z brings it back")
        << u"write"_s << true << u"reload"_s << int(QMessageBox::Yes) << changed << theirs << typed;
    QTest::newRow("rewritten over unsaved work: the question cancelled keeps the work")
        << u"write"_s << true << u"reload"_s << int(QMessageBox::Cancel) << changed << typed
        << mine;
    QTest::newRow("rewritten: keep leaves the list")
        << u"write"_s << true << u"keep"_s << none << changed << typed << mine;
    QTest::newRow("replaced by a rename: reload")
        << u"replace"_s << false << u"reload"_s << none << changed << theirs << mine;
    QTest::newRow("removed: keep only")
        << u"remove"_s << true << u"keep"_s << none << gone << typed << mine;
    QTest::newRow("renamed: keep only")
        << u"rename"_s << false << u"keep"_s << none << gone << mine << QString();
}

void TestWatch::otherProgramsChangeIsShown()
{
    QFETCH(QString, change);
    QFETCH(bool, unsaved);
    QFETCH(QString, press);
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(QString, undone);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "old\r\n"));
    Window w;
    activate(&w);
    w.openFiles({path});
    QCOMPARE(w.eventsList().text(), u"old\r\n"_s);
    if (unsaved) {
        w.listResults->moveCursor(QTextCursor::End);
        typeText(w.listResults, u"new"_s);
    }
    FileBar *bar = eventsBar(w);
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());

    // The rename's new name is its third argument, given as bytes.
    otherProgram(change, path,
                 change == u"rename"_s ? dir.filePath(u"moved.txt"_s).toUtf8() : "theirs\r\n");
    QTRY_VERIFY(bar->isVisible());
    QFETCH(QString, shown);
    QVERIFY2(bar->text().startsWith(shown + nativePath(path) + u"»"_s), qPrintable(bar->text()));
    const bool gone = change == u"remove"_s || change == u"rename"_s;
    QCOMPARE(bar->reloadButton()->isVisible(), !gone);
    // Nothing happens to the list without the user's word.
    QCOMPARE(w.eventsList().text(), unsaved ? u"old\r\nnew"_s : u"old\r\n"_s);

    {
        // Each script answers only the boxes of its own command.
        ModalScript script;
        if (answer != QMessageBox::NoButton)
            script.press(QMessageBox::StandardButton(answer));
        QTest::mouseClick(press == u"reload"_s ? bar->reloadButton() : bar->keepButton(),
                          Qt::LeftButton);
        QCOMPARE(script.unexpected(), QStringList());
        QCOMPARE(script.unused(), 0);
    }
    QCOMPARE(w.eventsList().text(), text);
    const bool reloaded = text == u"theirs\r\n"_s;
    QCOMPARE(bar->isVisible(), answer == QMessageBox::Cancel);
    QCOMPARE(w.isWindowModified(), !reloaded && unsaved);
    if (reloaded) {
        // The file is the list's again: its next save asks nothing.
        QCOMPARE(
            w.lblEventsStatus->text(),
            u"Список загружен заново из %1: 1 строка; Ctrl+Z в списке вернёт прежний текст"_s.arg(
                nativePath(path)));
        pressInArea(w, w.listResults, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(w.eventsList().text(), undone);
        QVERIFY(w.isWindowModified());
        pressInArea(w, w.listResults, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QCOMPARE(w.eventsList().text(), text);
        ModalScript none;
        pressInArea(w, w.listResults, Qt::CTRL | Qt::Key_S);
        QCOMPARE(none.unexpected(), QStringList());
        QCOMPARE(readBytes(path), QByteArray("theirs\r\n"));
        return;
    }
    if (bar->isVisible())
        return;
    // Kept: the next save asks as before a change by another program; a removed file is put back.
    ModalScript save;
    save.press(QMessageBox::Yes);
    pressInArea(w, w.listResults, Qt::CTRL | Qt::Key_S);
    QCOMPARE(save.unexpected(), QStringList());
    QCOMPARE(save.unused(), 0);
    QCOMPARE(readBytes(path), text.toUtf8());
    QVERIFY(!bar->isVisible());
}

void TestWatch::ownSaveNotShown_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("save to its own file") << false;
    QTest::newRow("save as, the file picked again") << true;
}

void TestWatch::ownSaveNotShown()
{
    QFETCH(bool, saveAs);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "old\r\n"));
    Window w;
    activate(&w);
    w.openFiles({path});
    QFileSystemWatcher *watcher = watcherOf(w, path);
    QVERIFY(watcher);
    QSignalSpy folder(watcher, &QFileSystemWatcher::directoryChanged);
    w.listResults->moveCursor(QTextCursor::End);
    typeText(w.listResults, u"mine"_s);
    ModalScript script;
    if (saveAs)
        script.pickFile(path).press(QMessageBox::Yes);
    pressInArea(w, w.listResults, saveAs ? Qt::CTRL | Qt::SHIFT | Qt::Key_S : Qt::CTRL | Qt::Key_S);
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(readBytes(path), QByteArray("old\r\nmine"));
    activate(&w);
    // The save's own notices have come once another program's, after them, has.
    otherProgram(u"write"_s, dir.filePath(u"other.txt"_s), "x");
    QTRY_VERIFY(folder.count() > 0);
    const qsizetype seen = folder.count();
    otherProgram(u"write"_s, dir.filePath(u"other2.txt"_s), "x");
    QTRY_VERIFY(folder.count() > seen);
    QCoreApplication::processEvents();
    QVERIFY(!eventsBar(w)->isVisible());
    // The file is still watched after the save put a new file in its place.
    otherProgram(u"write"_s, path, "theirs\r\n");
    QTRY_VERIFY(eventsBar(w)->isVisible());
}

void TestWatch::inactiveWindowToldWhenActivated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "old\r\n"));
    Window w;
    w.openFiles({path});
    QFileSystemWatcher *watcher = watcherOf(w, path);
    QVERIFY(watcher);
    QWidget other;
    other.show();
    activate(&other);
    QSignalSpy file(watcher, &QFileSystemWatcher::fileChanged);
    otherProgram(u"write"_s, path, "theirs\r\n");
    QTRY_VERIFY(file.count() > 0);
    QCoreApplication::processEvents();
    QVERIFY(!eventsBar(w)->isVisible());
    activate(&w);
    QTRY_VERIFY(eventsBar(w)->isVisible());
    QCOMPARE(w.eventsList().text(), u"old\r\n"_s);
}

// The editor itself, in the same home, holds the file; the window here opens it too.
void TestWatch::secondEditorSaysTheOtherHoldsIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "rule\r\n"));
    TestHome home;
    QProcess editor;
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(QStringLiteral(VTX_EDITOR), {path});
    QVERIFY(editor.waitForStarted());
    const QDir registry(OpenFiles::defaultFolder());
    const auto held = [&] {
        const QStringList runs = registry.entryList({u"*.note"_s});
        return std::any_of(runs.cbegin(), runs.cend(), [&](const QString &name) {
            return readBytes(registry.filePath(name)).contains(path.toUtf8());
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(held(), 30000);
    {
        TForm1 w;
        w.show();
        w.openFiles({path});
        FileBar *bar = eventsBar(w);
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->text(),
                 u"Файл «%1» открыт и в другом окне редактора: оно держит его, и сохранение "
                 "одного окна заменит текст другого."_s.arg(nativePath(path)));
        QVERIFY(!bar->reloadButton()->isVisible());
        // The list is the user's to work on all the same.
        QCOMPARE(w.eventsList().text(), u"rule\r\n"_s);
        w.eventsList().append(u"more"_s);
        ModalScript none;
        pressInArea(w, w.listResults, Qt::CTRL | Qt::Key_S);
        QCOMPARE(none.unexpected(), QStringList());
        QCOMPARE(readBytes(path), QByteArray("rule\r\nmore\r\n"));
    }
    // A run that was killed holds nothing.
    editor.kill();
    editor.waitForFinished();
    TForm1 again;
    again.show();
    again.openFiles({path});
    QCoreApplication::processEvents();
    QVERIFY(!eventsBar(again)->isVisible());
}

void TestWatch::otherEncodingOfferedConverted_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("offer"); // Open: load converted, or Cancel
    QTest::addColumn<int>("save"); // the encoding question before the save: Yes, No
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("offerText"); // %1 the file
    const QByteArray le("\xFF\xFE\x1F\x04\x40\x04\x38\x04\r\0\n\0x\0", 14);
    const QByteArray cp1251("\xCF\xF0\xE8\r\nx");
    const QByteArray utf8 = u"При\r\nx"_s.toUtf8();
    const QString russian = u"Файл: %1. Похоже, он в кодировке %2; его первая строка читается "
                            "так:\nПри\nЗагрузить его, перекодировав? Список будет отмечен "
                            "изменённым, и сохранение запишет его в UTF-8."_s;
    const QString english = u"File: %1. It seems to be in Windows-1251; its first line reads:\n"
                            "При\nLoad it converted? The list will be marked as changed, and a "
                            "save writes it as UTF-8."_s;
    QTest::newRow("UTF-16 LE into the events list, saved as UTF-8")
        << false << le << u"UTF-16 LE"_s << int(QMessageBox::Open) << int(QMessageBox::Yes) << utf8
        << russian.arg(u"%1"_s, u"UTF-16 LE"_s);
    QTest::newRow("Windows-1251 into the apps list, saved with its mark")
        << true << cp1251 << u"Windows-1251"_s << int(QMessageBox::Open) << int(QMessageBox::Yes)
        << QByteArray("\xEF\xBB\xBF" + utf8) << english;
    QTest::newRow("converted, the save's question answered No: the file as it was")
        << false << cp1251 << u"Windows-1251"_s << int(QMessageBox::Open) << int(QMessageBox::No)
        << cp1251 << russian.arg(u"%1"_s, u"Windows-1251"_s);
    QTest::newRow("the offer cancelled: the list keeps its text")
        << false << le << u"UTF-16 LE"_s << int(QMessageBox::Cancel) << int(QMessageBox::NoButton)
        << le << russian.arg(u"%1"_s, u"UTF-16 LE"_s);
}

void TestWatch::otherEncodingOfferedConverted()
{
    QFETCH(bool, apps);
    QFETCH(QByteArray, file);
    QFETCH(QString, encoding);
    QFETCH(int, offer);
    QFETCH(int, save);
    QTemporaryDir dir;
    const QString path = dir.filePath(apps ? u"apps.txt"_s : u"events.txt"_s);
    QVERIFY(writeBytes(path, file));
    Window w;
    QPlainTextEdit *area = apps ? w.edListApps : w.listResults;
    ListDocument &list = apps ? w.appsList() : w.eventsList();
    bringToFront(area);
    list.append(u"keep"_s);
    list.document()->setModified(false);
    QString shown;
    QString offered;
    {
        ModalScript script;
        script.pickFile(path).press(QMessageBox::StandardButton(offer));
        QTest::mouseClick(apps ? w.btnAppLoad : w.btnLoad, Qt::LeftButton);
        QCOMPARE(script.unexpected(), QStringList());
        QCOMPARE(script.seen().size(), 2);
        shown = script.seen().at(1).text;
        offered = script.seen().at(1).informative;
    }
    // The stated refusal first, then what the file reads as, and the offer.
    QCOMPARE(shown,
             u"No mapping for the Unicode character exists in the target multi-byte code "
             "page."_s);
    QFETCH(QString, offerText);
    QCOMPARE(offered, offerText.arg(nativePath(path)));
    if (offer == QMessageBox::Cancel) {
        QCOMPARE(list.text(), u"keep\r\n"_s);
        QVERIFY(!w.isWindowModified());
        return;
    }
    QCOMPARE(list.text(), u"При\r\nx"_s);
    // Not what the file holds: marked modified until it is saved.
    QVERIFY(w.isWindowModified());
    ModalScript saving;
    saving.press(QMessageBox::StandardButton(save));
    pressInArea(w, area, Qt::CTRL | Qt::Key_S);
    QCOMPARE(saving.unexpected(), QStringList());
    const QString question = saving.seen().value(0).text;
    QVERIFY2(question.contains(nativePath(path)) && question.contains(encoding)
                 && question.contains(u"UTF-8"_s),
             qPrintable(question));
    QTEST(readBytes(path), "saved");
    QCOMPARE(w.isWindowModified(), save != QMessageBox::Yes);
    if (save != QMessageBox::Yes)
        return;
    // Once written as UTF-8 the file is the list's own: the next save asks nothing.
    ModalScript none;
    pressInArea(w, area, Qt::CTRL | Qt::Key_S);
    QCOMPARE(none.unexpected(), QStringList());
    QVERIFY(!(apps ? appsBar(w) : eventsBar(w))->isVisible());
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], childFlag) == 0)
        return runChild(app.arguments().mid(2));
    TestWatch test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_watch.moc"
