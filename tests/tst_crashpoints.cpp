// Every save path killed at each of its file calls in turn, and what the next start finds then.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "lists/crashpoint.h"
#include "lists/filestamp.h"
#include "lists/oldcopies.h"
#include "lists/wholefile.h"
#include "testfiles.h"

#include <cstdio>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// Set in a copy of this program that only saves: the path to save, and how.
constexpr char childPath[] = "VTX_CRASH_CHILD_PATH";
constexpr char childText[] = "VTX_CRASH_CHILD_TEXT";
constexpr char childExpected[] = "VTX_CRASH_CHILD_EXPECTED";
constexpr char childUser[] = "VTX_CRASH_CHILD_USER";
// Set in the copy of this program that runs a row in a private mount namespace of its own.
constexpr char privateMounts[] = "VTX_CRASH_PRIVATE_MOUNTS";

// Builds a list text of the given number of lines, each ending in CRLF, whose act-say field holds
// the title and the line's index, so no two lines of one text are the same.
QByteArray listText(const char *title, int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "trigger=power;mode=in;act-say=" + QByteArray(title) + ' ' + QByteArray::number(i)
            + ";title=" + title + ";\r\n";
    return text;
}

// The two texts have different line counts (150 and 180), so a file cut off partway through a save
// matches neither one byte for byte.
const QByteArray oldText = listText("old", 150);
const QByteArray newText = listText("new text", 180);

#ifdef Q_OS_UNIX
// The uid and gid that own nothing: the saving user where this runs as root, to whom a folder
// without write rights is closed.
constexpr uid_t otherUser = 65534;
constexpr gid_t otherGroup = 65534;

// Hands the path to the other user, and so does everything under it. lchown changes a symbolic
// link itself rather than what it points at, and the recursion only enters real folders, never
// linked ones, so it stays inside the tree. The first failure ends the walk and returns false.
bool changeOwnerAll(const QString &path)
{
    if (::lchown(QFile::encodeName(path).constData(), otherUser, otherGroup) != 0)
        return false;
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
        for (const QString &name : QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                        | QDir::Hidden | QDir::System)) {
            if (!changeOwnerAll(QDir(path).filePath(name)))
                return false;
        }
    }
    return true;
}

// This process reaches files as the other user while this lives, where asked to.
struct ActingAs
{
    // The group is changed while the process is still root, because after seteuid to an
    // unprivileged user, setegid would be refused. acting is true only when both calls succeed.
    explicit ActingAs(bool asOther)
        : acting(asOther && ::setegid(otherGroup) == 0 && ::seteuid(otherUser) == 0)
    {
    }
    // The user id is restored before the group id: the effective uid has to be root again before
    // setegid(0) is allowed.
    ~ActingAs()
    {
        if (acting) {
            ::seteuid(0);
            ::setegid(0);
        }
    }
    // Whether this object took on the other user's ids and so must give them back.
    bool acting;
};

