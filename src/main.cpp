#include "main.h"

#include "lists/oldcopies.h"
#include "messages/messages.h"
#include "recovery.h"
#include "rules/linereader.h"
#include "rules/preview.h"
#include "rules/text.h"
#include "widgets/altkeys.h"
#include "widgets/findbar.h"
#include "widgets/firstframe.h"
#include "widgets/hintframe.h"
#include "widgets/look.h"
#include "widgets/outofviewrows.h"
#include "widgets/presetcompletion.h"
#include "widgets/screenfit.h"
#include "widgets/singlelinevalidator.h"
#include "widgets/typeahead.h"
#include "widgets/variablekeys.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QSettings>
#include <QShortcut>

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

const QString geometrySetting = u"window/geometry"_s;
const QString frameSetting = u"window/frame"_s;
} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setupUi(this);
    fitScreen(this);
    makePages();
    listResults->setLineCheck(checkEventListLine);
    edListApps->setLineCheck(checkAppListLine);
    const std::array<QWidget *, 8> eventInputs
        = {edSpeed, edTimerSec, edLat, edLon, edRadius, edPhrase, edApp, edTitle};
    for (size_t i = 0; i < eventInputs.size(); ++i)
        m_eventFrames[i] = new HintFrame(eventInputs[i]);
    const std::array<QWidget *, 4> appInputs = {edAppTitle, edAppPackage, edAppClass, edAppIcon};
    for (size_t i = 0; i < appInputs.size(); ++i)
        m_appFrames[i] = new HintFrame(appInputs[i]);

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
    orderTabBars();
    applyColours();

    connectControls();
    FormCreate();

    m_recovery = new Recovery(Recovery::defaultFolder(), this);
    for (ListPage *page : m_pages)
        m_recovery->watch(page->key(), &page->list(), [page] {
            return page->isWorking()
                ? std::nullopt
                : std::optional(Recovery::Origin {page->path(), page->stamp().toString()});
        });
    connect(m_recovery, &Recovery::held, this, &TForm1::dropHeldCopies);
    for (ListPage *page : m_pages)
        connect(page, &ListPage::modificationChanged, this, [this, page] {
            if (!page->isModified())
                dropHeldCopies(page->key());
        });
    connect(m_recovery, &Recovery::failed, this, [this](const QString &folder, bool refused) {
        const QString native = QDir::toNativeSeparators(folder);
        m_pages[EventsPage]->showNotice(refused ? stateFolderRefused(native, Language::Russian)
                                                : recoveryNotWritten(native, Language::Russian));
    });
    connect(m_recovery, &Recovery::discarded, this, [this](const QString &path) {
        m_pages[EventsPage]->showNotice(
            recoveryTooLarge(QDir::toNativeSeparators(path), Language::Russian));
    });
    restorePlaces();
    // What earlier runs left is offered first: the files named may be the same lists.
    afterFirstFrame(this, [this] {
        offerOldCopies();
        restoreUnsaved();
        openFiles(std::exchange(m_filesAtStart, {}));
    });
}

void TForm1::openOnceShown(const QStringList &paths)
{
    m_filesAtStart = paths;
}

void TForm1::offerOldCopies()
{
    // Copies beside the files are found without their records too: the lists' files of the
    // last run and those named on the command line.
    QStringList files = m_filesAtStart;
    for (const ListPage *page : m_pages) {
        for (const QString &file : {page->path(), page->remembered()}) {
            if (!file.isEmpty())
                files.append(file);
        }
    }
    for (const OldCopy &copy : findOldCopies(files)) {
        ListPage *page = pageForFile(copy.file);
        if (Messages::askToOpenOldCopy(this, copy.copy, copy.file, page->texts().language)
            && page->loadCopy(copy.copy)) {
            bringToFront(page);
            // The copy is the only whole one of its text until another is on the disk.
            m_heldCopies[page->key()].append(copy);
            if (m_recovery->writeNow())
                dropHeldCopies(page->key());
        }
    }
}

void TForm1::dropHeldCopies(const QString &key)
{
    const auto held = m_heldCopies.find(key);
    if (held == m_heldCopies.end())
        return;
    for (const OldCopy &copy : std::as_const(held->second))
        discardOldCopy(copy);
    m_heldCopies.erase(held);
}

