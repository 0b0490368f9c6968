#include "main.h"

#include "contrast.h"
#include "hintframe.h"
#include "rules/linereader.h"
#include "rules/preview.h"
#include "rules/text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QValidator>

#include <exception>
#include <limits>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {
constexpr int typeAheadMilliseconds = 500;

const char *const tagProperty = "Tag";

int tagOf(const QObject *object)
{
    bool ok = false;
    const int tag = object ? object->property(tagProperty).toInt(&ok) : -1;
    return ok ? tag : -1;
}

QColor inactiveCaptionGradient()
{
#ifdef Q_OS_WIN
    const COLORREF color = GetSysColor(COLOR_GRADIENTINACTIVECAPTION);
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
#else
    return QColor(0xD7, 0xE4, 0xF2);
#endif
}

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

const QString &needToFill()
{
    static const QString text = u"You need to fill: Title, Package and Class"_s;
    return text;
}

// The hints of each input, one a line, in the order of the fields.
template<size_t N, typename Field>
std::array<QString, N> hintsByField(const QList<Hint<Field>> &hints)
{
    std::array<QString, N> texts;
    for (const Hint<Field> &hint : hints) {
        QString &text = texts[size_t(hint.field)];
        if (!text.isEmpty())
            text += u'\n';
        text += hint.text;
    }
    return texts;
}

template<size_t N>
void showFrames(const std::array<HintFrame *, N> &frames, const std::array<QString, N> &texts)
{
    for (size_t i = 0; i < N; ++i)
        frames[i]->setHint(texts[i]);
}

// Short names of the inputs, for the hint rows, in the order of the fields.
const std::array<QString, 8> &eventFieldNames()
{
    static const std::array<QString, 8> names = {
        u"Скорость"_s, u"Время"_s, u"Широта"_s, u"Долгота"_s,
        u"Радиус"_s,   u"Фраза"_s, u"Пакет"_s,  u"Название"_s,
    };
    return names;
}

const std::array<QString, 4> &appFieldNames()
{
    static const std::array<QString, 4> names = {u"Title"_s, u"Package"_s, u"Class"_s, u"Icon"_s};
    return names;
}

// Keeps a single-line input single-line: what is pasted, dropped or set keeps only what stands
// before its first line break, as single-line edits usually do.
class SingleLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        // The text held no break before, so every break lies in the text just inserted, which
        // ends at the cursor.
        for (qsizetype at = firstLineBreak(input); at >= 0; at = firstLineBreak(input)) {
            const qsizetype end = pos > at ? pos : input.size();
            input.remove(at, end - at);
            pos = int(at);
        }
        return Acceptable;
    }
};

// Completes what the user types to the first preset that begins with it, without regard to case,
// keeping the typed letters and selecting the rest. The combo box's own completer would do the
// same, but on leaving the field it also swaps the text for the preset that matches it without
// regard to case, so that COM.google... silently became com.google...
class PresetCompletion : public QObject
{
public:
    explicit PresetCompletion(QComboBox *combo) : QObject(combo), m_combo(combo)
    {
        combo->setCompleter(nullptr);
        // Keys reach the combo box, which hands them to its edit without the edit's filters.
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
        connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                [this](const QString &text) { complete(text); });
    }

protected:
    // A text edit that comes from a typed character arrives while its key is being handled, so
    // the flag holds for that one event only.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Ctrl+V and the like are commands; Ctrl+Alt is AltGr on some keyboards, and types.
            const auto modifiers = key->modifiers();
            const bool command = (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
                && !(modifiers & Qt::AltModifier);
            m_typed = !command && !key->text().isEmpty() && key->text().front().isPrint();
        } else {
            m_typed = event->type() == QEvent::InputMethod
                && !static_cast<QInputMethodEvent *>(event)->commitString().isEmpty();
        }
        return false;
    }

