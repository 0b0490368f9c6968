#include "lists/listdocument.h"
#include "lists/listfile.h"
#include "lists/oldcopies.h"
#include "testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <QSignalSpy>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/xattr.h>
#endif

// AddressSanitizer reserves terabytes of address space, which leaves no room for a limit on it.
#if defined(__SANITIZE_ADDRESS__)
#define VTX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VTX_ADDRESS_SANITIZER 1
#endif
#endif

using namespace Qt::StringLiterals;

namespace {
const QString noMapping
    = u"No mapping for the Unicode character exists in the target multi-byte code page"_s;

QStringList entries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A text document with a list on it, holding the given text.
struct List
{
    explicit List(const QString &text = u"keep\r\nme"_s)
    {
        document.setPlainText(text);
        list.setWriteBOM(false);
    }
    QTextDocument document;
    ListDocument list {&document};
};

#ifdef Q_OS_LINUX
// The row of the current test once more, in a child process of this program that has the
// variable set, started through `wrapper` (a program and its arguments before ours) or directly.
struct ChildRun
{
    QString skipped; // the reason, where the child or the wrapper skipped
    bool passed = false;
    QString output;
};

ChildRun runRowInChild(const char *variable, const QStringList &wrapper = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), u"1"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = wrapper;
    arguments << QCoreApplication::applicationFilePath()
              << QString::fromLatin1(QTest::currentTestFunction()) + u':'
            + QString::fromUtf8(QTest::currentDataTag());
    child.start(arguments.takeFirst(), arguments);
    ChildRun run;
    if (!child.waitForFinished(300000)) {
        run.output = u"the child did not finish: "_s + child.errorString();
        return run;
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    if (!wrapper.isEmpty() && child.exitCode() != 0
        && run.output.contains(wrapper.first().section(u'/', -1) + u':'))
        run.skipped = u"cannot start the child: "_s + run.output.trimmed();
    else if (run.output.contains(u"SKIP   :"_s))
        run.skipped = run.output.section(u"SKIP   :"_s, 1).section(u'\n', 0, 0).trimmed();
    run.passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return run;
}
#endif

#ifdef Q_OS_UNIX
struct FileStatus
{
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    ino_t inode = 0;
    nlink_t links = 0;
};

FileStatus fileStatus(const QString &path)
{
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return {status.st_uid, status.st_gid, status.st_mode, status.st_ino, status.st_nlink};
}

bool changeOwner(const QString &path, uid_t owner, gid_t group)
{
    return ::chown(QFile::encodeName(path).constData(), owner, group) == 0;
}

bool changeMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The uid and gid of the user that owns nothing: the second user of these tests.
constexpr uid_t otherUser = 65534;
constexpr gid_t otherGroup = 65534;

// This process reaches files as another user until this goes out of scope; needs root.
struct ActingAs
{
    ActingAs(uid_t user, gid_t group) : acting(::setegid(group) == 0 && ::seteuid(user) == 0) { }
    ~ActingAs()
    {
        ::seteuid(0);
        ::setegid(0);
    }
    bool acting;
};
#endif

#ifdef Q_OS_LINUX
// An access list as the system keeps it in its attribute: the file's owner reads and writes, and
// so does the other user; the group and the rest read.
QByteArray accessList()
{
    struct Entry
    {
        quint16 tag, permissions;
        quint32 id;
    };
    const Entry acl[] = {{0x01, 6, 0xFFFFFFFF},
                         {0x02, 6, otherUser},
                         {0x04, 4, 0xFFFFFFFF},
                         {0x10, 6, 0xFFFFFFFF},
                         {0x20, 4, 0xFFFFFFFF}};
    QByteArray value("\x02\0\0\0", 4);
    value.append(reinterpret_cast<const char *>(acl), sizeof(acl));
    return value;
}
#endif

// Set in the copy of this program that runs a row in a child process.
constexpr char childVariable[] = "VTX_TEST_IN_CHILD";

#ifdef Q_OS_LINUX
// Set in the copy of this program that runs in a private mount namespace of its own.
constexpr char privateMountsVariable[] = "VTX_TEST_IN_PRIVATE_MOUNTS";

#endif

#ifdef Q_OS_LINUX
// The bytes that this process has read from files so far, or -1 where the system does not say.
qint64 bytesReadSoFar()
{
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray all = io.readAll();
    const qsizetype at = all.indexOf("rchar:");
    if (at < 0)
        return -1;
    return all.mid(at + 6, all.indexOf('\n', at) - at - 6).trimmed().toLongLong();
}
#endif
} // namespace

class TestListFailures : public QObject
{
    Q_OBJECT

private slots:
    // Each test in a home of its own, so that the copies a save keeps in the state folder are
    // its own.
    void init() { m_home.emplace(); }
    void cleanup() { m_home.reset(); }
    void saveOnSmallDisk_data();
    void saveOnSmallDisk();
    void binaryFilesRefused_data();
    void binaryFilesRefused();
    void loadRefusesWhatIsNoRegularFileAtOnce_data();
    void loadRefusesWhatIsNoRegularFileAtOnce();
    void saveRefusesWhatIsNoRegularFile_data();
    void saveRefusesWhatIsNoRegularFile();
    void readErrorKeepsText();
    void fileRewrittenWhileReadRefused();
    void fileDatedAheadIsReadOnce_data();
    void fileDatedAheadIsReadOnce();
    void capIsExact_data();
    void capIsExact();
    void lineLimitJudgedBeforeTheDocument_data();
    void lineLimitJudgedBeforeTheDocument();
    void memoryRunningOutRefusesFile_data();
    void memoryRunningOutRefusesFile();
    void saveThroughSymbolicLinkKeepsLink();
    void saveThroughDanglingLink_data();
    void saveThroughDanglingLink();
    void saveKeepsExtendedAttributes();
    void saveOverAnotherUsersFileKeepsOwner();
    void saveOverHardLinkedFileKeepsLinks();
    void saveKeepsAccessList();
    void saveInFolderWithDefaultAccessList();
    void saveKeepsInodeFlags();
    void lockedFileRefused_data();
    void lockedFileRefused();
    void saveAsAnotherUser_data();
    void saveAsAnotherUser();
    void saveLongestName_data();
    void saveLongestName();
    void inPlaceSaveKilledLeavesAWholeText_data();
    void inPlaceSaveKilledLeavesAWholeText();

private:
    std::optional<TestHome> m_home;
};

