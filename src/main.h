#pragma once

#include "listpage.h"
#include "rules/appline.h"
#include "rules/checks.h"
#include "rules/eventline.h"
#include "session/startup.h"
#include "widgets/lazyfiledialog.h"

#include "ui_main.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>

class PageHints;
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
    // The start of a run; once the window's first frame is on screen the start-up offers the old
    // copies, then the unsaved lists, then opens the files given here. Public for tests.
    void offerOldCopies() { m_startup->offerOldCopies(); }
    void restoreUnsaved() { m_startup->restoreUnsaved(); }
    void dropHeldCopies(const QString &key) { m_startup->dropHeldCopies(key); }
    void openFiles(const QStringList &paths) { m_startup->openFiles(paths); }
    void openOnceShown(const QStringList &paths) { m_startup->openOnceShown(paths); }

    LazyFileDialog OpenDialog1 {this, false, "OpenDialog1"};
    LazyFileDialog SaveDialog1 {this, true, "SaveDialog1"};

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum Page { EventsPage, AppsPage };

    ListPage *pageForTag(QObject *sender) const;
    ListPage *pageInFront() const;
    void bringToFront(const ListPage *page);
    void makePages();
    void connectControls();
    // The inputs of the launcher page as at start, and no line remembered.
    void startNewEntry();
    void orderTabBars();
    void focusHinted(QListWidgetItem *item);
    void showModified();
    void applyColours();
    void showLineNumbers();

    std::unique_ptr<PageHints> m_hints;
    bool m_filling = false; // while inputs are set from a draft, refreshes wait for the end

    ListPage::Files m_files {OpenDialog1, SaveDialog1};
    std::array<ListPage *, 2> m_pages {};
    VariableKeys *m_variables = nullptr;
    Startup *m_startup = nullptr;
    QSize m_formSize; // as main.ui gives it
};