private:
    void complete(const QString &text)
    {
        QLineEdit *edit = m_combo->lineEdit();
        // Every typed character completes, also one that replaced a selection; deleting and
        // pasting never do, nor typing before the end.
        if (!std::exchange(m_typed, false) || edit->cursorPosition() != text.size())
            return;
        for (int i = 0; i < m_combo->count(); ++i) {
            const QString preset = m_combo->itemText(i);
            if (!preset.startsWith(text, Qt::CaseInsensitive))
                continue;
            if (preset.size() > text.size()) {
                edit->setText(text + preset.mid(text.size()));
                edit->setSelection(int(text.size()), int(preset.size() - text.size()));
            }
            return;
        }
    }

    QComboBox *m_combo;
    bool m_typed = false;
};

} // namespace

QFileDialog *LazyFileDialog::get()
{
    if (!m_dialog) {
        m_dialog = new QFileDialog(m_parent);
        m_dialog->setObjectName(QLatin1StringView(m_name));
        m_dialog->setAcceptMode(m_save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        m_dialog->setFileMode(QFileDialog::AnyFile);
        m_dialog->setDefaultSuffix(u"txt"_s);
        m_dialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    return m_dialog;
}

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setupUi(this);
    m_events = ListDocument(listResults->document());
    m_apps = ListDocument(edListApps->document());
    m_sides[0] = {.list = &m_events,
                  .area = listResults,
                  .status = lblEventsStatus,
                  .replace = btnReplaceEvent,
                  .defaultName = u"events.txt"_s,
                  .russian = true};
    m_sides[1] = {.list = &m_apps,
                  .area = edListApps,
                  .status = lblAppsStatus,
                  .replace = btnAppReplace,
                  .defaultName = u"apps.txt"_s,
                  .russian = false};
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
    edApiActionID->installEventFilter(this);

    const auto *grid = static_cast<QGridLayout *>(Panel4->layout());
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 1; column < grid->columnCount(); ++column) {
            QLayoutItem *item = grid->itemAtPosition(row, column);
            if (auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr) {
                label->installEventFilter(this);
                m_variableLabels.append(label);
            }
        }
    }
    Panel4->installEventFilter(this);
    applyColours();

    connect(pagesTrigger, &QTabWidget::currentChanged, this, &TForm1::pagesTriggerChange);
    for (QLineEdit *edit : {edSpeed, edTimerSec, edLat, edLon, edRadius, edPhrase})
        connect(edit, &QLineEdit::textChanged, this, &TForm1::edSpeedChange);
    for (QComboBox *combo : {edApp, edAppIcon})
        connect(combo, &QComboBox::editTextChanged, this, &TForm1::edSpeedChange);
    connect(edApiActionID, &QComboBox::currentIndexChanged, this, &TForm1::edSpeedChange);
    for (QCheckBox *box : {cbSpeedReverse, cbMoveMode, cbLocationReverse, cbPowerOut, cbProgramOut})
        connect(box, &QCheckBox::toggled, this, &TForm1::edSpeedChange);
    connect(btnAddEvent, &QPushButton::clicked, this, &TForm1::btnAddEventClick);
    connect(btnAppAddList, &QPushButton::clicked, this, &TForm1::btnAppAddListClick);
    for (QPushButton *button : {btnSaveAs, btnAppSave})
        connect(button, &QPushButton::clicked, this, [this, button] { btnSaveAsClick(button); });
    for (QPushButton *button : {btnLoad, btnAppLoad})
        connect(button, &QPushButton::clicked, this, [this, button] { btnLoadClick(button); });
    for (QPushButton *button : {btnClear, btnAppClear})
        connect(button, &QPushButton::clicked, this, [this, button] { btnClearClick(button); });
    connect(edTitle, &QLineEdit::returnPressed, this, &TForm1::btnAddEventClick);
    connect(edTitle, &QLineEdit::textChanged, this, &TForm1::edTitleChange);
    for (QLineEdit *edit : {edAppTitle, edAppPackage, edAppClass})
        connect(edit, &QLineEdit::textChanged, this, &TForm1::edAppInputsChange);
    connect(edAppIcon, &QComboBox::editTextChanged, this, &TForm1::edAppInputsChange);
    connect(listActions, &QListWidget::itemActivated, this, &TForm1::focusHinted);
    connect(btnNewRule, &QPushButton::clicked, this, &TForm1::btnNewRuleClick);
    for (QPushButton *button : {btnReplaceEvent, btnAppReplace})
        connect(button, &QPushButton::clicked, this, [this, button] { btnReplaceClick(button); });
    for (ListSide &side : m_sides) {
        connect(side.list->document(), &QTextDocument::modificationChanged, this,
                &TForm1::showModified);
        connect(side.area, &ListArea::fileDropped, this,
                [this, &side](const QString &path) { load(side, path); });
        connect(side.area, &ListArea::lineActivated, this,
                [this, &side](const QTextBlock &block) { reopen(side, block); });
        connect(side.area, &ListArea::lineMenuRequested, this,
                [this, &side](QMenu *menu, const QTextBlock &block) {
                    addLineCommands(side, menu, block);
                });
    }
    // The commands of the list on the page in front.
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this] {
        if (ListSide *side = sideInFront())
            saveAs(*side);
    });
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this, [this] {
        if (ListSide *side = sideInFront())
            load(*side);
    });
    connect(new QShortcut(QKeySequence::New, this), &QShortcut::activated, this, [this] {
        if (ListSide *side = sideInFront())
            startNew(*side);
    });

    FormCreate();
}

