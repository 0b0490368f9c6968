#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class QFileDevice;

// The file calls that Windows makes otherwise than POSIX and Qt does not cover: what a name may
// be, a file's identity and times, bytes that last, and a replace that keeps what a file is.
// Built on Windows only.
namespace windowsFile {

// The system's own text for a Windows error code, in the system's language.
QString errorText(quint32 code);
QString lastErrorText();

// Why Windows takes no file of that name (a device's name such as CON or COM1, with or without
// an extension; a character it forbids; a blank or dot at the end), or nothing where it does.
std::optional<QString> nameRefusal(const QString &path);

struct Info
{
    bool folder = false;
    bool readOnly = false;
    bool regular = false; // a file on a disk: no device, no pipe
    quint64 volume = 0;
    quint64 index = 0; // with the volume, the file itself, whatever names it
    qint64 size = 0;
    quint32 links = 1;
    // Nanoseconds since the epoch. The change time follows the contents and the record, renames
    // included; Qt's metadata time on Windows is the write time.
    qint64 modified = 0;
    qint64 changed = 0;
    qint64 born = 0;
};

// What the open file is, or what the path names; nothing where it cannot be told.
std::optional<Info> infoOf(const QFileDevice &file);
std::optional<Info> infoOf(const QString &path);

// Makes the written bytes last a crash or a power cut.
bool flushToDisk(QFileDevice &file);

// Puts `replacement` in place of the existing `target`, keeping the target's access list,
// attributes, alternate streams and creation time; a failure leaves the target as it was.
bool replaceFile(const QString &target, const QString &replacement, QString *reason);

// Why another program's hold on the file stops it being written or replaced now (it is open and
// shares no writing or deleting, or part of it is locked), in the system's words; nothing where
// none does.
std::optional<QString> holdRefusal(const QString &path);

// Renames, the rename itself on the disk before it returns.
bool moveDurably(const QString &from, const QString &to, bool replace, QString *reason);

bool setHidden(const QString &path);

} // namespace windowsFile
