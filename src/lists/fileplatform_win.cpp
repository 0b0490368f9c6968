#include "lists/fileplatform.h"
#include "lists/filestamp.h"
#include "lists/windowsfile.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <memory>

#include <aclapi.h>
#include <windows.h>

// Windows keeps a user's application data private by the rights of the profile folder, and a
// replace keeps the old file's access list (windowsfile.h); there is no inode to keep.
namespace {
FileStamp stampOfInfo(const std::optional<windowsFile::Info> &info)
{
    if (!info)
        return {};
    // The volume and the file's index name the file as device and inode do.
    return {true,          info->size,          info->modified,
            info->changed, qint64(info->volume), qint64(info->index)};
}
} // namespace

// Qt's metadata time on Windows is the write time, which a program may set back: the change
// time is asked of the system.
FileStamp FileStamp::of(const QString &path)
{
    return stampOfInfo(windowsFile::infoOf(path));
}

FileStamp FileStamp::of(const QFileDevice &file)
{
    return stampOfInfo(windowsFile::infoOf(file));
}

namespace FilePlatform {

QString stateFolder()
{
    // The folder Windows names for the user's data that stays on this machine.
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (!local.isEmpty() && QDir::isAbsolutePath(local))
        return QDir::fromNativeSeparators(local) + QStringLiteral("/vtxevents/VTXEvents");
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString settingsFolder()
{
    const QString roaming = qEnvironmentVariable("APPDATA");
    if (QDir::isAbsolutePath(roaming))
        return QDir::fromNativeSeparators(roaming);
    return {};
}

namespace {
QString notRegularReason(const char *what = nullptr)
{
    if (!what)
        return QStringLiteral("It is not a regular file");
    return QStringLiteral("It is %1, not a regular file").arg(QLatin1StringView(what));
}
} // namespace

std::optional<FileState> stateOf(const QFileDevice &file)
{
    const std::optional<windowsFile::Info> info = windowsFile::infoOf(file);
    if (!info)
        return std::nullopt;
    FileState state;
    state.regular = info->regular;
    if (!state.regular)
        state.notRegular = notRegularReason(info->folder ? "a folder" : nullptr);
    state.stamp = stampOfInfo(info);
    return state;
}

bool stillAt(const QString &path, const FileStamp &stamp)
{
    const std::optional<windowsFile::Info> info = windowsFile::infoOf(path);
    return info && qint64(info->volume) == stamp.device && qint64(info->index) == stamp.inode;
}

std::optional<QString> openRegularFile(const QString &path, QFile &file)
{
    // "nul" would read as an empty file, "con" would wait for the keyboard.
    if (const std::optional<QString> refusal = windowsFile::nameRefusal(path))
        return refusal;
    const QFileInfo info(path);
    if (info.isDir())
        return notRegularReason("a folder");
    if (info.exists() && !info.isFile())
        return notRegularReason();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return file.errorString();
    return std::nullopt;
}

TargetState inspectTarget(const QString &path)
{
    TargetState target;
    if (const std::optional<QString> refusal = windowsFile::nameRefusal(path)) {
        target.refusal = refusal;
        return target;
    }
    const std::optional<windowsFile::Info> info = windowsFile::infoOf(path);
    target.exists = info.has_value();
    if (!info)
        return target;
    if (info->folder)
        target.refusal = notRegularReason("a folder");
    else if (!info->regular)
        target.refusal = notRegularReason();
    else if (info->readOnly)
        target.refusal = QStringLiteral("It is marked read-only in its properties");
    else if (const std::optional<QString> held = windowsFile::holdRefusal(path))
        target.refusal = held;
    // Another name of the same file would keep the old contents.
    target.replaceable = info->links == 1;
    return target;
}

// Windows tells of no single write; the stamps alone tell.
ChangeWatch::ChangeWatch(const QFileDevice &) { }

ChangeWatch::~ChangeWatch() = default;

bool ChangeWatch::changed() const
{
    return false;
}

// The replace keeps the old file's access list, attributes and streams itself.
bool takeWhatTheFileIs(const QString &, QFileDevice &)
{
    return true;
}

bool isPrivateFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

bool makePrivateFolder(const QString &path)
{
    return QDir().mkpath(path) && isPrivateFolder(path);
}

bool isPrivateFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

bool restrictToOwner(QFileDevice &)
{
    return true;
}

bool holdLock(QFileDevice &)
{
    return true;
}

QString heldLock(QFileDevice &)
{
    // A file locked by another program refuses to be opened for writing already.
    return {};
}

QString hiddenName(const QString &fileName)
{
    return fileName;
}

bool setHidden(const QString &path, bool hidden)
{
    if (hidden)
        return windowsFile::setHidden(path);
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES
        && SetFileAttributesW(name.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_HIDDEN));
}

// A new file takes the folder's access list either way.
bool createNew(const QString &path, QFile &file, bool)
{
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
}

namespace {
// The token's information of the class, or nothing.
std::unique_ptr<char[]> tokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind)
{
    DWORD size = 0;
    GetTokenInformation(token, kind, nullptr, 0, &size);
    if (size == 0)
        return {};
    auto buffer = std::make_unique<char[]>(size);
    if (!GetTokenInformation(token, kind, buffer.get(), size, &size))
        return {};
    return buffer;
}
} // namespace