TForm1::~TForm1() = default;

// Colours from the palette, so that every text stays readable in a light theme and a dark one.
void TForm1::applyColours()
{
    const QPalette base = palette();
    auto setColours = [](QWidget *widget, QPalette::ColorRole backRole, const QColor &back,
                         QPalette::ColorRole textRole, const QColor &text) {
        QPalette colours = widget->palette();
        colours.setColor(backRole, back);
        colours.setColor(textRole, readableOn(back, text));
        widget->setPalette(colours);
    };
    // The lists keep the colour of an inactive caption's gradient where the theme is light, and
    // take a tint of the selection colour on the theme's own base where it is dark.
    const QColor listBack = isDark(base)
        ? mixColours(base.color(QPalette::Base), base.color(QPalette::Highlight), 0.15)
        : inactiveCaptionGradient();
    for (QPlainTextEdit *area : {listResults, edListApps})
        setColours(area, QPalette::Base, listBack, QPalette::Text, base.color(QPalette::Text));
    setColours(listActions, QPalette::Base, base.color(QPalette::Button), QPalette::Text,
               base.color(QPalette::Text));
    for (QLabel *label : std::as_const(m_variableLabels))
        setColours(label, QPalette::Window, base.color(QPalette::Window), QPalette::WindowText,
                   base.color(QPalette::Highlight));
    setColours(lblAppHints, QPalette::Window, base.color(QPalette::Window), QPalette::WindowText,
               warningColour(base.color(QPalette::Window)));
}

void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void TForm1::FormCreate()
{
    pagesTrigger->setCurrentIndex(0);
    pagesActions->setCurrentIndex(0);
    PagesType->setCurrentIndex(0);
    pagesTriggerChange();
    m_events.clear();
    m_apps.clear();
    // "[*]" is where the modified mark shows; unmodified, the title is the name alone.
    setWindowTitle(u"Ventorix Редактор Событий 1.2[*]"_s);
    m_events.setWriteBOM(false);
    edSpeed->setFocus();
}

QString TForm1::applicationTitle(const QString &executablePath)
{
    const qsizetype separator
        = qMax(executablePath.lastIndexOf(u'/'), executablePath.lastIndexOf(u'\\'));
    QString name = executablePath.mid(separator + 1);
    name.truncate(name.indexOf(u'.') >= 0 ? name.indexOf(u'.') : name.size());
    return name.left(1) + name.mid(1).toLower();
}

