#include "lists/wholefile.h"

#include "lists/crashpoint.h"
#include "lists/disksync.h"
#include "lists/fileplatform.h"
#include "lists/oldcopies.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>


namespace {
FileFailure failure(FileFailure::Kind kind, const QString &reason = {})
{
    return {kind, reason};
}

// How long ago the file was last written to, in milliseconds, or nullopt when its time is
// ahead of our clock: a file copied from a head unit whose clock runs ahead, say, whose time
// tells nothing of when it was written. Each write sets the modification time as it begins.
std::optional<qint64> millisecondsSinceWritten(const FileStamp &stamp)
{
    const qint64 since = QDateTime::currentMSecsSinceEpoch() - stamp.modified / 1000000;
    return since >= 0 ? std::optional(since) : std::nullopt;
}

enum class ReadResult { Ok, TooLarge, Failed, Stopped };

constexpr qint64 stopped = -2;

// Reads up to `size` bytes as one QFile::read() would, but with a stop in pieces of 16 MiB (tens
// of milliseconds each from the page cache), looking at the stop before each; `stopped` once it
// is set.
qint64 readSome(QFile &file, char *to, qint64 size, const std::atomic_bool *stop)
{
    if (!stop)
        return file.read(to, size);
    constexpr qint64 piece = 16 * 1024 * 1024;
    qint64 got = 0;
    while (got < size) {
        if (stop->load())
            return stopped;
        const qint64 asked = qMin(piece, size - got);
        const qint64 read = file.read(to + got, asked);
        if (read < 0)
            return -1;
        got += read;
        if (read < asked)
            break;
    }
    return got;
}

// Reads the rest of the file, but never more than one byte past the limit.
ReadResult readCapped(QFile &file, qint64 limit, QByteArray &bytes,
                      const std::atomic_bool *stop = nullptr)
{
    const qint64 expected = file.size() - file.pos();
    if (expected > limit)
        return ReadResult::TooLarge;

    // One read for a file of known size; one more to see that it did not grow meanwhile.
    qint64 chunk = qMax<qint64>(expected + 1, 64 * 1024);
    for (;;) {
        const qsizetype old = bytes.size();
        const qint64 step = qMin(chunk, limit + 1 - old);
        bytes.resize(old + step);
        const qint64 got = readSome(file, bytes.data() + old, step, stop);
        if (got < 0) {
            bytes.resize(old);
            return got == stopped ? ReadResult::Stopped : ReadResult::Failed;
        }
        bytes.resize(old + got);
        if (bytes.size() > limit)
            return ReadResult::TooLarge;
        if (got == 0)
            return ReadResult::Ok;
        // A short read is most likely the end: look for more in the room already allocated
        // rather than growing the buffer by a megabyte for every small file.
        chunk = got < step ? qMax<qint64>(bytes.capacity() - bytes.size(), 1) : 1024 * 1024;
    }
}

// Takes what is written to it and compares it with what a file holds from its position on;
// without a file, takes everything.
class CheckingDevice : public QIODevice
{
public:
    explicit CheckingDevice(QFile *file = nullptr) : m_file(file) { open(QIODevice::WriteOnly); }

    // Whether the file ended where the writing did.
    bool fileEnded() const { return m_file->pos() == m_file->size(); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (!m_file)
            return size;
        m_buffer.resize(size);
        if (m_file->read(m_buffer.data(), size) != size
            || std::memcmp(m_buffer.constData(), data, size_t(size)) != 0)
            return -1;
        return size;
    }

private:
    QFile *m_file;
    QByteArray m_buffer;
};

// Takes what is written to it into its size and hash.
class DigestDevice : public QIODevice
{
public:
    DigestDevice() { open(QIODevice::WriteOnly); }
    QString digest() const { return newBytesDigest(m_size, m_hash.result()); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_hash.addData(QByteArrayView(data, size));
        m_size += size;
        return size;
    }

private:
    QCryptographicHash m_hash {QCryptographicHash::Sha1};
    qint64 m_size = 0;
};

// Writes the bytes a megabyte at a time, so that a device that compares them needs no copy of
// them all.
bool writeInSlices(QIODevice &device, QByteArrayView bytes)
{
    constexpr qsizetype slice = 1024 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += slice) {
        const QByteArrayView part = bytes.sliced(at, qMin(slice, bytes.size() - at));
        if (device.write(part.data(), part.size()) != part.size())
            return false;
    }
    return true;
}

