// What outlives a run: the unsaved text kept for a crash and offered at the next start, the
// remembered places, and the files named on the command line. Runs that must die or end on
// their own are this program again, started with "--child", or the editor itself.
#include "lists/oldcopies.h"
#include "messages/texts.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
const char *const childFlag = "--child";

// The recovery folder's entries, but for the run locks.
QStringList recoveryFiles(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.removeIf([](const QString &name) { return name.endsWith(u".lock"_s); });
    return files;
}

QString recoveryFolder()
{
    return Recovery::defaultFolder();
}

// An editor in another process, in the home of the test that starts it.
class Child
{
public:
    explicit Child(const QStringList &arguments,
                   const QProcessEnvironment &environment
                   = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        QStringList {QString::fromLatin1(childFlag)} + arguments);
    }
    // A child that waits for a word is told none and ends; one that does not is killed.
    ~Child()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            kill();
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // The next line the child writes, within a few seconds.
    QString readLine()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) { }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // As at a crash: SIGKILL, nothing runs after it.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    // Closes the window, answering Discard if it asks; the exit code.
    int close()
    {
        m_process.write("close\n");
        m_process.waitForFinished();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
};

// Until the file holds the bytes, for a few seconds at most.
bool waitForBytes(const QString &path, const QByteArray &bytes)
{
    for (int i = 0; i < 500; ++i) {
        if (readBytes(path) == bytes)
            return true;
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return false;
}

// What a child run with the arguments says first, on a screen of that size of its own.
QString onScreen(const TestHome &home, QSize screen, const QStringList &arguments)
{
    const QString config = home.homePath() + u"/screen.json"_s;
    if (!writeBytes(config,
                    QStringLiteral(R"({"screens": [{"name": "s", "x": 0, "y": 0,
        "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                        .arg(screen.width())
                        .arg(screen.height())
                        .toUtf8()))
        return QString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The platform's arguments are split at colons, so the file is named from the child's
    // folder, without a drive.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile=screen.json"_s);
    const QString folder = QDir::currentPath();
    QDir::setCurrent(home.homePath());
    Child child(arguments, environment);
    QDir::setCurrent(folder);
    return child.readLine();
}

// The child's side. "open-copy": opens the copy a save left when it is offered, says "opened"
// and waits. "restore": restores what is offered at start, says the events list's text ("|"
// for its line breaks, "nothing" when none was offered within a second) and waits. "edit
// EVENTS-FILE APPS-LINE": loads the file into the events list ("-" for none) and adds a line to it,
// adds the line to the apps list ("-" for none), says "ready" once the recovery files hold both,
// then waits for "close". "place [W H X Y]": resizes and moves the window where asked, says its
// size and place, and closes it. "reach": says the window's size and every control that cannot be
// scrolled into the window.
int runChild(const QStringList &arguments)
{
    // Settings where the editor keeps them, in the home the parent gave.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    if (const QString folder = settingsFolder(); !folder.isEmpty())
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    const bool openCopy = arguments.value(0) == u"open-copy"_s;
    const bool restore = arguments.value(0) == u"restore"_s;
    if (openCopy)
        Messages::setNextAnswer(QMessageBox::Open);
    if (restore)
        Messages::setNextAnswer(QMessageBox::Yes);
    TForm1 w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 2;
    QTextStream out(stdout);
    if (openCopy) {
        for (int i = 0; i < 500 && w.eventsList().text().isEmpty(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        out << "opened" << Qt::endl;
        QTextStream(stdin).readLine();
        return 0;
    }
    if (restore) {
        for (int i = 0; i < 100 && w.eventsList().text().isEmpty(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        const QString text = w.eventsList().text();
        out << (text.isEmpty() ? u"nothing"_s : QString(text).replace(u"\r\n"_s, u"|"_s))
            << Qt::endl;
        QTextStream(stdin).readLine();
        return 0;
    }
    if (arguments.value(0) == u"reach"_s) {
        out << w.width() << 'x' << w.height();
        // Buttons, inputs and the lists: what takes the focus or a click.
        for (QWidget *control : w.centralWidget()->findChildren<QWidget *>()) {
            if (!qobject_cast<QAbstractButton *>(control) && control->focusPolicy() == Qt::NoFocus)
                continue;
            bringToFront(control);
            QCoreApplication::processEvents();
            if (!control->isVisible())
                continue; // a part of a control, such as a scroll bar not needed
            // The upper boxes of a page scroll; the rest must be in the window as it is.
            QScrollArea *scroll = nullptr;
            for (QWidget *up = control->parentWidget(); up && !scroll; up = up->parentWidget())
                scroll = qobject_cast<QScrollArea *>(up);
            QRect view = w.rect();
            if (scroll && scroll->widget()->isAncestorOf(control)) {
                // The whole control, not only its text cursor as ensureWidgetVisible does for
                // inputs; the centre rounds down, hence the extra pixel.
                const QRect inPages(control->mapTo(scroll->widget(), QPoint()), control->size());
                scroll->ensureVisible(inPages.center().x(), inPages.center().y(),
                                      inPages.width() / 2 + 1, inPages.height() / 2 + 1);
                QCoreApplication::processEvents();
                view = QRect(scroll->viewport()->mapTo(&w, QPoint()), scroll->viewport()->size());
            }
            const QRect inWindow(control->mapTo(&w, QPoint()), control->size());
            // A control larger than the view fills it, but for a pixel or two of its box's margin
            // that the scroll leaves beside it.
            const QRect seen = inWindow & view & w.rect();
            const int slack = inWindow.width() > view.width() ? 2 : 0;
            if (seen.width() < std::min(inWindow.width(), view.width()) - slack
                || seen.height() < std::min(inWindow.height(), view.height()))
                out << ' ' << control->objectName();
        }
        // The page tabs and the events list's whole lines, with the list filled.
        bringToFront(w.listResults);
        w.listResults->setPlainText(QString(u"line\n"_s).repeated(50));
        QCoreApplication::processEvents();
        const QRect tabs(w.PagesType->tabBar()->mapTo(&w, QPoint()), w.PagesType->tabBar()->size());
        if (!w.rect().contains(tabs))
            out << " tabs";
        const int lines = (w.listResults->viewport()->height()) / w.listResults->lineHeight();
        out << " lines=" << lines;
        out << Qt::endl;
        return 0;
    }
    if (arguments.value(0) == u"place"_s) {
        if (arguments.size() == 5) {
            w.resize(arguments[1].toInt(), arguments[2].toInt());
            w.move(arguments[3].toInt(), arguments[4].toInt());
            QTest::qWait(50);
        }
        out << w.width() << 'x' << w.height() << '+' << w.x() << '+' << w.y() << Qt::endl;
        w.close();
        return 0;
    }
    if (arguments.value(1) != u"-"_s)
        w.openFiles({arguments.value(1)});
    w.eventsList().append(u"from the child"_s);
    const QString folder = recoveryFolder();
    auto keptFor = [&](const QString &key) {
        const QStringList texts = QDir(folder).entryList({u"*-"_s + key + u".txt"_s});
        return texts.size() == 1 ? QDir(folder).filePath(texts.constFirst()) : QString();
    };
    bool kept = true;
    auto waitForKept = [&](const QString &key, const ListDocument &list) {
        for (int i = 0; i < 500 && keptFor(key).isEmpty(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        kept = kept && waitForBytes(keptFor(key), list.text().toUtf8());
    };
    waitForKept(u"events"_s, w.eventsList());
    if (arguments.value(2) != u"-"_s) {
        w.appsList().append(arguments.value(2));
        waitForKept(u"apps"_s, w.appsList());
    }
    out << (kept ? "ready" : "not kept") << Qt::endl;
    QTextStream in(stdin);
    if (in.readLine() != u"close"_s)
        return 3;
    Messages::setNextAnswer(QMessageBox::Discard);
    w.close();
    return w.isVisible() ? 4 : 0;
}
} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void secondWindowOpensApart();
    void recoveryFileFollowsTheMark_data();
    void recoveryFileFollowsTheMark();
    void recoveryOfferedAfterAKill_data();
    void recoveryOfferedAfterAKill();
    void notOfferedAfterANormalEnd();
    void copyKeptUntilRecoveryHoldsIt();
    void newFileOfAKilledSaveOffered_data();
    void newFileOfAKilledSaveOffered();
    void recoveryFolderMadeAgain();
    void recoveryWrittenOffTheWindowsThread();
    void recoveryTooLargeDiscardedUnread();
    void notTakenFromARunningEditor();
    void startedAtOnceAfterACrash();
    void placesRemembered();
    void geometryThatNoLongerFitsIsNotUsed();
    void fitsEveryScreen_data();
    void fitsEveryScreen();
    void commandLineOpensFiles();
};

void TestSession::recoveryFileFollowsTheMark_data()
{
    QTest::addColumn<bool>("apps");
    // How the list comes to be unmodified again: "Ctrl+S", "undo", "load over it",
    // "close, discard", "window ends"
    QTest::addColumn<QString>("end");
    QTest::newRow("events, saved") << false << u"Ctrl+S"_s;
    QTest::newRow("events, undone") << false << u"undo"_s;
    QTest::newRow("apps, loaded over") << true << u"load over it"_s;
    QTest::newRow("apps, closed with discard") << true << u"close, discard"_s;
    QTest::newRow("events, window ends") << false << u"window ends"_s;
}

void TestSession::recoveryFileFollowsTheMark()
{
    QFETCH(bool, apps);
    QFETCH(QString, end);
    TestHome home;
    const QString folder = recoveryFolder();
    QCOMPARE(QDir::cleanPath(folder), QDir::cleanPath(home.stateFolder() + u"/recovery"_s));
    const QString path = home.homePath() + (apps ? u"/apps.txt"_s : u"/events.txt"_s);
    QVERIFY(writeBytes(path, "old\r\n"));
    std::optional<TForm1> w(std::in_place);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*w));
    const PageUnderTest page = showPage(*w, apps);
    w->openFiles({path});
    page.area->moveCursor(QTextCursor::End);
    typeText(page.area, u"typed"_s);
    // Never on the typing itself: the text follows after a delay.
    QCOMPARE(recoveryFiles(folder), QStringList());
    QTRY_COMPARE(recoveryFiles(folder).size(), 2);
    const QString key = apps ? u"apps"_s : u"events"_s;
    const QStringList texts = QDir(folder).entryList({u"*-"_s + key + u".txt"_s});
    QCOMPARE(texts.size(), 1);
    // Without the byte-order mark, whichever list it keeps.
    QCOMPARE(readBytes(QDir(folder).filePath(texts.constFirst())), QByteArray("old\r\ntyped"));
    QVERIFY(
        texts.constFirst().startsWith(QString::number(QCoreApplication::applicationPid()) + u'-'));

    ModalScript script;
    if (end == u"Ctrl+S"_s) {
        // The text follows further changes too.
        typeText(page.area, u"!"_s);
        QVERIFY(waitForBytes(QDir(folder).filePath(texts.constFirst()), "old\r\ntyped!"));
        activate(&*w);
        page.area->setFocus();
        QTest::keyClick(page.area, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(readBytes(path), QByteArray("old\r\ntyped!"));
    } else if (end == u"undo"_s) {
        QTest::keyClick(page.area, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(page.list.text(), u"old\r\n"_s);
    } else if (end == u"load over it"_s) {
        script.press(QMessageBox::Discard).pickFile(path);
        QTest::mouseClick(w->btnAppLoad, Qt::LeftButton);
        QCOMPARE(page.list.text(), u"old\r\n"_s);
    } else if (end == u"close, discard"_s) {
        script.press(QMessageBox::Discard);
        w->close();
        QVERIFY(!w->isVisible());
    } else {
        w.reset();
    }
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.unused(), 0);
    // Closed with Discard, the list is still marked, but its text is no longer kept.
    QCOMPARE(w && w->isWindowModified(), end == u"close, discard"_s);
    QCOMPARE(recoveryFiles(folder), QStringList());
    // A run that has ended has let go of its lock too.
    if (!w || !w->isVisible())
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestSession::recoveryOfferedAfterAKill_data()
{
    QTest::addColumn<bool>("restoreEvents");
    QTest::addColumn<bool>("restoreApps");
    QTest::newRow("both restored") << true << true;
    QTest::newRow("events restored, apps discarded") << true << false;
    QTest::newRow("both discarded") << false << false;
}

void TestSession::recoveryOfferedAfterAKill()
{
    QFETCH(bool, restoreEvents);
    QFETCH(bool, restoreApps);
    TestHome home;
    const QString path = home.homePath() + u"/events.txt"_s;
    QVERIFY(writeBytes(path, "old\r\n"));
    const QString appLine = u"title=Music;"_s;
    {
        Child child({u"edit"_s, path, appLine});
        QCOMPARE(child.readLine(), u"ready"_s);
        child.kill();
    }
    const QString folder = recoveryFolder();
    QCOMPARE(recoveryFiles(folder).size(), 4);

    {
        // Offered once the window shows.
        TForm1 w;
        ModalScript script;
        script.press(restoreEvents ? QMessageBox::Yes : QMessageBox::Discard)
            .press(restoreApps ? QMessageBox::Yes : QMessageBox::Discard);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(script.unused(), 0);
        QCOMPARE(script.unexpected(), QStringList());
        QCOMPARE(script.unused(), 0);
        // Each in its page's language, with what the copy holds and the file it belongs to.
        const QString events = script.seen().value(0).text;
        QVERIFY2(events.startsWith(u"Редактор в прошлый раз завершился"_s), qPrintable(events));
        QVERIFY2(events.contains(u": 2 строки, файл %1."_s.arg(nativePath(path))),
                 qPrintable(events));
        const QString apps = script.seen().value(1).text;
        QVERIFY2(apps.contains(u": 1 line, the list had no file yet."_s), qPrintable(apps));
        QCOMPARE(script.seen().value(1).title, appTitle());

        QCOMPARE(w.eventsList().text(), restoreEvents ? u"old\r\nfrom the child\r\n"_s : QString());
        QCOMPARE(w.appsList().text(), restoreApps ? appLine + u"\r\n"_s : QString());
        QCOMPARE(w.isWindowModified(), restoreEvents || restoreApps);
        if (restoreEvents)
            QCOMPARE(w.lblEventsStatus->text(), u"Список восстановлен из копии: 2 строки"_s);
        // The dead run's copies are gone; what is restored is this run's own at once.
        const QStringList left = recoveryFiles(folder);
        QCOMPARE(left.size(), 2 * (int(restoreEvents) + int(restoreApps)));
        for (const QString &name : left)
            QVERIFY2(name.startsWith(QString::number(QCoreApplication::applicationPid()) + u'-'),
                     qPrintable(name));

        // Restored, the events list keeps its file and what the file was: Ctrl+S writes it
        // without a dialog or a question.
        if (restoreEvents) {
            w.PagesType->setCurrentWidget(w.TabSheet1);
            activate(&w);
            w.listResults->setFocus();
            QTest::keyClick(w.listResults, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(script.unexpected(), QStringList());
            QCOMPARE(readBytes(path), QByteArray("old\r\nfrom the child\r\n"));
        }
        if (w.isWindowModified())
            Messages::setNextAnswer(QMessageBox::Discard);
        w.close();
    }
    // Offered once only.
    TForm1 again;
    ModalScript none;
    again.restoreUnsaved();
    QCOMPARE(none.seen().size(), 0);
    QCOMPARE(recoveryFiles(folder), QStringList());
}

void TestSession::copyKeptUntilRecoveryHoldsIt()
{
    // Killed right after it opened the copy of an interrupted save: the old text stands whole in
    // the copy or in the run's recovery file, never in neither.
    TestHome home;
    const QString path = home.homePath() + u"/events.txt"_s;
    QVERIFY(writeBytes(path, "title=new;\r\ntit"));
    QVERIFY(keepOldCopy(path, "title=old;\r\n"));
    {
        Child child({u"open-copy"_s});
        QCOMPARE(child.readLine(), u"opened"_s);
        child.kill();
    }
    const QString folder = recoveryFolder();
    bool kept = false;
    for (const OldCopy &copy : findOldCopies({path}))
        kept = kept || readBytes(copy.copy) == "title=old;\r\n";
    for (const QString &name : QDir(folder).entryList({u"*-events.txt"_s}))
        kept = kept || readBytes(QDir(folder).filePath(name)) == "title=old;\r\n";
    QVERIFY(kept);
    QCOMPARE(readBytes(path), QByteArray("title=new;\r\ntit"));
}

void TestSession::newFileOfAKilledSaveOffered_data()
{
    QTest::addColumn<bool>("unsavedWorkHoldsIt");
    QTest::newRow("held by nothing else") << false;
    QTest::newRow("held by its run's unsaved work") << true;
}

void TestSession::newFileOfAKilledSaveOffered()
{
    // The new text of a save killed before it took the file's place is the user's: offered,
    // unless the unsaved work of its run, offered next, holds it too.
#ifndef Q_OS_LINUX
    QSKIP("the new file has a name from the start elsewhere, and is never left with none");
#else
    QFETCH(bool, unsavedWorkHoldsIt);
    TestHome home;
    const QString path = home.homePath() + u"/events.txt"_s;
    QVERIFY(writeBytes(path, "old\r\n"));
    QByteArray newText = "title=new;\r\n";
    if (unsavedWorkHoldsIt) {
        Child child({u"edit"_s, path, u"-"_s});
        QCOMPARE(child.readLine(), u"ready"_s);
        child.kill();
        newText = "old\r\nfrom the child\r\n";
    }
    const QString left = leaveNewFile(path, "\xEF\xBB\xBF" + newText);
    QVERIFY(!left.isEmpty());

    TForm1 w;
    ModalScript script;
    script.press(unsavedWorkHoldsIt ? QMessageBox::Yes : QMessageBox::Open);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(script.unused(), 0);
    QCOMPARE(script.unexpected(), QStringList());
    const QString question = script.seen().value(0).text;
    if (unsavedWorkHoldsIt)
        QVERIFY2(question.startsWith(u"Редактор в прошлый раз завершился"_s), qPrintable(question));
    else
        QCOMPARE(question, newCopyQuestion(nativePath(left), nativePath(path), Language::Russian));
    QCOMPARE(w.eventsList().text(), QString::fromUtf8(newText));
    QVERIFY(w.isWindowModified());
    // Gone once this run's unsaved work holds its text; the file as it was.
    QTRY_VERIFY(!QFile::exists(left));
    QCOMPARE(readBytes(path), "old\r\n");
    QCOMPARE(QDir(stateFolder() + u"/old-copies"_s).entryList(QDir::Files), QStringList());
    Messages::setNextAnswer(QMessageBox::Discard);
    w.close();
#endif
}

void TestSession::recoveryFolderMadeAgain()
{
    // Removed while the editor runs, the folder is made again by the next write.
#ifdef Q_OS_WIN
    QSKIP("Windows removes no folder that holds an open file, and the run's lock file is open");
#endif
    TestHome home;
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const PageUnderTest page = showPage(w, false);
    typeText(page.area, u"first"_s);
    const QString folder = recoveryFolder();
    QTRY_COMPARE(recoveryFiles(folder).size(), 2);
    QVERIFY(QDir(folder).removeRecursively());
    typeText(page.area, u" second"_s);
    QTRY_COMPARE(recoveryFiles(folder).size(), 2);
    const QStringList texts = QDir(folder).entryList({u"*-events.txt"_s});
    QCOMPARE(texts.size(), 1);
    QVERIFY(waitForBytes(QDir(folder).filePath(texts.constFirst()), "first second"));
}

void TestSession::recoveryWrittenOffTheWindowsThread()
{
    // Encoded and written on a thread of its own; the text, taken from the document in several
    // pieces, stands whole in the file, breaks as CR LF, a pair and a nbsp kept.
    TestHome home;
    QTextDocument document;
    ListDocument list(&document);
    Recovery recovery(recoveryFolder());
    std::atomic<QThread *> writer = nullptr;
    recovery.setWriteHook([&] { writer = QThread::currentThread(); });
    recovery.watch(u"events"_s, &list, [] { return std::optional(Recovery::Origin {}); });
    QSignalSpy held(&recovery, &Recovery::held);
    const QString line = u"title=Музыка\u00a0\U0001F3B5;say=x"_s;
    QTextCursor(&document).insertText((line + u'\n').repeated(3 * 256 * 1024 / line.size()));
    QTRY_COMPARE_WITH_TIMEOUT(held.size(), 1, 3 * Recovery::delay);
    QVERIFY(writer != nullptr);
    QVERIFY(writer != QThread::currentThread());
    QCOMPARE(readBytes(recovery.textPath(u"events"_s)), list.text().toUtf8());
}

void TestSession::recoveryTooLargeDiscardedUnread()
{
    // A file larger than a list takes, sparse so that reading it would be slow, is removed at
    // the start without being offered, said once.
    TestHome home;
    const QString folder = recoveryFolder();
    QVERIFY(FilePlatform::makePrivateFolder(folder));
    const QString left = QDir(folder).filePath(u"1-2-events.txt"_s);
    {
        QFile file(left);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(maxListFileBytes + 1));
    }
    QVERIFY(writeBytes(QDir(folder).filePath(u"1-2-events.origin"_s), "file=\nstamp=\n"));
    QTextDocument document;
    ListDocument list(&document);
    Recovery recovery(folder);
    recovery.watch(u"events"_s, &list, [] { return std::optional(Recovery::Origin {}); });
    QSignalSpy discarded(&recovery, &Recovery::discarded);
    QCOMPARE(recovery.leftOver().size(), 0);
    QCOMPARE(recovery.leftOver().size(), 0);
    QCOMPARE(discarded.size(), 1);
    QCOMPARE(discarded.constFirst().constFirst().toString(), left);
    QCOMPARE(recoveryFiles(folder), QStringList());
}

void TestSession::notOfferedAfterANormalEnd()
{
    TestHome home;
    {
        Child child({u"edit"_s, u"-"_s, u"title=Music;"_s});
        QCOMPARE(child.readLine(), u"ready"_s);
        QCOMPARE(child.close(), 0);
    }
    QCOMPARE(QDir(recoveryFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    TForm1 w;
    ModalScript none;
    w.restoreUnsaved();
    QCOMPARE(none.seen().size(), 0);
    QVERIFY(!w.isWindowModified());
}

void TestSession::notTakenFromARunningEditor()
{
    TestHome home;
    Child running({u"edit"_s, u"-"_s, u"-"_s});
    QCOMPARE(running.readLine(), u"ready"_s);
    const QString folder = recoveryFolder();
    const QStringList its = recoveryFiles(folder);
    QCOMPARE(its.size(), 2);
    {
        // Started while the other runs: nothing of the other's is offered or touched, and its
        // own text is kept beside the other's.
        TForm1 w;
        ModalScript none;
        w.restoreUnsaved();
        QCOMPARE(none.seen().size(), 0);
        QVERIFY(!w.isWindowModified());
        w.eventsList().append(u"mine"_s);
        QTRY_COMPARE(recoveryFiles(folder).size(), 4);

        // Once the other is gone, its text, and only its, is offered to a third editor; this
        // one's, whose run lives on, is not.
        running.kill();
        TForm1 third;
        ModalScript offer;
        offer.press(QMessageBox::Yes);
        third.restoreUnsaved();
        QCOMPARE(offer.unexpected(), QStringList());
        QCOMPARE(offer.unused(), 0);
        QCOMPARE(third.eventsList().text(), u"from the child\r\n"_s);
        QVERIFY(third.isWindowModified());
        for (const QString &name : its)
            QVERIFY2(!QFileInfo::exists(QDir(folder).filePath(name)), qPrintable(name));
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestSession::startedAtOnceAfterACrash()
{
    // Editors started together after a crash: the unsaved work is restored by exactly one.
    TestHome home;
    const QString folder = recoveryFolder();
    constexpr int rounds = 8;
    constexpr int together = 3;
    int restored = 0;
    for (int round = 0; round < rounds; ++round) {
        {
            Child crashed({u"edit"_s, u"-"_s, u"-"_s});
            QCOMPARE(crashed.readLine(), u"ready"_s);
            crashed.kill();
        }
        std::vector<std::unique_ptr<Child>> started;
        for (int i = 0; i < together; ++i)
            started.push_back(std::make_unique<Child>(QStringList {u"restore"_s}));
        QStringList said;
        for (const auto &child : started)
            said.append(child->readLine());
        QCOMPARE(said.count(u"from the child|"_s), 1);
        QCOMPARE(said.count(u"nothing"_s), together - 1);
        restored += int(said.count(u"from the child|"_s));
        started.clear();
        QVERIFY(QDir(folder).removeRecursively());
    }
    qInfo("%d rounds of %d editors started at once after a crash: the work restored %d times, "
          "never twice",
          rounds, together, restored);
}

void TestSession::placesRemembered()
{
    TestHome home;
    const QString folder = home.homePath() + u"/lists"_s;
    QVERIFY(QDir().mkpath(folder));
    const QString events = folder + u"/rules.txt"_s;
    QVERIFY(writeBytes(events, "rule\r\n"));
    {
        TForm1 w;
        w.openFiles({events});
    }
    TForm1 w;
    // The list starts empty, and its file is only proposed: nothing is written without a name.
    QCOMPARE(w.eventsList().text(), QString());
    ModalScript script;
    script.pickFile(QString()).pickFile(QString());
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    QTest::mouseClick(w.btnAppSave, Qt::LeftButton);
    QCOMPARE(script.seen().size(), 2);
    QCOMPARE(script.seen().value(0).text, events);
    QCOMPARE(script.seen().value(1).text, folder + u"/apps.txt"_s);
    QCOMPARE(readBytes(events), QByteArray("rule\r\n"));
}

// The window is taller than the test platform's own screen, so the runs that keep and read its
// place are children on screens of their own.
void TestSession::geometryThatNoLongerFitsIsNotUsed()
{
    TestHome home;
    auto placeOn = [&](QSize screen, const QStringList &place = {}) {
        return onScreen(home, screen, QStringList {u"place"_s} + place);
    };
    const QSize large(1280, 1024);
    QCOMPARE(placeOn(large), u"698x681+0+0"_s);
    QCOMPARE(placeOn(large, {u"760"_s, u"700"_s, u"30"_s, u"40"_s}), u"760x700+30+40"_s);
    QCOMPARE(placeOn(large), u"760x700+30+40"_s);
    QCOMPARE(placeOn({800, 720}), u"698x681+0+0"_s);
}

// Each editor's window opens apart from those of the editors running, a title bar's height down
// and to the right, on its screen.
void TestSession::secondWindowOpensApart()
{
    TestHome home;
    const QSize large(1280, 1024);
    auto corner = [](const QString &said) {
        const QStringList parts = said.split(u'+');
        return QPoint(parts.value(1).toInt(), parts.value(2).toInt());
    };
    {
        Child first({u"edit"_s, u"-"_s, u"-"_s});
        QCOMPARE(first.readLine(), u"ready"_s);
        const QString second = onScreen(home, large, {u"place"_s});
        const QPoint at = corner(second);
        QVERIFY2(at.x() > 0 && at.y() > 0, qPrintable(second));
        QVERIFY2(QRect(QPoint(), large).contains(QRect(at, QSize(698, 681))), qPrintable(second));
    }

    // Two windows of one run, the second on top of the first at first.
    TForm1 one;
    one.show();
    QVERIFY(QTest::qWaitForWindowExposed(&one));
    TForm1 two;
    two.show();
    QVERIFY(QTest::qWaitForWindowExposed(&two));
    QVERIFY(two.pos() != one.pos());
    TForm1 three;
    three.show();
    QVERIFY(QTest::qWaitForWindowExposed(&three));
    QVERIFY(three.pos() != one.pos() && three.pos() != two.pos());
    for (const TForm1 *w : {&one, &two, &three})
        QVERIFY(w->screen()->availableGeometry().intersects(w->frameGeometry()));
}

void TestSession::fitsEveryScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("smallest screen") << QSize(640, 480);
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("screen larger than the form") << QSize(1280, 1024);
}

// A first start opens at the stated size where it fits and within the screen where it does not;
// every control can be scrolled into the window, the page tabs stay in it, and the events list
// keeps its lines.
void TestSession::fitsEveryScreen()
{
    QFETCH(QSize, screen);
    TestHome home;
    QStringList said = onScreen(home, screen, {u"reach"_s}).split(u' ');
    // The events list keeps four whole lines where the window is smaller than the form, and
    // all that its stated box gives it where it is not.
    const QString lines = said.takeLast();
    QVERIFY2(lines.mid(6).toInt()
                 >= (screen.height() < 681 + 40 ? ListArea::leastLines : ListArea::statedLines),
             qPrintable(lines));
    QCOMPARE(said.mid(1).join(u' '), QString()); // the controls out of reach
    const QStringList size = said.constFirst().split(u'x');
    const QSize window(size.value(0).toInt(), size.value(1).toInt());
    if (screen.width() >= 698 + 20 && screen.height() >= 681 + 40)
        QCOMPARE(window, QSize(698, 681));
    else
        QVERIFY2(QRect(QPoint(), screen).contains(QRect(QPoint(), window)) && window.height() > 400,
                 qPrintable(said.constFirst()));
}

void TestSession::commandLineOpensFiles()
{
    TestHome home;
    const QString apps = home.homePath() + u"/APPS.TXT"_s;
    const QString events = home.homePath() + u"/rules.txt"_s;
    QVERIFY(writeBytes(apps, "title=Music;\r\n"));
    QVERIFY(writeBytes(events, "rule\r\n"));
    QProcess editor;
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(QStringLiteral(VTX_EDITOR), {apps, events});
    QVERIFY(editor.waitForStarted());
    // Each load is remembered as the list's file, which tells which list took it.
    const QString settingsFile = home.homePath() + u"/.config/vtxevents/VTXEvents.ini"_s;
    auto remembered = [&](const QString &key) {
        return QSettings(settingsFile, QSettings::IniFormat).value(u"files/"_s + key).toString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(remembered(u"events"_s), events, 10000);
    QTRY_COMPARE(remembered(u"apps"_s), apps);
#ifdef Q_OS_UNIX
    // What the settings name is the user's alone.
    QCOMPARE(QFile::permissions(settingsFile)
                 & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
    editor.kill();
    editor.waitForFinished();

    QProcess help;
    help.start(QStringLiteral(VTX_EDITOR), {u"--help"_s});
    QVERIFY(help.waitForFinished());
    QCOMPARE(help.exitCode(), 0);
    QVERIFY(help.readAllStandardOutput().contains("[FILE...]"));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc > 1 && qstrcmp(argv[1], childFlag) == 0)
        return runChild(app.arguments().mid(2));
    TestSession test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_session.moc"
