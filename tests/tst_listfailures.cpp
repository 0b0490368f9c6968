#include "lists/listdocument.h"
#include "lists/listfile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#ifdef Q_OS_UNIX
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#endif

using namespace Qt::StringLiterals;

namespace {
const QString noMapping
    = u"No mapping for the Unicode character exists in the target multi-byte code page"_s;

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A list area as the window makes it: no wrapping, both scroll bars, a fixed-pitch font.
struct ListArea
{
    ListArea()
    {
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        edit.resize(800, 400);
        list.setWriteBOM(false);
    }
    QPlainTextEdit edit;
    ListDocument list {edit.document()};
};

#ifdef Q_OS_LINUX
// Set in the copy of this program that runs in a private mount namespace of its own.
constexpr char privateMountsVariable[] = "VTX_TEST_IN_PRIVATE_MOUNTS";

// A small tmpfs over a folder, gone when this goes out of scope.
struct SmallDisk
{
    SmallDisk(const QString &where, const QByteArray &options) : path(where)
    {
        if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData())
            == 0)
            mounted = true;
        else
            error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
    bool makeReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(path).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY, nullptr)
            == 0;
    }
    QString path;
    bool mounted = false;
    QString error;
};
#endif
} // namespace

class TestListFailures : public QObject
{
    Q_OBJECT

private slots:
    void saveOnSmallDisk_data();
    void saveOnSmallDisk();
    void largeTextsLoadTakeARuleAndSave_data();
    void largeTextsLoadTakeARuleAndSave();
    void binaryFilesRefused_data();
    void binaryFilesRefused();
    void endlessFileRefusedJustPastTheCap();
    void readErrorKeepsText();
    void saveThroughSymbolicLinkKeepsLink();
};

void TestListFailures::saveOnSmallDisk_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("newLength");
    QTest::addColumn<QString>("format");
    // The old file and the new one must fit side by side: the new one is written beside it.
    QTest::newRow("disk fills up part-way")
        << QByteArray("size=64k") << false << 256 * 1024 << u"Stream write error"_s;
    QTest::newRow("no room for the new file")
        << QByteArray("size=64k,nr_inodes=2") << false << 10
        << u"Cannot create file \"%1\". No space left on device"_s;
    QTest::newRow("read-only disk") << QByteArray("size=64k") << true << 10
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
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(privateMountsVariable), u"1"_s);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(unshare,
                    {u"--mount"_s, u"--propagation"_s, u"private"_s,
                     QCoreApplication::applicationFilePath(),
                     u"saveOnSmallDisk:"_s + QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        if (child.exitCode() != 0 && output.contains(u"unshare:"_s))
            QSKIP(qPrintable(u"no private mount namespace here: "_s + output.trimmed()));
        if (output.contains(u"SKIP   :"_s))
            QSKIP(qPrintable(output.section(u"SKIP   :"_s, 1).section(u'\n', 0, 0).trimmed()));
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            qWarning().noquote() << output;
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        return;
    }

    QFETCH(QByteArray, options);
    QFETCH(bool, readOnly);
    QFETCH(int, newLength);
    QFETCH(QString, format);

    QTemporaryDir dir;
    SmallDisk disk(dir.path(), options);
    if (!disk.mounted)
        QSKIP(qPrintable(u"cannot mount a tmpfs: "_s + disk.error));
    const QString path = dir.filePath(u"events.txt"_s);
    const QByteArray old = "trigger=power;mode=in;title=old;\r\n";
    QVERIFY(writeBytes(path, old));
    if (readOnly)
        QVERIFY(disk.makeReadOnly());

    QTextDocument document;
    ListDocument list(&document);
    list.setWriteBOM(false);
    const QString text = QString(newLength, u'x');
    document.setPlainText(text);
    const int revision = document.revision();

    QCOMPARE(list.save(path), format.arg(QDir::toNativeSeparators(path)));
    QCOMPARE(list.text(), text);
    QCOMPARE(document.revision(), revision);
    QCOMPARE(readBytes(path), old);
    QCOMPARE(entries(dir.path()), QStringList {u"events.txt"_s});

    // The old file still loads: nothing of it was lost.
    QCOMPARE(list.load(path), std::nullopt);
    QCOMPARE(list.text(), QString::fromUtf8(old));
#else
    QSKIP("mounting a small disk needs Linux");
#endif
}

