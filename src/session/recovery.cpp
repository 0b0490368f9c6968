#include "session/recovery.h"

#include "lists/crashpoint.h"
#include "lists/disksync.h"
#include "lists/fileplatform.h"
#include "lists/filestamp.h"
#include "lists/listdocument.h"
#include "lists/listfile.h"
#include "lists/oldcopies.h"
#include "lists/savefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {
const QString textSuffix = u".txt"_s;
const QString originSuffix = u".origin"_s;
const QString lockSuffix = u".lock"_s;
const QString quarantinePrefix = u"quarantine-"_s;

QFileInfoList entriesOf(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                      | QDir::System);
}

// Whether the entry is one the user alone could have put there: a file of the user's own, or a
// folder of the user's alone; one gone since it was listed was another of the user's runs at work.
bool placedByOwner(const QString &path, uint owner)
{
    const QFileInfo entry(path);
    if (entry.isSymLink())
        return false;
    if (!entry.exists())
        return true;
    if (entry.isDir())
        return FilePlatform::isPrivateFolder(path) || !QFileInfo::exists(path);
    return entry.isFile() && entry.ownerId() == owner;
}

// Of the user alone, as a folder, and nothing in it that someone else could have put there.
bool heldByOwnerAlone(const QString &folder, uint owner)
{
    if (!FilePlatform::isPrivateFolder(folder))
        return !QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink();
    const QFileInfoList entries = entriesOf(folder);
    return std::all_of(entries.begin(), entries.end(), [owner](const QFileInfo &entry) {
        return placedByOwner(entry.filePath(), owner);
    });
}

// An earlier quarantine: made by the editor for the user alone, and never looked into.
bool isQuarantine(const QFileInfo &entry)
{
    return entry.fileName().startsWith(quarantinePrefix) && !entry.isSymLink()
        && FilePlatform::isPrivateFolder(entry.filePath());
}

std::unique_ptr<QLockFile> lockFile(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // Only a lock whose owner has died is stale: a run holds its lock for as long as it lives.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

QByteArray originBytes(const Recovery::Origin &origin)
{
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

// The pieces of one text on their way from the window's thread to the writer's, a few at a time,
// so that the text is never held twice: a piece, a step back to the start of an earlier piece,
// the end, or the end of a text given up.
class Recovery::Stream
{
public:
    static constexpr qsizetype mostWaiting = 4;
    struct Command
    {
        enum Kind { Piece, Back, Finish, Abort } kind;
        QString text = {};
        qsizetype index = 0; // for Back: the piece that is written again from its start
        Job job = {}; // for Finish: where the text goes, and what is written beside it
    };

    void push(Command command)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_waiting.push_back(std::move(command));
        }
        m_ready.notify_one();
    }
    bool full() const
    {
        const std::lock_guard lock(m_mutex);
        return qsizetype(m_waiting.size()) >= mostWaiting;
    }
    Command take()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_waiting.empty(); });
        Command command = std::move(m_waiting.front());
        m_waiting.pop_front();
        return command;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Command> m_waiting;
};

// A recovery file being written, a piece of a document's raw text at a time, its paragraph
// separators as CR LF; it steps back to the start of an earlier piece where that piece changed.
class Recovery::TextFile
{
public:
    explicit TextFile(const QString &path) : m_file(path)
    {
        crashPoint("open");
        const bool opened = m_file.open(QIODevice::WriteOnly);
        crashPoint("opened");
        m_ok = opened && FilePlatform::restrictToOwner(m_file);
        crashPoint("restricted");
    }