void TestListFailures::saveOnSmallDisk_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("oldLength");
    QTest::addColumn<int>("newLength");
    QTest::addColumn<bool>("stateOnDisk"); // the state folder on the small disk too
    QTest::addColumn<QString>("format"); // empty: saved
    // The new file is written beside the old one where both fit, else over the old one, with a
    // copy of the old bytes beside it or in the state folder while it is.
    QTest::newRow("disk fills up part-way")
        << QByteArray("size=64k") << false << 34 << 256 * 1024 << false
        << u"Stream write error. No space left on device"_s;
    QTest::newRow("no room for another file, written over the old one")
        << QByteArray("size=64k,nr_inodes=2") << false << 34 << 10 << false << QString();
    QTest::newRow("room for the new bytes only in place of the old")
        << QByteArray("size=64k") << false << 40 * 1024 << 40 * 1024 << false << QString();
    // Asked first, and written once told to go on.
    QTest::newRow("room for the new bytes only in place of the old, nowhere for a copy")
        << QByteArray("size=64k") << false << 40 * 1024 << 40 * 1024 << true
        << u"Cannot create file \"%1\". No copy of the old file can be kept: a crash during this "
           "save would lose it"_s;
    QTest::newRow("read-only disk") << QByteArray("size=64k") << true << 34 << 10 << false
                                    << u"Cannot create file \"%1\". Read-only file system"_s;
}

void TestListFailures::saveOnSmallDisk()
{
#ifdef Q_OS_LINUX
    if (!qEnvironmentVariableIsSet(privateMountsVariable)) {
        if (::geteuid() != 0)
            QSKIP("mounting a small tmpfs needs root; run the suite as root to test a full disk");
        const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
        if (unshare.isEmpty())
            QSKIP("unshare (util-linux) is needed for a private mount namespace");
        // The same test again, in a mount namespace of its own, so that the mount is seen by no
        // one else and goes away with the process whatever happens.
        const ChildRun run = runRowInChild(
            privateMountsVariable, {unshare, u"--mount"_s, u"--propagation"_s, u"private"_s});
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.passed, qPrintable(run.output));
        return;
    }

    QFETCH(QByteArray, options);
    QFETCH(bool, readOnly);
    QFETCH(int, oldLength);
    QFETCH(int, newLength);
    QFETCH(bool, stateOnDisk);
    QFETCH(QString, format);

    QTemporaryDir dir;
    SmallDisk disk(dir.path(), options);
    if (!disk.mounted)
        QSKIP(qPrintable(u"cannot mount a tmpfs: "_s + disk.error));
    const QString path = dir.filePath(u"events.txt"_s);
    if (stateOnDisk) {
        QVERIFY(QDir(dir.path()).mkdir(u"state"_s));
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(u"state"_s)));
    }
    const QByteArray old
        = QByteArray("trigger=power;mode=in;title=old;\r\n").leftJustified(oldLength, 'o');
    QVERIFY(writeBytes(path, old));
    if (readOnly)
        QVERIFY(disk.makeReadOnly());

    List l(QString(newLength, u'x'));
    const int revision = l.document.revision();
    const auto error = l.list.save(path);
    QCOMPARE(l.document.revision(), revision);
    QStringList left = entries(dir.path());
    left.removeOne(u"state"_s);
    QCOMPARE(left, QStringList {u"events.txt"_s});
    QCOMPARE(findOldCopies({path}), QList<OldCopy>());
    QCOMPARE(entries(stateFolder() + u"/old-copies"_s), QStringList());
    if (format.isEmpty()) {
        QCOMPARE(error, std::nullopt);
        QCOMPARE(readBytes(path), QByteArray(newLength, 'x'));
        return;
    }
    QCOMPARE(error, format.arg(nativePath(path)));
    QCOMPARE(readBytes(path), old);
    // Refused for want of a copy alone, the save goes on once told to.
    FileReport report;
    if (l.list.save(path, {}, false, &report) && report.noCopy) {
        QCOMPARE(l.list.save(path, {}, true), std::nullopt);
        QCOMPARE(readBytes(path), QByteArray(newLength, 'x'));
        return;
    }

    // The old file still loads: nothing of it was lost.
    QCOMPARE(l.list.load(path), std::nullopt);
    QCOMPARE(l.list.text(), QString::fromUtf8(old));
#else
    QSKIP("mounting a small disk needs Linux");
#endif
}

void TestListFailures::binaryFilesRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("this test program") << QCoreApplication::applicationFilePath() << QByteArray();
    // What a text editor writes as "Unicode": UTF-16 LE with its mark.
    QTest::newRow("UTF-16 text") << QString() << QByteArray("\xFF\xFE\x1F\x04@\x04\x38\x04", 8);
}

void TestListFailures::binaryFilesRefused()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    if (path.isEmpty()) {
        path = dir.filePath(u"in.txt"_s);
        QVERIFY(writeBytes(path, file));
    }
    const QByteArray before = readBytes(path);

    List l(u"keep\r\nme"_s);
    const int revision = l.document.revision();
    QCOMPARE(l.list.load(path), noMapping);
    QCOMPARE(l.list.text(), u"keep\r\nme"_s);
    QCOMPARE(l.document.revision(), revision);
    QCOMPARE(readBytes(path), before);
}

#ifdef Q_OS_UNIX
// A named pipe in the given state: with no one at either end, with a writer that has written
// nothing, or with its buffer full. The ends are held here, opened without waiting.
struct Pipe
{
    enum State { NoWriter, SilentWriter, Full };
    Pipe(const QString &path, State state)
    {
        const QByteArray name = QFile::encodeName(path);
        made = ::mkfifo(name.constData(), 0600) == 0;
        if (!made || state == NoWriter)
            return;
        reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        if (state == Full) {
            const QByteArray chunk(64 * 1024, 'x');
            while (::write(writer, chunk.constData(), size_t(chunk.size())) > 0) { }
        }
    }
    ~Pipe()
    {
        if (writer >= 0)
            ::close(writer);
        if (reader >= 0)
            ::close(reader);
    }
    bool made = false;
    int reader = -1;
    int writer = -1;
};

