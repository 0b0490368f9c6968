#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QLockFile;

// A note of this run's own in a folder of the user's private state, beside a lock the run holds
// for as long as it lives, and the notes of the other runs that live now: a run that is gone,
// however it ended, holds no lock, and the next run that looks removes what it left.
class RunNotes
{
public:
    explicit RunNotes(const QString &folder);
    ~RunNotes();
    RunNotes(const RunNotes &) = delete;
    RunNotes &operator=(const RunNotes &) = delete;

    // Replaces this run's note; false where the folder or the lock cannot be had.
    bool write(const QByteArray &note);
    // The notes of the other runs that live now.
    QList<QByteArray> others() const;

private:
    bool lockRun();

    QString m_folder;
    QString m_run;
    std::unique_ptr<QLockFile> m_lock;
};