    void append(QStringView piece)
    {
        m_starts.push_back({m_file.pos(), m_carried});
        if (!m_ok)
            return;
        // A pair split between two pieces is encoded whole, with the next.
        QString text = std::exchange(m_carried, {});
        if (!piece.isEmpty() && piece.back().isHighSurrogate()) {
            m_carried = piece.back();
            piece.chop(1);
        }
        text += piece;
        m_ok = writeRawDocumentText(m_file, {text}, false).outcome
            == DocumentWrite::Outcome::Written;
    }
    void appendBytes(const QByteArray &bytes)
    {
        m_ok = m_ok && m_file.write(bytes) == bytes.size();
    }
    void back(qsizetype index)
    {
        if (index >= qsizetype(m_starts.size()))
            return;
        const qint64 at = m_starts[size_t(index)].first;
        m_carried = m_starts[size_t(index)].second;
        m_starts.resize(size_t(index));
        m_ok = m_ok && m_file.resize(at) && m_file.seek(at);
    }
    void cancel() { m_file.cancelWriting(); }
    // Where the folder was taken away and made again, the run's lock went with it: nothing is
    // put where another run could take it for a dead one's.
    bool commit(const LockId &lock)
    {
        crashPoint("written");
        if (!m_ok || !m_carried.isEmpty() || !lock.holds()) {
            m_file.cancelWriting();
            return false;
        }
        const bool committed = commitChecked(m_file);
        crashPoint("committed");
        return committed;
    }

private:
    QSaveFile m_file;
    bool m_ok = false;
    QString m_carried; // a first half of a pair, waiting for its second
    std::vector<std::pair<qint64, QString>> m_starts; // of each piece: its offset, what was carried
};

// The document's raw text, copied a piece at a time between events and handed to the writer: a
// large document's whole copy would hold the window for about a second per hundred million
// characters, and the memory of a second text. Where the part already handed on changes, the
// copy goes back to the start of the piece that changed, so that the text, once whole, is the
// document's at that moment.
class Recovery::Snapshot : public QObject
{
public:
    // Characters a piece: some milliseconds of copying.
    static constexpr int pieceSize = 256 * 1024;

    Snapshot(QTextDocument *document, Stream *stream, std::function<void()> done)
        : m_document(document), m_stream(stream), m_done(std::move(done))
    {
        connect(document, &QTextDocument::contentsChange, this, &Snapshot::changed);
        m_step.setInterval(0);
        connect(&m_step, &QTimer::timeout, this, &Snapshot::step);
        m_step.start();
    }

    static QString piece(QTextDocument *document, qsizetype from, qsizetype to)
    {
        QTextCursor cursor(document);
        cursor.setPosition(int(from));
        cursor.setPosition(int(to), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    }

private:
    int end() const { return m_document->characterCount() - 1; }

    void step()
    {
        // The writer is behind: nothing more is held meanwhile.
        if (m_stream->full())
            return;
        const qsizetype to = qMin(qsizetype(end()), m_copied + pieceSize);
        if (to > m_copied) {
            m_starts.push_back(m_copied);
            m_stream->push({Stream::Command::Piece, piece(m_document, m_copied, to)});
            m_copied = to;
        }
        if (m_copied < end())
            return;
        m_step.stop();
        disconnect(m_document, nullptr, this, nullptr);
        // Last: the callback may end this snapshot.
        m_done();
    }

    void changed(int position, int, int)
    {
        if (position >= m_copied)
            return;
        const auto at = std::upper_bound(m_starts.begin(), m_starts.end(), qsizetype(position)) - 1;
        const qsizetype index = at - m_starts.begin();
        m_copied = *at;
        m_starts.resize(size_t(index));
        m_stream->push({Stream::Command::Back, {}, index});
    }

    QTextDocument *m_document;
    Stream *m_stream;
    std::function<void()> m_done;
    std::vector<qsizetype> m_starts; // of each piece handed on
    qsizetype m_copied = 0;
    QTimer m_step;
};

Recovery::LockId Recovery::LockId::of(const QString &path)
{
    const FileStamp stamp = FileStamp::of(path);
    return {path, stamp.device, stamp.inode};
}

bool Recovery::LockId::holds() const
{
    const FileStamp now = FileStamp::of(path);
    // Where the system names no disk and file, the lock's name at least is still there.
    if (device == 0 && inode == 0)
        return now.exists || QFileInfo::exists(path);
    return now.exists && now.device == device && now.inode == inode;
}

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
    m_watched.push_back(std::make_unique<Watched>(
        Watched {key, list, std::move(origin), timer, QElapsedTimer(), std::nullopt}));
    Watched *watched = m_watched.back().get();
    connect(timer, &QTimer::timeout, this, [this, watched] { write(*watched); });
    // A keystroke only starts the timer again, and never writes itself.
    auto schedule = [watched] {
        if (!watched->timer->isActive())
            watched->waiting.start();
        else if (watched->waiting.elapsed() >= longestWait - delay)
            return;
        watched->timer->start();
    };
    connect(list->document(), &QTextDocument::contentsChanged, timer, schedule);
    connect(list->document(), &QTextDocument::modificationChanged, this,
            [this, watched, schedule](bool modified) {
                if (modified)
                    schedule();
                else
                    remove(*watched);
            });
}