bool makeSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound
        = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}
#endif

void TestListFailures::loadRefusesWhatIsNoRegularFileAtOnce_data()
{
    QTest::addColumn<QString>("kind"); // pipe, socket or device
    QTest::addColumn<int>("pipeState");
    QTest::addColumn<QString>("reason");
#ifdef Q_OS_UNIX
    const QString pipe = u"It is a named pipe, not a regular file"_s;
    QTest::newRow("named pipe without a writer") << u"pipe"_s << int(Pipe::NoWriter) << pipe;
    QTest::newRow("named pipe with a silent writer")
        << u"pipe"_s << int(Pipe::SilentWriter) << pipe;
    QTest::newRow("named pipe full of data") << u"pipe"_s << int(Pipe::Full) << pipe;
    QTest::newRow("socket") << u"socket"_s << 0 << u"It is a socket, not a regular file"_s;
    QTest::newRow("endless device") << u"device"_s << 0 << u"It is a device, not a regular file"_s;
#endif
#ifdef Q_OS_LINUX
    const QString pseudo = u"It is a file the system makes up as it is read, not a regular file"_s;
    QTest::newRow("a process's status in /proc") << u"/proc/self/status"_s << 0 << pseudo;
    QTest::newRow("a kernel setting in /sys") << u"/sys/kernel/mm/transparent_hugepage/enabled"_s
                                             << 0 << pseudo;
#endif
}

void TestListFailures::loadRefusesWhatIsNoRegularFileAtOnce()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    QFETCH(int, pipeState);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(u"list.txt"_s);
    std::optional<Pipe> pipe;
    if (kind == u"pipe")
        QVERIFY(pipe.emplace(path, Pipe::State(pipeState)).made);
    else if (kind == u"socket")
        QVERIFY(makeSocket(path));
    else if (kind.startsWith(u'/'))
        path = kind;
    else
        path = u"/dev/zero"_s;
    if (!QFileInfo::exists(path))
        QSKIP("the system has no such file");

    List l;
    const int revision = l.document.revision();
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(l.list.load(path), u"Cannot open file \"%1\". %2"_s.arg(path, reason));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(u"took %1 ms"_s.arg(timer.elapsed())));
    QCOMPARE(l.document.revision(), revision);
    QCOMPARE(l.list.text(), u"keep\r\nme"_s);
#else
    QSKIP("needs named pipes and sockets");
#endif
}

void TestListFailures::saveRefusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind"); // pipe, device or loop
    QTest::addColumn<QString>("reason");
#ifdef Q_OS_UNIX
    QTest::newRow("named pipe") << u"pipe"_s << u"It is a named pipe, not a regular file"_s;
    QTest::newRow("device") << u"device"_s << u"It is a device, not a regular file"_s;
    QTest::newRow("loop of symbolic links") << u"loop"_s << u"Too many levels of symbolic links"_s;
#endif
}

void TestListFailures::saveRefusesWhatIsNoRegularFile()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(u"events.txt"_s);
    std::optional<Pipe> pipe;
    if (kind == u"pipe") {
        QVERIFY(pipe.emplace(path, Pipe::NoWriter).made);
    } else if (kind == u"device") {
        path = u"/dev/null"_s;
    } else {
        QVERIFY(QFile::link(u"other.txt"_s, path));
        QVERIFY(QFile::link(u"events.txt"_s, dir.filePath(u"other.txt"_s)));
    }
    const QStringList before = entries(dir.path());
    const FileStatus status = fileStatus(path);

    List l;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(l.list.save(path), u"Cannot create file \"%1\". %2"_s.arg(path, reason));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(u"took %1 ms"_s.arg(timer.elapsed())));
    QCOMPARE(entries(dir.path()), before);
    QCOMPARE(fileStatus(path).mode, status.mode);
    QCOMPARE(fileStatus(path).inode, status.inode);
#else
    QSKIP("needs named pipes and symbolic links");
#endif
}

void TestListFailures::readErrorKeepsText()
{
#ifdef Q_OS_LINUX
    // Opens, then fails the first read with EIO, as a failing or pulled-out disk would.
    const QString path = u"/proc/self/mem"_s;
    QTextDocument document;
    document.setPlainText(u"keep"_s);
    ListDocument list(&document);
    QCOMPARE(list.load(path), u"Cannot open file \"%1\". Input/output error"_s.arg(path));
    QCOMPARE(list.text(), u"keep"_s);
#else
    QSKIP("needs a file whose reading fails after it opened");
#endif
}

void TestListFailures::fileRewrittenWhileReadRefused()
{
#ifdef Q_OS_UNIX
    // Another program writes one version over the other, in place, again and again, each in one
    // write, so that the file is only ever a mix while a write is under way. A load gives one
    // whole version or refuses, never lines of both. On a tmpfs where there is one: a disk's
    // writer may be held in the middle of a write for as long as the system likes, while it
    // throttles those that make pages dirty, and a file at rest half written looks unchanged.
    QTemporaryDir dir(QDir(u"/dev/shm"_s).exists()
                          ? u"/dev/shm/tst_listfailures-XXXXXX"_s
                          : QDir::tempPath() + u"/tst_listfailures-XXXXXX"_s);
    const QString path = dir.filePath(u"events.txt"_s);
    const QByteArray first = QByteArray("title=first;\r\n").repeated(40000);
    const QByteArray second = QByteArray("title=other;\r\n").repeated(40000);
    QVERIFY(writeBytes(path, first));

    struct Writer
    {
        std::atomic<bool> stop = false;
        std::atomic<int> rewrites = 0;
        std::thread thread;
        ~Writer()
        {
            stop = true;
            if (thread.joinable())
                thread.join();
        }
    } writer;
    writer.thread = std::thread([&] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        for (int n = 0; fd >= 0 && !writer.stop; ++n) {
            const QByteArray &version = n % 2 ? first : second;
            if (::pwrite(fd, version.constData(), size_t(version.size()), 0) != version.size())
                break;
            ++writer.rewrites;
        }
        if (fd >= 0)
            ::close(fd);
    });
    while (writer.rewrites == 0)
        std::this_thread::yield();

    const QString changed = u"Cannot load file \"%1\". It changed while it was being read; "
                            "load it again once nothing writes to it"_s.arg(path);
    int refused = 0;
    for (int i = 0; i < 6; ++i) {
        List l;
        const std::optional<QString> error = l.list.load(path);
        if (error) {
            QCOMPARE(*error, changed);
            QCOMPARE(l.list.text(), u"keep\r\nme"_s);
            ++refused;
        } else {
            const QByteArray loaded = l.list.text().toLatin1();
            QVERIFY(loaded == first || loaded == second);
        }
    }
    QVERIFY(refused > 0);
