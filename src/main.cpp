#include "main.h"

#include "forminputs.h"
#include "messages/messages.h"
#include "rules/linereader.h"
#include "rules/preview.h"
#include "rules/text.h"
#include "widgets/altkeys.h"
#include "widgets/findbar.h"
#include "widgets/look.h"
#include "widgets/outofviewrows.h"
#include "widgets/pagehints.h"
#include "widgets/presetcompletion.h"
#include "widgets/screenfit.h"
#include "widgets/singlelinevalidator.h"
#include "widgets/typeahead.h"
#include "widgets/variablekeys.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSettings>
#include <QShortcut>
#include <QTabBar>

#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
const char *const tagProperty = "Tag";

int tagOf(const QObject *object)
{
    bool ok = false;
    const int tag = object ? object->property(tagProperty).toInt(&ok) : -1;
    return ok ? tag : -1;
}
} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setupUi(this);
    m_formSize = size();
    // The boxes above the lists keep about the form's width, so that the tabs in them never wrap
    // into more rows than the form gives room for; in a narrower window they scroll sideways.
    const int boxesWidth = m_formSize.width() - PagesType->tabBar()->sizeHint().width() - 24;
    for (QWidget *boxes : {Panel5, Panel6})
        boxes->setMinimumWidth(boxesWidth);
    fitScreen(this);
    makePages();
    listResults->setLineCheck(checkEventListLine);
    edListApps->setLineCheck(checkAppListLine);
    // Where "Courier New" is missing the font system picks the nearest family, a proportional
    // one unless it is told the list is fixed-width; some font systems go by the hint, the others
    // only by the families named.
    for (QPlainTextEdit *area : {listResults, edListApps}) {
        QFont font = area->font();
        font.setFamilies({font.family(), u"Consolas"_s, u"Lucida Console"_s, u"Cascadia Mono"_s,
                          u"DejaVu Sans Mono"_s, u"Liberation Mono"_s, u"Noto Sans Mono"_s,
                          u"monospace"_s});
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        area->setFont(font);
    }
    m_hints = std::make_unique<PageHints>(
        std::array<QWidget *, 8> {edSpeed, edTimerSec, edLat, edLon, edRadius, edPhrase, edApp,
                                  edTitle},
        listActions, std::array<QWidget *, 4> {edAppTitle, edAppPackage, edAppClass, edAppIcon},
        lblAppHints);

    // The Tag as the tab's data too, read on every keystroke: a property looked up by name costs
    // as much as the rest of the editor's snapshot.
    for (int i = 0; i < pagesTrigger->count(); ++i)
        pagesTrigger->tabBar()->setTabData(i, pagesTrigger->widget(i)->property(tagProperty));
    // Every single-line input, the combo boxes' own included: no length limit (Qt's default cuts
    // at 32,767 without a word), no line break.
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setValidator(new SingleLineValidator(edit));
    }
    for (QComboBox *combo : {edApp, edAppIcon})
        new PresetCompletion(combo);
    new TypeAhead(edApiActionID);
    new AltKeys(this, PagesType);
    m_variables = new VariableKeys(Panel4);
    new OutOfViewRows(listActions, lblMoreHints, Qt::UserRole, moreHintsText);
    findEvents->attach(listResults, SearchTexts::of(Language::Russian));
    findApps->attach(edListApps, SearchTexts::of(Language::English));
    showLineNumbers();
    orderTabBars();
    applyColours();

    connectControls();
    FormCreate();

    m_startup = new Startup(this, m_pages[EventsPage], m_pages[AppsPage],
                            [this](const ListPage *page) { bringToFront(page); });
}

// Destroyed without a close, as in tests, the window still ends its run normally.
TForm1::~TForm1()
{
    m_startup->endRun();
}

void TForm1::makePages()
{
    // Both lists' commands are the same; the pages differ in what their inputs make of a line.
    ListPage::Inputs events {
        .compose
        = [this](int index) { return std::optional(composeEventLine(eventDraft(), index)); },
        .fill =
            [this](const QString &line) {
                const EventReadBack back = readEventLine(line);
                setEventDraft(back.draft);
                return ListPage::Inputs::Filled {back.problems, eventDraft() != back.draft};
            },
        .unadded = UnaddedRule::watching<EventDraft>([this] { return eventDraft(); }),
    };
    ListPage::Inputs apps {
        .compose = [this](int) { return composeAppLine(appDraft()); },
        .fill =
            [this](const QString &line) {
                const AppReadBack back = readAppLine(line);
                setAppDraft(back.draft);
                return ListPage::Inputs::Filled {back.problems, appDraft() != back.draft};
            },
        .unadded = UnaddedRule::watching<AppDraft>([this] { return appDraft(); }),
    };
    m_pages[EventsPage]
        = new ListPage({listResults, lblEventsStatus, btnReplaceEvent, btnSave}, u"events.txt"_s,
                       Language::Russian, m_files, std::move(events), this);
    m_pages[AppsPage]
        = new ListPage({edListApps, lblAppsStatus, btnAppReplace, btnAppSaveFile}, u"apps.txt"_s,
                       Language::English, m_files, std::move(apps), this);
}