bool Recovery::writeNow()
{
    stopSnapshot();
    awaitWriter();
    bool all = true;
    for (const auto &watched : m_watched) {
        watched->wanted = false;
        watched->timer->stop();
        if (!watched->list->document()->isModified()) {
            remove(*watched);
            continue;
        }
        std::optional<Job> job = jobFor(*watched);
        if (!job) {
            all = false;
            continue;
        }
        const bool ok = writeWhole(*job, watched->list->document(), m_writeHook);
        written(*watched, *job, ok);
        all = ok && all;
    }
    return all;
}

void Recovery::fail(bool refused)
{
    if (!m_failing)
        emit failed(m_folder, refused);
    m_failing = true;
}

void Recovery::write(Watched &watched)
{
    watched.timer->stop();
    if (m_ended)
        return;
    if (!watched.list->document()->isModified()) {
        remove(watched);
        return;
    }
    // A list that a load is still building has no origin yet: copying it would hold a second
    // text of a large file while the first one grows.
    if (!watched.origin()) {
        watched.timer->start();
        return;
    }
    // One at a time: the newer text is taken once the write under way has ended.
    if (m_snapshot || m_writer.joinable()) {
        watched.wanted = true;
        return;
    }
    watched.wanted = false;
    std::optional<Job> job = jobFor(watched);
    if (!job)
        return;
    m_job = std::move(*job);
    m_writing = &watched;
    m_stream = std::make_unique<Stream>();
    m_aborted = false;
    const quint64 serial = ++m_serial;
    m_writer = std::thread(
        [this, serial, stream = m_stream.get(), path = m_job.textPath, hook = m_writeHook] {
            m_jobOk = writeStreamed(*stream, path, hook);
            QMetaObject::invokeMethod(this, [this, serial] { writerDone(serial); },
                                      Qt::QueuedConnection);
        });
    m_snapshotOf = &watched;
    m_snapshot = std::make_unique<Snapshot>(watched.list->document(), m_stream.get(),
                                            [this, &watched] { writeTaken(watched); });
}

void Recovery::writeTaken(Watched &watched)
{
    // Deleted later: this runs inside the snapshot's own step.
    m_snapshot.release()->deleteLater();
    m_snapshotOf = nullptr;
    // What the list belongs to as the text stands whole.
    const std::optional<Origin> origin = watched.origin();
    if (!origin) {
        m_stream->push({Stream::Command::Abort});
        m_aborted = true;
        watched.timer->start();
        return;
    }
    m_job.origin = *origin;
    m_job.withOrigin = watched.written != origin;
    m_job.lock = m_lockId;
    m_stream->push({Stream::Command::Finish, {}, 0, m_job});
}

bool Recovery::writeStreamed(Stream &stream, const QString &path, const std::function<void()> &hook)
{
    if (hook)
        hook();
    TextFile text(path);
    for (;;) {
        Stream::Command command = stream.take();
        switch (command.kind) {
        case Stream::Command::Piece:
            text.append(command.text);
            break;
        case Stream::Command::Back:
            text.back(command.index);
            break;
        case Stream::Command::Abort:
            text.cancel();
            return false;
        case Stream::Command::Finish:
            return finish(text, command.job);
        }
    }
}