#else
    QSKIP("needs a second writer in place");
#endif
}

void TestListFailures::fileDatedAheadIsReadOnce_data()
{
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<int>("reads");
    const QDateTime now = QDateTime::currentDateTime();
    // Written a moment ago, a file is read a second time to see that it has settled.
    QTest::newRow("written a second ago: read twice") << now.addSecs(-1) << 2;
    QTest::newRow("written an hour ago") << now.addSecs(-3600) << 1;
    // A time ahead of the clock says nothing of when the file was written.
    QTest::newRow("a minute ahead") << now.addSecs(60) << 1;
    QTest::newRow("an hour ahead") << now.addSecs(3600) << 1;
    QTest::newRow("ten years ahead") << now.addYears(10) << 1;
}

void TestListFailures::fileDatedAheadIsReadOnce()
{
#ifdef Q_OS_LINUX
    QFETCH(QDateTime, modified);
    QFETCH(int, reads);
    if (bytesReadSoFar() < 0)
        QSKIP("needs the count of bytes that the process has read");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    const QByteArray bytes = QByteArray("trigger=power;mode=in;title=x;\r\n").repeated(16384);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    List l;
    const qint64 before = bytesReadSoFar();
    QCOMPARE(l.list.load(path), std::nullopt);
    const qint64 read = bytesReadSoFar() - before;
    QCOMPARE(l.list.text().size(), bytes.size());
    // Reading the count itself adds a few hundred bytes, far below half the file.
    QCOMPARE((read + bytes.size() / 2) / bytes.size(), qint64(reads));
#else
    QSKIP("needs the count of bytes that the process has read");
#endif
}

void TestListFailures::capIsExact_data()
{
    QTest::addColumn<bool>("mark");
    QTest::addColumn<qint64>("over");
    QTest::addColumn<bool>("loads");
    // Sparse files of NUL bytes: one line, nothing on the disk, read in a blink.
    QTest::newRow("no mark, 256 MiB exactly") << false << qint64(0) << true;
    QTest::newRow("no mark, 256 MiB and one byte") << false << qint64(1) << false;
    QTest::newRow("no mark, 256 MiB and three bytes") << false << qint64(3) << false;
    QTest::newRow("mark and 256 MiB exactly") << true << qint64(0) << true;
    QTest::newRow("mark and 256 MiB and one byte") << true << qint64(1) << false;
    QTest::newRow("mark and 256 MiB and three bytes") << true << qint64(3) << false;
}

void TestListFailures::capIsExact()
{
    QFETCH(bool, mark);
    QFETCH(qint64, over);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"huge.txt"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (mark)
            QCOMPARE(file.write(utf8Bom.data(), utf8Bom.size()), utf8Bom.size());
        // Lines as many as a list takes, as long as their bytes allow.
        const QByteArray line = QByteArray(maxListFileBytes / maxListFileLines - 1, 'x') + '\n';
        const QByteArray mebibyte = line.repeated(1024 * 1024 / line.size());
        for (qsizetype written = 0; written < maxListFileBytes; written += mebibyte.size())
            QCOMPARE(file.write(mebibyte), mebibyte.size());
        QCOMPARE(file.write(QByteArray(over, 'x')), over);
    }
    List l;
    const int revision = l.document.revision();
    if (!loads) {
        QCOMPARE(l.list.load(path), u"Text exceeds memo capacity"_s);
        QCOMPARE(l.document.revision(), revision);
        return;
    }
    QCOMPARE(l.list.load(path), std::nullopt);
    QCOMPARE(l.document.characterCount() - 1, maxListFileBytes);
}

void TestListFailures::lineLimitJudgedBeforeTheDocument_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("loads");
    const QByteArray most = QByteArray(maxListFileLines, '\n');
    QTest::newRow("2 Mi lines, as many as a list takes") << most << true;
    QTest::newRow("2 Mi lines and one") << most + '\n' << false;
    QTest::newRow("2 Mi lines and one without a break") << most + 'x' << false;
    QTest::newRow("2 Mi lines and one of CR breaks")
        << QByteArray(maxListFileLines + 1, '\r') << false;
}

void TestListFailures::lineLimitJudgedBeforeTheDocument()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"lines.txt"_s);
    QVERIFY(writeBytes(path, file));
    List l;
    QSignalSpy changes(&l.document, &QTextDocument::contentsChange);
    if (!loads) {
        QCOMPARE(l.list.load(path), u"Text exceeds memo capacity"_s);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(l.list.text(), u"keep\r\nme"_s);
        return;
    }
    QCOMPARE(l.list.load(path), std::nullopt);
    QCOMPARE(l.list.count(), maxListFileLines);
}

void TestListFailures::memoryRunningOutRefusesFile_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qint64>("bytes");
    // The process may take 96 MiB more than it has when the load begins.
    QTest::newRow("no memory to read the file") << QByteArray() << qint64(200) * 1024 * 1024;
    QTest::newRow("no memory for the document")
        << QByteArray("title=Дом;act-say=Привет;\r\n") << qint64(40) * 1024 * 1024;
}

