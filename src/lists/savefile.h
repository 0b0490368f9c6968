#pragma once

#include <QSaveFile>

// Commits the file only once every byte of it has reached the system: QSaveFile::commit() in
// Qt 6.4 misses a final flush that fails (a full disk), and would put a short or empty file in
// place of a whole one. False, with the file's error set, where anything was not written; the
// earlier file is then untouched.
inline bool commitChecked(QSaveFile &file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