QString TForm1::withFullStop(const QString &text)
{
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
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
    showFrames(m_eventFrames, hintsByField<8>(m_eventHints));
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
    showFrames(m_appFrames, hintsByField<4>(hints));
    QStringList shown;
    for (const AppHint &hint : hints)
        shown.append(appFieldNames()[size_t(hint.field)] + u": "_s + hint.text);
    const QString line = shown.join(u"; "_s);
    if (line == lblAppHints->text())
        return;
    lblAppHints->setText(line);
    lblAppHints->setToolTip(plainToolTip(shown.join(u'\n')));
    lblAppHints->setAccessibleDescription(line);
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
    const QString line = composeEventLine(draft, m_events.count());
    showAppended(listResults, m_events.append(line));
    showStatus(m_sides[0], u"Добавлена строка %1"_s.arg(m_events.count()), {});
}

void TForm1::btnAppAddListClick()
{
    const std::optional<QString> line = composeAppLine(appDraft());
    if (!line) {
        showMessage(QMessageBox::NoIcon, needToFill());
        return;
    }
    showAppended(edListApps, m_apps.append(*line));
    showStatus(m_sides[1], {}, u"Added line %1"_s.arg(m_apps.count()));
}

void TForm1::showAppended(QPlainTextEdit *area, const QTextCursor &cursor)
{
    area->setTextCursor(cursor);
    area->ensureCursorVisible();
}

TForm1::ListSide *TForm1::sideForTag(QObject *sender)
{
    const int tag = tagOf(sender);
    return tag == 0 || tag == 1 ? &m_sides[tag] : nullptr;
}

void TForm1::reopen(ListSide &side, const QTextBlock &block)
{
    const QString line = block.text();
    const int number = block.blockNumber() + 1;
    if (isBlank(line)) {
        showStatus(side, u"Строка %1 пуста: открывать нечего"_s.arg(number),
                   u"Line %1 is empty: nothing to open"_s.arg(number));
        return;
    }
    QStringList problems;
    bool cut = false;
    if (isEvents(side)) {
        const EventReadBack back = readEventLine(line);
        setEventDraft(back.draft);
        problems = back.problems;
        cut = eventDraft() != back.draft;
    } else {
        const AppReadBack back = readAppLine(line);
        setAppDraft(back.draft);
        problems = back.problems;
        cut = appDraft() != back.draft;
    }
    // The inputs keep a single line: a value holding a line separator is cut there.
    if (cut)
        problems.append(side.russian
                            ? u"Перенос строки в значении: в поле только текст до него"_s
                            : u"A line break in a value: the input holds the text before it"_s);
    rememberLine(side, block);
    if (problems.isEmpty()) {
        showStatus(side, u"Строка %1 открыта в редакторе"_s.arg(number),
                   u"Line %1 opened in the editor"_s.arg(number));
    } else {
        const QString what = problems.join(u"; "_s);
        showStatus(side, u"Строка %1 прочитана не вся: %2"_s.arg(number).arg(what),
                   u"Line %1 not read whole: %2"_s.arg(number).arg(what));
    }
}

void TForm1::rememberLine(ListSide &side, const QTextBlock &block)
{
    side.opened = QTextCursor(block);
    side.openedText = block.text();
    side.replace->setEnabled(true);
}

void TForm1::forgetLine(ListSide &side)
{
    side.opened = QTextCursor();
    side.openedText.clear();
    side.replace->setEnabled(false);
}

void TForm1::btnReplaceClick(QObject *sender)
{
    ListSide *side = sideForTag(sender);
    if (!side || side->opened.isNull())
        return;
    // The line may have been edited or deleted by hand since it was opened.
    const QTextBlock block = side->opened.block();
    if (side->opened.position() != block.position() || block.text() != side->openedText) {
        forgetLine(*side);
        showStatus(*side, u"Открытая строка с тех пор изменилась в списке: ничего не заменено"_s,
                   u"The line opened has changed in the list since: nothing replaced"_s);
        return;
    }
    replaceLine(*side, block);
}

// An untitled rule is numbered after the lines above it, which is its own number in the list,
// as an added rule's is.
void TForm1::replaceLine(ListSide &side, const QTextBlock &block)
{
    const std::optional<QString> line = isEvents(side)
        ? std::optional(composeEventLine(eventDraft(), block.blockNumber()))
        : composeAppLine(appDraft());
    if (!line) {
        showMessage(QMessageBox::NoIcon, needToFill());
        return;
    }
    const int number = block.blockNumber() + 1;
    QTextCursor cursor(block);
    if (block.text() != *line) {
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.beginEditBlock();
        cursor.insertText(*line);
        cursor.endEditBlock();
    }
    rememberLine(side, cursor.block());
    showAppended(side.area, cursor);
    showStatus(side, u"Заменена строка %1"_s.arg(number), u"Replaced line %1"_s.arg(number));
}

