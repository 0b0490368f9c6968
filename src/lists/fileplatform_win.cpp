#include "lists/fileplatform.h"
#include "lists/filestamp.h"
#include "lists/windowsfile.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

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

bool takeAccess(const QString &, QFileDevice &)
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

} // namespace FilePlatform
