#include "lists/fileplatform.h"
#include "lists/filestamp.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#endif

namespace {
qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStamp stampOfStatus(const struct stat &status)
{
#ifdef Q_OS_DARWIN
    const timespec modified = status.st_mtimespec, changed = status.st_ctimespec;
#else
    const timespec modified = status.st_mtim, changed = status.st_ctim;
#endif
    return {true,
            qint64(status.st_size),
            nanoseconds(modified),
            nanoseconds(changed),
            qint64(status.st_dev),
            qint64(status.st_ino)};
}

QString notRegularReason(const char *what = nullptr)
{
    if (!what)
        return QStringLiteral("It is not a regular file");
    return QStringLiteral("It is %1, not a regular file").arg(QLatin1StringView(what));
}

QString notRegularReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return qt_error_string(EISDIR);
    if (S_ISFIFO(mode))
        return notRegularReason("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return notRegularReason("a device");
    if (S_ISSOCK(mode))
        return notRegularReason("a socket");
    return notRegularReason();
}

// Owned by this user, and no one else may do anything with it.
bool ownAlone(const struct stat &status)
{
    return status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// Where no one but the user and root may replace what the path names.
bool parentGuards(const QString &path)
{
    const QString parent = QFileInfo(path).absolutePath();
    struct stat status;
    if (::stat(QFile::encodeName(parent).constData(), &status) != 0)
        return false;
    const bool trustedOwner = status.st_uid == ::geteuid() || status.st_uid == 0;
    // A group of the user's own, as a umask of 002 leaves it, lets no one else in.
    const mode_t foreign = status.st_gid == ::getegid() ? 002 : 022;
    const bool othersWrite = (status.st_mode & foreign) != 0 && (status.st_mode & S_ISVTX) == 0;
    return trustedOwner && !othersWrite;
}
} // namespace

FileStamp FileStamp::of(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return stampOfStatus(status);
}

FileStamp FileStamp::of(const QFileDevice &file)
{
    struct stat status;
    if (::fstat(file.handle(), &status) != 0)
        return of(file.fileName());
    return stampOfStatus(status);
}

namespace FilePlatform {

QString stateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/vtxevents");
}

// Qt's own ($XDG_CONFIG_HOME) holds.
QString settingsFolder()
{
    return {};
}

std::optional<FileState> stateOf(const QFileDevice &file)
{
    struct stat status;
    if (::fstat(file.handle(), &status) != 0)
        return std::nullopt;
    FileState state;
    state.regular = S_ISREG(status.st_mode);
    if (!state.regular)
        state.notRegular = notRegularReason(status.st_mode);
    state.stamp = stampOfStatus(status);
    return state;
}

bool stillAt(const QString &path, const FileStamp &stamp)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0
        && qint64(status.st_dev) == stamp.device && qint64(status.st_ino) == stamp.inode;
}

std::optional<QString> openRegularFile(const QString &path, QFile &file)
{
    const QByteArray name = QFile::encodeName(path);
    // Anything but a regular file is not opened at all: opening a pipe waits for a writer, and
    // opening a device may set it going.
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return qt_error_string(errno);
    if (!S_ISREG(status.st_mode))
        return notRegularReason(status.st_mode);
    // Without waiting, should the name have become a pipe meanwhile. Reads of a regular file
    // pay no heed to the flag; a pseudo-file that would wait for data refuses instead.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return qt_error_string(errno);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return std::nullopt;
}

TargetState inspectTarget(const QString &path)
{
    TargetState target;
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0) {
        // A loop of links, say, is refused rather than replaced by a file.
        if (errno != ENOENT)
            target.refusal = qt_error_string(errno);
        return target;
    }
    target.exists = true;
    if (!S_ISREG(status.st_mode)) {
        target.refusal = notRegularReason(status.st_mode);
        return target;
    }
    // Another name of the same file would keep the old contents, and an access list would be
    // lost with the old file.
    target.replaceable = status.st_nlink == 1;
