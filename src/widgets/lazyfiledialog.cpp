#include "lazyfiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QFileDialog *LazyFileDialog::get()
{
    if (!m_dialog) {
        m_dialog = new QFileDialog(m_parent);
        m_dialog->setObjectName(QLatin1StringView(m_name));
        m_dialog->setAcceptMode(m_save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        m_dialog->setFileMode(QFileDialog::AnyFile);
        m_dialog->setDefaultSuffix(u"txt"_s);
        // The overwrite question is the window's own: the dialog's would read a name holding "<"
        // as markup.
        m_dialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    return m_dialog;
}

void proposeFile(QFileDialog *dialog, const QStringList &folders, const QString &name)
{
    QString folder = firstStartFolder();
    for (const QString &candidate : folders) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) {
            folder = candidate;
            break;
        }
    }
    dialog->setDirectory(folder);
    dialog->selectFile(name);
}

QString firstStartFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
