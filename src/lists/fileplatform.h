#pragma once

#include <QString>

#include "lists/filestamp.h"

#include <optional>

class QFile;
class QFileDevice;

// What differs from one system to another in reading and writing whole files, keeping a file's
// access and the program's own folders private: one implementation per system
// (fileplatform_posix.cpp, fileplatform_win.cpp).
namespace FilePlatform {

// The folder for what the program keeps between runs (see stateFolder() in oldcopies.h), and
// the settings file's where the system names one that Qt would not find.
QString stateFolder();
QString settingsFolder();

// What an open file is and when it last changed. Two equal states of one file mean that nothing
// wrote to it in between, to the resolution of the file system's clock.
struct FileState
{
    bool regular = false;
    QString notRegular; // what it is instead, as the reason a load or save gives
    FileStamp stamp;
    bool operator==(const FileState &) const = default;
};
std::optional<FileState> stateOf(const QFileDevice &file);
// Whether the path still names the file of the stamp, rather than one put in its place.
bool stillAt(const QString &path, const FileStamp &stamp);

// Opens a regular file for reading, unbuffered; anything else (a pipe, a device, a socket) is
// refused without being opened for long enough to wait on it. The reason where it is refused.
std::optional<QString> openRegularFile(const QString &path, QFile &file);

// What the target of a save is: missing (no refusal), a file it may write, or what it refuses
// with the reason; and whether a new file put in its place would keep what it is (no other
// name, no access list that a rename would lose).
struct TargetState
{
    bool exists = false;
    std::optional<QString> refusal;
    bool replaceable = true;
};
TargetState inspectTarget(const QString &path);

// Tells whether anything wrote to an open file, or moved or removed it, since the watch began.
// Where the system reports each write as it ends (Linux), that catches what a file system clock
// of a few milliseconds misses; elsewhere the stamps alone tell.
class ChangeWatch
{
public:
    explicit ChangeWatch(const QFileDevice &file);
    ~ChangeWatch();
    ChangeWatch(const ChangeWatch &) = delete;
    ChangeWatch &operator=(const ChangeWatch &) = delete;
    bool changed() const;

private:
    int m_fd = -1;
};

// Gives the new file, not yet in the old one's place, what the old one is: its owner, group and
// mode, its extended attributes, and exactly its access list and inode flags (none where the old
// file has none, whatever the folder hands down to new files). False where that cannot be done,
// so that renaming the new file over the old would change who may reach it or how the system
// treats it.
bool takeWhatTheFileIs(const QString &oldPath, QFileDevice &newFile);

// Whether the folder is this user's alone: no link, the user's own, and no one else may list,
// enter or change it; and its parent lets no one else put another folder in its place.
bool isPrivateFolder(const QString &path);
// Makes the folder where it is missing, and its missing parents, for the user alone; then tells
// whether it is private, as above.
bool makePrivateFolder(const QString &path);
// Whether the file is this user's alone: no link, the user's own, no one else's rights.
bool isPrivateFile(const QString &path);
// Takes away everyone's rights to the open file but its owner's.
bool restrictToOwner(QFileDevice &file);

// Takes a lock of this process's own on the open file, held until it is closed, so that
// heldLock() tells another process the file is still being written; false where another holds one.
bool holdLock(QFileDevice &file);

// Why the file may not be written now: another program holds a lock on it. Empty when none does.
QString heldLock(QFileDevice &file);

// A name hidden in a folder listing: ".events.txt" where a leading dot hides a file; the name
// itself where an attribute does (setHidden()).
QString hiddenName(const QString &fileName);
// Marks the file hidden, or no longer, where the system hides by a mark; true elsewhere.
bool setHidden(const QString &path, bool hidden);

// Creates a file that was not there, never through a link, open for writing: for the user
// alone, or with the rights the user's mask gives a new file where it is to be the user's list.
bool createNew(const QString &path, QFile &file, bool userAlone = true);
// Whether the file is a regular one this user owns, wherever it is; on Windows, where the owner
// cannot be told, whether it is a regular file.
bool isOwnFile(const QString &path);

// Makes the written bytes last a crash or a power cut.
bool syncToDisk(QFileDevice &file);
// Makes the names made, renamed or removed in the folder last; some file systems cannot, and
// Windows journals its names.
void syncFolder(const QString &folder);

// Puts the closed `newFile` in the place of `path`, keeping what the old file is where it
// exists (a replace), or naming it so where it does not; lasting once it returns. The system's
// reason where it refuses.
bool putInPlace(const QString &newFile, const QString &path, bool exists, QString *reason);
// Renames where nothing has the new name yet.
bool renameWithoutReplacing(const QString &from, const QString &to);

// A lock of this process's own on a list's file for the length of a save, so that two editors
// saving it at once take turns: the second finds the file changed once the first is done.
class SaveLock
{
public:
    SaveLock() = default;
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;
    // Takes it, waiting a moment for another save to end; why not, where another program still
    // holds a lock on the file. A file this program cannot open is written without one.
    std::optional<QString> take(const QString &path);

private:
    qintptr m_handle = -1;
};

} // namespace FilePlatform
