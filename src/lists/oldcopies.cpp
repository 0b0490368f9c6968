#include "lists/oldcopies.h"

#include "lists/disksync.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// Copies of one file that may wait beside it at once, each left by a save that did not end.
constexpr int copiesBesideAFile = 9;

QString copiesFolder()
{
    return stateFolder() + u"/old-copies"_s;
}

QString hashOf(const QString &path, qsizetype digits)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(digits));
}

QString numbered(const QString &name, int n)
{
    return n == 1 ? name : name + u'.' + QString::number(n);
}

// ".events.txt.vtx-old": hidden, and never a name that a temporary file beside "events.txt"
// takes, which ends in six letters or digits after the file's own name. Windows hides a file
// by its attribute instead.
QString besidePrefix(const QString &fileName)
{
#ifdef Q_OS_WIN
    return fileName + u".vtx-old"_s;
#else
    return u'.' + fileName + u".vtx-old"_s;
#endif
}

QString besideName(const QFileInfo &file, int n)
{
    return numbered(file.absoluteDir().filePath(besidePrefix(file.fileName())), n);
}

// In the state folder, copies of files of one name from different folders must not meet; the
// name is shortened so that the whole stays within what a file system allows.
QString stateName(const QFileInfo &file, int n)
{
    QString name = file.fileName().left(40);
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    return numbered(copiesFolder() + u'/' + name + u'.' + hashOf(file.absoluteFilePath(), 8)
                        + u".vtx-old"_s,
                    n);
}

QString recordOf(const QString &copy)
{
    return copiesFolder() + u'/' + hashOf(copy, 16) + u".json"_s;
}

QString partialOf(const QString &copy)
{
    return copy + u".part"_s;
}

bool isCopyName(const QString &name, const QString &prefix)
{
    if (name == prefix)
        return true;
    if (!name.startsWith(prefix + u'.') || name.size() == prefix.size() + 1)
        return false;
    return std::all_of(name.begin() + prefix.size() + 1, name.end(),
                       [](QChar c) { return c.isDigit(); });
}

// Taken by anything, a link that leads nowhere included.
bool taken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool makeCopiesFolder()
{
    const QString folder = copiesFolder();
    if (QFileInfo(folder).isDir())
        return true;
    // Only the user reads what the copies hold and whose files they were.
    return QDir().mkpath(folder)
        && QFile::setPermissions(
               folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool writeRecord(const OldCopy &copy)
{
    if (!makeCopiesFolder())
        return false;
    QSaveFile record(recordOf(copy.copy));
    const QByteArray json
        = QJsonDocument(QJsonObject {{u"file"_s, copy.file}, {u"copy"_s, copy.copy}})
              .toJson(QJsonDocument::Compact);
    if (!record.open(QIODevice::WriteOnly) || record.write(json) != json.size() || !record.commit())
        return false;
    syncFolder(copiesFolder());
    return true;
}

std::optional<OldCopy> readRecord(const QString &path)
{
    QFile record(path);
    if (!record.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(record.read(64 * 1024)).object();
    const OldCopy copy {object.value(u"copy"_s).toString(), object.value(u"file"_s).toString()};
    if (copy.copy.isEmpty() || copy.file.isEmpty())
        return std::nullopt;
    return copy;
}

// A new file, never one that is there already, nor whatever a link there leads to.
bool createNew(const QString &path, QFile &file)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
#else
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
#endif
}

bool renameWithoutReplacing(const QString &from, const QString &to)
{
#ifdef Q_OS_UNIX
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
#elif defined(Q_OS_WIN)
    QString reason;
    return windowsFile::moveDurably(from, to, false, &reason);
#else
    return QFile::rename(from, to);
#endif
}

// The copy is written under a name of its own, synced, recorded, and only then renamed to its
// name, so that a copy by that name is always whole.
bool writeCopy(const OldCopy &copy, QByteArrayView bytes, bool recordNeeded)
{
    const QString partial = partialOf(copy.copy);
    // One left by a save that was killed while it copied: the file was untouched then.
    QFile::remove(partial);
    QFile file;
    if (!createNew(partial, file))
        return false;
    const bool written = file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush()
        && syncToDisk(file);
    file.close();
#ifdef Q_OS_WIN
    windowsFile::setHidden(partial);
#endif
    // Without its record a copy in the state folder would not tell whose it is; one beside
    // the file is still found there.
    const bool recorded = written && (writeRecord(copy) || !recordNeeded);
    if (recorded && renameWithoutReplacing(partial, copy.copy)) {
        syncFolder(QFileInfo(copy.copy).absolutePath());
        return true;
    }
    QFile::remove(partial);
    QFile::remove(recordOf(copy.copy));
    return false;
}
} // namespace

QString stateFolder()
{
#ifdef Q_OS_WIN
    // The folder Windows names for the user's data that stays on this machine.
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (!local.isEmpty() && QDir::isAbsolutePath(local))
        return QDir::fromNativeSeparators(local) + u"/vtxevents/VTXEvents"_s;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
#else
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + u"/.local/state"_s;
    return base + u"/vtxevents"_s;
#endif
}

std::optional<OldCopy> keepOldCopy(const QString &file, QByteArrayView bytes)
{
    const QFileInfo info(file);
    const QString path = info.absoluteFilePath();
    // Beside the file first, on its own disk, where the user looks for it; a folder that takes
    // no new file, or has no room for one, sends it to the state folder.
    for (const auto name : {besideName, stateName}) {
        const bool besideTheFile = name == besideName;
        if (!besideTheFile && !makeCopiesFolder())
            break;
        for (int n = 1; n <= copiesBesideAFile; ++n) {
            const OldCopy copy {name(info, n), path};
            if (taken(copy.copy))
                continue;
            if (writeCopy(copy, bytes, !besideTheFile))
                return copy;
            break;
        }
    }
    return std::nullopt;
}

bool discardOldCopy(const OldCopy &copy)
{
    QFile::remove(copy.copy);
    if (taken(copy.copy))
        return false;
    syncFolder(QFileInfo(copy.copy).absolutePath());
    QFile::remove(recordOf(copy.copy));
    return true;
}

QList<OldCopy> findOldCopies(const QStringList &files)
{
    QList<OldCopy> found;
    const QDir copies(copiesFolder());
    for (const QFileInfo &entry : copies.entryInfoList({u"*.json"_s}, QDir::Files | QDir::Hidden)) {
        const std::optional<OldCopy> recorded = readRecord(entry.filePath());
        if (!recorded)
            continue;
        if (QFileInfo(recorded->copy).isFile()) {
            found.append(*recorded);
            continue;
        }
        // The copy was removed, or a save is still writing it under its own name, or was
        // killed while it did: only in the first case does the record tell of nothing.
        if (!taken(partialOf(recorded->copy)))
            QFile::remove(entry.filePath());
    }
    for (const QString &file : files) {
        const QFileInfo info(file);
        const QDir folder = info.absoluteDir();
        const QString prefix = besidePrefix(info.fileName());
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString copy = folder.filePath(name);
            if (isCopyName(name, prefix)
                && std::none_of(found.cbegin(), found.cend(),
                                [&](const OldCopy &known) { return known.copy == copy; }))
                found.append({copy, info.absoluteFilePath()});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const OldCopy &a, const OldCopy &b) { return a.copy < b.copy; });
    return found;
}
