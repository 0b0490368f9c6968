#pragma once

#include "lists/listdocument.h"
#include "messages/texts.h"

#include <QObject>
#include <QStringList>
#include <QTextCursor>

#include <functional>
#include <optional>

class LazyFileDialog;
class ListArea;
class QFileDialog;
class QLabel;
class QMenu;
class QPushButton;
class QTextBlock;
class QWidget;

// One list page: its document, its text area and status line, the file it was last saved to or
// loaded from, the line its inputs were filled from, and the commands on them, with their
// questions and status texts in the page's language. The window's handlers pick the page and
// call it; the page reaches the window's inputs only through `Inputs`.
class ListPage : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        ListArea *area;
        QLabel *status;
        QPushButton *replace;
    };

    // What the page's inputs make of a line, and how they take one.
    struct Inputs
    {
        struct Filled
        {
            QStringList problems; // the parts of the line that could not be read
            bool cut = false; // a value was cut at a line break
        };
        // The line the inputs compose for the line at `index`, or none where they compose no
        // line.
        std::function<std::optional<QString>(int index)> compose;
        std::function<Filled(const QString &line)> fill;
    };

    // What both pages share: the dialogs, and the folder of the last file either used.
    struct Files
    {
        LazyFileDialog &open;
        LazyFileDialog &save;
        QString lastFolder = {};
    };

    ListPage(const Controls &controls, const QString &defaultName, Language language, Files &files,
             Inputs inputs, QWidget *window);

    ListDocument &list() { return m_list; }
    const PageTexts &texts() const { return m_texts; }
    bool isModified() const;

    // Appends the line, shows it and tells its number.
    void append(const QString &line);
    bool saveAs();
    // Loads a file chosen in the open dialog, or the file dropped on the area.
    void load(const std::optional<QString> &dropped = std::nullopt);
    void clear();
    // Fills the page's inputs from the line and remembers the line; the list is not touched.
    void reopen(const QTextBlock &block);
    // Puts the inputs' line in place of the line opened last, as one undo step.
    void replaceOpened();
    void forgetLine();
    // Asks before a modified list is replaced; true when the command may go on.
    bool maySetAside();

signals:
    void modificationChanged();

private:
    void replaceLine(const QTextBlock &block);
    void rememberLine(const QTextBlock &block);
    void addLineCommands(QMenu *menu, const QTextBlock &block);
    std::optional<QString> chooseFile(QFileDialog *dialog);
    // Runs a load or save, its progress shown once it takes a moment, with Cancel; shows its
    // error, or the `failed` status, or that it was cancelled.
    bool runFileCommand(const QString &working, const QString &failed,
                        const std::function<std::optional<QString>(const WorkProgress &)> &command);
    void showDone(const QString &path, const QString &text);
    void showStatus(const QString &text);
    void showCursor(const QTextCursor &cursor);

    ListDocument m_list;
    ListArea *m_area;
    QLabel *m_status;
    QPushButton *m_replace;
    QString m_defaultName;
    const PageTexts &m_texts;
    Files &m_files;
    Inputs m_inputs;
    QWidget *m_window;
    QString m_path;
    // The start of the line the page's inputs were filled from, which moves with the text above
    // it, and that line's text, to see before a replace that it is still the same.
    QTextCursor m_opened;
    QString m_openedText;
};