// Each page control's tabs come before its pages' inputs. The form's Tab order names its own
// controls only; a page control stands in the chain for its tab bar. The top one and the
// trigger's stand first as they were made; the actions' goes after the last trigger input.
void TForm1::orderTabBars()
{
    QWidget::setTabOrder(cbProgramOut, pagesActions);
}

void TForm1::connectControls()
{
    connect(pagesTrigger, &QTabWidget::currentChanged, this, &TForm1::pagesTriggerChange);
    for (QLineEdit *edit : {edSpeed, edTimerSec, edLat, edLon, edRadius, edPhrase})
        connect(edit, &QLineEdit::textChanged, this, &TForm1::edSpeedChange);
    for (QComboBox *combo : {edApp, edAppIcon})
        connect(combo, &QComboBox::editTextChanged, this, &TForm1::edSpeedChange);
    connect(edApiActionID, &QComboBox::currentIndexChanged, this, &TForm1::edSpeedChange);
    for (QCheckBox *box : {cbSpeedReverse, cbMoveMode, cbLocationReverse, cbPowerOut, cbProgramOut})
        connect(box, &QCheckBox::toggled, this, &TForm1::edSpeedChange);
    connect(m_variables, &VariableKeys::chosen, this, &TForm1::lblSayTemplatesClick);
    connect(btnAddEvent, &QPushButton::clicked, this, &TForm1::btnAddEventClick);
    connect(btnAppAddList, &QPushButton::clicked, this, &TForm1::btnAppAddListClick);
    for (QPushButton *button : {btnSaveAs, btnAppSave})
        connect(button, &QPushButton::clicked, this, [this, button] { btnSaveAsClick(button); });
    for (QPushButton *button : {btnLoad, btnAppLoad})
        connect(button, &QPushButton::clicked, this, [this, button] { btnLoadClick(button); });
    for (QPushButton *button : {btnClear, btnAppClear})
        connect(button, &QPushButton::clicked, this, [this, button] { btnClearClick(button); });
    connect(edTitle, &QLineEdit::returnPressed, this, &TForm1::btnAddEventClick);
    for (QLineEdit *edit : {edAppTitle, edAppPackage, edAppClass, edAppIcon->lineEdit()})
        connect(edit, &QLineEdit::returnPressed, this, &TForm1::btnAppAddListClick);
    connect(edTitle, &QLineEdit::textChanged, this, &TForm1::edTitleChange);
    for (QLineEdit *edit : {edAppTitle, edAppPackage, edAppClass})
        connect(edit, &QLineEdit::textChanged, this, &TForm1::edAppInputsChange);
    connect(edAppIcon, &QComboBox::editTextChanged, this, &TForm1::edAppInputsChange);
    connect(listActions, &QListWidget::itemActivated, this, &TForm1::focusHinted);
    connect(btnNewRule, &QPushButton::clicked, this, &TForm1::btnNewRuleClick);
    for (QPushButton *button : {btnReplaceEvent, btnAppReplace})
        connect(button, &QPushButton::clicked, this, [this, button] { btnReplaceClick(button); });
    for (ListPage *page : m_pages) {
        connect(page, &ListPage::modificationChanged, this, &TForm1::showModified);
        connect(page, &ListPage::fileChanged, this, &TForm1::showModified);
    }
    // The commands of the list on the page in front.
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this] {
        if (ListPage *page = pageInFront())
            page->save();
    });
    // Windows' own bindings have no Save As.
    QList<QKeySequence> saveAsKeys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    const QKeySequence ctrlShiftS(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    if (!saveAsKeys.contains(ctrlShiftS))
        saveAsKeys.append(ctrlShiftS);
    auto *saveAs = new QShortcut(this);
    saveAs->setKeys(saveAsKeys);
    connect(saveAs, &QShortcut::activated, this, [this] {
        if (ListPage *page = pageInFront())
            page->saveAs();
    });
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this, [this] {
        if (ListPage *page = pageInFront())
            page->load();
    });
    connect(new QShortcut(QKeySequence::New, this), &QShortcut::activated, this, [this] {
        if (pageInFront() == m_pages[EventsPage])
            btnNewRuleClick();
        else if (pageInFront() == m_pages[AppsPage])
            startNewEntry();
    });
}

