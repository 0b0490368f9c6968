// What outlives a run: the unsaved text kept for a crash and offered at the next start, the
// remembered places, and the files named on the command line. Runs that must die or end on
// their own are this program again, started with "--child", or the editor itself.
#include "lists/crashpoint.h"
#include "lists/fileplatform.h"
#include "lists/oldcopies.h"
#include "messages/texts.h"
#include "session/runningmark.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <memory>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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

    void say(const QByteArray &line) { m_process.write(line + '\n'); }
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

// The two texts the recovery write of the crash points writes, one after the other, as a
// document holds them and as the recovery file keeps them.
QString crashText(bool newer)
{
    QString text;
    for (int i = 0; text.size() < 300 * 1024; ++i)
        text += u"title=%1 %2;say=текст\n"_s.arg(newer ? u"new"_s : u"old"_s).arg(i);
    return text;
}

QByteArray keptBytes(const QString &text)
{
    return QString(text).replace(u'\n', u"\r\n"_s).toUtf8();
}

// The first of the folder's texts that the list of that key kept, or an empty path.
QString keptText(const QString &folder, const QString &key)
{
    const QStringList texts = QDir(folder).entryList({u"*-"_s + key + u".txt"_s});
    return texts.size() == 1 ? QDir(folder).filePath(texts.constFirst()) : QString();
}

#ifdef Q_OS_LINUX
// Set in the copy of this program that runs a row in a private mount namespace of its own.
constexpr char privateMountsVariable[] = "VTX_TEST_IN_PRIVATE_MOUNTS";

// The current row once more, in a copy of this program in a mount namespace of its own, so that
// a mount is seen by no one else and goes with the process; the reason where it cannot run.
QString rowInPrivateMounts(bool &passed, QString &output)
{
    passed = false;
    if (::geteuid() != 0)
        return u"mounting a small tmpfs needs root; run the suite as root to test a full disk"_s;
    const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
    if (unshare.isEmpty())
        return u"unshare (util-linux) is needed for a private mount namespace"_s;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(privateMountsVariable), u"1"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(unshare,
                {u"--mount"_s, u"--propagation"_s, u"private"_s,
                 QCoreApplication::applicationFilePath(),
                 QString::fromLatin1(QTest::currentTestFunction()) + u':'
                     + QString::fromUtf8(QTest::currentDataTag())});
    if (!child.waitForFinished(300000))
        return u"the child did not finish"_s;
    output = QString::fromLocal8Bit(child.readAll());
    if (output.contains(u"SKIP   :"_s))
        return output.section(u"SKIP   :"_s, 1).section(u'\n', 0, 0).trimmed();
    if (child.exitCode() != 0 && output.startsWith(u"unshare:"_s))
        return u"cannot start the child: "_s + output.trimmed();
    passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return QString();
}
#endif

