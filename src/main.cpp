#include "main.h"

#include "rules/appline.h"
#include "rules/preview.h"
#include "rules/text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <exception>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {
constexpr int boxMargin = 10;
constexpr int buttonBarHeight = 41;
constexpr int typeAheadMilliseconds = 500;

const char *const tagProperty = "Tag";

void setTag(QObject *object, int tag)
{
    object->setProperty(tagProperty, tag);
}

int tagOf(const QObject *object)
{
    bool ok = false;
    const int tag = object ? object->property(tagProperty).toInt(&ok) : -1;
    return ok ? tag : -1;
}

QFont makeFont(const QString &family, int pixelSize, QFont::StyleHint fallback)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleHint(fallback);
    return font;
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
void completeInline(QComboBox *combo)
{
    combo->setCompleter(nullptr);
    QLineEdit *edit = combo->lineEdit();
    QObject::connect(
        edit, &QLineEdit::textEdited, combo,
        [combo, edit, typed = QString()](const QString &text) mutable {
            // Only a character typed at the end completes; deleting never does.
            const bool grew = text.size() > typed.size() && edit->cursorPosition() == text.size();
            typed = text;
            if (!grew)
                return;
            for (int i = 0; i < combo->count(); ++i) {
                const QString preset = combo->itemText(i);
                if (!preset.startsWith(text, Qt::CaseInsensitive))
                    continue;
                if (preset.size() > text.size()) {
                    edit->setText(text + preset.mid(text.size()));
                    edit->setSelection(int(text.size()), int(preset.size() - text.size()));
                }
                return;
            }
        });
}

QLabel *createLabel(QStringView caption, QWidget *buddy = nullptr)
{
    auto *label = new QLabel(caption.toString());
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QVBoxLayout *boxLayout(QGroupBox *box)
{
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(boxMargin, boxMargin, boxMargin, boxMargin);
    return layout;
}

QGroupBox *createGroupBox(QStringView caption, int height = -1)
{
    auto *box = new QGroupBox(caption.toString());
    if (height > 0)
        box->setFixedHeight(height);
    return box;
}

QWidget *addPage(QTabWidget *pages, QStringView caption, int tag = -1)
{
    auto *page = new QWidget;
    page->setAccessibleName(caption.toString());
    const int index = pages->addTab(page, caption.toString());
    if (tag >= 0) {
        setTag(page, tag);
        // Also as the tab's data, read on every keystroke: a property looked up by name costs
        // as much as the rest of the editor's snapshot.
        pages->tabBar()->setTabData(index, tag);
    }
    return page;
}

QCheckBox *createCheckBox(QStringView caption)
{
    auto *box = new QCheckBox(caption.toString());
    box->setAccessibleName(caption.toString());
    return box;
}

// A page control that fills its box and is named after it.
QTabWidget *createPagesIn(QGroupBox *box)
{
    auto *pages = new QTabWidget;
    pages->setAccessibleName(box->title());
    boxLayout(box)->addWidget(pages);
    return pages;
}

// A trigger page that holds one line of text and one check box.
QCheckBox *addCheckBoxPage(QTabWidget *pages, QStringView caption, int tag, QStringView line,
                           QStringView checkCaption)
{
    auto *layout = new QVBoxLayout(addPage(pages, caption, tag));
    layout->addWidget(createLabel(line));
    QCheckBox *box = createCheckBox(checkCaption);
    layout->addWidget(box);
    layout->addStretch();
    return box;
}

QPushButton *createButton(QStringView caption, int width, int height = -1)
{
    auto *button = new QPushButton(caption.toString());
    button->setAccessibleName(caption.toString());
    button->setAutoDefault(false);
    if (height > 0)
        button->setFixedSize(width, height);
    else
        button->setFixedWidth(width);
    return button;
}

// The boxes have fixed heights, so the pages inside them keep their margins small enough for
// every input to keep its full height.
void compactPages(QTabWidget *pages)
{
    for (int i = 0; i < pages->count(); ++i) {
        if (QLayout *layout = pages->widget(i)->layout()) {
            layout->setContentsMargins(8, 4, 8, 4);
            layout->setSpacing(3);
        }
    }
}

// A label followed by its input, one above the other.
QVBoxLayout *labelled(QLabel *label, QWidget *input)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(label);
    column->addWidget(input);
    return column;
}

} // namespace