// Colours from the palette, so that every text stays readable in a light theme and a dark one.
void TForm1::applyColours()
{
    const QPalette base = palette();
    const QColor listBack = listBackground(base);
    for (QPlainTextEdit *area : {listResults, edListApps})
        setTextColours(area, QPalette::Base, listBack, QPalette::Text, base.color(QPalette::Text));
    setTextColours(listActions, QPalette::Base, base.color(QPalette::Button), QPalette::Text,
                   base.color(QPalette::Text));
    // Against what the style paints behind them, which need not be the window's colour.
    const QColor variablesBack = paintedBehind(m_variables->labels().constFirst());
    for (QLabel *label : m_variables->labels())
        setTextColours(label, QPalette::Window, variablesBack, QPalette::WindowText,
                       base.color(QPalette::Highlight));
    for (QLabel *label : {static_cast<QLabel *>(lblAppHints), lblMoreHints}) {
        const QColor back = paintedBehind(label);
        setTextColours(label, QPalette::Window, back, QPalette::WindowText, warningColour(back));
    }
}

// On at first: every hint, error and Ctrl+G names lines by their numbers. Switched for both lists
// at once from either list's menu, and kept for the next run.
void TForm1::showLineNumbers()
{
    static const QString setting = u"view/lineNumbers"_s;
    const bool shown = QSettings().value(setting, true).toBool();
    for (auto [area, language] :
         {std::pair {listResults, Language::Russian}, {edListApps, Language::English}}) {
        area->setLineNumbers(shown);
        connect(area, &ListArea::lineMenuRequested, this, [this, area, language](QMenu *menu) {
            menu->addSeparator();
            QAction *action = menu->addAction(SearchTexts::of(language).lineNumbersCommand);
            action->setCheckable(true);
            action->setChecked(area->lineNumbers());
            connect(action, &QAction::toggled, this, [this](bool on) {
                for (ListArea *list : {listResults, edListApps})
                    list->setLineNumbers(on);
                QSettings().setValue(setting, on);
            });
        });
    }
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Shorter than the form, the boxes above the lists scroll already, and give a line more.
    for (ListArea *area : {listResults, edListApps})
        area->setCramped(height() < m_formSize.height());
}

void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyColours();
}

void TForm1::FormCreate()
{
    pagesTrigger->setCurrentIndex(0);
    pagesActions->setCurrentIndex(0);
    PagesType->setCurrentIndex(0);
    pagesTriggerChange();
    eventsList().clear();
    appsList().clear();
    setWindowTitle(editorTitle({}));
    eventsList().setWriteBOM(false);
    edSpeed->setFocus();
}

ListDocument &TForm1::eventsList()
{
    return m_pages[EventsPage]->list();
}

ListDocument &TForm1::appsList()
{
    return m_pages[AppsPage]->list();
}

EventDraft TForm1::eventDraft() const
{
    return readEventInputs(*this);
}

AppDraft TForm1::appDraft() const
{
    return readAppInputs(*this);
}

void TForm1::setEventDraft(const EventDraft &draft)
{
    {
        const QScopedValueRollback filling(m_filling, true);
        fillEventInputs(*this, draft);
    }
    realtimeUpdate();
}

void TForm1::setAppDraft(const AppDraft &draft)
{
    {
        const QScopedValueRollback filling(m_filling, true);
        fillAppInputs(*this, draft);
    }
    edAppInputsChange();
    realtimeUpdate(); // the icon is one of the preview's inputs
}

int TForm1::getApiActionID() const
{
    return apiActionCode(edApiActionID->currentIndex());
}

void TForm1::realtimeUpdate()
{
    if (m_filling)
        return;
    const EventDraft draft = eventDraft();
    listActions->clear();
    listActions->addItems(actionPreviewRows(draft));
    m_hints->showEventHints(draft);
    const TextPart yielding = triggerPreviewYielding(draft);
    lblTriggerPreview->setText(triggerPreviewText(draft), yielding.from, yielding.length);
}

void TForm1::edTitleChange()
{
    if (!m_filling)
        m_hints->showTitleHints(eventDraft());
}