// The child's side. "open-copy": opens the copy a save left when it is offered, says "opened"
// and waits. "restore": restores what is offered at start, says the events list's text ("|"
// for its line breaks, "nothing" when none was offered within a second) and waits. "edit
// EVENTS-FILE APPS-LINE": loads the file into the events list ("-" for none) and adds a line to it,
// adds the line to the apps list ("-" for none), says "ready" once the recovery files hold both,
// then takes "append LINE" (one more events line, "ready" once it is kept) until "close".
// "full-disk CHARACTERS": keeps three lines, says "kept", waits for a word, adds as many
// characters twice over and says how often the failed write was said. "recovery-write HOW": writes
// two texts for a crash, without a window, at once or ("copied") as typing has them written,
// saying after each the crash points passed.
// "place [W H X Y]": resizes and moves the window where asked, says its size and place, and closes
// it. "reach": says the window's size and every control that cannot be scrolled into the window.
int runChild(const QStringList &arguments)
{
    if (arguments.value(0) == u"recovery-write"_s) {
        // The old text, then the new, each written at once; after each, the points passed.
        QTextDocument document;
        ListDocument list(&document);
        Recovery recovery(recoveryFolder());
        recovery.watch(u"events"_s, &list, [] {
            return std::optional(Recovery::Origin {u"/lists/events.txt"_s, {}});
        });
        // "copied": as typing has it, the text copied a piece at a time after the delay.
        const bool copied = arguments.value(1) == u"copied"_s;
        QSignalSpy held(&recovery, &Recovery::held);
        QTextStream out(stdout);
        for (const bool newer : {false, true}) {
            document.setPlainText(crashText(newer));
            document.setModified(true);
            const bool written = copied ? held.wait(10 * Recovery::delay) : recovery.writeNow();
            out << (written ? "written " : "failed ") << crashPointsPassed() << Qt::endl;
        }
        return 0;
    }
    // Settings where the editor keeps them, in the home the parent gave.
    QCoreApplication::setOrganizationName(u"vtxevents"_s);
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
    if (arguments.value(0) == u"full-disk"_s) {
        const QString folder = recoveryFolder();
        for (int i = 1; i <= 3; ++i)
            w.eventsList().append(u"title=old %1;"_s.arg(i));
        for (int i = 0; i < 500 && keptText(folder, u"events"_s).isEmpty(); ++i)
            QTest::qWait(20);
        out << (waitForBytes(keptText(folder, u"events"_s), w.eventsList().text().toUtf8())
                    ? "kept"
                    : "not kept")
            << Qt::endl;
        QTextStream(stdin).readLine();
        auto *recovery = w.findChild<Recovery *>();
        QSignalSpy failed(recovery, &Recovery::failed);
        const QString said = recoveryNotWritten(nativePath(folder), Language::Russian);
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < arguments.value(1).toInt() / 100; ++i)
                w.eventsList().append(QString(99, u'n'));
            QTest::qWait(Recovery::delay + 1000);
        }
        out << "said " << failed.size() << (w.lblEventsStatus->text() == said ? "" : " elsewhere")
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
    QString said = in.readLine();
    // "append LINE": one more line, and "ready" once the recovery file holds it.
    for (; said.startsWith(u"append "_s); said = in.readLine()) {
        w.eventsList().append(said.mid(7));
        waitForKept(u"events"_s, w.eventsList());
        out << (kept ? "ready" : "not kept") << Qt::endl;
    }
    if (said != u"close"_s)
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
    void recoveryTakesChangesWhileItCopies_data();
    void recoveryTakesChangesWhileItCopies();
    void recoveryTooLargeDiscardedUnread();
    void notTakenFromARunningEditor();
    void notTakenWhenItsFolderIsMadeAgain();
    void recoveryWriteKilledAtEachPoint_data();
    void recoveryWriteKilledAtEachPoint();
    void recoveryOnAFullDisk_data();
    void recoveryOnAFullDisk();
    void openStateFolderQuarantined_data();
    void openStateFolderQuarantined();
    void settingsNotWrittenSaidOnce();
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
    const QString key = apps ? u"apps"_s : u"events"_s;
    // Where the system gives no unnamed file, a write's new file has a name until it is committed.
    QTRY_COMPARE(QDir(folder).entryList({u"*-"_s + key + u".txt"_s}).size(), 1);
    QTRY_COMPARE(recoveryFiles(folder).size(), 2);
    const QStringList texts = QDir(folder).entryList({u"*-"_s + key + u".txt"_s});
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

void TestSession::recoveryTakesChangesWhileItCopies_data()
{
    // Where the document changes once the copy has begun, in what is already handed to the
    // writer or beyond it.
    QTest::addColumn<QString>("where");
    QTest::newRow("at the start") << u"start"_s;
    QTest::newRow("a break removed in the third piece copied") << u"break"_s;
    QTest::newRow("a pair typed at the end") << u"end"_s;
    QTest::newRow("everything removed") << u"all"_s;
}

void TestSession::recoveryTakesChangesWhileItCopies()
{
    QFETCH(QString, where);
    TestHome home;
    QTextDocument document;
    // Laid out as the list area's is: only then does the document tell where it changed.
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    ListDocument list(&document);
    Recovery recovery(recoveryFolder());
    // The writer waits until the change is made, so that the copy has handed on all it may.
    std::atomic<bool> started = false;
    std::atomic<bool> changed = false;
    recovery.setWriteHook([&] {
        started = true;
        while (!changed)
            QThread::msleep(1);
    });
    recovery.watch(u"events"_s, &list, [] { return std::optional(Recovery::Origin {}); });
    QSignalSpy held(&recovery, &Recovery::held);
    const QString line = u"title=Музыка \U0001F3B5;say=x"_s;
    QTextCursor(&document).insertText((line + u'\n').repeated(40 * 256 * 1024 / line.size()));
    QTRY_VERIFY_WITH_TIMEOUT(started, 3 * Recovery::delay);
    QTest::qWait(100);
    QTextCursor cursor(&document);
    if (where == u"start"_s) {
        cursor.insertText(u"first "_s);
    } else if (where == u"break"_s) {
        cursor.setPosition(2 * 256 * 1024 + 100);
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.deleteChar();
    } else if (where == u"end"_s) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(u"\U0001F3B5"_s);
    } else {
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        cursor.insertText(u"left"_s);
    }
    changed = true;
    QTRY_COMPARE_WITH_TIMEOUT(held.size(), 1, 10 * Recovery::delay);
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

