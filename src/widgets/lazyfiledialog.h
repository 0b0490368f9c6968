#pragma once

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
    QFileDialog *operator->() { return get(); }
    QFileDialog *get();

private:
    QWidget *m_parent;
    bool m_save;
    const char *m_name;
    QFileDialog *m_dialog = nullptr;
};