// The owner is this user, or the owner this user's files are given (the Administrators group
// for an elevated process). A file system that keeps no owners (FAT) tells none: then the file
// is taken as the user's, as everything on such a disk is anyone's.
bool isOwnFile(const QString &path)
{
    if (!isPrivateFile(path))
        return false;
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return true;
    bool own = owner == nullptr;
    HANDLE token = nullptr;
    if (!own && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        const auto user = tokenInformation(token, TokenUser);
        const auto defaultOwner = tokenInformation(token, TokenOwner);
        own = (user && EqualSid(owner, reinterpret_cast<TOKEN_USER *>(user.get())->User.Sid))
            || (defaultOwner
                && EqualSid(owner, reinterpret_cast<TOKEN_OWNER *>(defaultOwner.get())->Owner));
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return own;
}

bool syncToDisk(QFileDevice &file)
{
    return windowsFile::flushToDisk(file);
}

void syncFolder(const QString &)
{
}

bool putInPlace(const QString &newFile, const QString &path, bool exists, QString *reason)
{
    QString why;
    // The replace gives the new file the old one's attributes; a new name is shown.
    const bool done = exists ? windowsFile::replaceFile(path, newFile, &why)
                             : setHidden(newFile, false)
            && windowsFile::moveDurably(newFile, path, false, &why);
    if (!done && reason)
        *reason = why.isEmpty() ? windowsFile::lastErrorText() : why;
    return done;
}

bool renameWithoutReplacing(const QString &from, const QString &to)
{
    QString reason;
    return windowsFile::moveDurably(from, to, false, &reason);
}

SaveLock::~SaveLock()
{
    if (m_handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

// A byte far past any end of the file is locked, so that the lock keeps no one from reading or
// writing the file and another editor's replace can still take it; only another save asks for it.
std::optional<QString> SaveLock::take(const QString &path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle
        = CreateFileW(name.c_str(), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    m_handle = reinterpret_cast<qintptr>(handle);
    for (int tries = 0; tries < 60; ++tries) {
        OVERLAPPED at = {};
        at.Offset = 0xFFFFFFFE;
        at.OffsetHigh = 0x7FFFFFFF;
        if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
            return std::nullopt;
        if (GetLastError() != ERROR_LOCK_VIOLATION)
            return std::nullopt;
        QThread::msleep(50);
    }
    return QStringLiteral("Another program holds a lock on it");
}

} // namespace FilePlatform
