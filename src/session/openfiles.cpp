#include "session/openfiles.h"

#include "lists/oldcopies.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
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

OpenFiles::OpenFiles(const QString &folder) : m_notes(folder) { }

QString OpenFiles::defaultFolder()
{
    return stateFolder() + u"/open-files"_s;
}

// The names, one a line; nothing else is needed to tell that the run holds them.
void OpenFiles::hold(const QString &key, const QString &path)
{
    const QString file = path.isEmpty() ? QString() : canonical(path);
    if (m_held[key] == file)
        return;
    m_held[key] = file;
    QByteArray names;
    for (const auto &[each, held] : m_held) {
        if (!held.isEmpty())
            names += held.toUtf8() + '\n';
    }
    m_notes.write(names);
}

bool OpenFiles::heldElsewhere(const QString &path) const
{
    const QString wanted = canonical(path);
    for (const QByteArray &note : m_notes.others()) {
        for (const QByteArray &line : note.split('\n')) {
            if (QString::fromUtf8(line).compare(wanted, nameCase) == 0)
                return true;
        }
    }
    return false;
}