bool changeMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Gives the file a second name. Rows that set hardLinked use this as their in-place save case.
bool hardLink(const QString &from, const QString &to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
#else
// Windows gives no test a second user, nor folders closed by mode bits.
struct ActingAs
{
    explicit ActingAs(bool) { }
};
#endif

// The save of the child: the text in three writes, as a list writes its pieces.
int runChildSave()
{
#ifdef Q_OS_UNIX
    // Once in the child, the saving user's identity is taken before anything is read or written.
    // Exit code 3 tells the parent that this step failed.
    if (qEnvironmentVariableIsSet(childUser)
        && (::setegid(otherGroup) != 0 || ::seteuid(otherUser) != 0))
        return 3;
#endif
    const QString path = qEnvironmentVariable(childPath);
    // The text travels in hex, so any bytes pass through the environment unchanged.
    const QByteArray text = QByteArray::fromHex(qgetenv(childText));
    std::optional<FileStamp> expected;
    if (qEnvironmentVariableIsSet(childExpected))
        expected = FileStamp::fromString(qEnvironmentVariable(childExpected));
    // The expected stamp is passed only when VTX_CRASH_CHILD_EXPECTED was set, and null otherwise.
    const auto failed = writeWholeFile(
        path,
        [&](QIODevice &device) {
            // The text goes out in pieces of size/3 bytes. For a 10-byte text, third is 3 and the
            // writes start at 0, 3, 6 and 9, giving pieces of 3, 3, 3 and 1 bytes. A short write
            // from the device ends the content with DeviceFailed.
            const qsizetype third = text.size() / 3;
            for (qsizetype at = 0; at < text.size(); at += third) {
                const QByteArray piece = text.mid(at, third);
                if (device.write(piece) != piece.size())
                    return ContentWrite::DeviceFailed;
            }
            return ContentWrite::Written;
        },
        1024 * 1024, WriteOptions {false, nullptr, expected ? &*expected : nullptr});
    // The parent reads the number after "points " from this line. With VTX_CRASH_AT at 0 it gives
    // the number of crash points a whole save passes.
    std::printf("points %d\n", crashPointsPassed());
    if (failed) {
        std::printf("failed %d %s\n", int(failed->kind), qPrintable(failed->reason));
        // Exit codes: 0 when saved, 2 when the file was replaced by someone else, 1 for any other
        // failure. A "failed" line with the kind and the reason comes before the exit.
        return failed->kind == FileFailure::Kind::Replaced ? 2 : 1;
    }
    return 0;
}

struct SaveRun
{
    // Stays -1 when the child did not finish in time or did not exit normally.
    int exitCode = -1;
    QString output;
};

// Runs this same program as a save child. Setting VTX_CRASH_CHILD_PATH is what sends main into
// runChildSave. crashAt becomes VTX_CRASH_AT, and the state folder is given as XDG_STATE_HOME.
SaveRun runSave(const QString &path, const QString &state, int crashAt, bool asOther,
                const QByteArray &text = newText)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childPath), path);
    environment.insert(QString::fromLatin1(childText), QString::fromLatin1(text.toHex()));
    environment.insert(u"XDG_STATE_HOME"_s, state);
    environment.insert(u"VTX_CRASH_AT"_s, QString::number(crashAt));
    if (asOther)
        environment.insert(QString::fromLatin1(childUser), u"1"_s);
    child.setProcessEnvironment(environment);
    // Merged channels put the child's stderr into the same output that is shown when a check
    // fails.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    SaveRun run;
    // A child that hangs is reported with exit code -1 and the error text, rather than blocking
    // the test for good.
    if (!child.waitForFinished(60000)) {
        run.output = u"the save did not end: "_s + child.errorString();
        return run;
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return run;
}

// Hidden and system entries are listed too, so that a dot-file left beside a list shows up when
// the folders are compared.
QStringList entries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                | QDir::System);
}

#ifdef Q_OS_LINUX

// Fills the disk that holds the folder to its last byte.
bool fill(const QString &folder)
{
    QFile filler(folder + u"/filler"_s);
    // Unbuffered, so each write reaches the file at once and the first short write marks the disk
    // as full.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    // Whole blocks are written until one no longer fits; then single bytes take whatever space is
    // left.
    while (filler.write(block) == block.size()) { }
    while (filler.write("f", 1) == 1) { }
    return true;
}
#endif
} // namespace

class TestCrashPoints : public QObject
{
    Q_OBJECT

private slots:
    void everyCrashPointLeavesAWholeText_data();
    void everyCrashPointLeavesAWholeText();
    void changeDuringSave_data();
    void changeDuringSave();
    void twoSavesAtOnce_data();
    void twoSavesAtOnce();
    void othersFilesNeverTaken_data();
    void othersFilesNeverTaken();
    void newFileTakesTheUsersMask_data();
    void newFileTakesTheUsersMask();
};

void TestCrashPoints::everyCrashPointLeavesAWholeText_data()
{
    // Each row sets the conditions for one save path: a second name for the file, a folder without
    // write rights, a state folder that cannot be written or is full, a separate small disk, or a
    // chain of symbolic links.
    QTest::addColumn<bool>("hardLinked");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("stateIs"); // "", "unwritable", "full"
    QTest::addColumn<bool>("otherDisk");
    QTest::addColumn<bool>("linkChain");
    QTest::newRow("plain") << false << false << QString() << false << false;
    QTest::newRow("hard-linked") << true << false << QString() << false << false;
    QTest::newRow("read-only folder") << false << true << QString() << false << false;
    QTest::newRow("state folder unwritable") << true << false << u"unwritable"_s << false << false;
    QTest::newRow("state folder full") << true << false << u"full"_s << false << false;
    QTest::newRow("file on another file system") << false << false << QString() << true << false;
    QTest::newRow("symbolic link chain") << false << false << QString() << false << true;
}