QFileDialog *LazyFileDialog::get()
{
    if (!m_dialog) {
        m_dialog = new QFileDialog(m_parent);
        m_dialog->setObjectName(QLatin1StringView(m_name));
        m_dialog->setAcceptMode(m_save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        m_dialog->setFileMode(QFileDialog::AnyFile);
        m_dialog->setDefaultSuffix(u"txt"_s);
    }
    return m_dialog;
}

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    // The window's own look; children inherit the font unless they set one.
    setFont(makeFont(u"Tahoma"_s, 11, QFont::SansSerif));

    PagesType = new QTabWidget;
    PagesType->setTabPosition(QTabWidget::West);
    PagesType->setAccessibleName(u"PagesType"_s);
    TabSheet1 = createEventsPage();
    PagesType->addTab(TabSheet1, u"События"_s);
    TabSheet2 = createAppsPage();
    PagesType->addTab(TabSheet2, u"APPS"_s);
    TabSheet3 = new QWidget;
    PagesType->addTab(TabSheet3, u"Виджеты"_s);
    for (int i = 0; i < PagesType->count(); ++i)
        PagesType->widget(i)->setAccessibleName(PagesType->tabText(i));
    setCentralWidget(PagesType);

    m_events = ListDocument(listResults->document());
    m_apps = ListDocument(edListApps->document());

    // The controls carry their field names, for tests and accessibility tools.
#define VTX_NAME(control) control->setObjectName(QStringLiteral(#control))
    VTX_NAME(PagesType);
    VTX_NAME(TabSheet1);
    VTX_NAME(TabSheet2);
    VTX_NAME(TabSheet3);
    VTX_NAME(GroupBox1);
    VTX_NAME(pagesTrigger);
    VTX_NAME(edSpeed);
    VTX_NAME(cbSpeedReverse);
    VTX_NAME(edTimerSec);
    VTX_NAME(cbMoveMode);
    VTX_NAME(edLat);
    VTX_NAME(edLon);
    VTX_NAME(edRadius);
    VTX_NAME(cbLocationReverse);
    VTX_NAME(cbPowerOut);
    VTX_NAME(cbProgramOut);
    VTX_NAME(GroupBox2);
    VTX_NAME(pagesActions);
    VTX_NAME(edPhrase);
    VTX_NAME(edApp);
    VTX_NAME(edApiActionID);
    VTX_NAME(GroupBox3);
    VTX_NAME(Panel1);
    VTX_NAME(lblTriggerPreview);
    VTX_NAME(listActions);
    VTX_NAME(edTitle);
    VTX_NAME(btnAddEvent);
    VTX_NAME(GroupBox4);
    VTX_NAME(listResults);
    VTX_NAME(btnSaveAs);
    VTX_NAME(btnLoad);
    VTX_NAME(btnClear);
    VTX_NAME(GroupBox5);
    VTX_NAME(edAppTitle);
    VTX_NAME(edAppPackage);
    VTX_NAME(edAppClass);
    VTX_NAME(edAppIcon);
    VTX_NAME(btnAppAddList);
    VTX_NAME(GroupBox6);
    VTX_NAME(edListApps);
    VTX_NAME(btnAppSave);
    VTX_NAME(btnAppLoad);
    VTX_NAME(btnAppClear);
#undef VTX_NAME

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

    resize(698, 681);
    FormCreate();
}

TForm1::~TForm1() = default;

QWidget *TForm1::createEventsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(createTriggerBox());
    layout->addWidget(createActionsBox());
    layout->addWidget(createPreviewBox());
    layout->addWidget(createEventsListBox(), 1);
    return page;
}