bool readsTheSame(QFile &file, QByteArrayView bytes)
{
    CheckingDevice reread(&file);
    return file.seek(0) && writeInSlices(reread, bytes) && reread.fileEnded();
}

// The folder that a link, or a chain of links, leads into, where that folder is missing: the
// system would only say that the link's own name is taken.
QString missingLinkedFolder(const QString &path)
{
    QFileInfo end(path);
    for (int links = 0; end.isSymLink() && links < 40; ++links)
        end.setFile(end.symLinkTarget());
    if (end.filePath() == QFileInfo(path).filePath() || end.dir().exists())
        return {};
    return end.absolutePath();
}

// What the target of a write is.
struct Target
{
    std::optional<FileFailure> refusal;
    bool exists = false;
    bool replaceable = true; // a new file renamed over it would keep what it is
};

Target inspectTarget(const QString &path)
{
    const FilePlatform::TargetState state = FilePlatform::inspectTarget(path);
    Target target {std::nullopt, state.exists, state.replaceable};
    // A missing file is made: through a dangling link, where the link points.
    if (state.refusal)
        target.refusal = failure(FileFailure::Kind::Create, *state.refusal);
    else if (const QString folder = state.exists ? QString() : missingLinkedFolder(path);
             !folder.isEmpty())
        target.refusal
            = failure(FileFailure::Kind::Create,
                      QStringLiteral("It links into the folder \"%1\", which does not exist")
                          .arg(QDir::toNativeSeparators(folder)));
    return target;
}