void TestCrashPoints::everyCrashPointLeavesAWholeText()
{
    QFETCH(bool, hardLinked);
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, stateIs);
    QFETCH(bool, otherDisk);
    QFETCH(bool, linkChain);
#ifdef Q_OS_UNIX
    // When running as root, the saves below are made as the other user, because root ignores mode
    // bits.
    const bool root = ::geteuid() == 0;
#else
    // On Windows a file with another name is written in place as on Linux, and a folder or
    // file closed to the user is one of the access lists that the replace keeps.
    if (hardLinked || readOnlyFolder || !stateIs.isEmpty() || linkChain)
        QSKIP("this path is made with hard links, modes or symbolic links on Linux");
    const bool root = false;
#endif
    // Both the separate disk and the full state folder are small tmpfs mounts, and mounting them
    // needs a private mount namespace.
    const bool needsMounts = otherDisk || stateIs == u"full"_s;
#ifdef Q_OS_LINUX
    // Without its own mount namespace, the row runs again in a copy of this program under unshare.
    // The copy has VTX_CRASH_PRIVATE_MOUNTS set, so it does not start yet another copy, and it is
    // given "function:tag" so that it runs just this row.
    if (needsMounts && !qEnvironmentVariableIsSet(privateMounts)) {
        if (!root)
            QSKIP("a small disk needs root to be mounted; run the suite as root for this path");
        const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
        if (unshare.isEmpty())
            QSKIP("unshare (util-linux) is needed for a private mount namespace");
        QProcess again;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(privateMounts), u"1"_s);
        again.setProcessEnvironment(environment);
        again.setProcessChannelMode(QProcess::MergedChannels);
        again.start(unshare, {u"--mount"_s, u"--propagation"_s, u"private"_s,
                              QCoreApplication::applicationFilePath(),
                              QString::fromLatin1(QTest::currentTestFunction()) + u':'
                                  + QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY(again.waitForFinished(300000));
        const QString output = QString::fromLocal8Bit(again.readAll());
        // The copy's QINFO lines, with their location prefix cut off, are passed on as this run's
        // own information.
        for (const QString &line : output.split(u'\n')) {
            if (line.startsWith(u"QINFO"_s))
                qInfo("%s", qPrintable(line.section(u") "_s, 1)));
        }
        // A skip inside the copy becomes a skip here, with the same reason. Any other outcome has
        // to be a clean exit with code 0.
        if (output.contains(u"SKIP   :"_s))
            QSKIP(qPrintable(output.section(u"SKIP   :"_s, 1).section(u'\n', 0, 0)));
        QVERIFY2(again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0,
                 qPrintable(output));
        // The copy has already done all the checks for this row.
        return;
    }
#else
    if (needsMounts)
        QSKIP("a small disk for the test is made on Linux");
#endif
    // Root writes into any folder: the saves are made as another user, to whom rights apply.
    const bool asOther = root;

    const TestHome home;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"lists"_s);
    const QString state = dir.filePath(u"state"_s);
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(state));
#ifdef Q_OS_LINUX
    std::optional<SmallDisk> listsDisk, stateDisk;
    if (otherDisk) {
        // The tmpfs is mounted over the lists folder, so the list sits on a different file system
        // from the temporary folder.
        listsDisk.emplace(folder, "size=1m");
        if (!listsDisk->mounted)
            QSKIP(qPrintable(u"cannot mount a tmpfs: "_s + listsDisk->error));
    }
    if (stateIs == u"full"_s) {
        stateDisk.emplace(state, "size=64k");
        if (!stateDisk->mounted)
            QSKIP(qPrintable(u"cannot mount a tmpfs: "_s + stateDisk->error));
    }