void TestSession::notTakenWhenItsFolderIsMadeAgain()
{
    // The folder removed under a running editor and made again by another: the running one's
    // next text is under its own lock again, so a third start neither offers nor removes it.
#ifdef Q_OS_WIN
    QSKIP("Windows removes no folder that holds an open file, and the run's lock file is open");
#endif
    TestHome home;
    const QString folder = recoveryFolder();
    Child running({u"edit"_s, u"-"_s, u"-"_s});
    QCOMPARE(running.readLine(), u"ready"_s);
    QVERIFY(QDir(folder).removeRecursively());
    {
        TForm1 other;
        other.appsList().append(u"title=Music;"_s);
        QTRY_VERIFY(!keptText(folder, u"apps"_s).isEmpty());
        running.say("append more");
        QCOMPARE(running.readLine(), u"ready"_s);
        const QString its = keptText(folder, u"events"_s);
        QCOMPARE(readBytes(its), QByteArray("from the child\r\nmore\r\n"));

        TForm1 third;
        ModalScript none;
        third.restoreUnsaved();
        QCOMPARE(none.seen().size(), 0);
        QCOMPARE(readBytes(its), QByteArray("from the child\r\nmore\r\n"));
    }
    // Gone, its text is offered whole.
    running.kill();
    TForm1 fourth;
    ModalScript offer;
    offer.press(QMessageBox::Yes);
    fourth.restoreUnsaved();
    QCOMPARE(offer.unexpected(), QStringList());
    QCOMPARE(fourth.eventsList().text(), u"from the child\r\nmore\r\n"_s);
}

void TestSession::recoveryWriteKilledAtEachPoint_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("written at once") << u"at once"_s;
    QTest::newRow("copied a piece at a time") << u"copied"_s;
}

void TestSession::recoveryWriteKilledAtEachPoint()
{
    // A run killed just before or just after each file call of its recovery writes, in turn:
    // the next start offers the whole old text or the whole new one (before the first is in
    // place, that or nothing), and leaves nothing of the dead run behind.
    QFETCH(QString, how);
    auto killedAt = [&how](int at, QString &said) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"VTX_CRASH_AT"_s, QString::number(at));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(childFlag), u"recovery-write"_s, how});
        if (!child.waitForFinished(60000))
            return -1;
        said = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    };
    int first = 0;
    int points = 0;
    {
        TestHome home;
        QString said;
        QCOMPARE(killedAt(0, said), 0);
        const QStringList lines = said.split(u'\n');
        QVERIFY2(lines.value(0).startsWith(u"written "_s)
                     && lines.value(1).startsWith(u"written "_s),
                 qPrintable(said));
        first = lines.value(0).mid(8).toInt();
        points = lines.value(1).mid(8).toInt();
    }
    QVERIFY2(first > 0 && points > first, qPrintable(u"%1 %2"_s.arg(first).arg(points)));
    const QByteArray old = keptBytes(crashText(false));
    const QByteArray newer = keptBytes(crashText(true));
    QMap<QString, int> outcomes;
    for (int at = 1; at <= points; ++at) {
        TestHome home;
        QString said;
        QCOMPARE(killedAt(at, said), 86);
        QVERIFY2(said.contains(u"crash point %1:"_s.arg(at)), qPrintable(said));
        const QString where = said.section(u"crash point %1: "_s.arg(at), 1).section(u'\n', 0, 0);

        QTextDocument document;
        ListDocument list(&document);
        Recovery finder(recoveryFolder());
        finder.watch(u"events"_s, &list, [] { return std::optional(Recovery::Origin {}); });
        const QList<Recovery::Left> left = finder.leftOver();
        QVERIFY2(left.size() <= 1, qPrintable(where));
        const QByteArray offered = left.isEmpty() ? QByteArray() : readBytes(left.first().text);
        const QString outcome = left.isEmpty() ? u"nothing"_s
            : offered == old                   ? u"old"_s
            : offered == newer                 ? u"new"_s
                                               : u"other"_s;
        const bool right = at <= first ? outcome == u"nothing"_s || outcome == u"old"_s
                                       : outcome == u"old"_s || outcome == u"new"_s;
        QVERIFY2(right, qPrintable(u"point %1 (%2): %3 offered"_s.arg(at).arg(where, outcome)));
        if (!left.isEmpty()) {
            QCOMPARE(left.first().origin.file, u"/lists/events.txt"_s);
            QCOMPARE(left.first().lines, qsizetype(offered.count('\n')));
        }
        for (const Recovery::Left &each : left)
            finder.release(each);
        finder.endRun();
        const QStringList leftBehind = QDir(recoveryFolder()).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(leftBehind.isEmpty(),
                 qPrintable(u"point %1 (%2) left "_s.arg(at).arg(where) + leftBehind.join(u' ')));
        ++outcomes[(at <= first ? u"first write, "_s : u"second write, "_s) + outcome];
    }
    QStringList figures;
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
        figures.append(u"%1: %2"_s.arg(it.key()).arg(it.value()));
    qInfo("%d crash points of two recovery writes, %s: %s", points, qPrintable(how),
          qPrintable(figures.join(u"; "_s)));
}

