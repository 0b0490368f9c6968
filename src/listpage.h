#pragma once

#include "lists/filestamp.h"
#include "lists/listdocument.h"
#include "messages/texts.h"
#include "rules/unaddedrule.h"
#include "session/openfiles.h"

#include <QObject>
#include <QStringList>
#include <QTextCursor>

#include <functional>
#include <optional>
#include <thread>

class ElidedLabel;
class FileBar;
class QFileSystemWatcher;
class LazyFileDialog;
class ListArea;
class QFileDialog;
class QMenu;
class QPushButton;
class QSettings;
class QTextBlock;
class QWidget;

// One list page: its document, its text area and status line, the file it was last saved to or
// loaded from (its own file) and what that file was then, the line its inputs were filled from,
// and the commands on them, with their questions and status texts in the page's language. The
// window's handlers pick the page and call it; the page reaches the window's inputs only through
// `Inputs`.
class ListPage : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        ListArea *area;
        ElidedLabel *status;
        QPushButton *replace;
        QPushButton *save; // writes the list to its own file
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
        UnaddedRule unadded;
    };

    // What both pages share: the dialogs, and the folder of the last file either used.
    struct Files
    {
        LazyFileDialog &open;
        LazyFileDialog &save;
        QString lastFolder = {};
        // The files this window's lists hold, as other editors of the user see them.
        std::shared_ptr<OpenFiles> openFiles = std::make_shared<OpenFiles>();
        bool settingsUnwritten = false; // and said so, once a run
    };

    ListPage(const Controls &controls, const QString &defaultName, Language language, Files &files,
             Inputs inputs, QWidget *window);
    ~ListPage() override;

    ListDocument &list() { return m_list; }
    const PageTexts &texts() const { return m_texts; }
    // The list's name in file names and settings: "events", "apps".
    QString key() const;
    bool isModified() const;
    // The list's own file, or empty while it has none, and what that file was when the list
    // last loaded or saved it.
    const QString &path() const { return m_path; }
    const FileStamp &stamp() const { return m_stamp; }
    // The file the list had when the last run ended.
    const QString &remembered() const { return m_remembered; }
    // While a load or save runs, between its steps: the list's text may be half built.
    bool isWorking() const { return m_working; }
    // The bar over the list that says what became of its file.
    FileBar *fileBar() const { return m_bar; }

    // Says something of the list's keeping in its status line.
    void showNotice(const QString &text) { showStatus(text); }
    // Writes the settings to their file now; where they cannot be, says so once a run in the
    // status line, in the page's language.
    void keepSettings(QSettings &settings);
    void sayUnwritten(const QString &settingsFile); // once a run
    // Appends the line, shows it and tells its number, and where the rule does nothing on the
    // device, that too.
    void append(const QString &line, bool doesNothing = false);
    // Writes the list to its own file without a dialog; Save As while it has none. True once
    // the list is saved.
    bool save();
    // Asks for a name, always.
    bool saveAs();
    // Loads a file chosen in the open dialog, or the file dropped on the area.
    void load(const std::optional<QString> &dropped = std::nullopt);
    void clear();
    // Loads a copy of a file as unsaved work without a file of its own, so that a save asks
    // where it goes; true when it loaded.
    bool loadCopy(const QString &path);
    // Asks before the inputs are emptied or filled anew while they hold a rule typed and not
    // added; true when they may be.
    bool mayReplaceInputs();
    // The inputs were emptied for a new rule: no line is theirs.
    void startNew();
    // Fills the page's inputs from the line and remembers the line; the list is not touched.
    void reopen(const QTextBlock &block);
    // Puts the inputs' line in place of the line opened last, as one undo step.
    void replaceOpened();
    void forgetLine();
    // Asks before a modified list is replaced; true when the command may go on.
    bool maySetAside();
    // Puts the text that a run which did not end normally kept back in the list, which keeps the
    // file it had then and stays modified; asks first where the list holds unsaved work.
    bool restore(const QString &copy, const QString &file, const FileStamp &stamp);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void modificationChanged();
    // The list's own file is another, or none.
    void fileChanged();

private:
    void replaceLine(const QTextBlock &block);
    void rememberLine(const QTextBlock &block);
    void addLineCommands(QMenu *menu, const QTextBlock &block);
    std::optional<QString> chooseFile(QFileDialog *dialog);
    bool mayReplaceOwnFile(const FileStamp &now);
    bool writeTo(const QString &path);
    bool loadFrom(const QString &path);
    // Loads the file into the list, offering to convert a file in another encoding; true when
    // the list holds its text.
    bool loadInto(ListDocument &list, const QString &path);
    bool mayReplaceConverted();

    // The watch of the list's own file, for what other programs do to it.
    void watchOwnFile();
    void ownFileTouched();
    void checkOwnFile();
    void reloadOwnFile();
    // The document takes the other's text as one edit, which Ctrl+Z takes back.
    void takeText(const QTextDocument &from);
    // Runs a load or save, its progress shown once it takes a moment, with Cancel; shows its
    // error, or the `failed` status, or that it was cancelled.
    bool runFileCommand(const QString &path, const QString &working, const QString &failed,
                        const std::function<std::optional<QString>(const WorkProgress &)> &command);
    void showDone(const QString &path, const QString &text);
    // Remembers the list's file and the folder used last in the settings.
    void rememberFile();
    void awaitRemembering();
    // The text's %1 is the file, %2 the list's count.
    void showFileStatus(const QString &text, const QString &path);
    // The error display, with what to do about the error in the page's language; the path of
    // the file concerned, or empty.
    void showError(const QString &error, const QString &path);
    void showStatus(const QString &text);
    // A status that names a line leads to it on a click.
    void showStatus(const QString &text, const QTextBlock &line);
    void showCursor(const QTextCursor &cursor);

    ListDocument m_list;
    ListArea *m_area;
    ElidedLabel *m_status;
    QPushButton *m_replace;
    QString m_defaultName;
    const PageTexts &m_texts;
    Files &m_files;
    Inputs m_inputs;
    QWidget *m_window;
    QString m_path;
    FileStamp m_stamp;
    FileReport m_report; // of the last load or save
    QString m_remembered; // the file of the last run, proposed while the list has none
    // The start of the line the page's inputs were filled from, which moves with the text above
    // it, and that line's text, to see before a replace that it is still the same.
    QTextCursor m_opened;
    QString m_openedText;
    QTextCursor m_statusLine; // the start of the line the status names, if it names one
    // The undo steps there were once the edit that the status tells of was made, -1 where it
    // tells of none: fewer, and that edit is undone.
    int m_statusSteps = -1;
    bool m_statusOfOpened = false; // the status tells of the line the inputs were filled from
    bool m_working = false;
    ForeignEncoding m_convertedFrom = ForeignEncoding::None; // the encoding of the file read
    QFileSystemWatcher *m_watcher;
    FileBar *m_bar;
    QString m_watchedPath;
    FileStamp m_told; // what the file was when the bar last spoke of it
    std::thread m_remembering; // the settings' write of the last remembered file

    void showEditStatus(const QString &text, const QTextBlock &line);
};
