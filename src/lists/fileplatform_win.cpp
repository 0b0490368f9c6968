#include "lists/fileplatform.h"
#include "lists/filestamp.h"

#include <QDateTime>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

// Windows keeps a user's application data private by the rights of the profile folder, and a
// new file takes the rights of its folder in both ways of saving; there is no inode to keep.
namespace {
qint64 nanoseconds(const QDateTime &time)
{
    return time.isValid() ? time.toMSecsSinceEpoch() * 1000000 : 0;
}

FileStamp stampOfInfo(const QFileInfo &info)
{
    if (!info.exists())
        return {};
    return {true,
            info.size(),
            nanoseconds(info.fileTime(QFileDevice::FileModificationTime)),
            nanoseconds(info.fileTime(QFileDevice::FileMetadataChangeTime)),
            0,
            0};
}
} // namespace

FileStamp FileStamp::of(const QString &path)
{
    QFileInfo info(path);
    info.setCaching(false);
    return stampOfInfo(info);
}

FileStamp FileStamp::of(const QFileDevice &file)
{
    return of(file.fileName());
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
