#pragma once

#include "session/runnotes.h"

#include <QString>

#include <map>

// The files that the editors of one user have open, so that a second editor that opens one of
// them can say so. Each run names the files its lists hold in a small file of its own in the
// user's private state folder, held alive by a lock of that run (`RunNotes`).
class OpenFiles
{
public:
    // $XDG_STATE_HOME/vtxevents/open-files, or open-files in the local data folder on Windows.
    explicit OpenFiles(const QString &folder = defaultFolder());
    OpenFiles(const OpenFiles &) = delete;
    OpenFiles &operator=(const OpenFiles &) = delete;

    static QString defaultFolder();

    // The list named by the key holds the file now, or none where the path is empty.
    void hold(const QString &key, const QString &path);
    // Whether another editor that still runs holds the file.
    bool heldElsewhere(const QString &path) const;

private:
    RunNotes m_notes;
    std::map<QString, QString> m_held; // by the list's key
};