void TForm1::addLineCommands(ListSide &side, QMenu *menu, const QTextBlock &block)
{
    menu->addSeparator();
    QAction *open = menu->addAction(side.russian ? u"Открыть строку в редакторе"_s
                                                 : u"Open the line in the editor"_s,
                                    this, [this, &side, block] { reopen(side, block); });
    open->setEnabled(block.isValid() && !isBlank(block.text()));
    QAction *replace = menu->addAction(side.russian ? u"Заменить строку правилом из редактора"_s
                                                    : u"Replace the line with the editor's entry"_s,
                                       this, [this, &side, block] { replaceLine(side, block); });
    replace->setEnabled(block.isValid());
}

void TForm1::btnNewRuleClick()
{
    startNew(m_sides[0]);
}

void TForm1::startNew(ListSide &side)
{
    if (isEvents(side)) {
        setEventDraft({});
        pagesActions->setCurrentIndex(0);
        edSpeed->setFocus();
    } else {
        setAppDraft({});
        edAppTitle->setFocus();
    }
    forgetLine(side);
}

TForm1::ListSide *TForm1::sideInFront()
{
    if (PagesType->currentWidget() == TabSheet1)
        return &m_sides[0];
    if (PagesType->currentWidget() == TabSheet2)
        return &m_sides[1];
    return nullptr;
}

namespace {
QString linesRussian(qsizetype count)
{
    const qsizetype tens = count % 100;
    const qsizetype ones = count % 10;
    const char16_t *word = u"строк";
    if (ones == 1 && tens != 11)
        word = u"строка";
    else if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        word = u"строки";
    return u"%1 %2"_s.arg(count).arg(QStringView(word));
}

QString linesEnglish(qsizetype count)
{
    return count == 1 ? u"1 line"_s : u"%1 lines"_s.arg(count);
}
} // namespace

std::optional<QString> TForm1::chooseFile(QFileDialog *dialog, const ListSide &side)
{
    // Each list proposes its own file, so that saving one list never offers the other's.
    const bool save = dialog->acceptMode() == QFileDialog::AcceptSave;
    if (!side.path.isEmpty())
        dialog->selectFile(side.path);
    else if (!m_lastFolder.isEmpty())
        dialog->selectFile(save ? QDir(m_lastFolder).filePath(side.defaultName) : m_lastFolder);
    else
        dialog->selectFile(save ? side.defaultName : QString());
    for (;;) {
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = dialog->selectedFiles().constFirst();
        if (!save || !QFileInfo::exists(path))
            return path;
        // The dialog's own question would read a name holding "<" as markup.
        const QString native = QDir::toNativeSeparators(path);
        QMessageBox question(
            QMessageBox::Warning, applicationTitle(QCoreApplication::applicationFilePath()),
            side.russian ? u"Файл «%1» уже существует. Заменить его?"_s.arg(native)
                         : u"%1 already exists. Do you want to replace it?"_s.arg(native),
            QMessageBox::Yes | QMessageBox::No, this);
        question.setDefaultButton(QMessageBox::No);
        question.setTextFormat(Qt::PlainText);
        if (side.russian) {
            question.button(QMessageBox::Yes)->setText(u"Заменить"_s);
            question.button(QMessageBox::No)->setText(u"Нет"_s);
        }
        if (question.exec() == QMessageBox::Yes)
            return path;
        dialog->selectFile(path);
    }
}

bool TForm1::runFileCommand(const std::function<std::optional<QString>()> &command)
{
    // An exception must not cross into Qt's event loop; it is shown like any other error.
    try {
        const std::optional<QString> error = command();
        if (!error)
            return true;
        showMessage(QMessageBox::Critical, withFullStop(*error));
    } catch (const std::exception &e) {
        showMessage(QMessageBox::Critical, withFullStop(QString::fromLocal8Bit(e.what())));
    }
    return false;
}