// A hint row brings its input to the front and gives it the focus.
void TForm1::focusHinted(QListWidgetItem *item)
{
    QWidget *input = m_hints->inputOf(item);
    if (!input)
        return;
    for (int i = 0; i < pagesActions->count(); ++i) {
        if (pagesActions->widget(i)->isAncestorOf(input))
            pagesActions->setCurrentIndex(i);
    }
    input->setFocus();
}

void TForm1::edAppInputsChange()
{
    if (!m_filling)
        m_hints->showAppHints(appDraft());
}

void TForm1::pagesTriggerChange()
{
    realtimeUpdate();
}

void TForm1::edSpeedChange()
{
    realtimeUpdate();
}

void TForm1::lblSayTemplatesClick(QObject *sender)
{
    const auto *label = qobject_cast<QLabel *>(sender);
    if (!label)
        return;
    edPhrase->setText(trimText(QString(edPhrase->text() + u' ' + label->text())));
}

void TForm1::btnAddEventClick()
{
    const EventDraft draft = eventDraft();
    m_pages[EventsPage]->append(composeEventLine(draft, eventsList().count()), doesNothing(draft));
}

void TForm1::btnAppAddListClick()
{
    const std::optional<QString> line = composeAppLine(appDraft());
    if (!line) {
        Messages::showRefusal(this, needToFill());
        return;
    }
    m_pages[AppsPage]->append(*line);
}

void TForm1::btnSaveAsClick(QObject *sender)
{
    if (ListPage *page = pageForTag(sender))
        page->saveAs();
}

void TForm1::btnLoadClick(QObject *sender)
{
    if (ListPage *page = pageForTag(sender))
        page->load();
}

void TForm1::btnClearClick(QObject *sender)
{
    if (ListPage *page = pageForTag(sender))
        page->clear();
}

void TForm1::btnReplaceClick(QObject *sender)
{
    if (ListPage *page = pageForTag(sender))
        page->replaceOpened();
}

void TForm1::btnNewRuleClick()
{
    if (!m_pages[EventsPage]->mayReplaceInputs())
        return;
    setEventDraft({});
    edSpeed->setFocus();
    m_pages[EventsPage]->startNew();
}

void TForm1::startNewEntry()
{
    if (!m_pages[AppsPage]->mayReplaceInputs())
        return;
    setAppDraft({});
    edAppTitle->setFocus();
    m_pages[AppsPage]->startNew();
}

ListPage *TForm1::pageForTag(QObject *sender) const
{
    const int tag = tagOf(sender);
    return tag == EventsPage || tag == AppsPage ? m_pages[tag] : nullptr;
}

void TForm1::bringToFront(const ListPage *page)
{
    PagesType->setCurrentWidget(page == m_pages[AppsPage] ? TabSheet2 : TabSheet1);
}

ListPage *TForm1::pageInFront() const
{
    if (PagesType->currentWidget() == TabSheet1)
        return m_pages[EventsPage];
    if (PagesType->currentWidget() == TabSheet2)
        return m_pages[AppsPage];
    return nullptr;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    QStringList names;
    for (const ListPage *page : m_pages) {
        if (page->isModified())
            names.append(page->texts().listName);
    }
    bool close = names.isEmpty();
    if (!close) {
        const auto answer = Messages::askToSave(this, closeQuestion(names), Language::Russian);
        close = answer == QMessageBox::Discard;
        if (answer == QMessageBox::Save) {
            close = true;
            for (ListPage *page : m_pages) {
                if (page->isModified() && !page->save()) {
                    close = false;
                    break;
                }
            }
        }
    }
    event->setAccepted(close);
    if (close) {
        m_startup->keepPlaces();
        m_startup->endRun();
    }
}

// The names of the lists' files once they have them, each with its own mark; a modified list
// without a file is named as the list. "[*]" shows as "*" while the window is modified, so only
// the modified lists carry it.
void TForm1::showModified()
{
    QStringList names;
    for (const ListPage *page : m_pages) {
        const QString mark = page->isModified() ? u"[*]"_s : QString();
        if (!page->path().isEmpty())
            names.append(QFileInfo(page->path()).fileName().replace(u"[*]"_s, u"[*][*]"_s) + mark);
        else if (page->isModified())
            names.append(page->texts().listName + mark);
    }
    setWindowTitle(editorTitle(names));
    setWindowModified(m_pages[EventsPage]->isModified() || m_pages[AppsPage]->isModified());
}