#endif
    const QString real = folder + u"/events.txt"_s;
    QString path = real;
    QString realFolder = folder;
    // The save is given folder/events.txt, which links to folder/middle.txt, which links to
    // real/events.txt. target is the last file in that chain, the one whose bytes change.
    if (linkChain) {
        realFolder = dir.filePath(u"real"_s);
        QVERIFY(QDir().mkpath(realFolder));
        path = folder + u"/events.txt"_s;
        QVERIFY(QFile::link(realFolder + u"/events.txt"_s, folder + u"/middle.txt"_s));
        QVERIFY(QFile::link(folder + u"/middle.txt"_s, path));
    }
    const QString target = linkChain ? realFolder + u"/events.txt"_s : real;

    // Puts back the starting state before each run: the old text in target, a fresh second name
    // when hardLinked, owners and modes. Modes go back to 0755 first, so the restrictions from the
    // previous run do not stand in the way of the reset.
    const auto prepare = [&] {
        QFile::remove(target);
        if (!writeBytes(target, oldText))
            return false;
#ifdef Q_OS_UNIX
        if (hardLinked) {
            QFile::remove(realFolder + u"/on the device.txt"_s);
            if (!hardLink(target, realFolder + u"/on the device.txt"_s))
                return false;
        }
        changeMode(realFolder, 0755);
        changeMode(state, 0755);
        if (asOther && (!changeOwnerAll(dir.path()) || !changeOwnerAll(state)))
            return false;
        // The restrictions are applied last, after the ownership change, so they hold for the
        // saving user.
        if (readOnlyFolder && !changeMode(realFolder, 0555))
            return false;
        if (stateIs == u"unwritable"_s && !changeMode(state, 0555))
            return false;
#endif
        return true;
    };
    QVERIFY(prepare());
#ifdef Q_OS_UNIX
    if (asOther)
        QVERIFY(changeMode(dir.path(), 0755));
#endif
#ifdef Q_OS_LINUX
    // The disk is filled after prepare, and the filler file is given to the other user too, so the
    // saving user cannot free any space.
    if (stateDisk) {
        QVERIFY(fill(state));
        QVERIFY(changeOwnerAll(state));
    }
#endif
    // These names are taken before any save runs. Every run afterwards must leave the folders
    // exactly as they were here.
    const QStringList folderNames = entries(folder);
    const QStringList realNames = entries(realFolder);
    const QStringList stateNames = entries(state);
    // Lists what the saves left in the state folder. The vtxevents and old-copies folders
    // themselves do not count, only what is inside them. Folders that exist but are empty count as
    // nothing left.
    const auto stateLeft = [&] {
        QStringList left = entries(state);
        left.removeOne(u"vtxevents"_s);
        if (QDir(state + u"/vtxevents"_s).exists()) {
            QStringList inner = entries(state + u"/vtxevents"_s);
            inner.removeOne(u"old-copies"_s);
            left += inner + entries(state + u"/vtxevents/old-copies"_s);
        }
        return left;
    };

    // Gives this process the same XDG_STATE_HOME that runSave passes to each child, so the lookups
    // here read the state folder the children wrote.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    // A save with crash point 0 runs to the end. It must succeed and report more than four points,
    // and it sets the number of points the loop goes through.
    const SaveRun dry = runSave(path, state, 0, asOther);
    QVERIFY2(dry.exitCode == 0, qPrintable(dry.output));
    const int points = dry.output.section(u"points "_s, 1).section(u'\n', 0, 0).toInt();
    QVERIFY2(points > 4, qPrintable(dry.output));
    {
        // The reads are done as the saving user, while this scope lasts.
        const ActingAs saver(asOther);
        QCOMPARE(readBytes(target), newText);
        QCOMPARE(findOldCopies({path}), QList<OldCopy>());
    }

    int keptOld = 0, keptNew = 0, inCopy = 0, newOffered = 0;
    // Each point from 1 to points gets its own run from a freshly prepared state. Every killed run
    // must end with exit code 86.
    for (int at = 1; at <= points; ++at) {
        QVERIFY(prepare());
        const SaveRun run = runSave(path, state, at, asOther);
        QVERIFY2(run.exitCode == 86, qPrintable(u"point %1: %2"_s.arg(at).arg(run.output)));
        // The part of the child's output after its first ": ", trimmed, labels every failure
        // message for this run.
        const QString where = u"after point %1 (%2): "_s.arg(at).arg(
            run.output.section(u": "_s, 1).trimmed());
        const ActingAs saver(asOther);
        const QByteArray now = readBytes(target);
        const QList<OldCopy> offered = findOldCopies({path});
        bool oldOffered = false;
        // Every copy on offer must belong to target and hold one of the two texts whole. The flag
        // notes whether any of them holds the old text.
        for (const OldCopy &copy : offered) {
            QVERIFY2(copy.file == target, qPrintable(where + copy.file));
            QVERIFY2(readBytes(copy.copy) == (copy.newText ? newText : oldText),
                     qPrintable(where + copy.copy + u" does not hold its text whole"_s));
            oldOffered = oldOffered || !copy.newText;
            newOffered += int(copy.newText);
        }
        // Each run ends in one of three ways. If the old text is intact, no old copy may be
        // offered. If the new text is intact, nothing at all may be offered. If the file holds
        // neither text, a copy of the old text has to be on offer.
        if (now == oldText) {
            QVERIFY2(!oldOffered, qPrintable(where + u"the old text is offered over itself"_s));
            ++keptOld;
        } else if (now == newText) {
            QVERIFY2(offered.isEmpty(),
                     qPrintable(where + u"a finished save is offered as interrupted"_s));
            ++keptNew;
        } else {
            QVERIFY2(oldOffered, qPrintable(where + u"the file holds neither text, and no copy "
                                                     "of the old one is offered"_s));
            ++inCopy;
        }
        // The offered copies are discarded. After that, nothing may be offered, and the folders
        // must hold exactly the names they held before the saves.
        for (const OldCopy &copy : offered)
            QVERIFY2(discardOldCopy(copy), qPrintable(where + copy.copy));
        QCOMPARE(findOldCopies({path}), QList<OldCopy>());
        QVERIFY2(entries(folder) == folderNames,
                 qPrintable(where + entries(folder).join(u", "_s)));
        QVERIFY2(entries(realFolder) == realNames,
                 qPrintable(where + entries(realFolder).join(u", "_s)));
        const QStringList left = stateLeft();
        QVERIFY2(left.isEmpty() || left == stateNames,
                 qPrintable(where + u"left in the state folder: "_s + left.join(u", "_s)));
    }
    qInfo("%s: %d crash points: the old text whole %d (the new file offered beside it %d), the "
          "new text whole %d, the old text whole in an offered copy %d",
          QTest::currentDataTag(), points, keptOld, newOffered, keptNew, inCopy);
