#pragma once

#include <QString>

class QFileDevice;

// What differs from one system to another in keeping a file's access and the program's own
// folders private: one implementation per system (fileplatform_posix.cpp, fileplatform_win.cpp).
namespace FilePlatform {

// Gives the new file, not yet in the old one's place, the old one's access list and inode flags
// exactly: none where the old file has none, whatever the folder hands down to new files. False
// where that cannot be done, so that renaming the new file over the old would change who may
// reach it or how the system treats it.
bool takeAccess(const QString &oldPath, QFileDevice &newFile);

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

} // namespace FilePlatform