QWidget *TForm1::createTriggerBox()
{
    GroupBox1 = createGroupBox(u"[1] Событие (Тип тригера):", 140);
    pagesTrigger = createPagesIn(GroupBox1);

    {
        auto *layout = new QVBoxLayout(addPage(pagesTrigger, u"Скорость", 0));
        QLabel *label = nullptr;
        edSpeed = createLineEdit(u"Скорость (Km/H)", &label);
        edSpeed->setFixedWidth(150);
        cbSpeedReverse = createCheckBox(u"при Торможении");
        layout->addLayout(labelled(label, edSpeed));
        layout->addWidget(cbSpeedReverse);
        layout->addStretch();
    }
    {
        auto *layout = new QHBoxLayout(addPage(pagesTrigger, u"Таймер", 1));
        auto *inputs = new QVBoxLayout;
        QLabel *label = nullptr;
        edTimerSec = createLineEdit(u"Время (сек)", &label);
        edTimerSec->setFixedWidth(150);
        cbMoveMode = createCheckBox(u"Снять галку при стоянке, С галкой - движение");
        inputs->addLayout(labelled(label, edTimerSec));
        inputs->addWidget(cbMoveMode);
        inputs->addStretch();
        auto *hints = new QVBoxLayout;
        for (QStringView hint :
             {u"1 Min = 60 Sec", u"5 Min = 60 * 5 = 300 sec", u"1 Hour = 60 * 60 = 3600 sec"})
            hints->addWidget(createLabel(hint));
        hints->addStretch();
        layout->addLayout(inputs);
        layout->addSpacing(20);
        layout->addLayout(hints);
        layout->addStretch();
    }
    {
        auto *layout = new QVBoxLayout(addPage(pagesTrigger, u"Локация", 2));
        auto *row = new QHBoxLayout;
        QLabel *label = nullptr;
        edLat = createLineEdit(u"Широта (Москва: 55.749313)", &label);
        row->addLayout(labelled(label, edLat));
        edLon = createLineEdit(u"Долгота (Москва: 37.623140)", &label);
        row->addLayout(labelled(label, edLon));
        edRadius = createLineEdit(u"Радиус (Метры)", &label);
        row->addLayout(labelled(label, edRadius));
        cbLocationReverse = createCheckBox(u"При выходе из точки");
        layout->addLayout(row);
        layout->addWidget(cbLocationReverse);
        layout->addStretch();
    }
    cbPowerOut
        = addCheckBoxPage(pagesTrigger, u"Питание", 3,
                          u"При подключении / отключении внешнего питания", u"При отключении");
    cbProgramOut = addCheckBoxPage(pagesTrigger, u"Программа", 4,
                                   u"При старте или завершении программы VTX", u"При завершении");
    compactPages(pagesTrigger);
    return GroupBox1;
}

