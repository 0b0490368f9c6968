#pragma once

#include "lists/listdocument.h"
#include "rules/appline.h"
#include "rules/checks.h"
#include "rules/eventline.h"

#include "ui_main.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QTextCursor>

#include <array>
#include <functional>
#include <optional>

class HintFrame;
class QFileDialog;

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

// The editor's one window: the form declared in main.ui, and the behaviour behind it. It turns
// its controls into values, lets the rules and lists compute, and shows the result. The controls
// are public so that tests drive the real ones.
class TForm1 : public QMainWindow, public Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The title of message boxes, made from the executable's file name: "VTXEvents.exe" gives
    // "Vtxevents".
    static QString applicationTitle(const QString &executablePath);
    // An error's text as the error display shows it: with a full stop after a letter, a digit or
    // a closing bracket.
    static QString withFullStop(const QString &text);

    EventDraft eventDraft() const;
    AppDraft appDraft() const;
    // Fill the inputs of a page as the draft has them, with one refresh at the end.
    void setEventDraft(const EventDraft &draft);
    void setAppDraft(const AppDraft &draft);
    int getApiActionID() const;
    void realtimeUpdate();

    ListDocument &eventsList() { return m_events; }
    ListDocument &appsList() { return m_apps; }

    // Handlers; the list commands tell the lists apart by the sender's Tag.
    void FormCreate();
    void pagesTriggerChange();
    void edSpeedChange();
    void lblSayTemplatesClick(QObject *sender);
    void btnAddEventClick();
    void btnSaveAsClick(QObject *sender);
    void btnLoadClick(QObject *sender);
    void btnClearClick(QObject *sender);
    void btnAppAddListClick();
    // Hints on the title, which is no part of the preview.
    void edTitleChange();
    // Hints on the launcher's inputs.
    void edAppInputsChange();
    // Puts the page's rule or entry in place of the line opened last, as one undo step.
    void btnReplaceClick(QObject *sender);
    // The inputs of the events page as at start, and no line remembered.
    void btnNewRuleClick();

    LazyFileDialog OpenDialog1 {this, false, "OpenDialog1"};
    LazyFileDialog SaveDialog1 {this, true, "SaveDialog1"};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // One list with what the window keeps of it: its area, its status line, the file it was
    // last saved to or loaded from, and the language of its page.
    struct ListSide
    {
        ListDocument *list;
        ListArea *area;
        QLabel *status;
        QPushButton *replace;
        QString defaultName;
        bool russian;
        QString path = {};
        // The start of the line the page's inputs were filled from, which moves with the text
        // above it, and that line's text, to see before a replace that it is still the same.
        QTextCursor opened = {};
        QString openedText = {};
    };

    ListSide *sideForTag(QObject *sender);
    ListSide *sideInFront();
    bool isEvents(const ListSide &side) const { return &side == &m_sides[0]; }
    // Fills the page's inputs from the line and remembers the line; the list is not touched.
    void reopen(ListSide &side, const QTextBlock &block);
    void replaceLine(ListSide &side, const QTextBlock &block);
    void rememberLine(ListSide &side, const QTextBlock &block);
    void forgetLine(ListSide &side);
    void startNew(ListSide &side);
    void addLineCommands(ListSide &side, QMenu *menu, const QTextBlock &block);
    bool checkAgain(const EventDraft &draft);
    void addHintRows();
    void focusHinted(QListWidgetItem *item);
    bool saveAs(ListSide &side);
    void load(ListSide &side, const std::optional<QString> &dropped = std::nullopt);
    bool maySetAside(ListSide &side);
    int askToSave(const QString &text, bool russian);
    void showStatus(ListSide &side, const QString &russian, const QString &english);
    void showDone(ListSide &side, const QString &path, const QString &russian,
                  const QString &english);
    void showModified();
    std::optional<QString> chooseFile(QFileDialog *dialog, const ListSide &side);
    bool runFileCommand(const std::function<std::optional<QString>()> &command);
    void showMessage(QMessageBox::Icon icon, const QString &text);
    void showAppended(QPlainTextEdit *area, const QTextCursor &cursor);
    void applyColours();
    bool typeAhead(QKeyEvent *event);
    bool variablesKey(QKeyEvent *event);
    void showVariableFocus();

    // The inputs that hints point at, in the order of the fields.
    std::array<HintFrame *, 8> m_eventFrames {};
    std::array<HintFrame *, 4> m_appFrames {};
    std::optional<EventDraft> m_checked; // the values the hints were found for
    QList<EventHint> m_eventHints;
    int m_actionRows = 0; // rows of listActions above the hint rows
    QIcon m_warningIcon;
    bool m_filling = false; // while inputs are set from a draft, refreshes wait for the end

    ListDocument m_events {nullptr};
    ListDocument m_apps {nullptr};
    ListSide m_sides[2];
    QString m_lastFolder;
    QList<QLabel *> m_variableLabels;
    qsizetype m_currentVariable = 0;
    QString m_typedPrefix;
    QElapsedTimer m_sinceTyped;
};