void TestListFailures::memoryRunningOutRefusesFile()
{
#if defined(Q_OS_LINUX) && !defined(VTX_ADDRESS_SANITIZER)
    if (!qEnvironmentVariableIsSet(childVariable)) {
        // A limit on the address space is for good: it is set in a child process.
        const ChildRun run = runRowInChild(childVariable);
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.passed, qPrintable(run.output));
        return;
    }
    QFETCH(QByteArray, line);
    QFETCH(qint64, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"large.txt"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (line.isEmpty())
            QVERIFY(file.resize(bytes));
        else
            QVERIFY(file.write(line.repeated(bytes / line.size())) > 0);
    }
    const QString small = dir.filePath(u"small.txt"_s);
    QVERIFY(writeBytes(small, "title=small;\r\n"));

    QFile status(u"/proc/self/status"_s);
    QVERIFY(status.open(QIODevice::ReadOnly));
    const QByteArray all = status.readAll();
    const qsizetype at = all.indexOf("VmSize:");
    QVERIFY(at >= 0);
    const qint64 size
        = all.mid(at + 7, all.indexOf('\n', at) - at - 7).trimmed().split(' ').value(0).toLongLong()
        * 1024;
    QVERIFY(size > 0);
    rlimit limit = {};
    limit.rlim_cur = limit.rlim_max = rlim_t(size + 96 * 1024 * 1024);
    QCOMPARE(::setrlimit(RLIMIT_AS, &limit), 0);

    List l;
    const int revision = l.document.revision();
    QCOMPARE(l.list.load(path), u"Text exceeds memo capacity"_s);
    QCOMPARE(l.document.revision(), revision);
    QCOMPARE(l.list.text(), u"keep\r\nme"_s);
    // The program goes on as before.
    QCOMPARE(l.list.load(small), std::nullopt);
    QCOMPARE(l.list.text(), u"title=small;\r\n"_s);
#else
    QSKIP("needs a limit on the address space, which AddressSanitizer leaves no room for");
#endif
}

void TestListFailures::saveThroughSymbolicLinkKeepsLink()
{
#ifdef Q_OS_UNIX
    // A save replaces the file by renaming a new one over it; a link must not be replaced too.
    QTemporaryDir dir;
    const QString target = dir.filePath(u"events.txt"_s);
    const QString link = dir.filePath(u"link.txt"_s);
    QVERIFY(writeBytes(target, "old"));
    QVERIFY(QFile::link(u"events.txt"_s, link));

    QTextDocument document;
    document.setPlainText(u"new"_s);
    ListDocument list(&document);
    list.setWriteBOM(false);
    QCOMPARE(list.save(link), std::nullopt);
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(readBytes(target), QByteArray("new"));
    QCOMPARE(entries(dir.path()), (QStringList {u"events.txt"_s, u"link.txt"_s}));
#else
    QSKIP("needs symbolic links");
#endif
}

void TestListFailures::saveThroughDanglingLink_data()
{
    QTest::addColumn<QStringList>("links"); // each links to the next; the last to a missing file
    QTest::addColumn<QString>("missingFolder"); // empty: the file is made where the links lead
    QTest::newRow("link to a missing file")
        << QStringList {u"events.txt"_s, u"lists/new.txt"_s} << QString();
    QTest::newRow("link into a missing folder")
        << QStringList {u"events.txt"_s, u"gone/new.txt"_s} << u"gone"_s;
    QTest::newRow("link to a link into a missing folder")
        << QStringList {u"events.txt"_s, u"lists/link.txt"_s, u"gone/deeper/new.txt"_s}
        << u"gone/deeper"_s;
}

void TestListFailures::saveThroughDanglingLink()
{
#ifdef Q_OS_UNIX
    QFETCH(QStringList, links);
    QFETCH(QString, missingFolder);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"lists"_s));
    // Relative links, as the system reads them: from the folder of the link.
    for (qsizetype i = 0; i + 1 < links.size(); ++i) {
        const QString from = dir.filePath(links[i]);
        const QString to
            = QDir(QFileInfo(from).absolutePath()).relativeFilePath(dir.filePath(links[i + 1]));
        QVERIFY(QFile::link(to, from));
    }
    const QString path = dir.filePath(links.first());

    List l(u"new"_s);
    const std::optional<QString> error = l.list.save(path);
    if (missingFolder.isEmpty()) {
        QCOMPARE(error, std::nullopt);
        QCOMPARE(readBytes(dir.filePath(links.last())), QByteArray("new"));
        QVERIFY(QFileInfo(path).isSymLink());
        return;
    }
    QCOMPARE(
        error,
        u"Cannot create file \"%1\". It links into the folder \"%2\", which does not exist"_s.arg(
            path, dir.filePath(missingFolder)));
    QVERIFY(QFileInfo(path).isSymLink());
    QVERIFY(!QFileInfo::exists(dir.filePath(missingFolder)));
#else
    QSKIP("needs symbolic links");
#endif
}

void TestListFailures::saveKeepsExtendedAttributes()
{
#ifdef Q_OS_LINUX
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "old"));
    const QByteArray name = QFile::encodeName(path);
    const std::pair<const char *, QByteArray> attributes[]
        = {{"user.vtx.origin", "the head unit's copy"}, {"user.vtx.empty", ""}};
    for (const auto &[attribute, value] : attributes) {
        if (::setxattr(name.constData(), attribute, value.constData(), size_t(value.size()), 0)
            != 0)
            QSKIP(qPrintable(u"no user attributes here: "_s
                             + QString::fromLocal8Bit(std::strerror(errno))));
    }
    const ino_t inode = fileStatus(path).inode;

    List l(u"new"_s);
    QCOMPARE(l.list.save(path), std::nullopt);
    QCOMPARE(readBytes(path), QByteArray("new"));
    // A new file renamed over the old one, which took the attributes along.
    QVERIFY(fileStatus(path).inode != inode);
    for (const auto &[attribute, value] : attributes) {
        QByteArray kept(256, '\0');
        const ssize_t size
            = ::getxattr(name.constData(), attribute, kept.data(), size_t(kept.size()));
        QCOMPARE(size, ssize_t(value.size()));
        QCOMPARE(kept.left(size), value);
    }
    QCOMPARE(entries(dir.path()), QStringList {u"events.txt"_s});
#else
    QSKIP("needs Linux extended attributes");
#endif
}