#ifdef Q_OS_UNIX
    // Write rights come back so that the temporary folder can delete what these folders hold when
    // it is removed.
    changeMode(realFolder, 0755);
    changeMode(state, 0755);
#endif
}

void TestCrashPoints::changeDuringSave_data()
{
    // hardLinked selects the in-place save. byRename chooses whether the other program puts its
    // own file in place by renaming, or writes over the list.
    QTest::addColumn<bool>("hardLinked");
    QTest::addColumn<bool>("byRename");
    QTest::newRow("atomic save, the file replaced by a rename") << false << true;
    QTest::newRow("atomic save, the file written by another program") << false << false;
    QTest::newRow("in-place save, the file replaced by a rename") << true << true;
}

// Another program that changes the file while the save writes keeps its text, and the save says
// so instead of "saved".
void TestCrashPoints::changeDuringSave()
{
    QFETCH(bool, hardLinked);
    QFETCH(bool, byRename);
    TestHome home;
    const QString path = home.homePath() + u"/events.txt"_s;
    const QString theirs = home.homePath() + u"/theirs.txt"_s;
    // Moved away rather than removed: Windows keeps the name of a removed file that is still open.
    const QString away = home.homePath() + u"/moved away.txt"_s;
    QVERIFY(writeBytes(path, oldText) && writeBytes(theirs, "another program's text\r\n"));
#ifdef Q_OS_UNIX
    if (hardLinked)
        QVERIFY(hardLink(path, home.homePath() + u"/link.txt"_s));
#else
    if (hardLinked)
        QSKIP("hard links are made on Linux here");
#endif
    // The stamp is taken before the save starts. The change made during the save has to be caught
    // against it.
    const FileStamp expected = FileStamp::of(path);
    int calls = 0;
    bool changed = false;
    // The change happens inside the content writer, while the save is under way: on the first call
    // for an atomic save, and on the second for an in-place one.
    const auto failed = writeWholeFile(
        path,
        [&](QIODevice &device) {
            // The first call of an in-place save only looks at the content.
            if (++calls == (hardLinked ? 2 : 1))
                changed = byRename ? QFile::rename(path, away) && QFile::rename(theirs, path)
                                   : writeBytes(path, "another program's text\r\n");
            return device.write(newText) == newText.size() ? ContentWrite::Written
                                                           : ContentWrite::DeviceFailed;
        },
        1024 * 1024, WriteOptions {false, nullptr, &expected});
    // The save has to end as Replaced. The other program's text stays, and no old copy is offered.
    QVERIFY(changed);
    QVERIFY(failed.has_value());
    QCOMPARE(int(failed->kind), int(FileFailure::Kind::Replaced));
    QCOMPARE(readBytes(path), "another program's text\r\n");
    QCOMPARE(findOldCopies({path}), QList<OldCopy>());
    // Apart from events.txt, no name containing "events" may be left in the folder, so no leftover
    // file from the save remains. The file moved away does not contain "events" in its name.
    QStringList left = entries(home.homePath());
    left.removeIf([](const QString &name) { return !name.contains(u"events"_s); });
    QCOMPARE(left, QStringList {u"events.txt"_s});
}

