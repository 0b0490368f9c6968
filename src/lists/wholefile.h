#pragma once

#include <QByteArray>
#include <QString>

#include "lists/filestamp.h"

#include <atomic>
#include <functional>
#include <optional>

class QIODevice;

// Whole files read and written by path, so that a load or a save never waits on anything but a
// regular file, a read never mixes two versions of a file, and a write keeps what the file is
// (its owner, group, mode, extended attributes and links).
//
// After a crash at any moment of a write, the file holds the whole old text or the whole new
// one, or the whole old text stands in the copy that the write made (oldcopies.h). Where the
// file must be written over in place and no copy can be made anywhere (neither its folder nor
// the state folder takes one), the write is refused, `NoCopy`, unless it is told to go on
// without one: the old text is then kept in memory alone, and a crash in the middle of the write
// leaves the file part old, part new.

// Why reading or writing a whole file failed, with the system's own reason where it gave one.
struct FileFailure
{
    enum class Kind {
        Open, // the file cannot be read: missing, no right, not a regular file, a failing disk
        TooLarge, // it holds more bytes than were asked for at most
        Changed, // it changed while it was read
        Stopped, // the reading was stopped before it was done
        Create, // the file cannot be written: a bad folder, no right, not a regular file
        Refused, // the content cannot be written; nothing was
        Write, // writing stopped part-way; the old contents are whole
        Lost, // writing stopped part-way, and the old contents could not be put back
        NoCopy, // the file must be written over in place, and no copy of it can be kept
        Replaced, // another program wrote the file, or put another in its place; nothing written
    };
    Kind kind;
    QString reason;
    QString copy = {}; // for Lost: the copy that holds the old contents whole, where one was made
};

// Reads a regular file whole, but not more than `maxBytes` of it. Anything else (a pipe, a
// device, a socket) is refused without being opened for long enough to wait on it. With a stop,
// it reads in pieces and ends within one once the stop is set. The stamp, where one is asked for,
// is the one of the bytes read.
std::optional<FileFailure> readWholeFile(const QString &path, qint64 maxBytes, QByteArray &bytes,
                                         const std::atomic_bool *stop = nullptr,
                                         FileStamp *stamp = nullptr);

// What writing the content to a device came to.
enum class ContentWrite { Written, DeviceFailed, Refused };

// Writes the content to the file: creates it when it is missing, replaces it by a new file
// renamed over it where that keeps the file's owner, group, mode, extended attributes and links,
// and otherwise rewrites it in place, keeping its old bytes (at most `maxOldBytes`) in a copy on
// the disk and in memory until the new ones have been read back. `write` may be called more than
// once and gives the same bytes each time; when it refuses the content, nothing is written.
// A file that another program holds a lock on is not written; another save of it is waited for
// a moment. The file must still be what `expected` says (by default, what it was as the write
// began) just before the new bytes take its place, and a file written in place must still have
// its name after: else `Replaced`. The stamp, where one is asked for, is the one of the bytes
// written; the save has synced them and the folder's names.
using ContentWriter = std::function<ContentWrite(QIODevice &)>;
struct WriteOptions
{
    bool withoutCopy = false; // go on where no copy of the old bytes can be kept
    FileStamp *stamp = nullptr;
    const FileStamp *expected = nullptr;
};
std::optional<FileFailure> writeWholeFile(const QString &path, const ContentWriter &write,
                                          qint64 maxOldBytes, const WriteOptions &options = {});
