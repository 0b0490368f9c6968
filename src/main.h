#pragma once

#include "listpage.h"
#include "rules/appline.h"
#include "rules/checks.h"
#include "rules/eventline.h"
#include "widgets/lazyfiledialog.h"

#include "ui_main.h"

#include <QIcon>
#include <QMainWindow>

#include "lists/oldcopies.h"

#include <array>
#include <map>
#include <optional>

class HintFrame;
class Recovery;
class VariableKeys;

// The editor's one window: the form declared in main.ui, the handlers its controls name and the
// wiring between them. It turns its controls into drafts, lets the rules compute the preview and
// the hints, and hands each list command to the list's page. The controls are public so that
// tests drive the real ones.
class TForm1 : public QMainWindow, public Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    EventDraft eventDraft() const;
    AppDraft appDraft() const;
    // Fill the inputs of a page as the draft has them, with one refresh at the end.
    void setEventDraft(const EventDraft &draft);
    void setAppDraft(const AppDraft &draft);
    int getApiActionID() const;
    void realtimeUpdate();

    ListDocument &eventsList();
    ListDocument &appsList();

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
    // Asks about each copy of a file's old text that an interrupted save left, and opens those
    // the user wants in the list of that file: apps.txt in the apps list, any other file in the
    // events list.
    void offerOldCopies();

    // Offers back, list by list, the unsaved text that a run which did not end normally left.
    void restoreUnsaved();
    void dropHeldCopies(const QString &key);
    // Loads each file, one named apps.txt (in any case) into the apps list, any other into the
    // events list; a file that cannot be loaded is shown as any failed load is.
    void openFiles(const QStringList &paths);
    // Once the window's first frame is on screen, it offers the old copies, then the unsaved
    // lists, then opens these files.
    void openOnceShown(const QStringList &paths);

    LazyFileDialog OpenDialog1 {this, false, "OpenDialog1"};
    LazyFileDialog SaveDialog1 {this, true, "SaveDialog1"};

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum Page { EventsPage, AppsPage };

    ListPage *pageForTag(QObject *sender) const;
    ListPage *pageInFront() const;
    ListPage *pageForFile(const QString &path) const;
    void bringToFront(const ListPage *page);
    void makePages();
    void connectControls();
    // The inputs of the launcher page as at start, and no line remembered.
    void startNewEntry();
    void orderTabBars();
    bool checkAgain(const EventDraft &draft);
    void addHintRows();
    void focusHinted(QListWidgetItem *item);
    void showModified();
    void applyColours();
    void restorePlaces();
    void keepPlaces();

    // The inputs that hints point at, in the order of the fields.
    std::array<HintFrame *, 8> m_eventFrames {};
    std::array<HintFrame *, 4> m_appFrames {};
    std::optional<EventDraft> m_checked; // the values the hints were found for
    QList<EventHint> m_eventHints;
    int m_actionRows = 0; // rows of listActions above the hint rows
    QIcon m_warningIcon;
    bool m_filling = false; // while inputs are set from a draft, refreshes wait for the end

    ListPage::Files m_files {OpenDialog1, SaveDialog1};
    std::array<ListPage *, 2> m_pages {};
    VariableKeys *m_variables = nullptr;
    Recovery *m_recovery = nullptr;
    // Copies of files that interrupted saves left, opened in a page, kept until the page's
    // recovery file holds their text or the page is saved.
    std::map<QString, QList<OldCopy>> m_heldCopies;
    QStringList m_filesAtStart;
};