void TestSession::recoveryOnAFullDisk_data()
{
    QTest::addColumn<int>("newCharacters");
    QTest::addColumn<bool>("filled"); // the disk full before the write, else too small for it
    // Buffered whole, the new text meets the full disk only at the last flush.
    QTest::newRow("small text on a full disk") << 8000 << true;
    QTest::newRow("text larger than the room left") << 200000 << false;
}

void TestSession::recoveryOnAFullDisk()
{
    // A recovery write that fails on a full disk leaves the earlier whole text, says so once in
    // the page's language, and the next start offers that text.
#ifdef Q_OS_LINUX
    if (!qEnvironmentVariableIsSet(privateMountsVariable)) {
        bool passed = false;
        QString output;
        const QString skipped = rowInPrivateMounts(passed, output);
        if (!skipped.isEmpty())
            QSKIP(qPrintable(skipped));
        QVERIFY2(passed, qPrintable(output));
        return;
    }
    QFETCH(int, newCharacters);
    QFETCH(bool, filled);
    TestHome home;
    const QString folder = recoveryFolder();
    QVERIFY(FilePlatform::makePrivateFolder(folder));
    const QByteArray where = QFile::encodeName(folder);
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        QSKIP(
            qPrintable(u"cannot mount a tmpfs: "_s + QString::fromLocal8Bit(std::strerror(errno))));
    const std::shared_ptr<void> unmount(nullptr,
                                        [&](void *) { ::umount2(where.constData(), MNT_DETACH); });
    const QByteArray old = "title=old 1;\r\ntitle=old 2;\r\ntitle=old 3;\r\n";
    {
        Child writer({u"full-disk"_s, QString::number(newCharacters)});
        QCOMPARE(writer.readLine(), u"kept"_s);
        const QString kept = keptText(folder, u"events"_s);
        QCOMPARE(readBytes(kept), old);
        QFile filler(QDir(folder).filePath(u"filler"_s));
        if (filled) {
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size()) { }
            filler.close();
        }
        writer.say("go");
        QCOMPARE(writer.readLine(), u"said 1"_s);
        writer.kill();
        QCOMPARE(readBytes(kept), old);
        QCOMPARE(recoveryFiles(folder).size(), 2 + int(filled));
        filler.remove();
    }
    TForm1 w;
    ModalScript script;
    script.press(QMessageBox::Yes);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(script.unused(), 0);
    QCOMPARE(script.unexpected(), QStringList());
    const QString question = script.seen().value(0).text;
    QVERIFY2(question.contains(u": 3 строки, "_s), qPrintable(question));
    QCOMPARE(w.eventsList().text(), QString::fromUtf8(old));
    Messages::setNextAnswer(QMessageBox::Discard);
    w.close();
#else
    QSKIP("mounting a small disk needs Linux");
#endif
}

void TestSession::openStateFolderQuarantined_data()
{
    QTest::addColumn<QString>("opened"); // "state", "recovery", "foreign file" or nothing
    QTest::newRow("the user's own files in private folders") << QString();
    QTest::newRow("state folder open to others") << u"state"_s;
    QTest::newRow("recovery folder open to others") << u"recovery"_s;
    QTest::newRow("another user's file in the private folder") << u"foreign file"_s;
}

