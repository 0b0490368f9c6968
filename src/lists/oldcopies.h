#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The copies of a file's old bytes that a save writing over the file in place keeps on the disk
// until the new bytes are there, and finding those that an interrupted save left behind.

// The folder for what the program keeps between runs: $XDG_STATE_HOME/vtxevents, else
// ~/.local/state/vtxevents; on Windows the application's local data folder.
QString stateFolder();

// The folder of the settings file where the system names one that Qt would not find: on Windows
// %APPDATA%, as the process has it. Empty elsewhere, where Qt's own ($XDG_CONFIG_HOME) holds.
QString settingsFolder();

// A whole copy of a file's bytes as they were before a save began to write over the file; or,
// with `newText`, the new file that a save killed before it replaced its file left beside it,
// holding the text that save wrote, perhaps not all of it.
struct OldCopy
{
    QString copy; // where the copy is
    QString file; // the file it was taken from
    bool newText = false;
    bool operator==(const OldCopy &) const = default;
};

// Writes the bytes to a new copy and syncs it, with a record of it in the state folder: beside
// the file, hidden (".events.txt.vtx-old"), where the folder takes a new file, otherwise in the
// state folder. None where neither has room or lets it be made. A copy is only ever found whole:
// it gets its name once every byte of it is on the disk. `newBytes` names what the save is about
// to write (newBytesDigest()), so that a file found holding it whole has its copy dropped.
std::optional<OldCopy> keepOldCopy(const QString &file, QByteArrayView bytes,
                                   const QString &newBytes = {});

// The size and hash of bytes, as a copy's record keeps them.
QString newBytesDigest(qint64 size, const QByteArray &sha1);

// The path a chain of links leads to, or the path itself; absolute.
QString resolvedPath(const QString &path);

// The name of a new file that a save may write beside the file and rename over it: hidden, of
// the program's own (".events.txt.vtx-new", ".events.txt.vtx-new.2" while that one is taken).
// Empty where every one is taken.
QString newFileName(const QString &file);

// Where the new file is written until every byte of it is on the disk: "….vtx-new.part".
QString newFilePart(const QString &newFile);

// Records, while it lives, that a save is about to write `newFile` beside `file` and has not
// yet put it in the file's place, so that the next start finds what a killed save left. Made
// before the new file is. The record is locked while the save lives, and not synced: lost with
// a power cut, it leaves the new file to be found beside its file by its name, as no record
// would.
class NewFileRecord
{
public:
    NewFileRecord(const QString &file, const QString &newFile);
    ~NewFileRecord();
    NewFileRecord(const NewFileRecord &) = delete;
    NewFileRecord &operator=(const NewFileRecord &) = delete;

private:
    QFile m_record;
    QString m_path;
};

// Whether the two files hold the same bytes, a byte-order mark at the start of either aside.
bool sameText(const QString &a, const QString &b);

// Removes the copy and its record; false where the copy is still there.
bool discardOldCopy(const OldCopy &copy);

// The copies that saves left behind when they did not end: those recorded in the state folder,
// and those beside the given files. Sorted by the copy's path. A record is trusted only in the
// user's own private folder and for a copy of the program's own name beside its file or in
// that folder. A copy whose file holds its bytes, or the whole new bytes of its save, is
// dropped rather than found, and so is what a save killed while it copied left. A save's new
// file is found by its record alone, and dropped where it is empty or its file holds its bytes.
QList<OldCopy> findOldCopies(const QStringList &files = {});