bool TForm1::saveAs(ListSide &side)
{
    const std::optional<QString> path = chooseFile(SaveDialog1.get(), side);
    if (!path)
        return false;
    if (!runFileCommand([&] { return side.list->save(*path); })) {
        showStatus(side, u"Список не сохранён"_s, u"List not saved"_s);
        return false;
    }
    showDone(side, *path, u"Список сохранён в %1: %2"_s, u"List saved to %1: %2"_s);
    return true;
}

void TForm1::load(ListSide &side, const std::optional<QString> &dropped)
{
    if (!maySetAside(side))
        return;
    const std::optional<QString> path = dropped ? dropped : chooseFile(OpenDialog1.get(), side);
    if (!path)
        return;
    if (!runFileCommand([&] { return side.list->load(*path); })) {
        showStatus(side, u"Список не загружен"_s, u"List not loaded"_s);
        return;
    }
    forgetLine(side);
    showDone(side, *path, u"Список загружен из %1: %2"_s, u"List loaded from %1: %2"_s);
}

// After a save or load: the list now stands as its file holds it, and the file is its own.
void TForm1::showDone(ListSide &side, const QString &path, const QString &russian,
                      const QString &english)
{
    const QFileInfo file(path);
    side.path = file.absoluteFilePath();
    m_lastFolder = file.absolutePath();
    side.list->document()->setModified(false);
    const QString native = QDir::toNativeSeparators(side.path);
    const qsizetype lines = side.list->count();
    showStatus(side, russian.arg(native, linesRussian(lines)),
               english.arg(native, linesEnglish(lines)));
}