// The system's reason why writing to the file stopped. A write that stops part-way comes back
// short but without an error; one more write fails at once, with the reason.
QString writeFailureReason(QFileDevice &file, ContentWrite written)
{
    if (written == ContentWrite::DeviceFailed && file.error() == QFileDevice::NoError)
        file.write("", 1);
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

// How a way of writing ended: done (well or not), or to be tried another way.
struct Attempt
{
    bool done;
    std::optional<FileFailure> failure;
};

// The stamp of the bytes written, the file's own name given to them after the stamp was taken:
// the name changes the record's time alone. Where anything else changed meanwhile, the stamp of
// the bytes as written, which the file no longer matches.
FileStamp stampAfterRename(const QString &path, const FileStamp &written)
{
    const FileStamp now = FileStamp::of(path);
    const bool same = now.exists && now.device == written.device && now.inode == written.inode
        && now.size == written.size && now.modified == written.modified;
    return same ? now : written;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// Where a test arms the crash points, each write of the content is a file call of its own.
class CrashPointDevice : public QIODevice
{
public:
    explicit CrashPointDevice(QIODevice &device) : m_device(device)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        crashPoint("write");
        const qint64 written = m_device.write(data, size);
        crashPoint("written");
        return written;
    }

private:
    QIODevice &m_device;
};

ContentWrite writeContent(const ContentWriter &write, QIODevice &device)
{
    if (crashPointsPassed() < 0)
        return write(device);
    CrashPointDevice points(device);
    return write(points);
}

// Whether the path names what the stamp says it did: the same file, unchanged.
bool asExpected(const QString &path, const FileStamp &expected)
{
    return FileStamp::of(path) == expected;
}

// Writes a new file beside the target, under a name of the program's own and recorded before it
// is made, and puts it in the target's place once every byte is on the disk, so that a failure
// leaves the old file whole and a crash leaves only what the next start knows by its name: the
// new file is written as ".events.txt.vtx-new.part" and has its name only once it is whole. The
// place is taken by a rename over the target, or on Windows by a replace that keeps the old
// file's access list, attributes and alternate streams.
Attempt replaceWithNewFile(const QString &path, const Target &target, const ContentWriter &write,
                           const FileStamp &expected, FileStamp *stamp)
{
    const Attempt otherWay {false, std::nullopt};
    const QString newPath = newFileName(path);
    if (newPath.isEmpty())
        return otherWay;
    const NewFileRecord record(path, newPath);
    const QString partPath = newFilePart(newPath);
    QFile file;
    crashPoint("new file create");
    // A file new to the folder is made as any other the user makes there; over an old one it
    // takes the old one's rights below.
    const bool created = FilePlatform::createNew(partPath, file, target.exists);
    crashPoint("new file created");
    // A folder that takes no new file, or no name as long as the new one.
    if (!created)
        return otherWay;
    // Held while this save lives, so that the start of another editor leaves it be.
    FilePlatform::holdLock(file);
    FilePlatform::setHidden(partPath, true);
    bool named = false;
    const auto fail = [&](Attempt attempt) {
        file.close();
        crashPoint("new file remove");
        QFile::remove(named ? newPath : partPath);
        crashPoint("new file removed");
        return attempt;
    };
    if (target.exists && !FilePlatform::takeWhatTheFileIs(path, file))
        return fail(otherWay);
    const ContentWrite written = writeContent(write, file);
    if (written != ContentWrite::Written || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = writeFailureReason(file, written);
        const QFileDevice::FileError error = file.error();
        if (written == ContentWrite::Refused)
            return fail({true, failure(FileFailure::Kind::Refused)});
        // A disk without room for a second copy may still take the new bytes in the old ones'.
        if (error == QFileDevice::ResourceError && target.exists)
            return fail(otherWay);
        return fail({true, failure(FileFailure::Kind::Write, reason)});
    }
    crashPoint("new file sync");
    const bool synced = FilePlatform::syncToDisk(file);
    crashPoint("new file synced");
    if (!synced)
        return fail({true, failure(FileFailure::Kind::Write, qt_error_string())});
    const FileStamp bytesStamp = FileStamp::of(file);
    // Windows renames no open file.
    file.close();
    crashPoint("new file name");
    named = FilePlatform::renameWithoutReplacing(partPath, newPath);
    crashPoint("new file named");
    if (!named)
        return fail(otherWay);
    // Another program that wrote the file, or put another in its place, meanwhile keeps its
    // text: the save asks first.
    if (!asExpected(path, expected))
        return fail({true, failure(FileFailure::Kind::Replaced)});
    QString reason;
    crashPoint("new file rename");
    const bool replaced = FilePlatform::putInPlace(newPath, path, target.exists, &reason);
    crashPoint("new file renamed");
    if (replaced) {
        if (stamp)
            *stamp = stampAfterRename(path, bytesStamp);
        return {true, std::nullopt};
    }
    // The rename refused: in a sticky folder, say, over another user's file; on Windows a file
    // held open by another program may still take the new bytes itself.
    return fail(target.exists ? otherWay
                              : Attempt {true, failure(FileFailure::Kind::Create, reason)});
}

// Writes the content from the start of the file, cuts the file after it, syncs it and reads it
// back; the reason where a step fails.
std::optional<QString> replaceContents(QFile &file, const ContentWriter &write)
{
    if (!file.seek(0))
        return file.errorString();
    if (const ContentWrite written = writeContent(write, file); written != ContentWrite::Written)
        return writeFailureReason(file, written);
    crashPoint("in place cut");
    const bool cut = file.resize(file.pos()) && file.flush();
    crashPoint("in place cut done");
    if (!cut)
        return file.errorString();
    crashPoint("in place sync");
    const bool synced = syncToDisk(file);
    crashPoint("in place synced");
    if (!synced)
        return qt_error_string();
    CheckingDevice reread(&file);
    if (file.seek(0) && write(reread) == ContentWrite::Written && reread.fileEnded())
        return std::nullopt;
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return QStringLiteral("It reads back other than it was written");
}

// Rewrites the existing file itself, which keeps everything it is. Before the first byte is
// written over, its old bytes are copied whole to the disk (beside it, or in the state folder)
// and synced; they stay in memory too, and are put back when the new ones cannot be read back.
// The copy goes once the new bytes are on the disk or the old ones are back. Only where no copy
// can be made at all do the old bytes live in memory alone, and a crash half-way through the
// write leaves the file half written.
// `newBytes` names the new bytes in the copy's record: a file found holding them whole after a
// crash needs its copy no longer.
std::optional<FileFailure> rewriteInPlace(const QString &path, const ContentWriter &write,
                                          const QString &newBytes, qint64 maxOldBytes,
                                          const FileStamp &expected, const WriteOptions &options)
{
    QFile file(path);
    crashPoint("in place open");
    const bool opened
        = file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered);
    crashPoint("in place opened");
    if (!opened)
        return failure(FileFailure::Kind::Create, file.errorString());
    const std::optional<FilePlatform::FileState> opening = FilePlatform::stateOf(file);
    if (opening && !opening->regular)
        return failure(FileFailure::Kind::Create, opening->notRegular);
    // What was opened must be the file as it was expected, and still have its name.
    if (!opening || opening->stamp != expected || !FilePlatform::stillAt(path, opening->stamp))
        return failure(FileFailure::Kind::Replaced);
    QByteArray old;
    switch (readCapped(file, maxOldBytes, old)) {
    case ReadResult::Ok:
        break;
    case ReadResult::TooLarge:
        return failure(FileFailure::Kind::Create,
                       QStringLiteral("It cannot be replaced, and it is too large to be kept "
                                      "while it is written over"));
    case ReadResult::Failed:
    case ReadResult::Stopped: // given no stop
        return failure(FileFailure::Kind::Create, file.errorString());
    }
    const std::optional<OldCopy> copy = keepOldCopy(path, old, newBytes);
    if (!copy && !options.withoutCopy)
        return failure(FileFailure::Kind::NoCopy);
    const auto dropCopy = [&copy] {
        if (copy)
            discardOldCopy(*copy);
    };
    const std::optional<QString> failed = replaceContents(file, write);
    // Another program that renamed or removed the file meanwhile has the new bytes in a file
    // without a name: the list's text is in no file.
    if (!FilePlatform::stillAt(path, opening->stamp)) {
        dropCopy();
        return failure(FileFailure::Kind::Replaced);
    }
    if (!failed) {
        if (options.stamp)
            *options.stamp = FileStamp::of(file);
        dropCopy();
        return std::nullopt;
    }
    const bool restored = !replaceContents(file, [&old](QIODevice &device) {
        return writeInSlices(device, old) ? ContentWrite::Written : ContentWrite::DeviceFailed;
    });
    if (!restored)
        return FileFailure {FileFailure::Kind::Lost, *failed, copy ? copy->copy : QString()};
    dropCopy();
    return failure(FileFailure::Kind::Write, *failed);
}

