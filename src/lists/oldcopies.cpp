#include "lists/oldcopies.h"

#include "lists/disksync.h"
#include "lists/fileplatform.h"
#include "lists/filestamp.h"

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

// "events.txt.1a2b3c4d.vtx-old", "….vtx-old.2": a copy's name in the copies' folder.
bool isStateCopyName(const QString &name)
{
    const qsizetype end = name.lastIndexOf(u".vtx-old"_s);
    return end > 0 && isCopyName(name, name.left(end) + u".vtx-old"_s);
}

// "events.txt.Ab3dE9": the name a save gives the new file it writes beside "events.txt".
bool isNewFileName(const QString &name, const QString &fileName)
{
    return name.size() == fileName.size() + 7 && name.startsWith(fileName)
        && name[fileName.size()] == u'.'
        && std::all_of(name.begin() + fileName.size() + 1, name.end(), [](QChar c) {
               return c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
           });
}

// Taken by anything, a link that leads nowhere included.
bool taken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Only the user reads what the copies hold and whose files they were, and only the user could
// have written a record found there.
bool makeCopiesFolder()
{
    return FilePlatform::makePrivateFolder(stateFolder())
        && FilePlatform::makePrivateFolder(copiesFolder());
}

struct Record
{
    OldCopy copy;
    QString newBytes;
    // A save's new file, which may have no name yet, by its disk and inode.
    qint64 device = 0;
    qint64 inode = 0;
};

QString recordOf(const Record &record)
{
    if (!record.copy.newText || !record.copy.copy.isEmpty())
        return recordOf(record.copy.copy);
    return recordOf(record.copy.file + u'#' + QString::number(record.device) + u':'
                    + QString::number(record.inode));
}

