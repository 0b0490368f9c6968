/*
 * Keeps copies of modified lists' text in a private folder so that a run that ends abnormally
 * leaves them for the next run to offer. Each run has an id made of its pid and start time, and
 * writes `run-key.txt` (the text) and `run-key.origin` (which file and stamp it belongs to) under
 * `run.lock`, which it holds while it lives. `watch` ties a list's document to a single-shot timer
 * that calls `write`, and a return to unmodified removes the copies. At start, `leftOver` offers
 * the texts of runs whose locks it can take. `release` deletes one once it is dealt with, and
 * `endRun` deletes this run's files.
 */
#include "recovery.h"

#include "lists/disksync.h"
#include "lists/fileplatform.h"
#include "lists/listdocument.h"
#include "lists/listfile.h"
#include "lists/oldcopies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QString textSuffix = u".txt"_s;
const QString originSuffix = u".origin"_s;
const QString lockSuffix = u".lock"_s;

std::unique_ptr<QLockFile> lockFile(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // Only a lock whose owner has died is stale: a run holds its lock for as long as it lives.
    lock->setStaleLockTime(0);
    // tryLock(0) returns at once. A live run's lock fails here, so that run's files are left
    // alone.
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

QByteArray originBytes(const Recovery::Origin &origin)
{
    // Percent-encoding the path keeps newlines out of it, so each field stays on its own line.
    return "file=" + QUrl::toPercentEncoding(origin.file) + "\nstamp=" + origin.stamp.toUtf8()
        + '\n';
}

Recovery::Origin readOrigin(const QString &path)
{
    Recovery::Origin origin;
    QFile file(path);
    // Only what this user alone could have written tells which file a text belongs to.
    if (!FilePlatform::isPrivateFile(path) || !file.open(QIODevice::ReadOnly))
        return origin;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Unknown lines are ignored, and a missing field stays empty.
        if (line.startsWith("file="))
            origin.file = QUrl::fromPercentEncoding(line.mid(5));
        else if (line.startsWith("stamp="))
            origin.stamp = QString::fromUtf8(line.mid(6));
    }
    return origin;
}

// As a list counts them: its breaks are CR LF, and an empty last line does not count.
qsizetype countLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qsizetype breaks = 0;
    // Starting at '\n' makes an empty file count 0. "a\r\nb" gives 1 break and last 'b', so 2
    // lines. "a\r\nb\r\n" gives 2 breaks and last '\n', so 2 lines.
    char last = '\n';
    while (!file.atEnd()) {
        const QByteArray piece = file.read(1024 * 1024);
        if (piece.isEmpty())
            break;
        breaks += piece.count('\n');
        last = piece.back();
    }
    return breaks + (last == '\n' ? 0 : 1);
}
} // namespace

Recovery::Recovery(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_run(u"%1-%2"_s.arg(QCoreApplication::applicationPid())
                                                   .arg(QDateTime::currentMSecsSinceEpoch()))
{ }

Recovery::~Recovery()
{
    endRun();
}

QString Recovery::defaultFolder()
{
    return stateFolder() + u"/recovery"_s;
}

QString Recovery::textPath(const QString &key) const
{
    return QDir(m_folder).filePath(m_run + u'-' + key + textSuffix);
}

QString Recovery::originPath(const QString &run, const QString &key) const
{
    return QDir(m_folder).filePath(run + u'-' + key + originSuffix);
}

void Recovery::watch(const QString &key, ListDocument *list,
                     std::function<std::optional<Origin>()> origin)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(delay);
    // Each Watched lives behind a unique_ptr, so the raw pointer captured below stays valid as the
    // vector grows.
    m_watched.push_back(std::make_unique<Watched>(
        Watched {key, list, std::move(origin), timer, QElapsedTimer(), std::nullopt}));
    Watched *watched = m_watched.back().get();
    connect(timer, &QTimer::timeout, this, [this, watched] { write(*watched); });
    // A keystroke only starts the timer again, and never writes itself.
    auto schedule = [watched] {
        // Each change restarts the timer until `longestWait - delay` has passed since the first
        // unwritten change. Then the running timer is left alone, so steady typing is still
        // written about `longestWait` after it began.
        if (!watched->timer->isActive())
            watched->waiting.start();
        else if (watched->waiting.elapsed() >= longestWait - delay)
            return;
        watched->timer->start();
    };
    connect(list->document(), &QTextDocument::contentsChanged, timer, schedule);
    connect(list->document(), &QTextDocument::modificationChanged, this,
            [this, watched, schedule](bool modified) {
                // Becoming unmodified (saved, or undone back to the saved text) deletes the
                // copies.
                if (modified)
                    schedule();
                else
                    remove(*watched);
            });
}

bool Recovery::writeNow()
{
    bool all = true;
    for (const auto &watched : m_watched) {
        if (watched->list->document()->isModified())
            all = write(*watched) && all;
    }
    return all;
}

void Recovery::fail(bool refused)
{
    // `failed` is emitted once per stretch of failures. A successful write clears `m_failing`
    // again.
    if (!m_failing)
        emit failed(m_folder, refused);
    m_failing = true;
}