// Makes the file directly, for a folder that takes no temporary file beside it (a name too
// long for one, say); a file whose writing fails is removed again.
std::optional<FileFailure> createDirectly(const QString &path, const ContentWriter &write,
                                          FileStamp *stamp)
{
    QFile file(path);
    crashPoint("direct create");
    const bool created
        = file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
    crashPoint("direct created");
    if (!created)
        return failure(FileFailure::Kind::Create, file.errorString());
    const ContentWrite written = writeContent(write, file);
    crashPoint("direct sync");
    const bool synced = written == ContentWrite::Written && file.flush() && syncToDisk(file);
    crashPoint("direct synced");
    if (synced) {
        if (stamp)
            *stamp = FileStamp::of(file);
        syncFolder(folderOf(path));
        crashPoint("direct folder synced");
        return std::nullopt;
    }
    const QString reason = writeFailureReason(file, written);
    file.close();
    crashPoint("direct remove");
    file.remove();
    crashPoint("direct removed");
    return failure(FileFailure::Kind::Write, reason);
}
} // namespace

std::optional<FileFailure> readWholeFile(const QString &path, qint64 maxBytes, QByteArray &bytes,
                                         const std::atomic_bool *stop, FileStamp *stamp)
{
    QFile file;
    if (const std::optional<QString> refused = FilePlatform::openRegularFile(path, file))
        return failure(FileFailure::Kind::Open, *refused);
    const FilePlatform::ChangeWatch watch(file);
    const std::optional<FilePlatform::FileState> before = FilePlatform::stateOf(file);
    if (!before)
        return failure(FileFailure::Kind::Open, qt_error_string());
    if (!before->regular)
        return failure(FileFailure::Kind::Open, before->notRegular);
    const FileStamp read = FileStamp::of(file);

    switch (readCapped(file, maxBytes, bytes, stop)) {
    case ReadResult::Ok:
        break;
    case ReadResult::TooLarge:
        return failure(FileFailure::Kind::TooLarge);
    case ReadResult::Stopped:
        return failure(FileFailure::Kind::Stopped);
    case ReadResult::Failed:
        return failure(FileFailure::Kind::Open, file.errorString());
    }
    // A file that gives other than the bytes it says it holds, and says so still after: what
    // /proc (size 0) and /sys (size 4096) have, made anew at each read. A regular file that
    // grew or shrank meanwhile has its new size.
    if (bytes.size() != before->stamp.size) {
        if (const std::optional<FilePlatform::FileState> now = FilePlatform::stateOf(file);
            now && now->stamp.size == before->stamp.size)
            return failure(FileFailure::Kind::Open,
                           QStringLiteral("It is a file the system makes up as it is read, not a "
                                          "regular file"));
    }

    const auto unchanged = [&] {
        const std::optional<FilePlatform::FileState> now = FilePlatform::stateOf(file);
        return !watch.changed() && now && *now == *before
            && FilePlatform::stillAt(path, before->stamp);
    };
    if (!unchanged())
        return failure(FileFailure::Kind::Changed);
    // A write in the same tick of the file system's clock as the one before leaves the stamp as
    // it was (FAT's tick is two seconds), and a write still under way, or one of a series, is
    // not reported until it ends. So a file written that lately must read the same a second
    // time, and one written within the last quarter second is first given the rest of it to
    // settle: a writer that has lost the processor part-way, or is held back by the system,
    // finishes meanwhile.
    // A time that tells nothing leaves the checks above as the only ones.
    const std::optional<qint64> since = millisecondsSinceWritten(before->stamp);
    if (since && *since < 3000) {
        constexpr qint64 settle = 250;
        if (*since < settle)
            QThread::msleep(ulong(settle - *since));
        if (!readsTheSame(file, bytes)) {
            if (file.error() != QFileDevice::NoError)
                return failure(FileFailure::Kind::Open, file.errorString());
            return failure(FileFailure::Kind::Changed);
        }
        if (!unchanged())
            return failure(FileFailure::Kind::Changed);
    }
    if (stamp)
        *stamp = read;
    return std::nullopt;
}