// Destroyed without a close, as in tests, the window still ends its run normally.
TForm1::~TForm1()
{
    m_recovery->endRun();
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
    // "[*]" is where the modified mark shows; unmodified, the title is the name alone.
    setWindowTitle(editorTitle({}) + u"[*]"_s);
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
    EventDraft draft;
    draft.kind = TriggerKind(pagesTrigger->tabBar()->tabData(pagesTrigger->currentIndex()).toInt());
    draft.speedText = edSpeed->text();
    draft.speedReverse = cbSpeedReverse->isChecked();
    draft.timerSecText = edTimerSec->text();
    draft.moveMode = cbMoveMode->isChecked();
    draft.latText = edLat->text();
    draft.lonText = edLon->text();
    draft.radiusText = edRadius->text();
    draft.locationReverse = cbLocationReverse->isChecked();
    draft.powerOut = cbPowerOut->isChecked();
    draft.programOut = cbProgramOut->isChecked();
    draft.phraseText = edPhrase->text();
    draft.packageText = edApp->currentText();
    draft.actionRow = edApiActionID->currentIndex();
    draft.titleText = edTitle->text();
    return draft;
}

AppDraft TForm1::appDraft() const
{
    return {edAppTitle->text(), edAppPackage->text(), edAppClass->text(), edAppIcon->currentText()};
}

void TForm1::setEventDraft(const EventDraft &draft)
{
    {
        const QScopedValueRollback filling(m_filling, true);
        for (int i = 0; i < pagesTrigger->count(); ++i) {
            if (pagesTrigger->tabBar()->tabData(i).toInt() == int(draft.kind))
                pagesTrigger->setCurrentIndex(i);
        }
        edSpeed->setText(draft.speedText);
        cbSpeedReverse->setChecked(draft.speedReverse);
        edTimerSec->setText(draft.timerSecText);
        cbMoveMode->setChecked(draft.moveMode);
        edLat->setText(draft.latText);
        edLon->setText(draft.lonText);
        edRadius->setText(draft.radiusText);
        cbLocationReverse->setChecked(draft.locationReverse);
        cbPowerOut->setChecked(draft.powerOut);
        cbProgramOut->setChecked(draft.programOut);
        edPhrase->setText(draft.phraseText);
        edApp->setCurrentIndex(-1);
        edApp->setEditText(draft.packageText);
        edApiActionID->setCurrentIndex(draft.actionRow);
        edTitle->setText(draft.titleText);
        // The actions' tab in front shows what the rule does: the phrase, else its first action.
        int actions = 0;
        if (draft.phraseText.isEmpty() && (!draft.packageText.isEmpty() || draft.actionRow > 0))
            actions = draft.packageText.isEmpty() ? 2 : 1;
        pagesActions->setCurrentIndex(actions);
    }
    realtimeUpdate();
}

void TForm1::setAppDraft(const AppDraft &draft)
{
    {
        const QScopedValueRollback filling(m_filling, true);
        edAppTitle->setText(draft.title);
        edAppPackage->setText(draft.package);
        edAppClass->setText(draft.className);
        edAppIcon->setCurrentIndex(-1);
        edAppIcon->setEditText(draft.icon);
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
    m_actionRows = listActions->count();
    checkAgain(draft);
    addHintRows();
    lblTriggerPreview->setText(triggerPreviewText(draft));
}

// The checks run again only when a value they read has changed, and the frames change only
// with the hints: a refresh for a check box or the action row costs them nothing.
bool TForm1::checkAgain(const EventDraft &draft)
{
    if (m_checked && sameCheckedValues(*m_checked, draft))
        return false;
    m_checked = draft;
    QList<EventHint> hints = checkEventDraft(draft);
    if (hints == m_eventHints)
        return false;
    m_eventHints = std::move(hints);
    showHints(m_eventFrames, m_eventHints);
    return true;
}

// Warning rows under the action rows.
void TForm1::addHintRows()
{
    if (!m_eventHints.isEmpty() && m_warningIcon.isNull())
        m_warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, listActions);
    for (const EventHint &hint : std::as_const(m_eventHints)) {
        auto *row = new QListWidgetItem(
            m_warningIcon, eventFieldNames()[size_t(hint.field)] + u": "_s + hint.text);
        row->setData(Qt::UserRole, int(hint.field));
        listActions->addItem(row);
    }
}

void TForm1::edTitleChange()
{
    if (m_filling || !checkAgain(eventDraft()))
        return;
    while (listActions->count() > m_actionRows)
        delete listActions->takeItem(listActions->count() - 1);
    addHintRows();
}