QByteArray recordBytes(const Record &record)
{
    QJsonObject object {{u"file"_s, record.copy.file},
                        {u"copy"_s, record.copy.copy},
                        {u"new"_s, record.newBytes}};
    if (record.copy.newText) {
        object.insert(u"newText"_s, true);
        object.insert(u"device"_s, QString::number(record.device));
        object.insert(u"inode"_s, QString::number(record.inode));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool writeRecord(const Record &record)
{
    if (!makeCopiesFolder())
        return false;
    QSaveFile file(recordOf(record));
    const QByteArray json = recordBytes(record);
    if (!file.open(QIODevice::WriteOnly) || !FilePlatform::restrictToOwner(file)
        || file.write(json) != json.size() || !file.commit())
        return false;
    syncFolder(copiesFolder());
    return true;
}

// A copy of the program's own name beside its file, or in the copies' folder.
bool ownPattern(const OldCopy &copy)
{
    const QFileInfo file(copy.file);
    const QFileInfo at(copy.copy);
    if (!file.isAbsolute() || (!at.isAbsolute() && !(copy.newText && copy.copy.isEmpty())))
        return false;
    if (copy.newText)
        return copy.copy.isEmpty()
            || (at.absolutePath() == file.absolutePath()
                && isNewFileName(at.fileName(), file.fileName()));
    if (at.absolutePath() == file.absolutePath())
        return isCopyName(at.fileName(), besidePrefix(file.fileName()));
    return at.absolutePath() == QFileInfo(copiesFolder()).absoluteFilePath()
        && isStateCopyName(at.fileName());
}

std::optional<Record> readRecord(const QString &path)
{
    QFile file(path);
    if (!FilePlatform::isPrivateFile(path) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    const Record record {{object.value(u"copy"_s).toString(), object.value(u"file"_s).toString(),
                          object.value(u"newText"_s).toBool()},
                         object.value(u"new"_s).toString(),
                         object.value(u"device"_s).toString().toLongLong(),
                         object.value(u"inode"_s).toString().toLongLong()};
    if ((record.copy.copy.isEmpty() && !record.copy.newText) || record.copy.file.isEmpty()
        || !ownPattern(record.copy))
        return std::nullopt;
    return record;
}

// Whether the file holds exactly what the digest names, or the bytes of the copy: then the copy
// keeps nothing that is not there already. A new file that a save left empty keeps nothing.
bool fileMakesCopyNeedless(const OldCopy &copy, const QString &newBytes)
{
    QFile old(copy.copy);
    if (copy.newText && old.open(QIODevice::ReadOnly) && old.size() == 0)
        return true;
    QFile file(copy.file);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const bool sameSizeAsOld
        = (old.isOpen() || old.open(QIODevice::ReadOnly)) && old.size() == size;
    const bool sameSizeAsNew = newBytes.section(u' ', 0, 0) == QString::number(size);
    if (!sameSizeAsOld && !sameSizeAsNew)
        return false;
    QCryptographicHash fileHash(QCryptographicHash::Sha1);
    QCryptographicHash oldHash(QCryptographicHash::Sha1);
    constexpr qint64 piece = 1024 * 1024;
    while (!file.atEnd()) {
        const QByteArray bytes = file.read(piece);
        if (bytes.isEmpty())
            return false;
        fileHash.addData(bytes);
        if (sameSizeAsOld)
            oldHash.addData(old.read(piece));
    }
    const QByteArray result = fileHash.result();
    return (sameSizeAsOld && result == oldHash.result())
        || (sameSizeAsNew && newBytes == newBytesDigest(size, result));
}

// A part of a copy that no save is writing any longer.
bool abandonedPart(const QString &path)
{
    QFile part(path);
    return part.open(QIODevice::ReadOnly) && FilePlatform::heldLock(part).isEmpty();
}

// The new file of a save that ended or was killed, as its record tells: none where the save
// renamed it, or was killed before it had a name. One found by its inode alone is recorded by
// its name from here on.
std::optional<OldCopy> newFileLeft(Record record, const QString &recordPath)
{
    OldCopy &copy = record.copy;
    if (copy.copy.isEmpty()) {
        const QFileInfo file(copy.file);
        const QDir folder = file.absoluteDir();
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!isNewFileName(name, file.fileName()))
                continue;
            const FileStamp stamp = FileStamp::of(folder.filePath(name));
            if (stamp.device == record.device && stamp.inode == record.inode) {
                copy.copy = folder.filePath(name);
                break;
            }
        }
        if (!copy.copy.isEmpty() && !writeRecord(record))
            copy.copy.clear();
    }
    if (!QFileInfo(copy.copy).isFile()) {
        QFile::remove(recordPath);
        return std::nullopt;
    }
    if (recordOf(record) != recordPath)
        QFile::remove(recordPath);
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
bool writeCopy(const Record &record, QByteArrayView bytes, bool recordNeeded)
{
    const OldCopy &copy = record.copy;
    const QString partial = partialOf(copy.copy);
    // One left by a save that was killed while it copied: the file was untouched then.
    QFile::remove(partial);
    QFile file;
    if (!createNew(partial, file))
        return false;
    FilePlatform::holdLock(file);
    const bool written = file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush()
        && syncToDisk(file);
#ifdef Q_OS_WIN
    // Windows renames no file that is open, and hides by an attribute, not by a leading dot.
    file.close();
    windowsFile::setHidden(partial);
#endif
    // Without its record a copy in the state folder would not tell whose it is; one beside
    // the file is still found there.
    const bool recorded = written && (writeRecord(record) || !recordNeeded);
    if (recorded && renameWithoutReplacing(partial, copy.copy)) {
        syncFolder(QFileInfo(copy.copy).absolutePath());
        return true;
    }
    file.close();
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

QString settingsFolder()
{
#ifdef Q_OS_WIN
    const QString roaming = qEnvironmentVariable("APPDATA");
    if (QDir::isAbsolutePath(roaming))
        return QDir::fromNativeSeparators(roaming);
#endif
    return {};
}

QString newBytesDigest(qint64 size, const QByteArray &sha1)
{
    return QString::number(size) + u' ' + QString::fromLatin1(sha1.toHex());
}

std::optional<OldCopy> keepOldCopy(const QString &file, QByteArrayView bytes,
                                   const QString &newBytes)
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
            if (writeCopy({copy, newBytes}, bytes, !besideTheFile))
                return copy;
            break;
        }
    }
    return std::nullopt;
}

