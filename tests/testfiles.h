#pragma once

// Files as the suites set them up and read them back, byte for byte.
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

// The file's bytes, or "<missing>" where it cannot be read.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Written a minute ago, as a file at rest: a load waits a moment for one written just now.
[[nodiscard]] inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
        && file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                            QFileDevice::FileModificationTime);
}

// The path as messages show it.
inline QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}