void TestListFailures::saveOverAnotherUsersFileKeepsOwner()
{
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"apps.txt"_s);
    QVERIFY(writeBytes(path, "old"));
    QVERIFY(changeOwner(path, otherUser, otherGroup));
    QVERIFY(changeMode(path, 0640));

    List l(u"new\r\n"_s);
    QCOMPARE(l.list.save(path), std::nullopt);
    const FileStatus status = fileStatus(path);
    QCOMPARE(status.owner, otherUser);
    QCOMPARE(status.group, otherGroup);
    QCOMPARE(status.mode & 07777, mode_t(0640));
    QCOMPARE(entries(dir.path()), QStringList {u"apps.txt"_s});
    QVERIFY(changeMode(dir.path(), 0755));
    ActingAs other(otherUser, otherGroup);
    QVERIFY(other.acting);
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
#else
    QSKIP("needs file owners");
#endif
}

void TestListFailures::saveOverHardLinkedFileKeepsLinks()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    const QString other = dir.filePath(u"copy on the device.txt"_s);
    QVERIFY(writeBytes(path, "old contents, longer than the new"));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    const ino_t inode = fileStatus(path).inode;

    List l(u"new"_s);
    QCOMPARE(l.list.save(path), std::nullopt);
    QCOMPARE(readBytes(path), QByteArray("new"));
    QCOMPARE(readBytes(other), QByteArray("new"));
    QCOMPARE(fileStatus(path).inode, inode);
    QCOMPARE(fileStatus(path).links, nlink_t(2));
    QCOMPARE(entries(dir.path()), (QStringList {u"copy on the device.txt"_s, u"events.txt"_s}));
#else
    QSKIP("needs hard links");
#endif
}

void TestListFailures::saveKeepsAccessList()
{
#ifdef Q_OS_LINUX
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "old"));
    const QByteArray value = accessList();
    const QByteArray name = QFile::encodeName(path);
    if (::setxattr(name.constData(), "system.posix_acl_access", value.constData(),
                   size_t(value.size()), 0)
        != 0)
        QSKIP(
            qPrintable(u"no access lists here: "_s + QString::fromLocal8Bit(std::strerror(errno))));

    List l(u"new"_s);
    QCOMPARE(l.list.save(path), std::nullopt);
    QCOMPARE(readBytes(path), QByteArray("new"));
    QByteArray kept(256, '\0');
    const ssize_t size
        = ::getxattr(name.constData(), "system.posix_acl_access", kept.data(), size_t(kept.size()));
    QCOMPARE(kept.left(qMax<ssize_t>(size, 0)), value);
#else
    QSKIP("needs Linux access lists");
#endif
}

void TestListFailures::saveInFolderWithDefaultAccessList()
{
#ifdef Q_OS_LINUX
    // A new file in the folder would be handed down the folder's list, which lets the other user
    // read it; the file itself has none, and comes out of the save with none.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "old"));
    QVERIFY(changeMode(path, 0640));
    const QByteArray value = accessList();
    if (::setxattr(QFile::encodeName(dir.path()).constData(), "system.posix_acl_default",
                   value.constData(), size_t(value.size()), 0)
        != 0)
        QSKIP(
            qPrintable(u"no access lists here: "_s + QString::fromLocal8Bit(std::strerror(errno))));

    List l(u"new"_s);
    QCOMPARE(l.list.save(path), std::nullopt);
    QCOMPARE(readBytes(path), QByteArray("new"));
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::getxattr(name.constData(), "system.posix_acl_access", nullptr, 0), ssize_t(-1));
    QCOMPARE(errno, ENODATA);
    QCOMPARE(fileStatus(path).mode & 07777, mode_t(0640));
    QCOMPARE(entries(dir.path()), QStringList {u"events.txt"_s});
#else
    QSKIP("needs Linux access lists");
#endif
}

void TestListFailures::saveKeepsInodeFlags()
{
#ifdef Q_OS_LINUX
    // No access time and no dump, as chattr +A +d sets them.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "old"));
    const auto flagsOf = [](const QString &file) {
        int flags = -1;
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
            flags = -1;
        if (fd >= 0)
            ::close(fd);
        return flags;
    };
    int flags = flagsOf(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    flags |= FS_NOATIME_FL | FS_NODUMP_FL;
    const bool set = flags >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    if (!set)
        QSKIP("no inode flags here");

    List l(u"new"_s);
    QCOMPARE(l.list.save(path), std::nullopt);
    QCOMPARE(readBytes(path), QByteArray("new"));
    QCOMPARE(flagsOf(path) & (FS_NOATIME_FL | FS_NODUMP_FL), FS_NOATIME_FL | FS_NODUMP_FL);
#else
    QSKIP("needs Linux inode flags");
#endif
}

void TestListFailures::lockedFileRefused_data()
{
    QTest::addColumn<bool>("record"); // fcntl's record lock, else flock's
    QTest::newRow("flock") << false;
    QTest::newRow("fcntl") << true;
}

void TestListFailures::lockedFileRefused()
{
#ifdef Q_OS_UNIX
    // Another program holds the file locked, and would write to it next.
    QFETCH(bool, record);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "old"));
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
        struct flock range = {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        const bool locked = record ? ::fcntl(fd, F_SETLK, &range) == 0 : ::flock(fd, LOCK_EX) == 0;
        if (!locked || ::write(ready[1], "l", 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    QVERIFY(holder > 0);
    const auto ended = qScopeGuard([&] {
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
    });
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));

    List l(u"new"_s);
    const std::optional<QString> error = l.list.save(path);
    QVERIFY(error);
    const QString reason = record ? u"Another program (process %1) holds a lock on it"_s.arg(holder)
                                  : u"Another program holds a lock on it"_s;
    QCOMPARE(*error, u"Cannot create file \"%1\". %2"_s.arg(nativePath(path), reason));
    QCOMPARE(readBytes(path), QByteArray("old"));
#else
    QSKIP("needs Unix file locks");
#endif
}