void TestCrashPoints::twoSavesAtOnce_data()
{
    QTest::addColumn<bool>("hardLinked");
    QTest::newRow("atomic") << false;
    QTest::newRow("in place") << true;
}

// Two editors that loaded the same file save it at once: one is saved, the other is told the
// file changed, never both "saved" with one text lost.
void TestCrashPoints::twoSavesAtOnce()
{
#ifndef Q_OS_UNIX
    QSKIP("run as processes on Linux");
#else
    QFETCH(bool, hardLinked);
    TestHome home;
    const QString path = home.homePath() + u"/events.txt"_s;
    const QString state = home.homePath() + u"/state"_s;
    int bothSaved = 0, oneSaved = 0;
    // Ten rounds, each starting again from the old text and, when hardLinked, a fresh second name.
    for (int round = 0; round < 10; ++round) {
        QFile::remove(path);
        QFile::remove(home.homePath() + u"/link.txt"_s);
        QVERIFY(writeBytes(path, oldText));
        if (hardLinked)
            QVERIFY(hardLink(path, home.homePath() + u"/link.txt"_s));
        // Both children get the same expected stamp, as two editors that loaded the same file
        // would have.
        const QString stamp = FileStamp::of(path).toString();
        // Texts of 600 lines make each save take longer, which widens the window in which the two
        // overlap.
        const QByteArray texts[] = {listText("first editor", 600), listText("second editor", 600)};
        QProcess children[2];
        for (int i = 0; i < 2; ++i) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(childPath), path);
            environment.insert(QString::fromLatin1(childText),
                               QString::fromLatin1(texts[i].toHex()));
            environment.insert(QString::fromLatin1(childExpected), stamp);
            environment.insert(u"XDG_STATE_HOME"_s, state);
            children[i].setProcessEnvironment(environment);
            children[i].setProcessChannelMode(QProcess::MergedChannels);
        }
        for (QProcess &child : children)
            child.start(QCoreApplication::applicationFilePath(), {});
        int saved = 0;
        QByteArray winner;
        for (int i = 0; i < 2; ++i) {
            QVERIFY(children[i].waitForFinished(60000));
            const int code = children[i].exitCode();
            // A child must either save (0) or be told the file was replaced (2). Anything else
            // fails the test and shows that child's output.
            QVERIFY2(code == 0 || code == 2, children[i].readAll().constData());
            if (code == 0) {
                ++saved;
                winner = texts[i];
            }
        }
        bothSaved += int(saved == 2);
        oneSaved += int(saved == 1);
        // Exactly one child saves in each round, and the file holds the text of that child.
        QCOMPARE(saved, 1);
        QCOMPARE(readBytes(path), winner);
    }
    qInfo("10 pairs of saves at once: one saved and the other told of the change %d times, both "
          "saved %d times",
          oneSaved, bothSaved);
#endif
}

void TestCrashPoints::othersFilesNeverTaken_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("othersOwn");
    QTest::addColumn<bool>("offered");
    QTest::newRow("the user's file of a name of its own") << u"events.txt.backup"_s << false << false;
    QTest::newRow("the user's file of an old save's new file's name")
        << u"events.txt.Ab3dE9"_s << false << false;
    QTest::newRow("another user's copy beside the list") << u".events.txt.vtx-old"_s << true << false;
    QTest::newRow("another user's new file beside the list")
        << u".events.txt.vtx-new"_s << true << false;
    // Named as the system has it.
    QTest::newRow("the user's own new file left beside the list") << QString() << false << true;
}

