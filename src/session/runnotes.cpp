/*
 * Keeps one note for each living run in a private folder, beside a lock file with the same run
 * name. A run is named by process id, start time in milliseconds and a counter shared by the
 * process, so windows of one process differ. `write` takes the lock on demand, then replaces the
 * note through a save file. The destructor removes the note and unlocks. `others` skips this run
 * and takes each other run's lock: one it gets marks a dead run, whose note it deletes.
 */
#include "session/runnotes.h"

#include "lists/fileplatform.h"
#include "lists/savefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {
const QString noteSuffix = u".note"_s;
const QString lockSuffix = u".lock"_s;
} // namespace

RunNotes::RunNotes(const QString &folder) : m_folder(folder)
{
    // Several windows of one process each keep a note of their own.
    static std::atomic<int> count = 0;
    // For example, pid 412 at 5000 ms for the process's first note gives 412-5000-0.
    m_run = u"%1-%2-%3"_s.arg(QCoreApplication::applicationPid())
                .arg(QDateTime::currentMSecsSinceEpoch())
                .arg(count++);
}

RunNotes::~RunNotes()
{
    if (!m_lock)
        return;
    QFile::remove(QDir(m_folder).filePath(m_run + noteSuffix));
    m_lock->unlock();
}

bool RunNotes::lockRun()
{
    if (m_lock)
        return true;
    if (!FilePlatform::makePrivateFolder(m_folder))
        return false;
    auto lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(m_run + lockSuffix));
    // Held for as long as the run lives: stale only once its owner has died.
    lock->setStaleLockTime(0);
    // A wait of zero returns at once: a lock another live run holds makes the write fail.
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

bool RunNotes::write(const QByteArray &note)
{
    if (!lockRun())
        return false;
    QSaveFile file(QDir(m_folder).filePath(m_run + noteSuffix));
    if (file.open(QIODevice::WriteOnly) && FilePlatform::restrictToOwner(file)
        && file.write(note) == note.size())
        return commitChecked(file);
    file.cancelWriting();
    return false;
}

QList<QByteArray> RunNotes::others() const
{
    QList<QByteArray> notes;
    const QDir dir(m_folder);
    if (!dir.exists() || !FilePlatform::isPrivateFolder(m_folder))
        return notes;
    for (const QString &name : dir.entryList({u"*"_s + noteSuffix}, QDir::Files)) {
        const QString run = name.chopped(noteSuffix.size());
        if (run == m_run)
            continue;
        // A lock that can be taken belongs to a run that is gone.
        QLockFile lock(dir.filePath(run + lockSuffix));
        lock.setStaleLockTime(0);
        if (lock.tryLock(0)) {
            QFile::remove(dir.filePath(name));
            lock.unlock();
            continue;
        }
        QFile file(dir.filePath(name));
        // Only a note private to the user is read; any other is skipped but not removed.
        if (FilePlatform::isPrivateFile(file.fileName()) && file.open(QIODevice::ReadOnly))
            notes.append(file.readAll());
    }
    return notes;
}