void TestListFailures::saveAsAnotherUser_data()
{
    QTest::addColumn<bool>("folderTheUsers");
    QTest::addColumn<mode_t>("folderMode");
    QTest::addColumn<bool>("fileTheUsers");
    QTest::addColumn<mode_t>("fileMode");
    QTest::addColumn<QString>("reason"); // empty: saved
    // Where no new file can be made beside it, or the user could not give one the file's owner.
    QTest::newRow("own writable file in an own read-only folder")
        << true << mode_t(0555) << true << mode_t(0644) << QString();
    QTest::newRow("another user's writable file in a sticky folder")
        << false << mode_t(01777) << false << mode_t(0666) << QString();
    QTest::newRow("another user's writable file in a shared folder")
        << false << mode_t(0777) << false << mode_t(0666) << QString();
    // Its old bytes could be neither kept nor told from the new ones.
    QTest::newRow("another user's file that may be written but not read")
        << false << mode_t(0777) << false << mode_t(0662) << u"Permission denied"_s;
}

void TestListFailures::saveAsAnotherUser()
{
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        QSKIP("acting as a second user needs root");
    QFETCH(bool, folderTheUsers);
    QFETCH(mode_t, folderMode);
    QFETCH(bool, fileTheUsers);
    QFETCH(mode_t, fileMode);
    QFETCH(QString, reason);
    QTemporaryDir top;
    QVERIFY(changeMode(top.path(), 0755));
    // The second user's own state folder, where a copy goes that the folder cannot take.
    const QString state = top.filePath(u"state"_s);
    QVERIFY(QDir(top.path()).mkdir(u"state"_s) && changeOwner(state, otherUser, otherGroup));
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    const QString folder = top.filePath(u"lists"_s);
    QVERIFY(QDir(top.path()).mkdir(u"lists"_s));
    const QString path = folder + u"/events.txt"_s;
    const QByteArray old = "old contents, longer than the new\r\n";
    QVERIFY(writeBytes(path, old));
    if (fileTheUsers)
        QVERIFY(changeOwner(path, otherUser, otherGroup));
    QVERIFY(changeMode(path, fileMode));
    if (folderTheUsers)
        QVERIFY(changeOwner(folder, otherUser, otherGroup));
    QVERIFY(changeMode(folder, folderMode));
    const FileStatus before = fileStatus(path);

    List l(u"new\r\n"_s);
    std::optional<QString> error;
    {
        ActingAs other(otherUser, otherGroup);
        QVERIFY(other.acting);
        error = l.list.save(path);
    }
    if (reason.isEmpty()) {
        QCOMPARE(error, std::nullopt);
        QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    } else {
        QCOMPARE(error, u"Cannot create file \"%1\". %2"_s.arg(path, reason));
        QCOMPARE(readBytes(path), old);
    }
    const FileStatus after = fileStatus(path);
    QCOMPARE(after.owner, before.owner);
    QCOMPARE(after.group, before.group);
    QCOMPARE(after.mode, before.mode);
    QCOMPARE(entries(folder), QStringList {u"events.txt"_s});
#else
    QSKIP("needs file owners");
#endif
}

void TestListFailures::saveLongestName_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("over a file whose name takes 255 bytes") << true;
    QTest::newRow("a new file whose name takes 255 bytes") << false;
}

void TestListFailures::saveLongestName()
{
    QFETCH(bool, existing);
    QTemporaryDir dir;
    // No room for the suffix of a temporary file beside it. Windows counts a name in UTF-16
    // units, the file systems under Wine in bytes: 255 Latin letters are the most for both.
#ifdef Q_OS_WIN
    const QString name = QString(255, u'x');
#else
    const QString name = QString(127, u'ж') + u'x';
#endif
    QCOMPARE(QFile::encodeName(name).size(), 255);
    const QString path = dir.filePath(name);
    if (existing)
        QVERIFY(writeBytes(path, "old contents, longer than the new\r\n"));

    List l(u"new\r\n"_s);
    QCOMPARE(l.list.save(path), std::nullopt);
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    QCOMPARE(entries(dir.path()), QStringList {name});
}

void TestListFailures::inPlaceSaveKilledLeavesAWholeText_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<bool>("hardLinked");
    // Both are written over in place: a second name would keep the old contents of a new file
    // renamed over the first, and a read-only folder takes no new file. The copy of the old
    // bytes goes beside the hard-linked file, and to the state folder from a read-only one.
    QTest::newRow("hard-linked file") << false << true;
    QTest::newRow("file in a read-only folder") << true << false;
    // A new file renamed over the old one, which a kill may leave beside it.
    QTest::newRow("file replaced by a new one") << false << false;
}

void TestListFailures::inPlaceSaveKilledLeavesAWholeText()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, readOnlyFolder);
    QFETCH(bool, hardLinked);
    // A process killed part-way leaves the file as the system holds it, on any file system. A
    // tmpfs, where there is one, spares a disk hundreds of saves of 16 MB.
    QTemporaryDir top(QDir(u"/dev/shm"_s).exists()
                          ? u"/dev/shm/tst_listfailures-XXXXXX"_s
                          : QDir::tempPath() + u"/tst_listfailures-XXXXXX"_s);
    QVERIFY(changeMode(top.path(), 0755));
    const QString folder = top.filePath(u"lists"_s);
    const QString state = top.filePath(u"state"_s);
    QVERIFY(QDir(top.path()).mkdir(u"lists"_s) && QDir(top.path()).mkdir(u"state"_s));
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    const QString path = folder + u"/events.txt"_s;

#ifdef VTX_ADDRESS_SANITIZER
    // A save takes some ten times as long under AddressSanitizer, which is there for faults of
    // another kind: fewer saves, of a smaller list.
    constexpr int kills = 20;
    constexpr qsizetype mebibytes = 4;
#else
    constexpr int kills = 75;
    constexpr qsizetype mebibytes = 16;