bool Recovery::writeWhole(const Job &job, QTextDocument *document,
                          const std::function<void()> &hook)
{
    if (hook)
        hook();
    TextFile text(job.textPath);
    const qsizetype end = document->characterCount() - 1;
    for (qsizetype from = 0; from < end; from += Snapshot::pieceSize)
        text.append(Snapshot::piece(document, from, qMin(end, from + Snapshot::pieceSize)));
    return finish(text, job);
}

bool Recovery::finish(TextFile &text, const Job &job)
{
    if (job.withOrigin) {
        TextFile origin(job.originPath);
        origin.appendBytes(originBytes(job.origin));
        if (!origin.commit(job.lock)) {
            text.cancel();
            return false;
        }
    }
    if (!text.commit(job.lock))
        return false;
    syncFolder(job.folder);
    crashPoint("folder synced");
    return true;
}

std::optional<Recovery::Job> Recovery::jobFor(Watched &watched)
{
    const std::optional<Origin> origin = watched.origin();
    if (!origin) {
        watched.timer->start();
        return std::nullopt;
    }
    // A folder removed meanwhile took the lock with it, whether or not it was made again since:
    // locked again before anything is written there.
    if (m_lock && !m_lockId.holds())
        dropLock();
    if (!lockRun())
        return std::nullopt;
    return Job {m_folder, textPath(watched.key),     originPath(m_run, watched.key),
                *origin,  watched.written != origin, watched.generation,
                m_lockId};
}

void Recovery::dropLock()
{
    m_lock.reset();
    for (const auto &each : m_watched)
        each->written.reset();
}

void Recovery::written(Watched &watched, const Job &job, bool ok)
{
    if (!ok && m_lock && !m_lockId.holds()) {
        // Lost with its folder while the text was written: written again once locked again.
        dropLock();
        watched.wanted = true;
        return;
    }
    if (!ok) {
        fail(false);
        return;
    }
    // Removed meanwhile, the list is unmodified or its files were taken away under the write.
    if (job.generation != watched.generation || !watched.list->document()->isModified()) {
        QFile::remove(job.textPath);
        QFile::remove(job.originPath);
        if (watched.list->document()->isModified())
            watched.wanted = true;
        return;
    }
    watched.written = job.origin;
    m_failing = false;
    emit held(watched.key);
}

void Recovery::writerDone(quint64 serial)
{
    if (serial != m_serial || !m_writer.joinable())
        return;
    awaitWriter();
    writeWanted();
}

void Recovery::awaitWriter()
{
    if (!m_writer.joinable())
        return;
    m_writer.join();
    m_stream.reset();
    Watched *watched = std::exchange(m_writing, nullptr);
    const Job job = std::exchange(m_job, {});
    if (!m_ended && !std::exchange(m_aborted, false))
        written(*watched, job, m_jobOk);
}

void Recovery::writeWanted()
{
    for (const auto &watched : m_watched) {
        if (watched->wanted && !m_snapshot && !m_writer.joinable())
            write(*watched);
    }
}

void Recovery::stopSnapshot()
{
    if (!m_snapshot)
        return;
    m_snapshotOf->wanted = true;
    abortSnapshot();
}

void Recovery::abortSnapshot()
{
    if (!m_snapshot)
        return;
    m_snapshotOf = nullptr;
    m_snapshot.reset();
    m_stream->push({Stream::Command::Abort});
    m_aborted = true;
}

void Recovery::remove(Watched &watched)
{
    watched.timer->stop();
    watched.wanted = false;
    ++watched.generation;
    if (m_snapshotOf == &watched)
        abortSnapshot();
    QFile::remove(textPath(watched.key));
    QFile::remove(originPath(m_run, watched.key));
    watched.written.reset();
}

