#include "lists/oldcopies.h"

#include "lists/crashpoint.h"
#include "lists/fileplatform.h"
#include "lists/filestamp.h"
#include "lists/savefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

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

// ".events.txt.vtx-old": hidden, and a name no other program gives a file beside "events.txt".
QString besidePrefix(const QString &fileName)
{
    return FilePlatform::hiddenName(fileName) + u".vtx-old"_s;
}

// ".events.txt.vtx-new": the new file that a save writes beside "events.txt" and renames over it.
QString newFilePrefix(const QString &fileName)
{
    return FilePlatform::hiddenName(fileName) + u".vtx-new"_s;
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

bool isNewFileName(const QString &name, const QString &fileName)
{
    return isCopyName(name, newFilePrefix(fileName));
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
};

// Where the state folder takes no record of a copy beside its file, the record stands beside
// the copy: ".events.txt.vtx-old.json".
QString besideRecordOf(const QString &copy)
{
    return copy + u".json"_s;
}

QByteArray recordBytes(const Record &record)
{
    QJsonObject object {{u"file"_s, record.copy.file},
                        {u"copy"_s, record.copy.copy},
                        {u"new"_s, record.newBytes}};
    if (record.copy.newText)
        object.insert(u"newText"_s, true);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool writeRecord(const Record &record)
{
    if (!makeCopiesFolder())
        return false;
    QSaveFile file(recordOf(record.copy.copy));
    const QByteArray json = recordBytes(record);
    crashPoint("record open");
    const bool opened = file.open(QIODevice::WriteOnly);
    crashPoint("record opened");
    if (!opened || !FilePlatform::restrictToOwner(file) || file.write(json) != json.size())
        return false;
    crashPoint("record written");
    const bool committed = commitChecked(file);
    crashPoint("record committed");
    if (!committed)
        return false;
    FilePlatform::syncFolder(copiesFolder());
    crashPoint("record folder synced");
    return true;
}

// A record beside the copy, made whole before the copy has its name: one cut short by a crash
// is not read, and the copy is then offered as one without a record.
bool writeBesideRecord(const Record &record)
{
    const QString path = besideRecordOf(record.copy.copy);
    QFile::remove(path);
    QFile file;
    const QByteArray json = recordBytes(record);
    crashPoint("beside record create");
    const bool created = FilePlatform::createNew(path, file);
    crashPoint("beside record created");
    if (!created)
        return false;
    const bool written = file.write(json) == json.size() && file.flush()
        && FilePlatform::syncToDisk(file);
    crashPoint("beside record written");
    file.close();
    if (written && FilePlatform::setHidden(path, true))
        return true;
    QFile::remove(path);
    return false;
}

// A copy of the program's own name beside its file, or in the copies' folder.
bool ownPattern(const OldCopy &copy)
{
    const QFileInfo file(copy.file);
    const QFileInfo at(copy.copy);
    if (!file.isAbsolute() || !at.isAbsolute())
        return false;
    if (copy.newText)
        return at.absolutePath() == file.absolutePath()
            && isNewFileName(at.fileName(), file.fileName());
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
                         object.value(u"new"_s).toString()};
    if (record.copy.copy.isEmpty() || record.copy.file.isEmpty() || !ownPattern(record.copy))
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
// renamed it or was killed before it made it.
std::optional<OldCopy> newFileLeft(const Record &record, const QString &recordPath)
{
    if (!QFileInfo(record.copy.copy).isFile()) {
        QFile::remove(recordPath);
        return std::nullopt;
    }
    return record.copy;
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
    crashPoint("copy create");
    const bool created = FilePlatform::createNew(partial, file);
    crashPoint("copy created");
    if (!created)
        return false;
    FilePlatform::holdLock(file);
    const bool written = file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush();
    crashPoint("copy written");
    const bool synced = written && FilePlatform::syncToDisk(file);
    crashPoint("copy synced");
    // Windows renames no file that is open.
    file.close();
    FilePlatform::setHidden(partial, true);
    // Without its record a copy in the state folder would not tell whose it is; one beside
    // the file is still found there, with a record of its own beside it where it can have one.
    bool recorded = synced && writeRecord(record);
    if (synced && !recorded && !recordNeeded) {
        writeBesideRecord(record);
        recorded = true;
    }
    crashPoint("copy rename");
    if (recorded && FilePlatform::renameWithoutReplacing(partial, copy.copy)) {
        crashPoint("copy renamed");
        FilePlatform::syncFolder(QFileInfo(copy.copy).absolutePath());
        crashPoint("copy folder synced");
        return true;
    }
    QFile::remove(partial);
    QFile::remove(recordOf(copy.copy));
    QFile::remove(besideRecordOf(copy.copy));
    return false;
}
} // namespace

QString resolvedPath(const QString &path)
{
    QFileInfo end(path);
    for (int links = 0; end.isSymLink() && links < 40; ++links)
        end.setFile(end.symLinkTarget());
    return end.absoluteFilePath();
}

QString stateFolder()
{
    return FilePlatform::stateFolder();
}

QString settingsFolder()
{
    return FilePlatform::settingsFolder();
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

QString newFileName(const QString &file)
{
    const QFileInfo info(file);
    const QString first = info.absoluteDir().filePath(newFilePrefix(info.fileName()));
    for (int n = 1; n <= copiesBesideAFile; ++n) {
        if (!taken(numbered(first, n)))
            return numbered(first, n);
    }
    return {};
}

QString newFilePart(const QString &newFile)
{
    return partialOf(newFile);
}

NewFileRecord::NewFileRecord(const QString &file, const QString &newFile)
{
    const Record record {{QFileInfo(newFile).absoluteFilePath(), QFileInfo(file).absoluteFilePath(),
                          true},
                         {}};
    if (!ownPattern(record.copy) || !makeCopiesFolder())
        return;
    const QString path = recordOf(record.copy.copy);
    QFile::remove(path);
    crashPoint("new file record create");
    const bool created = FilePlatform::createNew(path, m_record);
    crashPoint("new file record created");
    if (!created)
        return;
    const QByteArray json = recordBytes(record);
    // Whole or not at all: a record cut short is not read, and the new file is then found beside
    // its file by its name alone.
    if (FilePlatform::restrictToOwner(m_record) && FilePlatform::holdLock(m_record)
        && m_record.write(json) == json.size() && m_record.flush())
        m_path = path;
    crashPoint("new file record written");
    if (m_path.isEmpty()) {
        m_record.close();
        QFile::remove(path);
    }
}

NewFileRecord::~NewFileRecord()
{
    // Windows removes no file that is open.
    m_record.close();
    if (m_path.isEmpty())
        return;
    crashPoint("new file record remove");
    QFile::remove(m_path);
    crashPoint("new file record removed");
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
    crashPoint("copy remove");
    QFile::remove(copy.copy);
    crashPoint("copy removed");
    if (taken(copy.copy))
        return false;
    FilePlatform::syncFolder(QFileInfo(copy.copy).absolutePath());
    crashPoint("copy remove synced");
    QFile::remove(recordOf(copy.copy));
    crashPoint("copy record removed");
    QFile::remove(besideRecordOf(copy.copy));
    crashPoint("copy beside record removed");
    return true;
}

QList<OldCopy> findOldCopies(const QStringList &files)
{
    QList<OldCopy> found;
    std::map<QString, QString> newBytes;
    // The new files of saves under way, whose records they hold a lock on.
    QStringList live;
    const QDir copies(copiesFolder());
    const bool ownFolder = FilePlatform::isPrivateFolder(stateFolder())
        && FilePlatform::isPrivateFolder(copiesFolder());
    const QFileInfoList records = ownFolder
        ? copies.entryInfoList({u"*.json"_s}, QDir::Files | QDir::Hidden)
        : QFileInfoList();
    for (const QFileInfo &entry : records) {
        const std::optional<Record> recorded = readRecord(entry.filePath());
        if (!recorded) {
            // This user's own, in the user's own folder: cut short, or of an earlier form.
            if (FilePlatform::isPrivateFile(entry.filePath()) && abandonedPart(entry.filePath()))
                QFile::remove(entry.filePath());
            continue;
        }
        const OldCopy &copy = recorded->copy;
        if (copy.newText) {
            // A save under way holds a lock on its record.
            if (!abandonedPart(entry.filePath())) {
                live.append(copy.copy);
                continue;
            }
            QFile::remove(partialOf(copy.copy));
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
        // Through links, beside the file they lead to, where saves write.
        const QFileInfo info(resolvedPath(file));
        const QDir folder = info.absoluteDir();
        const QString prefix = besidePrefix(info.fileName());
        const QString newPrefix = newFilePrefix(info.fileName());
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString copy = folder.filePath(name);
            // Another user's file of one of these names, in a folder others may write, is theirs.
            if (!FilePlatform::isOwnFile(copy))
                continue;
            // Written by a save that was killed: the file was untouched then.
            if (name.endsWith(u".part"_s)
                && (isCopyName(name.chopped(5), prefix) || isCopyName(name.chopped(5), newPrefix))
                && !live.contains(copy.chopped(5)) && abandonedPart(copy))
                QFile::remove(copy);
            const bool newText = isCopyName(name, newPrefix);
            // A save under way holds a lock on its new file.
            if ((!isCopyName(name, prefix) && !(newText && !live.contains(copy)))
                || std::any_of(found.cbegin(), found.cend(),
                               [&](const OldCopy &known) { return known.copy == copy; }))
                continue;
            found.append({copy, info.absoluteFilePath(), newText});
            if (!newText && !newBytes.count(copy)) {
                if (const std::optional<Record> beside = readRecord(besideRecordOf(copy));
                    beside && beside->copy.copy == copy)
                    newBytes[copy] = beside->newBytes;
            }
        }
        // A record beside whose copy is gone: the save was killed as it removed them.
        for (const QString &name : folder.entryList({prefix + u"*.json"_s},
                                                    QDir::Files | QDir::Hidden | QDir::System)) {
            const QString record = folder.filePath(name);
            if (FilePlatform::isOwnFile(record) && !taken(record.chopped(5))
                && !taken(partialOf(record.chopped(5))) && abandonedPart(record))
                QFile::remove(record);
        }
    }
    // Another user's file where a copy of this user's stood is never offered, nor removed.
    found.removeIf([](const OldCopy &copy) { return !FilePlatform::isOwnFile(copy.copy); });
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
