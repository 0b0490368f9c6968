#pragma once

#include <QString>

#include <optional>

class QFileDevice;

// What a file was when a list last loaded or saved it: whether it was there, its size, when its
// contents and its record last changed, and which file of which disk it is, as far as the system
// tells. Another program that writes to the file, or puts another file in its place, changes one
// of them, so that a save can see the file is no longer the one the list holds.
struct FileStamp
{
    bool exists = false;
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds since the epoch, or 0 where the system gives none
    qint64 changed = 0;
    qint64 device = 0; // 0 where the system names no disk and file
    qint64 inode = 0;

    // What the path names now, or the open file is (fileplatform_*.cpp).
    static FileStamp of(const QString &path);
    static FileStamp of(const QFileDevice &file);

    // One line of text, for keeping a stamp in a file, and back.
    QString toString() const;
    static std::optional<FileStamp> fromString(const QString &text);

    bool operator==(const FileStamp &) const = default;
};