// Save, Discard or Cancel, in the page's language; the answer's button.
int TForm1::askToSave(const QString &text, bool russian)
{
    QMessageBox question(QMessageBox::Warning,
                         applicationTitle(QCoreApplication::applicationFilePath()), text,
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    question.setDefaultButton(QMessageBox::Save);
    question.setTextFormat(Qt::PlainText);
    if (russian) {
        question.button(QMessageBox::Save)->setText(u"Сохранить"_s);
        question.button(QMessageBox::Discard)->setText(u"Не сохранять"_s);
        question.button(QMessageBox::Cancel)->setText(u"Отмена"_s);
    }
    return question.exec();
}

// Asks before a modified list is replaced; true when the command may go on.
bool TForm1::maySetAside(ListSide &side)
{
    if (!side.list->document()->isModified())
        return true;
    switch (askToSave(side.russian ? u"В списке событий есть несохранённые изменения. "
                                     u"Сохранить их?"_s
                                   : u"The apps list has unsaved changes. Save them?"_s,
                      side.russian)) {
    case QMessageBox::Save:
        return saveAs(side);
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    QStringList names;
    for (const ListSide &side : m_sides) {
        if (side.list->document()->isModified())
            names.append(side.russian ? u"«Список событий»"_s : u"«Apps list»"_s);
    }
    if (names.isEmpty()) {
        event->accept();
        return;
    }
    const int answer = askToSave(
        u"Несохранённые изменения: %1. Сохранить перед выходом?"_s.arg(names.join(u", ")), true);
    bool close = answer == QMessageBox::Discard;
    if (answer == QMessageBox::Save) {
        close = true;
        for (ListSide &side : m_sides) {
            if (side.list->document()->isModified() && !saveAs(side)) {
                close = false;
                break;
            }
        }
    }
    event->setAccepted(close);
}

void TForm1::showStatus(ListSide &side, const QString &russian, const QString &english)
{
    const QString &text = side.russian ? russian : english;
    side.status->setText(text);
    side.status->setToolTip(plainToolTip(text));
}

void TForm1::showModified()
{
    setWindowModified(m_events.document()->isModified() || m_apps.document()->isModified());
}

void TForm1::btnSaveAsClick(QObject *sender)
{
    if (ListSide *side = sideForTag(sender))
        saveAs(*side);
}

void TForm1::btnLoadClick(QObject *sender)
{
    if (ListSide *side = sideForTag(sender))
        load(*side);
}

void TForm1::btnClearClick(QObject *sender)
{
    ListSide *side = sideForTag(sender);
    if (!side)
        return;
    side->list->clear();
    side->list->document()->setModified(false);
    forgetLine(*side);
    showStatus(*side, u"Список очищен; Ctrl+Z в списке вернёт текст"_s,
               u"List cleared; Ctrl+Z in the list brings the text back"_s);
}

void TForm1::showMessage(QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, applicationTitle(QCoreApplication::applicationFilePath()), text,
                    QMessageBox::Ok, this);
    // Paths and typed values are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool TForm1::typeAhead(QKeyEvent *event)
{
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.front().isPrint() || (event->modifiers() & Qt::ControlModifier))
        return false;
    if (!m_sinceTyped.isValid() || m_sinceTyped.elapsed() > typeAheadMilliseconds)
        m_typedPrefix.clear();
    // A blank that starts a search keeps its usual meaning: it opens the list.
    if (m_typedPrefix.isEmpty() && typed == u" "_s)
        return false;
    m_sinceTyped.start();
    m_typedPrefix += typed;
    for (int row = 0; row < edApiActionID->count(); ++row) {
        if (edApiActionID->itemText(row).startsWith(m_typedPrefix, Qt::CaseInsensitive)) {
            edApiActionID->setCurrentIndex(row);
            break;
        }
    }
    return true;
}

// The variable labels are one stop of the Tab chain: the arrow keys move among them and Space or
// Enter inserts the one in focus.
bool TForm1::variablesKey(QKeyEvent *event)
{
    const auto *grid = static_cast<QGridLayout *>(Panel4->layout());
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(m_variableLabels.at(m_currentVariable)), &row, &column,
                          &rowSpan, &columnSpan);
    auto labelAt = [&](int r, int c) -> qsizetype {
        for (; c > 0; --c) {
            QLayoutItem *item = grid->itemAtPosition(r, c);
            if (auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr)
                return m_variableLabels.indexOf(label);
        }
        return -1;
    };
    qsizetype next = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        next = m_currentVariable - 1;
        break;
    case Qt::Key_Right:
        next = m_currentVariable + 1;
        break;
    case Qt::Key_Up:
        next = row > 0 ? labelAt(row - 1, column) : -1;
        break;
    case Qt::Key_Down:
        next = row + 1 < grid->rowCount() ? labelAt(row + 1, column) : -1;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        lblSayTemplatesClick(m_variableLabels.at(m_currentVariable));
        return true;
    default:
        return false;
    }
    if (next >= 0 && next < m_variableLabels.size()) {
        m_currentVariable = next;
        showVariableFocus();
    }
    return true;
}

void TForm1::showVariableFocus()
{
    const bool focused = Panel4->hasFocus();
    for (qsizetype i = 0; i < m_variableLabels.size(); ++i) {
        QLabel *label = m_variableLabels.at(i);
        const bool current = focused && i == m_currentVariable;
        // The frame takes the margin's place, so that the label keeps its size.
        label->setFrameStyle(current ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        label->setMargin(current ? 0 : 1);
    }
    Panel4->setAccessibleDescription(m_variableLabels.at(m_currentVariable)->text());
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (watched == edApiActionID && type == QEvent::KeyPress)
        return typeAhead(static_cast<QKeyEvent *>(event));
    if (watched == Panel4) {
        if (type == QEvent::KeyPress)
            return variablesKey(static_cast<QKeyEvent *>(event));
        if (type == QEvent::FocusIn || type == QEvent::FocusOut)
            showVariableFocus();
        return false;
    }
    auto *label = qobject_cast<QLabel *>(watched);
    if (type != QEvent::MouseButtonRelease || !label || !m_variableLabels.contains(label))
        return QMainWindow::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
        m_currentVariable = m_variableLabels.indexOf(label);
        showVariableFocus();
        lblSayTemplatesClick(label);
    }
    return true;
}