#ifdef Q_OS_LINUX
    target.replaceable = target.replaceable
        && ::getxattr(name.constData(), "system.posix_acl_access", nullptr, 0) < 0;
#endif
    return target;
}

ChangeWatch::ChangeWatch(const QFileDevice &file)
{
#ifdef Q_OS_LINUX
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const QByteArray opened = "/proc/self/fd/" + QByteArray::number(file.handle());
    if (m_fd >= 0
        && ::inotify_add_watch(m_fd, opened.constData(),
                               IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF)
            < 0) {
        ::close(m_fd);
        m_fd = -1;
    }
#else
    Q_UNUSED(file);
#endif
}

ChangeWatch::~ChangeWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ChangeWatch::changed() const
{
#ifdef Q_OS_LINUX
    alignas(inotify_event) char events[4096];
    return m_fd >= 0 && ::read(m_fd, events, sizeof(events)) > 0;
#else
    return false;
#endif
}

namespace {
// Gives the new file the old one's owner, group and mode; false where the system does not let
// this process give them.
bool takeOwnerAndMode(int fd, const struct stat &old)
{
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid)
        && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Gives the new file the old one's extended attributes; false where one of them cannot be read
// or given.
bool takeAttributes(const QByteArray &name, int fd)
{
#ifdef Q_OS_LINUX
    ssize_t size = ::listxattr(name.constData(), nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;
    QByteArray names(size, '\0');
    size = ::listxattr(name.constData(), names.data(), size_t(names.size()));
    if (size < 0)
        return false;
    names.truncate(size);
    for (const QByteArray &attribute : names.split('\0')) {
        if (attribute.isEmpty())
            continue;
        const ssize_t length = ::getxattr(name.constData(), attribute.constData(), nullptr, 0);
        if (length < 0)
            return false;
        QByteArray value(length, '\0');
        if (::getxattr(name.constData(), attribute.constData(), value.data(), size_t(length))
                != length
            || ::fsetxattr(fd, attribute.constData(), value.constData(), size_t(length), 0) != 0)
            return false;
    }
#else
    Q_UNUSED(name);
    Q_UNUSED(fd);
#endif
    return true;
}

bool takeAccess(const QString &oldPath, QFileDevice &newFile)
{
#ifdef Q_OS_LINUX
    const QByteArray old = QFile::encodeName(oldPath);
    const int fd = newFile.handle();
    constexpr const char *acl = "system.posix_acl_access";
    const ssize_t size = ::getxattr(old.constData(), acl, nullptr, 0);
    if (size >= 0) {
        QByteArray value(size, '\0');
        if (::getxattr(old.constData(), acl, value.data(), size_t(size)) != size
            || ::fsetxattr(fd, acl, value.constData(), size_t(size), 0) != 0)
            return false;
    } else if (errno != ENODATA && errno != ENOTSUP) {
        return false;
    } else if (::fremovexattr(fd, acl) != 0 && errno != ENODATA && errno != ENOTSUP) {
        // A default access list of the folder, handed down to the new file.
        return false;
    }
    // An access list handed down narrows the group's bits to its mask; the old mode stands.
    struct stat status;
    if (::stat(old.constData(), &status) != 0 || ::fchmod(fd, status.st_mode & 07777) != 0)
        return false;

    const int oldFd = ::open(old.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (oldFd < 0)
        return false;
    int oldFlags = 0;
    const bool oldKnown = ::ioctl(oldFd, FS_IOC_GETFLAGS, &oldFlags) == 0;
    ::close(oldFd);
    int newFlags = 0;
    const bool newKnown = ::ioctl(fd, FS_IOC_GETFLAGS, &newFlags) == 0;
    constexpr int userFlags = FS_FL_USER_MODIFIABLE;
    const int wanted = oldKnown ? oldFlags & userFlags : 0;
    if ((newKnown ? newFlags & userFlags : 0) == wanted)
        return true;
    if (!newKnown)
        return false;
    int flags = (newFlags & ~userFlags) | wanted;
    if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    return (flags & userFlags) == wanted;
#else
    Q_UNUSED(oldPath);
    Q_UNUSED(newFile);
    return true;
#endif
}
} // namespace

bool takeWhatTheFileIs(const QString &oldPath, QFileDevice &newFile)
{
    const QByteArray old = QFile::encodeName(oldPath);
    struct stat status;
    return ::stat(old.constData(), &status) == 0 && takeOwnerAndMode(newFile.handle(), status)
        && takeAttributes(old, newFile.handle()) && takeAccess(oldPath, newFile);
}

bool isPrivateFolder(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && ownAlone(status) && parentGuards(path);
}

bool makePrivateFolder(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray name = QFile::encodeName(absolute);
    struct stat status;
    if (::lstat(name.constData(), &status) != 0) {
        if (errno != ENOENT)
            return false;
        const QString parent = QFileInfo(absolute).absolutePath();
        if (parent != absolute && !QFileInfo(parent).isDir() && !makePrivateFolder(parent))
            return false;
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    } else if (S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
               && (status.st_mode & 077) != 0 && parentGuards(absolute)) {
        // The user's own folder, made before its rights were narrowed: narrowed now, through
        // the folder itself rather than a name that could meanwhile lead elsewhere.
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::fchmod(fd, 0700);
        ::close(fd);
    }
    return isPrivateFolder(absolute);
}

bool isPrivateFile(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)
        && ownAlone(status);
}

bool restrictToOwner(QFileDevice &file)
{
    return ::fchmod(file.handle(), 0600) == 0;
}

bool holdLock(QFileDevice &file)
{
    return ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
}

QString heldLock(QFileDevice &file)
{
    const int fd = file.handle();
    struct flock record = {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &record) == 0 && record.l_type != F_UNLCK)
        return QStringLiteral("Another program (process %1) holds a lock on it").arg(record.l_pid);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? QStringLiteral("Another program holds a lock on it")
                                    : QString();
    ::flock(fd, LOCK_UN);
    return {};
}

