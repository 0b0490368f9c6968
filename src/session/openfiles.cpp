#include "session/openfiles.h"

#include "lists/fileplatform.h"
#include "lists/oldcopies.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {
const QString filesSuffix = u".files"_s;
const QString lockSuffix = u".lock"_s;

// Names are told apart as the system tells files apart.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity nameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity nameCase = Qt::CaseSensitive;
#endif

QString canonical(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QFileInfo(path).absoluteFilePath() : real;
}
} // namespace

OpenFiles::OpenFiles(const QString &folder)
    : m_folder(folder), m_run(u"%1-%2"_s.arg(QCoreApplication::applicationPid())
                                  .arg(QDateTime::currentMSecsSinceEpoch()))
{ }

OpenFiles::~OpenFiles()
{
    if (!m_lock)
        return;
    QFile::remove(QDir(m_folder).filePath(m_run + filesSuffix));
    m_lock->unlock();
}

QString OpenFiles::defaultFolder()
{
    return stateFolder() + u"/open-files"_s;
}

void OpenFiles::hold(const QString &key, const QString &path)
{
    const QString file = path.isEmpty() ? QString() : canonical(path);
    if (m_held[key] == file)
        return;
    m_held[key] = file;
    write();
}

bool OpenFiles::heldElsewhere(const QString &path) const
{
    const QDir dir(m_folder);
    if (!dir.exists() || !FilePlatform::isPrivateFolder(m_folder))
        return false;
    const QString wanted = canonical(path);
    bool held = false;
    for (const QFileInfo &info : dir.entryInfoList({u"*"_s + filesSuffix}, QDir::Files)) {
        const QString run = info.completeBaseName();
        if (run == m_run)
            continue;
        // A lock that can be taken belongs to a run that is gone.
        QLockFile lock(dir.filePath(run + lockSuffix));
        lock.setStaleLockTime(0);
        if (lock.tryLock(0)) {
            QFile::remove(info.filePath());
            lock.unlock();
            continue;
        }
        QFile file(info.filePath());
        if (!FilePlatform::isPrivateFile(info.filePath()) || !file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n'))
            held = held || QString::fromUtf8(line).compare(wanted, nameCase) == 0;
    }
    return held;
}

bool OpenFiles::lockRun()
{
    if (m_lock)
        return true;
    if (!FilePlatform::makePrivateFolder(m_folder))
        return false;
    auto lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(m_run + lockSuffix));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

// The names, one a line; nothing else is needed to tell that the run holds them.
void OpenFiles::write()
{
    if (!lockRun())
        return;
    QByteArray names;
    for (const auto &[key, file] : m_held) {
        if (!file.isEmpty())
            names += file.toUtf8() + '\n';
    }
    QSaveFile file(QDir(m_folder).filePath(m_run + filesSuffix));
    if (file.open(QIODevice::WriteOnly) && FilePlatform::restrictToOwner(file)
        && file.write(names) == names.size())
        file.commit();
    else
        file.cancelWriting();
}
