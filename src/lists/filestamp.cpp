/*
 * Takes a snapshot of whether a file is there, its size and three of its times, and turns it into
 * one line of text and back. of() asks the Windows helper first where it is built in, and
 * otherwise asks QFileInfo. toString() and fromString() pair up: "none" for a missing file, else
 * four numbers separated by spaces.
 */
#include "lists/filestamp.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include <array>

#ifdef Q_OS_WIN
#include "lists/windowsfile.h"
#endif

namespace {
qint64 msecs(const QDateTime &time)
{
    // An invalid time, where the system gives none, becomes 0 rather than failing.
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}
} // namespace

FileStamp FileStamp::of(const QString &path)
{
#ifdef Q_OS_WIN
    // Qt's metadata time on Windows is the write time, which a program may set back.
    if (const std::optional<windowsFile::Info> info = windowsFile::infoOf(path)) {
        constexpr qint64 perMillisecond = 1000000;
        return {true, info->size, info->modified / perMillisecond,
                info->changed / perMillisecond, info->born / perMillisecond};
    }
#endif
    QFileInfo info(path);
    // Caching off, so each call reads the file's metadata now, not an earlier answer.
    info.setCaching(false);
    if (!info.exists())
        return {};
    return {true, info.size(), msecs(info.fileTime(QFileDevice::FileModificationTime)),
            msecs(info.fileTime(QFileDevice::FileMetadataChangeTime)),
            msecs(info.fileTime(QFileDevice::FileBirthTime))};
}

QString FileStamp::toString() const
{
    if (!exists)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 %4").arg(size).arg(modified).arg(changed).arg(born);
}

std::optional<FileStamp> FileStamp::fromString(const QString &text)
{
    if (text == QStringLiteral("none"))
        return FileStamp {};
    const QStringList parts = text.split(QLatin1Char(' '));
    // Exactly four fields: "12 5 5 5" parses, "12 5 5" gives nothing.
    if (parts.size() != 4)
        return std::nullopt;
    std::array<qint64, 4> values {};
    for (size_t i = 0; i < values.size(); ++i) {
        bool ok = false;
        values[i] = parts[qsizetype(i)].toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return FileStamp {true, values[0], values[1], values[2], values[3]};
}