QWidget *TForm1::createActionsBox()
{
    GroupBox2 = createGroupBox(u"[2] Действия:", 175);
    pagesActions = createPagesIn(GroupBox2);

    {
        auto *layout = new QVBoxLayout(addPage(pagesActions, u"Сказать"));
        layout->setSpacing(3);
        layout->addWidget(
            createLabel(u"Пример случайной фразы:  Привет {хозяин|человек|командир}"));
        QLabel *label = nullptr;
        edPhrase = createLineEdit(u"Текст (фраза)", &label);
        edPhrase->setFixedWidth(601);
        layout->addLayout(labelled(label, edPhrase));

        const QList<QList<QStringView>> rows
            = {{u"%time", u"%mus-title", u"%street", u"%address", u"%car-title", u"%car-model",
                u"%weather"},
               {u"%date", u"%mus-artist", u"%city", u"%country", u"%car-manuf"}};
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(2);
        grid->addWidget(createLabel(u"Переменные: "), 0, 0);
        QPalette linkPalette = palette();
        linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Highlight));
        QFont linkFont = font();
        linkFont.setUnderline(true);
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows[r].size(); ++c) {
                QLabel *variable = createLabel(rows[r][c]);
                variable->setAccessibleName(variable->text());
                variable->setFont(linkFont);
                variable->setPalette(linkPalette);
                variable->setCursor(Qt::PointingHandCursor);
                // Reachable with Tab; the frame shows the focus, the margin keeps the size.
                variable->setFocusPolicy(Qt::TabFocus);
                variable->setMargin(1);
                variable->installEventFilter(this);
                m_variableLabels.append(variable);
                grid->addWidget(variable, r, c + 1);
            }
        }
        grid->setColumnStretch(int(rows[0].size()) + 1, 1);
        layout->addLayout(grid);
        layout->addStretch();
    }
    {
        auto *layout = new QVBoxLayout(addPage(pagesActions, u"Запустить приложение"));
        edApp = createComboBox(
            u"App package",
            {u"com.google.android.apps.maps"_s, u"ru.yandex.yandexnavi"_s, u"com.navitel"_s,
             u"ru.yandex.yandexmaps"_s, u"com.mapswithme.maps.pro"_s,
             u"com.nng.igo.primong.igoworld"_s, u"com.ghisler.android.TotalCommander"_s,
             u"com.estrongs.android.pop"_s, u"com.android.browser"_s, u"com.android.contacts"_s,
             u"com.android.calendar"_s, u"com.android.camera"_s, u"com.android.settings"_s,
             u"com.android.email"_s, u"com.android.music"_s, u"com.maxmpz.audioplayer"_s,
             u"com.jetappfactory.jetaudioplus"_s},
            true);
        edApp->setFixedWidth(300);
        layout->addLayout(labelled(createLabel(u"App package", edApp), edApp));
        layout->addStretch();
    }
    {
        auto *layout = new QVBoxLayout(addPage(pagesActions, u"API Команда"));
        edApiActionID = createComboBox(u"VTX API Action ID",
                                       {u"No Action"_s, u"Media - Play/Pause"_s, u"Media - Play"_s,
                                        u"Media - Pause"_s, u"Media - Stop"_s, u"Media - Next"_s,
                                        u"Media - Prev"_s, u"Media - Random"_s,
                                        u"Media - Volume Inc"_s, u"Media - Volume Dec"_s},
                                       false);
        edApiActionID->setFixedWidth(300);
        edApiActionID->installEventFilter(this);
        layout->addLayout(
            labelled(createLabel(u"VTX API Action ID", edApiActionID), edApiActionID));
        layout->addStretch();
    }
    compactPages(pagesActions);
    return GroupBox2;
}

QWidget *TForm1::createPreviewBox()
{
    GroupBox3 = createGroupBox(u"[3] Результат (предварительный просмотр)", 216);
    Panel1 = new QFrame;
    Panel1->setFrameShape(QFrame::NoFrame);
    boxLayout(GroupBox3)->addWidget(Panel1);

    auto *layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(3);
    lblTriggerPreview = createLabel(u"TRIGGER TITLE");
    QFont bold = makeFont(u"Tahoma"_s, 16, QFont::SansSerif);
    bold.setBold(true);
    lblTriggerPreview->setFont(bold);
    layout->addWidget(lblTriggerPreview);

    listActions = new QListWidget;
    listActions->setFixedHeight(57);
    QPalette buttonFace = listActions->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    listActions->setPalette(buttonFace);
    QLabel *heading = createLabel(u"ДЕЙСТВИЯ:", listActions);
    listActions->setAccessibleName(heading->text());
    layout->addWidget(heading);
    layout->addWidget(listActions);

    QLabel *titleLabel = nullptr;
    edTitle = createLineEdit(u"Название события (понятное вам):", &titleLabel);
    btnAddEvent = createButton(u"Добавить Событие в список", 174, 33);
    layout->addWidget(titleLabel);
    auto *row = new QHBoxLayout;
    row->addWidget(edTitle, 1);
    row->addWidget(btnAddEvent);
    layout->addLayout(row);
    return GroupBox3;
}

QWidget *TForm1::createEventsListBox()
{
    GroupBox4
        = createGroupBox(u"[4] Список событий (Расположите этот файл в папке андроид девайса: "
                         u"/Ventorix/cfg/events.txt)");
    auto *layout = boxLayout(GroupBox4);
    listResults = createListArea(GroupBox4->title());
    layout->addWidget(listResults, 1);
    layout->addWidget(createButtonBar(0, &btnSaveAs, u"Сохранить как...", &btnLoad, u"Загрузить...",
                                      &btnClear, u"Очистить"));
    return GroupBox4;
}

QWidget *TForm1::createAppsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(createLaunchBox());
    layout->addWidget(createAppsListBox(), 1);
    return page;
}

