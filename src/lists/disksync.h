#pragma once

#include <QFile>
#include <QFileDevice>
#include <QString>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include "lists/windowsfile.h"
#endif

// What has been written made to last a crash or a power cut: a file's bytes, and a folder's
// names. Windows syncs no folder: NTFS journals its names, and a rename that must last asks
// for it to be written through.

inline bool syncToDisk(QFileDevice &file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#elif defined(Q_OS_WIN)
    return windowsFile::flushToDisk(file);
#else
    Q_UNUSED(file);
    return true;
#endif
}

// A name made, renamed or removed in the folder lasts only once the folder itself is synced.
// Some file systems cannot sync a folder at all; their names last as the system writes them.
inline void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(folder);
#endif
}