QString hiddenName(const QString &fileName)
{
    return u'.' + fileName;
}

bool setHidden(const QString &, bool)
{
    return true;
}

bool createNew(const QString &path, QFile &file, bool userAlone)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                          userAlone ? 0600 : 0666);
    if (fd < 0)
        return false;
    file.setFileName(path);
    if (file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

bool isOwnFile(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)
        && status.st_uid == ::geteuid();
}

bool syncToDisk(QFileDevice &file)
{
    return ::fsync(file.handle()) == 0;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool putInPlace(const QString &newFile, const QString &path, bool, QString *reason)
{
    if (::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(path).constData())
        == 0) {
        syncFolder(QFileInfo(path).absolutePath());
        return true;
    }
    if (reason)
        *reason = qt_error_string(errno);
    return false;
}

bool renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef Q_OS_LINUX
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0)
        return true;
    // Only a file system that knows no such rename is given the plain one.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    struct stat status;
    return ::lstat(target.constData(), &status) != 0 && errno == ENOENT
        && ::rename(source.constData(), target.constData()) == 0;
}

SaveLock::~SaveLock()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
}

std::optional<QString> SaveLock::take(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    m_handle = fd;
    // A record lock of another program says it is writing the file now.
    struct flock record = {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &record) == 0 && record.l_type != F_UNLCK)
        return QStringLiteral("Another program (process %1) holds a lock on it").arg(record.l_pid);
    // Another save of it ends within moments; a lock held longer is another program's.
    for (int tries = 0; tries < 60; ++tries) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return std::nullopt;
        if (errno != EWOULDBLOCK)
            return std::nullopt;
        QThread::msleep(50);
    }
    return QStringLiteral("Another program holds a lock on it");
}

} // namespace FilePlatform
