#pragma once

// Files as the suites set them up and read them back, byte for byte.
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <utility>

#ifdef Q_OS_LINUX
#include "lists/oldcopies.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// A small tmpfs over a folder, gone when this goes out of scope; needs root.
struct SmallDisk
{
    SmallDisk(const QString &where, const QByteArray &options) : path(where)
    {
        if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData())
            == 0)
            mounted = true;
        else
            error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
    bool makeReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(path).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY, nullptr)
            == 0;
    }
    QString path;
    bool mounted = false;
    QString error;
};
#endif

// What a save killed between writing its new file and renaming it over the file leaves: the new
// file beside the file, under the name a save gives it, and the save's record. Made by a process
// that ends there; the new file's path, or nothing where it could not be made.
inline QString leaveNewFile(const QString &path, const QByteArray &bytes)
{
#ifdef Q_OS_LINUX
    const QString name = newFileName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        const NewFileRecord record(path, name);
        QFile file(name);
        const bool ok = file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            && file.write(bytes) == bytes.size() && file.flush();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    const bool made = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
        && WEXITSTATUS(status) == 0;
    return made ? name : QString();
#else
    Q_UNUSED(path);
    Q_UNUSED(bytes);
    return {};
#endif
}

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

// The system's own words for an error, as a list's message has them: without a full stop.
inline QString systemReason(int code)
{
    QString reason = qt_error_string(code);
    if (reason.endsWith(u'.'))
        reason.chop(1);
    return reason;
}

// The system's own words for a missing file or folder and for a folder where a file was asked
// for; Windows' words are in its language, and Wine has words of its own.
inline QString missingReason(bool folder = false)
{
#ifdef Q_OS_WIN
    return systemReason(folder ? 3 : 2); // ERROR_PATH_NOT_FOUND, ERROR_FILE_NOT_FOUND
#else
    Q_UNUSED(folder);
    return QStringLiteral("No such file or directory");
#endif
}

inline QString folderReason()
{
#ifdef Q_OS_WIN
    return QStringLiteral("It is a folder, not a regular file");
#else
    return QStringLiteral("Is a directory");
#endif
}

// Optional texts, such as an error that may be none, as a failing comparison shows them.
namespace QTest {
inline char *toString(const std::optional<QString> &text)
{
    return qstrdup(text ? (u'"' + *text + u'"').toUtf8().constData() : "nullopt");
}
} // namespace QTest

// The path as messages show it.
inline QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A home of its own for a test: HOME, the XDG folders and Qt's settings paths in a temporary
// folder, so that nothing one test remembers, or leaves in the state folder, reaches another.
// The environment is restored when it ends. QSettings reads its folders once a process, hence
// the explicit paths.
class TestHome
{
public:
    TestHome()
    {
        const QString home = m_dir.path();
        const std::pair<const char *, QString> folders[] = {
            {"HOME", home},
            {"XDG_CONFIG_HOME", home + QStringLiteral("/.config")},
            {"XDG_STATE_HOME", home + QStringLiteral("/.local/state")},
            {"XDG_DATA_HOME", home + QStringLiteral("/.local/share")},
            {"XDG_CACHE_HOME", home + QStringLiteral("/.cache")},
            {"XDG_RUNTIME_DIR", home + QStringLiteral("/run")},
            {"APPDATA", QDir::toNativeSeparators(home + QStringLiteral("/.config"))},
            {"LOCALAPPDATA", QDir::toNativeSeparators(home + QStringLiteral("/.local/state"))},
        };
        for (const auto &[name, path] : folders) {
            m_saved.append(
                {name,
                 qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
            QDir().mkpath(path);
            qputenv(name, QFile::encodeName(path));
        }
        QFile::setPermissions(home + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
        for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, home + QStringLiteral("/.config"));
        // As the editor's start has it: a file, never the Windows registry, which no test home
        // could hold; and named by the organisation, without which Qt writes no settings.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QCoreApplication::setOrganizationName(QStringLiteral("vtxevents"));
    }
    ~TestHome()
    {
        for (const auto &[name, value] : std::as_const(m_saved)) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    QString homePath() const { return m_dir.path(); }
    // Where the editor keeps what it keeps between runs in this home.
    QString stateFolder() const
    {
#ifdef Q_OS_WIN
        return m_dir.path() + QStringLiteral("/.local/state/vtxevents/VTXEvents");
#else
        return m_dir.path() + QStringLiteral("/.local/state/vtxevents");
#endif
    }

private:
    QTemporaryDir m_dir;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};