bool Recovery::write(Watched &watched)
{
    watched.timer->stop();
    // Once the run has ended, a late timer must not recreate files that endRun removed.
    if (m_ended)
        return false;
    if (!watched.list->document()->isModified()) {
        remove(watched);
        return true;
    }
    const std::optional<Origin> origin = watched.origin();
    if (!origin) {
        // The origin is not known yet, so the write is tried again after the delay.
        watched.timer->start();
        return false;
    }
    // A folder removed meanwhile took the lock with it: made again, and locked again.
    if (m_lock && !QFileInfo(m_folder).isDir()) {
        m_lock.reset();
        // Forgetting the written origin makes the origin file be written again into the new
        // folder.
        watched.written.reset();
    }
    if (!lockRun())
        return false;
    // QSaveFile writes beside the target and replaces it on commit, so a run that dies mid-write
    // keeps the previous copy whole.
    const auto save = [this](const QString &path, const auto &writeTo) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !FilePlatform::restrictToOwner(file)
            || !writeTo(file)) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    };
    // The origin file is rewritten only when it differs from the last one written.
    if (watched.written != origin) {
        if (!save(originPath(m_run, watched.key),
                  [&](QSaveFile &file) { return file.write(originBytes(*origin)) >= 0; })) {
            fail(false);
            return false;
        }
        watched.written = *origin;
    }
    if (!save(textPath(watched.key), [&](QSaveFile &file) {
            return writeDocumentText(file, *watched.list->document(), false).outcome
                == DocumentWrite::Outcome::Written;
        })) {
        fail(false);
        return false;
    }
    syncFolder(m_folder);
    m_failing = false;
    emit held(watched.key);
    return true;
}

void Recovery::remove(Watched &watched)
{
    watched.timer->stop();
    QFile::remove(textPath(watched.key));
    QFile::remove(originPath(m_run, watched.key));
    watched.written.reset();
}

bool Recovery::lockRun()
{
    if (m_lock)
        return true;
    // The texts are the user's own work: a folder that others may reach is not used.
    const QString parent = QFileInfo(m_folder).absolutePath();
    if (!FilePlatform::makePrivateFolder(m_folder) || !FilePlatform::isPrivateFolder(parent)) {
        // The folder existing but failing the check counts as refused. Failing to create it does
        // not.
        fail(QFileInfo(m_folder).exists());
        return false;
    }
    m_lock = lockFile(QDir(m_folder).filePath(m_run + lockSuffix));
    if (!m_lock)
        fail(false);
    return m_lock != nullptr;
}

bool Recovery::takeRun(const QString &run)
{
    // The run's lock is already held from an earlier call.
    if (m_taken.count(run))
        return true;
    std::unique_ptr<QLockFile> lock = lockFile(QDir(m_folder).filePath(run + lockSuffix));
    if (!lock)
        return false;
    // The count starts at 0; leftOver counts the texts it offers.
    m_taken[run].lock = std::move(lock);
    return true;
}

void Recovery::removeRunFiles(const QString &run) const
{
    QDir dir(m_folder);
    // The texts, their origins and whatever a write cut short left beside them.
    for (const QString &name : dir.entryList({run + u"-*"_s}, QDir::Files | QDir::Hidden))
        dir.remove(name);
}

QList<Recovery::Left> Recovery::leftOver()
{
    QList<Left> found;
    const QDir dir(m_folder);
    if (!dir.exists())
        return found;
    // The folder and its parent must both be private, else nothing is offered.
    if (!FilePlatform::isPrivateFolder(m_folder)
        || !FilePlatform::isPrivateFolder(QFileInfo(m_folder).absolutePath())) {
        fail(true);
        return found;
    }
    auto watchedKey = [this](const QString &key) {
        return std::any_of(m_watched.begin(), m_watched.end(),
                           [&](const auto &watched) { return watched->key == key; });
    };
    auto foundKey = [&found](const QString &key) {
        return std::any_of(found.begin(), found.end(),
                           [&](const Left &left) { return left.key == key; });
    };
    for (const QFileInfo &info :
         dir.entryInfoList({u"*"_s + textSuffix}, QDir::Files, QDir::Time)) {
        const QString name = info.completeBaseName();
        // Run ids contain a dash themselves, so the split is at the last one: "123-456-k" gives
        // run "123-456" and key "k".
        const qsizetype dash = name.lastIndexOf(u'-');
        const QString run = name.left(dash);
        const QString key = name.mid(dash + 1);
        // Names without a run part, this run's own files, keys no list watches and runs still
        // alive are all skipped.
        if (dash <= 0 || run == m_run || !watchedKey(key) || foundKey(key) || !takeRun(run))
            continue;
        found.append({run, key, info.filePath(), readOrigin(originPath(run, key)),
                      info.lastModified(), countLines(info.filePath())});
        ++m_taken[run].left;
    }
    // A run that died with nothing modified left only its lock.
    for (const QFileInfo &info : dir.entryInfoList({u"*"_s + lockSuffix}, QDir::Files)) {
        const QString run = info.completeBaseName();
        if (run != m_run && dir.entryList({run + u"-*"_s + textSuffix}).isEmpty() && takeRun(run))
            removeRunFiles(run);
    }
    // Runs with nothing offered are released now. The others stay locked until every offered text
    // is released.
    for (auto it = m_taken.begin(); it != m_taken.end();)
        it = it->second.left > 0 ? std::next(it) : m_taken.erase(it);
    return found;
}

void Recovery::release(const Left &left)
{
    QFile::remove(left.text);
    QFile::remove(originPath(left.run, left.key));
    const auto it = m_taken.find(left.run);
    if (it == m_taken.end() || --it->second.left > 0)
        return;
    // Other texts of the run, such as older copies of a key, keep its files. Erasing the entry
    // releases the lock either way.
    if (QDir(m_folder).entryList({left.run + u"-*"_s + textSuffix}).isEmpty())
        removeRunFiles(left.run);
    m_taken.erase(it);
}

void Recovery::endRun()
{
    if (m_ended)
        return;
    m_ended = true;
    for (const auto &watched : m_watched)
        watched->timer->stop();
    // Files are removed only under this run's own lock.
    if (m_lock)
        removeRunFiles(m_run);
    m_lock.reset();
    m_taken.clear();
}