QWidget *TForm1::createLaunchBox()
{
    GroupBox5 = createGroupBox(u"Launch activity", 249);
    auto *layout = new QHBoxLayout(GroupBox5);
    layout->setContentsMargins(boxMargin, boxMargin, boxMargin, boxMargin);
    auto *inputs = new QVBoxLayout;
    QLabel *label = nullptr;
    edAppTitle = createLineEdit(u"Title ( Example: Music )", &label);
    inputs->addLayout(labelled(label, edAppTitle));
    edAppPackage = createLineEdit(u"Package ( Example: com.dr8.xposedmtc )", &label);
    inputs->addLayout(labelled(label, edAppPackage));
    edAppClass = createLineEdit(u"Class ( Example: com.dr8.xposedmtc.activities.Music )", &label);
    inputs->addLayout(labelled(label, edAppClass));
    edAppIcon
        = createComboBox(u"Icon",
                         {u"default"_s, u"music"_s, u"video"_s, u"android"_s, u"system"_s,
                          u"camera"_s, u"photo"_s, u"food"_s, u"car"_s, u"boat"_s, u"folder"_s},
                         true);
    inputs->addLayout(labelled(createLabel(u"Icon", edAppIcon), edAppIcon));
    inputs->addStretch();
    btnAppAddList = createButton(u"Add to list", 115, 57);
    layout->addLayout(inputs, 1);
    layout->addSpacing(10);
    layout->addWidget(btnAppAddList, 0, Qt::AlignBottom);
    return GroupBox5;
}

QWidget *TForm1::createAppsListBox()
{
    GroupBox6 = createGroupBox(u"Results Apps list");
    auto *layout = boxLayout(GroupBox6);
    auto *hint = createLabel(u"Copy this file to android device:   /Ventorix/cfg/apps.txt");
    hint->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(hint);
    edListApps = createListArea(GroupBox6->title());
    layout->addWidget(edListApps, 1);
    layout->addWidget(createButtonBar(1, &btnAppSave, u"Save as...", &btnAppLoad, u"Load...",
                                      &btnAppClear, u"Clear"));
    return GroupBox6;
}

QLineEdit *TForm1::createLineEdit(QStringView caption, QLabel **label)
{
    auto *edit = new QLineEdit;
    edit->setAccessibleName(caption.toString());
    edit->setValidator(new SingleLineValidator(edit));
    if (label)
        *label = createLabel(caption, edit);
    return edit;
}

QComboBox *TForm1::createComboBox(QStringView caption, const QStringList &presets, bool editable)
{
    auto *combo = new QComboBox;
    combo->setAccessibleName(caption.toString());
    combo->setEditable(editable);
    combo->addItems(presets);
    if (editable) {
        // The presets stay as given: what the user types is never added to them.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setValidator(new SingleLineValidator(combo));
        completeInline(combo);
    }
    combo->setCurrentIndex(-1);
    return combo;
}

