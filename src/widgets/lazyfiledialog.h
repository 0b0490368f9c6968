#pragma once

#include <QStringList>

class QFileDialog;
class QWidget;

// A file dialog made on first use. Where the platform has no native dialog, building one reads
// icons and lists a folder, which costs more than the rest of the window, and the first frame
// needs none of it.
class LazyFileDialog
{
public:
    LazyFileDialog(QWidget *parent, bool save, const char *name)
        : m_parent(parent), m_save(save), m_name(name)
    { }
    // The dialog's state goes to the editor's own settings; Qt's shared store is left as it was.
    ~LazyFileDialog();
    LazyFileDialog(const LazyFileDialog &) = delete;
    LazyFileDialog &operator=(const LazyFileDialog &) = delete;
    QFileDialog *operator->() { return get(); }
    QFileDialog *get();

private:
    QString stateSetting() const;

    QWidget *m_parent;
    bool m_save;
    const char *m_name;
    QFileDialog *m_dialog = nullptr;
};

// Opens the dialog in the first of the folders that is there, else in the user's Documents
// folder, never in the working folder (which a Start-menu entry sets to the program's), with the
// bare name proposed. Windows' own dialog takes its folder only from setDirectory() and keeps only
// the name of a whole path given to selectFile().
void proposeFile(QFileDialog *dialog, const QStringList &folders, const QString &name);

// The folder a dialog opens in where nothing says which: the user's Documents, else the home.
QString firstStartFolder();
