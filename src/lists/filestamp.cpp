#include "lists/filestamp.h"

#include <QStringList>

#include <array>

QString FileStamp::toString() const
{
    if (!exists)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(size)
        .arg(modified)
        .arg(changed)
        .arg(device)
        .arg(inode);
}

std::optional<FileStamp> FileStamp::fromString(const QString &text)
{
    if (text == QStringLiteral("none"))
        return FileStamp {};
    const QStringList parts = text.split(QLatin1Char(' '));
    std::array<qint64, 5> values {};
    if (size_t(parts.size()) != values.size())
        return std::nullopt;
    for (size_t i = 0; i < values.size(); ++i) {
        bool ok = false;
        values[i] = parts[qsizetype(i)].toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return FileStamp {true, values[0], values[1], values[2], values[3], values[4]};
}