QPlainTextEdit *TForm1::createListArea(QStringView caption)
{
    auto *area = new QPlainTextEdit;
    area->setAccessibleName(caption.toString());
    area->setFrameShape(QFrame::NoFrame);
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on, so that the buttons under the list stay reachable from the keyboard.
    area->setTabChangesFocus(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono = makeFont(u"Courier New"_s, 13, QFont::Monospace);
    mono.setFixedPitch(true);
    area->setFont(mono);
    QPalette colours = area->palette();
    colours.setColor(QPalette::Base, inactiveCaptionGradient());
    area->setPalette(colours);
    area->installEventFilter(this);
    return area;
}

QWidget *TForm1::createButtonBar(int tag, QPushButton **save, QStringView saveCaption,
                                 QPushButton **load, QStringView loadCaption, QPushButton **clear,
                                 QStringView clearCaption)
{
    auto *bar = new QWidget;
    bar->setFixedHeight(buttonBarHeight);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    *save = createButton(saveCaption, 120);
    *load = createButton(loadCaption, 120);
    *clear = createButton(clearCaption, 75);
    for (QPushButton *button : {*save, *load, *clear}) {
        setTag(button, tag);
        layout->addWidget(button);
    }
    layout->addStretch();
    return bar;
}

void TForm1::FormCreate()
{
    pagesTrigger->setCurrentIndex(0);
    pagesActions->setCurrentIndex(0);
    PagesType->setCurrentIndex(0);
    pagesTriggerChange();
    m_events.clear();
    m_apps.clear();
    setWindowTitle(u"Ventorix Редактор Событий 1.2"_s);
    m_events.setWriteBOM(false);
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

int TForm1::getApiActionID() const
{
    return apiActionCode(edApiActionID->currentIndex());
}

void TForm1::realtimeUpdate()
{
    const EventDraft draft = eventDraft();
    listActions->clear();
    listActions->addItems(actionPreviewRows(draft));
    lblTriggerPreview->setText(triggerPreviewText(draft));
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
}

void TForm1::btnAppAddListClick()
{
    const std::optional<QString> line = composeAppLine(
        {edAppTitle->text(), edAppPackage->text(), edAppClass->text(), edAppIcon->currentText()});
    if (!line) {
        QMessageBox box(QMessageBox::NoIcon,
                        applicationTitle(QCoreApplication::applicationFilePath()),
                        u"You need to fill: Title, Package and Class"_s, QMessageBox::Ok, this);
        box.exec();
        return;
    }
    showAppended(edListApps, m_apps.append(*line));
}

void TForm1::showAppended(QPlainTextEdit *area, const QTextCursor &cursor)
{
    area->setTextCursor(cursor);
    area->ensureCursorVisible();
}

ListDocument *TForm1::listForTag(QObject *sender)
{
    switch (tagOf(sender)) {
    case 0:
        return &m_events;
    case 1:
        return &m_apps;
    default:
        return nullptr;
    }
}

std::optional<QString> TForm1::chooseFile(QFileDialog *dialog)
{
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog->selectedFiles().constFirst();
    // The next use proposes the name chosen now, whichever list it serves.
    dialog->selectFile(path);
    return path;
}

void TForm1::runFileCommand(const std::function<std::optional<QString>()> &command)
{
    // An exception must not cross into Qt's event loop; it is shown like any other error.
    try {
        if (const std::optional<QString> error = command())
            showError(*error);
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
}

void TForm1::btnSaveAsClick(QObject *sender)
{
    const std::optional<QString> path = chooseFile(SaveDialog1.get());
    ListDocument *list = listForTag(sender);
    if (path && list)
        runFileCommand([&] { return list->save(*path); });
}

void TForm1::btnLoadClick(QObject *sender)
{
    const std::optional<QString> path = chooseFile(OpenDialog1.get());
    ListDocument *list = listForTag(sender);
    if (path && list)
        runFileCommand([&] { return list->load(*path); });
}

void TForm1::btnClearClick(QObject *sender)
{
    if (ListDocument *list = listForTag(sender))
        list->clear();
}

void TForm1::showError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical,
                    applicationTitle(QCoreApplication::applicationFilePath()),
                    withFullStop(message), QMessageBox::Ok, this);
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

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (watched == edApiActionID && type == QEvent::KeyPress)
        return typeAhead(static_cast<QKeyEvent *>(event));

    if (auto *area = qobject_cast<QPlainTextEdit *>(watched); area && type == QEvent::KeyPress) {
        // Shift+Enter would put a Unicode line separator into the list: a break on screen that
        // the file does not have. It makes an ordinary line break instead.
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::InsertLineSeparator)) {
            area->textCursor().insertBlock();
            area->ensureCursorVisible();
            return true;
        }
        return false;
    }

    auto *label = qobject_cast<QLabel *>(watched);
    if (!label || !m_variableLabels.contains(label))
        return QMainWindow::eventFilter(watched, event);
    switch (type) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton
            && label->rect().contains(mouse->position().toPoint()))
            lblSayTemplatesClick(label);
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            lblSayTemplatesClick(label);
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        label->setFrameStyle(type == QEvent::FocusIn ? QFrame::Box | QFrame::Plain
                                                     : QFrame::NoFrame);
        label->setMargin(type == QEvent::FocusIn ? 0 : 1);
        return false;
    default:
        return false;
    }
}