NewFileRecord::NewFileRecord(const QString &file, const QFileDevice &newFile)
{
    const FileStamp stamp = FileStamp::of(newFile);
    Record record {{QFileInfo(newFile.fileName()).absoluteFilePath(),
                    QFileInfo(file).absoluteFilePath(), true},
                   {},
                   stamp.device,
                   stamp.inode};
    // QSaveFile names the target; only a name of its own is kept, else the inode alone.
    if (!ownPattern(record.copy))
        record.copy.copy.clear();
    if (!stamp.exists || !makeCopiesFolder())
        return;
    const QString path = recordOf(record);
    QFile::remove(path);
    if (!createNew(path, m_record))
        return;
    const QByteArray json = recordBytes(record);
    if (FilePlatform::restrictToOwner(m_record) && FilePlatform::holdLock(m_record)
        && m_record.write(json) == json.size())
        m_path = path;
    else
        QFile::remove(path);
}

NewFileRecord::~NewFileRecord()
{
    // Windows removes no file that is open.
    m_record.close();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

bool sameText(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    const auto skipMark = [](QFile &file) {
        if (file.peek(3) == "\xEF\xBB\xBF")
            file.skip(3);
        return file.size() - file.pos();
    };
    if (skipMark(first) != skipMark(second))
        return false;
    constexpr qint64 piece = 1024 * 1024;
    while (!first.atEnd()) {
        const QByteArray bytes = first.read(piece);
        if (bytes.isEmpty() || bytes != second.read(bytes.size()))
            return false;
    }
    return true;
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
    std::map<QString, QString> newBytes;
    const QDir copies(copiesFolder());
    const bool ownFolder = FilePlatform::isPrivateFolder(stateFolder())
        && FilePlatform::isPrivateFolder(copiesFolder());
    const QFileInfoList records = ownFolder
        ? copies.entryInfoList({u"*.json"_s}, QDir::Files | QDir::Hidden)
        : QFileInfoList();
    for (const QFileInfo &entry : records) {
        const std::optional<Record> recorded = readRecord(entry.filePath());
        if (!recorded)
            continue;
        const OldCopy &copy = recorded->copy;
        if (copy.newText) {
            // A save under way holds a lock on its record.
            if (!abandonedPart(entry.filePath()))
                continue;
            if (const std::optional<OldCopy> left = newFileLeft(*recorded, entry.filePath()))
                found.append(*left);
            continue;
        }
        if (QFileInfo(copy.copy).isFile()) {
            found.append(copy);
            newBytes[copy.copy] = recorded->newBytes;
            continue;
        }
        // The copy was removed, or a save is still writing it under its own name, or was
        // killed while it did (and the file was untouched then): only in the second case does
        // the record still tell of something.
        const QString part = partialOf(copy.copy);
        if (!taken(part) || abandonedPart(part)) {
            QFile::remove(part);
            QFile::remove(entry.filePath());
        }
    }
    // What a save killed while it copied left in the copies' folder before its record: the file
    // was untouched then.
    if (ownFolder) {
        for (const QString &name : copies.entryList({u"*.vtx-old*.part"_s}, QDir::Files)) {
            if (isStateCopyName(name.chopped(5)) && abandonedPart(copies.filePath(name)))
                QFile::remove(copies.filePath(name));
        }
    }
    for (const QString &file : files) {
        const QFileInfo info(file);
        const QDir folder = info.absoluteDir();
        const QString prefix = besidePrefix(info.fileName());
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString copy = folder.filePath(name);
            if (name.endsWith(u".part"_s) && isCopyName(name.chopped(5), prefix)
                && abandonedPart(copy))
                QFile::remove(copy);
            if (isCopyName(name, prefix)
                && std::none_of(found.cbegin(), found.cend(),
                                [&](const OldCopy &known) { return known.copy == copy; }))
                found.append({copy, info.absoluteFilePath()});
        }
    }
    found.removeIf([&](const OldCopy &copy) {
        const auto digest = newBytes.find(copy.copy);
        if (!fileMakesCopyNeedless(copy, digest == newBytes.end() ? QString() : digest->second))
            return false;
        discardOldCopy(copy);
        return true;
    });
    std::sort(found.begin(), found.end(),
              [](const OldCopy &a, const OldCopy &b) { return a.copy < b.copy; });
    return found;
}