#endif
    // The old file a megabyte longer than the new text, so that a new text cut short, or the
    // old text's end after the new one, would each show.
    QByteArray old;
    for (int i = 0; old.size() < (mebibytes + 1) * 1024 * 1024; ++i)
        old += "trigger=speed;mode=up;speed=" + QByteArray::number(i % 200)
            + ";act-say=Старое правило;title=Old rule " + QByteArray::number(i) + ";\r\n";
    QString text;
    for (int i = 0; text.size() < mebibytes * 1024 * 1024; ++i)
        text += u"trigger=timer;mode=move;timer=%1;act-say=Новое правило;title=New rule %2;\r\n"_s
                    .arg(i % 600)
                    .arg(i);
    List l(text);
    const QByteArray saved = text.toUtf8();
    QVERIFY(writeBytes(path, old));

    const bool root = ::geteuid() == 0;
    QStringList names {u"events.txt"_s};
    if (readOnlyFolder) {
        // Root may make files in any folder: the saves are made as the second user.
        if (root)
            QVERIFY(changeOwner(path, otherUser, otherGroup)
                    && changeOwner(folder, otherUser, otherGroup)
                    && changeOwner(state, otherUser, otherGroup));
        QVERIFY(changeMode(folder, 0555));
    } else if (hardLinked) {
        const QString other = folder + u"/copy on the device.txt"_s;
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()),
                 0);
        names.prepend(u"copy on the device.txt"_s);
    }
    const auto writable = qScopeGuard([&] { changeMode(folder, 0755); });

    // The save in a child process of this one, which has the document already. It writes when
    // its save began and ended to `report`, on the clock that all processes share.
    using Clock = std::chrono::steady_clock;
    const auto startSave = [&](int report = -1) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (readOnlyFolder && root && (::setegid(otherGroup) != 0 || ::seteuid(otherUser) != 0))
                ::_exit(3);
            Clock::time_point span[] = {Clock::now(), {}};
            const bool failed = l.list.save(path).has_value();
            span[1] = Clock::now();
            if (report >= 0 && ::write(report, span, sizeof(span)) != sizeof(span))
                ::_exit(4);
            ::_exit(failed ? 1 : 0);
        }
        return child;
    };
    // As the user who saved, whose copies' records they are.
    const auto copiesFound = [&] {
        std::optional<ActingAs> saver;
        if (readOnlyFolder && root)
            saver.emplace(otherUser, otherGroup);
        return findOldCopies({path});
    };
    const auto leftClean = [&] {
        QCOMPARE(readBytes(path), saved);
        QCOMPARE(copiesFound(), QList<OldCopy>());
        QCOMPARE(entries(folder), names);
        QCOMPARE(entries(state + u"/vtxevents/old-copies"_s), QStringList());
    };

    // Uninterrupted, the save leaves the new text and no copy. Three such saves give the span,
    // from the fork, over which the kills are spread: from the earliest start to the middle end,
    // as another program's work on a busy machine may hold one of them back.
    Clock::duration from = Clock::duration::max();
    QList<Clock::duration> ends;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(writeBytes(path, old));
        int report[2];
        QCOMPARE(::pipe(report), 0);
        const Clock::time_point forked = Clock::now();
        const pid_t child = startSave(report[1]);
        QVERIFY(child > 0);
        ::close(report[1]);
        Clock::time_point span[2];
        const bool told = ::read(report[0], span, sizeof(span)) == sizeof(span);
        ::close(report[0]);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(told);
        from = qMin(from, span[0] - forked);
        ends.append(span[1] - forked);
        leftClean();
    }
    std::sort(ends.begin(), ends.end());
    const Clock::duration to = ends[1];

    // Killed at moments spread evenly over the save and a little beyond its end.
    QRandomGenerator random(19);
    const qint64 first = std::chrono::nanoseconds(from).count();
    const qint64 last = std::chrono::nanoseconds(to + (to - from) / 20).count();
    int keptOld = 0, savedNew = 0, mixedWithCopy = 0, copiesLeft = 0, newFilesLeft = 0,
        endedFirst = 0;
    // On a busy machine the write's moment drifts from the span measured: where the kills must
    // reach it, more of them are made until one has, up to four times as many.
    const bool reachWrite = readOnlyFolder || hardLinked;
    int made = 0;
    for (int i = 0; i < kills || (reachWrite && mixedWithCopy == 0 && i < 4 * kills); ++i) {
        ++made;
        QVERIFY(writeBytes(path, old));
        const auto delay = std::chrono::nanoseconds(random.bounded(first, last));
        const pid_t child = startSave();
        QVERIFY(child > 0);
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        if (!WIFSIGNALED(status))
            ++endedFirst;

        const QByteArray now = readBytes(path);
        const QList<OldCopy> copies = copiesFound();
        QVERIFY(copies.size() <= 1);
        for (const OldCopy &copy : copies) {
            QCOMPARE(copy.file, path);
            // The new file is whole: it has a name only once it is on the disk.
            const QByteArray &expected = copy.newText ? saved : old;
            QVERIFY2(readBytes(copy.copy) == expected,
                     qPrintable(copy.copy + u" is not the text it was to keep"_s));
            newFilesLeft += int(copy.newText);
            // A copy of the old text over a file that holds either text whole is a false alarm.
            QVERIFY(copy.newText || (now != old && now != saved));
        }
        if (now == old) {
            ++keptOld;
        } else if (now == saved) {
            ++savedNew;
        } else {
            QVERIFY2(!copies.isEmpty(),
                     qPrintable(u"killed after %1 µs: the file is neither text, and no copy holds "
                                "the old one"_s.arg(delay.count() / 1000)));
            ++mixedWithCopy;
        }
        copiesLeft += int(copies.size());
        for (const OldCopy &copy : copies)
            QVERIFY(discardOldCopy(copy));
        // Nothing else is left over, in the list's folder or the state folder.
        QCOMPARE(entries(folder), names);
        const QStringList inState = entries(state + u"/vtxevents/old-copies"_s);
        QVERIFY2(inState.isEmpty(), qPrintable(inState.join(u", "_s)));
    }
    qInfo("%d kills from %lld to %lld ms after the fork: the old file %d times, the new one %d, "
          "part of each with the old text whole in the copy %d; a copy left %d times, %d of them "
          "the new file; the save ended first %d times",
          made, first / 1000000, last / 1000000, keptOld, savedNew, mixedWithCopy, copiesLeft,
          newFilesLeft, endedFirst);
    // The kills reached the write itself, not only what comes before and after it.
    if (reachWrite)
        QVERIFY(mixedWithCopy > 0);
    else
        QCOMPARE(mixedWithCopy, 0);

    // What a killed save left in its folders goes with the next save.
    QVERIFY(writeBytes(path, old));
    const pid_t child = startSave();
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    leftClean();
#else
    QSKIP("needs fork and kill");
#endif
}

QTEST_MAIN(TestListFailures)
#include "tst_listfailures.moc"