bool Recovery::trustState()
{
    const QString state = QFileInfo(m_folder).absolutePath();
    if (!QFileInfo(state).isDir() || QFileInfo(state).isSymLink())
        return true; // nothing there yet, or refused below as not private
    const uint owner = QFileInfo(state).ownerId();
    auto trusted = [&] {
        if (!FilePlatform::isPrivateFolder(state))
            return false;
        const QFileInfoList entries = entriesOf(state);
        return std::all_of(entries.begin(), entries.end(), [owner](const QFileInfo &entry) {
            if (isQuarantine(entry))
                return true;
            if (entry.isDir() && !entry.isSymLink())
                return heldByOwnerAlone(entry.filePath(), owner);
            return placedByOwner(entry.filePath(), owner);
        });
    };
    if (trusted())
        return true;
    // Narrowed first, so that no one else can add to it while it is emptied; another's folder,
    // or one whose parent others may change, stays refused.
    if (!FilePlatform::makePrivateFolder(state))
        return false;
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    QString quarantine = QDir(state).filePath(quarantinePrefix + stamp);
    for (int n = 2; QFileInfo::exists(quarantine) || QFileInfo(quarantine).isSymLink(); ++n)
        quarantine = QDir(state).filePath(quarantinePrefix + stamp + u'-' + QString::number(n));
    if (!FilePlatform::makePrivateFolder(quarantine))
        return false;
    for (const QFileInfo &entry : entriesOf(state)) {
        if (!isQuarantine(entry))
            QDir().rename(entry.filePath(), QDir(quarantine).filePath(entry.fileName()));
    }
    syncFolder(state);
    emit quarantined(state, quarantine);
    return trusted();
}

bool Recovery::lockRun()
{
    if (m_lock)
        return true;
    if (!trustState()) {
        fail(true);
        return false;
    }
    // The texts are the user's own work: a folder that others may reach is not used.
    const QString parent = QFileInfo(m_folder).absolutePath();
    if (!FilePlatform::makePrivateFolder(m_folder) || !FilePlatform::isPrivateFolder(parent)) {
        fail(QFileInfo(m_folder).exists());
        return false;
    }
    const QString path = QDir(m_folder).filePath(m_run + lockSuffix);
    m_lock = lockFile(path);
    if (!m_lock) {
        fail(false);
        return false;
    }
    m_lockId = LockId::of(path);
    return true;
}

bool Recovery::takeRun(const QString &run)
{
    if (m_taken.count(run))
        return true;
    const QString path = QDir(m_folder).filePath(run + lockSuffix);
    std::unique_ptr<QLockFile> lock = lockFile(path);
    if (!lock)
        return false;
    m_taken[run].lock = std::move(lock);
    m_taken[run].id = LockId::of(path);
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
    if (!trustState()) {
        fail(true);
        return found;
    }
    if (!dir.exists())
        return found;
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
        const qsizetype dash = name.lastIndexOf(u'-');
        const QString run = name.left(dash);
        const QString key = name.mid(dash + 1);
        if (dash <= 0 || run == m_run || !watchedKey(key) || foundKey(key) || !takeRun(run))
            continue;
        // Judged by its size before it is read: no list could take it, so it is of no use.
        if (info.size() > maxListFileBytes) {
            QFile::remove(info.filePath());
            QFile::remove(originPath(run, key));
            emit discarded(info.filePath());
            continue;
        }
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
    for (auto it = m_taken.begin(); it != m_taken.end();)
        it = it->second.left > 0 ? std::next(it) : m_taken.erase(it);
    return found;
}

void Recovery::release(const Left &left)
{
    const auto it = m_taken.find(left.run);
    // Only a run whose lock this one still holds is gone: its folder made again meanwhile, the
    // name may be a live run's.
    if (it == m_taken.end() || !it->second.id.holds())
        return;
    QFile::remove(left.text);
    QFile::remove(originPath(left.run, left.key));
    if (--it->second.left > 0)
        return;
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
    abortSnapshot();
    // What the writer writes goes with the run's other files.
    awaitWriter();
    if (m_lock)
        removeRunFiles(m_run);
    m_lock.reset();
    m_taken.clear();
}