// A hint row brings its input to the front and gives it the focus.
void TForm1::focusHinted(QListWidgetItem *item)
{
    const QVariant field = item ? item->data(Qt::UserRole) : QVariant();
    if (!field.isValid())
        return;
    QWidget *input = m_eventFrames[size_t(field.toInt())]->parentWidget();
    for (int i = 0; i < pagesActions->count(); ++i) {
        if (pagesActions->widget(i)->isAncestorOf(input))
            pagesActions->setCurrentIndex(i);
    }
    input->setFocus();
}

void TForm1::edAppInputsChange()
{
    if (m_filling)
        return;
    const QList<AppHint> hints = checkAppDraft(appDraft());
    showHints(m_appFrames, hints);
    QStringList shown;
    for (const AppHint &hint : hints)
        shown.append(appFieldNames()[size_t(hint.field)] + u": "_s + hint.text);
    const QString all = shown.join(u'\n');
    if (all == lblAppHints->accessibleDescription())
        return;
    // The count and the first; the tooltip holds them all.
    lblAppHints->setText(
        shown.isEmpty()
            ? QString()
            : u"%1 — %2"_s.arg(hintsText(shown.size(), Language::English), shown.constFirst()));
    lblAppHints->setToolTip(plainToolTip(all));
    lblAppHints->setAccessibleDescription(all);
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
    m_pages[EventsPage]->append(composeEventLine(eventDraft(), eventsList().count()));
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

// A file named apps.txt, in any case, is a launcher list; any other an events list.
ListPage *TForm1::pageForFile(const QString &path) const
{
    const bool apps = QFileInfo(path).fileName().compare(u"apps.txt"_s, Qt::CaseInsensitive) == 0;
    return m_pages[apps ? AppsPage : EventsPage];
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
        keepPlaces();
        m_recovery->endRun();
    }
}

void TForm1::restoreUnsaved()
{
    QList<Recovery::Left> leftOver = m_recovery->leftOver();
    // In the order of the pages.
    std::stable_sort(leftOver.begin(), leftOver.end(), [this](const auto &a, const auto &b) {
        return a.key == m_pages[EventsPage]->key() && b.key != a.key;
    });
    for (const Recovery::Left &left : std::as_const(leftOver)) {
        ListPage *page
            = left.key == m_pages[AppsPage]->key() ? m_pages[AppsPage] : m_pages[EventsPage];
        const PageTexts &texts = page->texts();
        const QString file = left.origin.file.isEmpty()
            ? texts.recoveryNoFile
            : texts.recoveryFile.arg(QDir::toNativeSeparators(left.origin.file));
        const QString question
            = texts.restoreQuestion.arg(left.written.toString(u"yyyy-MM-dd HH:mm"_s),
                                        linesText(left.lines, texts.language), file);
        const bool restoring = Messages::askToRestore(this, question, texts.language);
        if (restoring) {
            bringToFront(page);
            const FileStamp stamp = FileStamp::fromString(left.origin.stamp).value_or(FileStamp {});
            // A copy that cannot be read stays for the next start.
            if (!page->restore(left.text, left.origin.file, stamp))
                continue;
        }
        // Restored, the text is this run's own before the copy goes; where it cannot be written,
        // the copy stays for the next start.
        if (!restoring || m_recovery->writeNow())
            m_recovery->release(left);
    }
}

void TForm1::openFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        ListPage *page = pageForFile(path);
        bringToFront(page);
        page->load(path);
    }
}

void TForm1::restorePlaces()
{
    const QSettings settings;
    const QByteArray geometry = settings.value(geometrySetting).toByteArray();
    if (!geometry.isEmpty() && fitsScreen(settings.value(frameSetting).toRect()))
        restoreGeometry(geometry);
}

void TForm1::keepPlaces()
{
    QSettings settings;
    settings.setValue(geometrySetting, saveGeometry());
    // The frame of the window as it is when neither maximised nor full screen.
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    settings.setValue(frameSetting, normalGeometry().marginsAdded(margins));
}

// The mark, and the names of the lists' files once they have them.
void TForm1::showModified()
{
    QStringList names;
    for (const ListPage *page : m_pages) {
        if (!page->path().isEmpty())
            names.append(QFileInfo(page->path()).fileName());
    }
    setWindowTitle(editorTitle(names) + u"[*]"_s);
    setWindowModified(m_pages[EventsPage]->isModified() || m_pages[AppsPage]->isModified());
}
