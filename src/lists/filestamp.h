#pragma once

#include <QString>

#include <optional>

// What a file was when a list last loaded or saved it: whether it was there, its size, when its
// contents and its record last changed and when it was made, as far as the system keeps them.
// Another program that writes to the file, or puts another file in its place, changes one of
// them, so that a save can see the file is no longer the one the list holds.
struct FileStamp
{
    bool exists = false;
    qint64 size = -1;
    qint64 modified = 0; // milliseconds since the epoch, or 0 where the system gives none
    qint64 changed = 0;
    qint64 born = 0;

    static FileStamp of(const QString &path);

    // One line of text, for keeping a stamp in a file, and back.
    QString toString() const;
    static std::optional<FileStamp> fromString(const QString &text);

    bool operator==(const FileStamp &) const = default;
};
