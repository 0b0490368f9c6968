/*
 * Builds a file dialog on the first get() and keeps it, reading its state from the editor's
 * settings under the dialog's name and writing it back there on destruction; proposeFile and
 * firstStartFolder choose the folder it opens in.
 */
#include "lazyfiledialog.h"
#include "widgets/qtdialogstore.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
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
        // The state saved by an earlier dialog of the same name, an empty value when none was
        // saved.
        m_dialog->restoreState(QSettings().value(stateSetting()).toByteArray());
    }
    return m_dialog;
}

QString LazyFileDialog::stateSetting() const
{
    return u"fileDialogs/"_s + QLatin1StringView(m_name);
}

LazyFileDialog::~LazyFileDialog()
{
    if (!m_dialog)
        return;
    QSettings().setValue(stateSetting(), m_dialog->saveState());
    // Qt's dialog writes its state to the shared store as it goes.
    const QString group = u"FileDialog"_s;
    // The shared group is copied before the dialog is deleted, so that what it held can be put
    // back afterwards.
    QSettings before(QSettings::UserScope, u"QtProject"_s);
    const bool storeWasThere = !before.allKeys().isEmpty();
    before.beginGroup(group);
    QList<std::pair<QString, QVariant>> kept;
    for (const QString &key : before.allKeys())
        kept.append({key, before.value(key)});
    before.endGroup();
    delete m_dialog;
    QSettings after(QSettings::UserScope, u"QtProject"_s);
    // A store that held nothing before is removed whole, so that the dialog leaves none behind.
    if (!storeWasThere) {
        removeQtDialogStore(after);
        return;
    }
    // Otherwise the group is put back as it was: keys the dialog added are dropped and keys it
    // changed get their old values.
    after.remove(group);
    after.beginGroup(group);
    for (const auto &[key, value] : kept)
        after.setValue(key, value);
}

void proposeFile(QFileDialog *dialog, const QStringList &folders, const QString &name)
{
    QString folder = firstStartFolder();
    for (const QString &candidate : folders) {
        // Empty names and paths that are not folders are passed over, and the first folder found
        // wins.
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