// Whatever its inode or content, a file the editor did not make under its own name, or another
// user's in a folder others may write, is never removed nor offered.
void TestCrashPoints::othersFilesNeverTaken()
{
    QFETCH(QString, name);
    QFETCH(bool, othersOwn);
    QFETCH(bool, offered);
    TestHome home;
    const QString folder = home.homePath() + u"/shared"_s;
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/events.txt"_s;
    QVERIFY(writeBytes(path, oldText));
    // An empty name stands for the save's own new file name for this list, taken from newFileName.
    const QString planted = name.isEmpty() ? newFileName(path) : folder + u'/' + name;
#ifdef Q_OS_UNIX
    // 01777 gives a folder that anyone can write, with the sticky bit set, like a shared folder.
    QVERIFY(changeMode(folder, 01777));
    if (othersOwn) {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        QVERIFY(writeBytes(planted, "another user's text\r\n"));
        // Root writes the planted file and then gives it to the other user, so its owner is the
        // only thing that marks it as not the user's.
        QCOMPARE(::chown(QFile::encodeName(planted).constData(), otherUser, otherGroup), 0);
    } else
#else
    if (othersOwn)
        QSKIP("the owner is told on Linux");
#endif
    {
        // An old text as a copy would hold it, or the list's own bytes: neither makes it ours.
        QVERIFY(writeBytes(planted, offered ? newText : oldText));
    }
    // A save killed before its new file was made, with the record naming it.
    const QString left = leaveNewFile(path, {});
    // A new file left by the call is removed, so that the planted file is the only candidate the
    // lookup finds.
    if (!left.isEmpty())
        QFile::remove(left);
    const QList<OldCopy> found = findOldCopies({path});
    if (offered) {
        // Only the user's own new file is offered, with its new text. Discarding it removes it.
        QCOMPARE(found, (QList<OldCopy> {{planted, path, true}}));
        QVERIFY(discardOldCopy(found.constFirst()));
        QVERIFY(!QFile::exists(planted));
    } else {
        QCOMPARE(found, QList<OldCopy>());
        QVERIFY(QFile::exists(planted));
        // A second lookup must not take the planted file either; it is still there afterwards.
        QCOMPARE(findOldCopies({path}), QList<OldCopy>());
        QVERIFY(QFile::exists(planted));
    }
    QCOMPARE(readBytes(path), oldText);
    // In every case the list keeps its old text and no file is added to the old-copies folder.
    QCOMPARE(QDir(stateFolder() + u"/old-copies"_s).entryList(QDir::Files), QStringList());
}

void TestCrashPoints::newFileTakesTheUsersMask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    // The expected mode is 0666 with the mask's bits cleared. For example, 0666 & ~022 = 0644, and
    // 0666 & ~002 = 0664.
    QTest::newRow("022: read by all") << 022 << 0644;
    QTest::newRow("077: the user's alone") << 077 << 0600;
    QTest::newRow("002: written by the group") << 002 << 0664;
}

// A list saved under a new name is made as the user's other files are, though the new file it
// is written as is the user's alone until it takes the name.
void TestCrashPoints::newFileTakesTheUsersMask()
{
#ifndef Q_OS_UNIX
    QSKIP("modes and masks are Linux's");
#else
    QFETCH(int, mask);
    QFETCH(int, mode);
    TestHome home;
    const QString path = home.homePath() + u"/events.txt"_s;
    // The umask is set only around the save and put back before any check, so a failing check
    // cannot leave the mask changed for the tests that follow.
    const mode_t before = ::umask(mode_t(mask));
    const auto failed = writeWholeFile(
        path,
        [](QIODevice &device) {
            return device.write(newText) == newText.size() ? ContentWrite::Written
                                                           : ContentWrite::DeviceFailed;
        },
        1024 * 1024);
    ::umask(before);
    QVERIFY(!failed);
    QCOMPARE(readBytes(path), newText);
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    // Only the permission bits are compared, so the file type bits in st_mode do not affect the
    // result.
    QCOMPARE(int(status.st_mode & 0777), mode);
#endif
}

int main(int argc, char *argv[])
{
    // A save child is recognized by VTX_CRASH_CHILD_PATH. It handles this before any
    // QCoreApplication is made.
    if (qEnvironmentVariableIsSet(childPath)) {
        // The save's child ends at once, as a crash point ends it: what runs at a normal exit
        // (LeakSanitizer's check among it) is no part of what it tests.
        const int code = runChildSave();
        // _Exit does not flush stdio, so the "points" and "failed" lines are flushed by hand for
        // the parent to read.
        std::fflush(stdout);
        std::_Exit(code);
    }
    QCoreApplication app(argc, argv);
    TestCrashPoints test;
    // The argv passed on here lets a copy started under unshare run only the "function:tag" it was
    // given.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashpoints.moc"