std::optional<FileFailure> writeWholeFile(const QString &named, const ContentWriter &write,
                                          qint64 maxOldBytes, const WriteOptions &options)
{
    const Target target = inspectTarget(named);
    if (target.refusal)
        return target.refusal;
    // Through links, the file they lead to is written, and its new file made beside it.
    const QString path = resolvedPath(named);
    // Another program's next write would land in a file no longer there, or in the middle of
    // ours; another editor's save of it ends first.
    FilePlatform::SaveLock lock;
    if (target.exists) {
        if (const std::optional<QString> held = lock.take(path))
            return failure(FileFailure::Kind::Create, *held);
    }
    const FileStamp expected = options.expected ? *options.expected : FileStamp::of(path);
    if (!asExpected(path, expected))
        return failure(FileFailure::Kind::Replaced);
    if (target.replaceable) {
        if (Attempt attempt = replaceWithNewFile(path, target, write, expected, options.stamp);
            attempt.done)
            return attempt.failure;
    }
    // Written into the file itself from here on: content that cannot be written at all is
    // found before anything is touched.
    DigestDevice dryRun;
    if (write(dryRun) != ContentWrite::Written)
        return failure(FileFailure::Kind::Refused);
    if (!target.exists)
        return createDirectly(path, write, options.stamp);
    return rewriteInPlace(path, write, dryRun.digest(), maxOldBytes, expected, options);
}
