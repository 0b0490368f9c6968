#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class ListDocument;
class QLockFile;
class QTextDocument;
class QTimer;

// Unsaved work kept through a crash, a kill or a power cut. While a list is modified, its text
// is written, shortly after a change, to a file of its own in the user's state folder; the file
// goes once the list is unmodified again and when the run ends normally. Each run names its
// files after itself and holds a lock on them while it lives, so that an editor that starts
// meanwhile finds only what runs that are gone left, and two editors never take each other's.
class Recovery : public QObject
{
    Q_OBJECT

public:
    // What a list's text does not say: the file the list belongs to and that file's stamp (a
    // `FileStamp` as text) when the list last loaded or saved it.
    struct Origin
    {
        QString file;
        QString stamp;
        bool operator==(const Origin &) const = default;
    };

    // A list's text that a run which did not end normally left.
    struct Left
    {
        QString run;
        QString key;
        QString text; // the file that holds it, a list file without the byte-order mark
        Origin origin;
        QDateTime written;
        qsizetype lines = 0;
    };

    // Milliseconds from the last change to the write of the text, so that the write, which
    // takes a moment for a large list, falls in a pause of the typing; but no more than
    // `longestWait` after the first change not yet written.
    static constexpr int delay = 1500;
    static constexpr int longestWait = 10000;

    explicit Recovery(const QString &folder, QObject *parent = nullptr);
    ~Recovery() override;

    // $XDG_STATE_HOME/vtxevents/recovery (~/.local/state/vtxevents/recovery where it is unset),
    // or the application's local data folder's recovery on Windows.
    static QString defaultFolder();
    QString folder() const { return m_folder; }
    // The file that keeps the list's text while this run lives.
    QString textPath(const QString &key) const;

    // Keeps the list's text in the file named after the key while the list's document is
    // modified. The text is taken from the document a piece at a time between events, and
    // encoded, written and synced on a thread of its own, one list at a time, so that no key
    // waits for it. The origin is nothing while the text is no one's work (a load half-way):
    // the write then waits for its next turn.
    void watch(const QString &key, ListDocument *list,
               std::function<std::optional<Origin>()> origin);
    // Writes every modified list's text now, without its delay, waiting for a write under way;
    // true once each is on the disk.
    bool writeNow();
    // For tests: called on the thread that encodes and writes a text, before it does.
    void setWriteHook(std::function<void()> hook) { m_writeHook = std::move(hook); }

    // What runs that are gone left, the newest for each key watched, with their runs locked by
    // this one until each is released. A text larger than a list takes is removed unread, and
    // said by `discarded`.
    QList<Left> leftOver();
    // Removes the text, and lets go of its run once nothing taken from it is left.
    void release(const Left &left);

    // The run ends normally: its files go, and every lock it holds.
    void endRun();

signals:
    // The list's text as it is now stands whole in its file.
    void held(const QString &key);
    // The folder is another user's or open to others, or writing to it failed: said once until
    // a write succeeds again. `refused` tells which.
    void failed(const QString &folder, bool refused);
    // A text that a run left was larger than a list takes, and has been removed unread.
    void discarded(const QString &path);
    // The state folder was open to others: what it held is in the quarantine folder, not
    // offered, and the state folder is the user's alone again.
    void quarantined(const QString &stateFolder, const QString &quarantine);

private:
    class Snapshot;
    class Stream;
    class TextFile;
    // Which file a lock is, so that a lock taken away with its folder, or a folder made again
    // with another run's file of that name, is known.
    struct LockId
    {
        QString path;
        qint64 device = 0;
        qint64 inode = 0;
        static LockId of(const QString &path);
        bool holds() const;
    };
    struct Watched
    {
        QString key;
        ListDocument *list;
        std::function<std::optional<Origin>()> origin;
        QTimer *timer;
        QElapsedTimer waiting; // since the first change not yet written
        std::optional<Origin> written; // the origin in the file, once one is written
        bool wanted = false; // a write waits for the one under way
        int generation = 0; // counts the removals of the files, which void a write under way
    };
    // One write, all that it needs taken on the window's thread.
    struct Job
    {
        QString folder;
        QString textPath;
        QString originPath;
        Origin origin;
        bool withOrigin = false; // the origin file is written too
        int generation = 0;
        LockId lock; // the run's, still held when the text takes its place
    };
    struct Taken
    {
        std::unique_ptr<QLockFile> lock;
        LockId id;
        int left = 0;
    };

    void write(Watched &watched);
    std::optional<Job> jobFor(Watched &watched);
    void written(Watched &watched, const Job &job, bool ok);
    void writeTaken(Watched &watched);
    // The text as the snapshot hands it on, on the writer's thread; the whole document at once,
    // on the window's.
    static bool writeStreamed(Stream &stream, const QString &path,
                              const std::function<void()> &hook);
    static bool writeWhole(const Job &job, QTextDocument *document,
                           const std::function<void()> &hook);
    static bool finish(TextFile &text, const Job &job);
    void writerDone(quint64 serial);
    void awaitWriter();
    void writeWanted();
    void stopSnapshot();
    void abortSnapshot();
    void fail(bool refused);
    void remove(Watched &watched);
    bool lockRun();
    void dropLock();
    // Moves what others could have put in the state folder out of the way; false where the
    // folder still cannot be trusted.
    bool trustState();
    bool takeRun(const QString &run);
    void removeRunFiles(const QString &run) const;
    QString originPath(const QString &run, const QString &key) const;

    QString m_folder;
    QString m_run;
    std::unique_ptr<QLockFile> m_lock;
    LockId m_lockId;
    std::vector<std::unique_ptr<Watched>> m_watched;
    std::map<QString, Taken> m_taken; // runs that are gone, held while their lists are offered
    // The one snapshot being taken and the one write under way, each of at most one list.
    std::unique_ptr<Snapshot> m_snapshot;
    std::unique_ptr<Stream> m_stream; // from the snapshot to the write under way
    bool m_aborted = false; // the write under way was given up, and says nothing
    Watched *m_snapshotOf = nullptr;
    std::thread m_writer;
    quint64 m_serial = 0; // of the write under way, so that a write waited for is not done twice
    Watched *m_writing = nullptr;
    Job m_job;
    bool m_jobOk = false; // set by the writer before it ends
    std::function<void()> m_writeHook;
    bool m_ended = false;
    bool m_failing = false;
};