void TestListFailures::largeTextsLoadTakeARuleAndSave_data()
{
    QTest::addColumn<QByteArray>("file");
    // Letters only, so that no line-breaking rule applies anywhere in it.
    QTest::newRow("5 MB line without a break point") << QByteArray(5 * 1024 * 1024, 'x');
    QTest::newRow("file of NUL bytes") << QByteArray(64 * 1024, '\0');
}

void TestListFailures::largeTextsLoadTakeARuleAndSave()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString in = dir.filePath(u"in.txt"_s);
    QVERIFY(writeBytes(in, file));

    ListArea area;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(area.list.load(in), std::nullopt);
    const qint64 loadMs = timer.restart();
    QCOMPARE(area.list.count(), 1);
    QCOMPARE(area.edit.document()->characterCount() - 1, file.size());

    // Layout happens when the area is shown and painted.
    area.edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area.edit));
    area.edit.repaint();
    const qint64 showMs = timer.restart();

    const QString rule = u"trigger=power;mode=in;title=Дом;"_s;
    area.edit.setTextCursor(area.list.append(rule));
    area.edit.ensureCursorVisible();
    area.edit.repaint();
    const qint64 appendMs = timer.restart();
    QCOMPARE(area.list.count(), 2);

    const QString out = dir.filePath(u"out.txt"_s);
    QCOMPARE(area.list.save(out), std::nullopt);
    const qint64 saveMs = timer.restart();
    QCOMPARE(readBytes(out), file + "\r\n" + rule.toUtf8());
    qInfo("%s: load %lld ms, show %lld ms, append and scroll to it %lld ms, save %lld ms",
          QTest::currentDataTag(), loadMs, showMs, appendMs, saveMs);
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

    ListArea area;
    area.edit.setPlainText(u"keep\r\nme"_s);
    const int revision = area.edit.document()->revision();
    QCOMPARE(area.list.load(path), noMapping);
    QCOMPARE(area.list.text(), u"keep\r\nme"_s);
    QCOMPARE(area.edit.document()->revision(), revision);
    QCOMPARE(readBytes(path), before);
}

void TestListFailures::endlessFileRefusedJustPastTheCap()
{
#ifdef Q_OS_UNIX
    // A pipe has no size to look at first, so the reading itself has to stop.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"endless"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const qint64 cap = maxListFileBytes + utf8Bom.size();
    const qint64 giveUp = cap + 64 * 1024 * 1024;
    std::atomic<qint64> written = 0;
    const auto previousHandler = std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        if (fd < 0)
            return;
        const QByteArray chunk(1024 * 1024, 'x');
        while (written < giveUp) {
            const ssize_t n = ::write(fd, chunk.constData(), size_t(chunk.size()));
            if (n <= 0)
                break;
            written += n;
        }
        ::close(fd);
    });

    QTextDocument document;
    document.setPlainText(u"keep"_s);
    ListDocument list(&document);
    const auto error = list.load(fifo);
    writer.join();
    std::signal(SIGPIPE, previousHandler);

    QCOMPARE(error, u"Text exceeds memo capacity"_s);
    QCOMPARE(list.text(), u"keep"_s);
    // What the reader took, plus at most the pipe's buffer and the chunk under way.
    QVERIFY2(written > cap && written < cap + 4 * 1024 * 1024,
             qPrintable(u"%1 bytes written for a cap of %2"_s.arg(written.load()).arg(cap)));
#else
    QSKIP("needs a named pipe");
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

QTEST_MAIN(TestListFailures)
#include "tst_listfailures.moc"