void TestSession::openStateFolderQuarantined()
{
    // What a folder open to others holds may be anyone's: moved to a quarantine the user is told
    // of, never offered; the state folder is the user's alone again.
#ifndef Q_OS_UNIX
    QSKIP("needs the rights of Unix folders");
#else
    QFETCH(QString, opened);
    if (opened == u"foreign file"_s && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    TestHome home;
    const QString state = home.stateFolder();
    const QString folder = recoveryFolder();
    QVERIFY(FilePlatform::makePrivateFolder(folder));
    QVERIFY(FilePlatform::makePrivateFolder(state + u"/old-copies"_s));
    const QString text = QDir(folder).filePath(u"1-2-events.txt"_s);
    QVERIFY(writeBytes(text, "planted\r\n"));
    QVERIFY(writeBytes(QDir(folder).filePath(u"1-2-events.origin"_s), "file=\nstamp=\n"));
    QVERIFY(writeBytes(state + u"/old-copies/planted.json"_s, "{}"));
    for (const QString &file : {text, QDir(folder).filePath(u"1-2-events.origin"_s)})
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QFileDevice::Permissions open = QFileDevice::Permissions(0x7777);
    if (opened == u"state"_s)
        QVERIFY(QFile::setPermissions(state, open));
    else if (opened == u"recovery"_s)
        QVERIFY(QFile::setPermissions(folder, open));
    else if (opened == u"foreign file"_s)
        QCOMPARE(::chown(QFile::encodeName(text).constData(), 65534, 65534), 0);

    TForm1 w;
    ModalScript script;
    if (opened.isEmpty())
        script.press(QMessageBox::Discard);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (opened.isEmpty()) {
        QTRY_COMPARE(script.unused(), 0);
        QCOMPARE(script.unexpected(), QStringList());
        QVERIFY(!QFileInfo::exists(text));
        return;
    }
    QTRY_VERIFY(!QDir(state).entryList({u"quarantine-*"_s}).isEmpty());
    const QStringList quarantines = QDir(state).entryList({u"quarantine-*"_s});
    QCOMPARE(quarantines.size(), 1);
    const QString quarantine = QDir(state).filePath(quarantines.constFirst());
    QTRY_COMPARE(w.lblEventsStatus->text(),
                 stateQuarantined(nativePath(state), nativePath(quarantine), Language::Russian));
    QCOMPARE(script.seen().size(), 0);
    QCOMPARE(w.eventsList().text(), QString());
    QVERIFY(FilePlatform::isPrivateFolder(state));
    QVERIFY(FilePlatform::isPrivateFolder(quarantine));
    QCOMPARE(readBytes(quarantine + u"/recovery/1-2-events.txt"_s), QByteArray("planted\r\n"));
    QVERIFY(QFileInfo::exists(quarantine + u"/old-copies/planted.json"_s));
    QVERIFY(!QFileInfo::exists(text));
    // The editor's own work is kept again where it belongs.
    w.eventsList().append(u"mine"_s);
    QTRY_VERIFY(!keptText(folder, u"events"_s).isEmpty());
    QVERIFY(FilePlatform::isPrivateFolder(folder));
    // Told once: a second start finds nothing to move.
    TForm1 again;
    ModalScript none;
    again.restoreUnsaved();
    QCOMPARE(none.seen().size(), 0);
    QCOMPARE(QDir(state).entryList({u"quarantine-*"_s}).size(), 1);
#endif
}

void TestSession::settingsNotWrittenSaidOnce()
{
    // A folder where the settings' file should be: no write of them succeeds. Said once, in the
    // page's language; the lists load as ever.
    TestHome home;
    const QString settings = QSettings().fileName();
    QVERIFY(QDir().mkpath(settings));
    const QString events = home.homePath() + u"/events.txt"_s;
    const QString apps = home.homePath() + u"/apps.txt"_s;
    QVERIFY(writeBytes(events, "rule\r\n"));
    QVERIFY(writeBytes(apps, "title=Music;\r\n"));
    TForm1 w;
    w.openFiles({events});
    QCOMPARE(w.eventsList().text(), u"rule\r\n"_s);
    // The write goes on a thread of its own, and is said once it has failed.
    QTRY_COMPARE(w.lblEventsStatus->text(),
                 settingsNotWritten(nativePath(settings), Language::Russian));
    w.openFiles({apps});
    QCOMPARE(w.appsList().text(), u"title=Music;\r\n"_s);
    QCOMPARE(w.lblAppsStatus->text(), u"List loaded from %1: 1 line"_s.arg(nativePath(apps)));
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
        QVERIFY2(said.count(u"from the child|"_s) == 1 && said.count(u"nothing"_s) == together - 1,
                 qPrintable(said.join(u", "_s)));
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
    // The setup program finds a running editor by its mark, gone with the editor.
    QCOMPARE(runningMark::isHeld(), runningMark::isSupported());
    editor.kill();
    editor.waitForFinished();
    QTRY_VERIFY(!runningMark::isHeld());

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
