/*
 * Qt Test cases that drive the main window from the keyboard and check what a keyboard or
 * screen-reader user meets: Alt letters, Tab order, Enter and Ctrl shortcuts, the find bar, the
 * go-to-line dialog, accessible names, tooltips and colour contrast. Most cases are data-driven: a
 * _data slot fills named rows and its partner slot reads one row with QFETCH, builds a fresh
 * Window and sends real key events to it. keyOf and mnemonicOf turn captions into physical keys so
 * that clashes can be found across Latin and Cyrillic letters. drawnContrast measures contrast on
 * grabbed pixels rather than on the palette. The contrast cases change the application's palette
 * and style and set them back, and lineNumbersSwitched carries a setting from one window to the
 * next through QSettings.
 */
#include "testfiles.h"
#include "windowtest.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <functional>

using namespace Qt::StringLiterals;

// Each slot with a _data partner runs once per row that the partner adds; the others run once.
class TestKeys : public QObject
{
    Q_OBJECT

private slots:
    // Covers type-ahead in the action combo box, where a pause between letters starts a new
    // prefix.
    void actionTypeAhead();
    void goToLineShowsItsTitle_data();
    void goToLineShowsItsTitle();
    void lineNumbersSwitched();
    void accessibleNamesAndBuddies_data();
    void accessibleNamesAndBuddies();
    void altLettersPerPage_data();
    void altLettersPerPage();
    void altKeys_data();
    void altKeys();
    void altKeysNeverType_data();
    void altKeysNeverType();
    void tabChain_data();
    void tabChain();
    // Walks the launcher page and the variable panel with Tab, Space and the arrow keys, and is
    // skipped where the window cannot take focus.
    void keyboardOrder();
    void commandKeys();
    void tooltipsNameKeys_data();
    void tooltipsNameKeys();
    void enterAdds_data();
    void enterAdds();
    void findBar_data();
    void findBar();
    void shownAsTyped_data();
    void shownAsTyped();
    void contrast_data();
    void contrast();
    void renderedContrast_data();
    void renderedContrast();
};

namespace {
// The key a letter is typed with, as the Latin letter of the key on a US keyboard: a Russian
// layout gives the shortcuts both the Cyrillic letter and the Latin one of the same key, so that
// Alt+Т (on N) and Alt+N on one page would be one key.
QChar keyOf(QChar letter)
{
    // The two strings line up by position, one key per index: the Cyrillic capital at index i is
    // on the same key as the US character at index i.
    static const QString russian = u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ"_s;
    static const QString us = u"QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.`"_s;
    // Upper-casing first lets the small letters that the Russian layout types (for example 'л')
    // map like their capitals.
    const QChar upper = letter.toUpper();
    // A Latin letter is not in the Cyrillic string, so indexOf gives -1 and the letter is returned
    // as its own capital: 'k' gives 'K'.
    const qsizetype at = russian.indexOf(upper);
    // Example: 'Т' is at index 28 of the Cyrillic string, and index 28 of the US string is 'N';
    // 'л' becomes 'Л' at index 19, which gives 'K'.
    return at >= 0 ? us[at] : upper;
}

QChar mnemonicOf(const QString &caption)
{
    // mnemonic() reads the letter after the '&' marker as an Alt key sequence; a caption without a
    // marker gives an empty sequence.
    const QKeySequence key = QKeySequence::mnemonic(caption);
    // The first key's code is read back as one character, and callers test isNull() to tell
    // captions that have no Alt letter.
    return key.isEmpty() ? QChar() : QChar(char16_t(key[0].key()));
}
} // namespace

void TestKeys::actionTypeAhead()
{
    // Type-ahead needs no Alt letter, so the default shown window is enough.
    Window w;
    // The typed prefix, case aside, selects the first row that starts with it, and the action list
    // beside it shows that command.
    typeText(w.edApiActionID, u"media - s"_s);
    QCOMPARE(w.edApiActionID->currentText(), u"Media - Stop"_s);
    QCOMPARE(w.listActions->item(0)->text(), u"Команда-api: 3"_s);

    // The pause lets the typed prefix lapse, so the next letter is matched alone and not appended
    // to "media - s".
    QTest::qWait(600);
    // A prefix that no row starts with falls back to row 0 and leaves the action list empty.
    typeText(w.edApiActionID, u"N"_s);
    QCOMPARE(w.edApiActionID->currentIndex(), 0);
    QCOMPARE(w.listActions->count(), 0);

    // A new prefix starts over from the first row.
    QTest::qWait(600);
    // A lone "M" picks the first row starting with M.
    typeText(w.edApiActionID, u"M"_s);
    QCOMPARE(w.edApiActionID->currentIndex(), 1);
    QTest::qWait(600);
    // After a pause the same letter does not step to the next M row; it matches from the top again
    // and lands on the same row.
    typeText(w.edApiActionID, u"M"_s);
    QCOMPARE(w.edApiActionID->currentIndex(), 1);
}

void TestKeys::accessibleNamesAndBuddies_data()
{
    // Columns: the control's object name, the accessible name it must report, and whether a
    // visible QLabel is set as its buddy.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hasBuddy");
    // Each row names the case after its control; the true rows are inputs with a label above them,
    // and the false rows are buttons, tabs, check boxes and the two lists inside boxes.
    const QList<std::tuple<const char *, QString, bool>> rows = {
        {"edSpeed", u"Скорость (Km/H)"_s, true},
        {"edTimerSec", u"Время (сек)"_s, true},
        {"edLat", u"Широта (Москва: 55.749313)"_s, true},
        {"edLon", u"Долгота (Москва: 37.623140)"_s, true},
        {"edRadius", u"Радиус (Метры)"_s, true},
        {"edPhrase", u"Текст (фраза)"_s, true},
        {"edApp", u"App package"_s, true},
        {"edApiActionID", u"VTX API Action ID"_s, true},
        {"listActions", u"ДЕЙСТВИЯ:"_s, true},
        {"edTitle", u"Название события (понятное вам):"_s, true},
        {"edAppTitle", u"Title ( Example: Music )"_s, true},
        {"edAppPackage", u"Package ( Example: com.dr8.xposedmtc )"_s, true},
        {"edAppClass", u"Class ( Example: com.dr8.xposedmtc.activities.Music )"_s, true},
        {"edAppIcon", u"Icon"_s, true},
        {"listResults",
         u"[4] Список событий (Расположите этот файл в папке андроид девайса: "
         "/Ventorix/cfg/events.txt)"_s,
         false},
        {"edListApps", u"Results Apps list"_s, false},
        {"cbSpeedReverse", u"при Торможении"_s, false},
        {"cbMoveMode", u"Снять галку при стоянке, С галкой - движение"_s, false},
        {"cbLocationReverse", u"При выходе из точки"_s, false},
        {"cbPowerOut", u"При отключении"_s, false},
        {"cbProgramOut", u"При завершении"_s, false},
        {"btnAddEvent", u"Добавить Событие в список"_s, false},
        {"btnSave", u"Сохранить"_s, false},
        {"btnSaveAs", u"Сохранить как..."_s, false},
        {"btnLoad", u"Загрузить..."_s, false},
        {"btnClear", u"Очистить"_s, false},
        {"btnAppAddList", u"Add to list"_s, false},
        {"btnAppSaveFile", u"Save"_s, false},
        {"btnAppSave", u"Save as..."_s, false},
        {"btnAppLoad", u"Load..."_s, false},
        {"btnAppClear", u"Clear"_s, false},
        {"TabSheet1", u"События"_s, false},
        {"TabSheet2", u"APPS"_s, false},
        {"TabSheet3", u"Виджеты"_s, false},
        {"btnNewRule", u"Новое правило"_s, false},
        {"btnReplaceEvent", u"Заменить строку"_s, false},
        {"btnAppReplace", u"Replace line"_s, false},
    };
    // The object name becomes both the row name and the value that findChild looks up.
    for (const auto &[control, name, buddy] : rows)
        QTest::newRow(control) << QString::fromLatin1(control) << name << buddy;
}

void TestKeys::accessibleNamesAndBuddies()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(bool, hasBuddy);
    Window w;
    // findChild searches the whole tree, so a control on a page that is not in front is found too.
    auto *widget = w.findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(widget->accessibleName(), name);
    // For a buddied control, at least one label must point at it and read the same as its
    // accessible name once the Alt marker is taken out.
    if (hasBuddy) {
        const auto labels = w.findChildren<QLabel *>();
        const bool found = std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
            return label->buddy() == widget && withoutMnemonic(label->text()) == name;
        });
        QVERIFY2(found, "no label above it is its buddy");
    }
    // The caption reads as stated: the mark of its Alt letter only underlines.
    if (const auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(withoutMnemonic(button->text()), name);
    // indexOf gives -1 for widgets that are not pages of the top tab widget, so only the three
    // sheets check a tab caption.
    if (const int tab = w.PagesType->indexOf(widget); tab >= 0)
        QCOMPARE(withoutMnemonic(w.PagesType->tabText(tab)), name);
    // A list is named after its box, whose caption carries the list's Alt letter.
    if (qobject_cast<QAbstractScrollArea *>(widget) && !hasBuddy)
        QCOMPARE(withoutMnemonic(qobject_cast<QGroupBox *>(widget->parentWidget())->title()), name);
}

void TestKeys::altLettersPerPage_data()
{
    // One row per top-level sheet; the sheet's object name is looked up in the window.
    QTest::addColumn<QString>("page");
    QTest::newRow("events page") << u"TabSheet1"_s;
    QTest::newRow("launcher page") << u"TabSheet2"_s;
    QTest::newRow("widgets page") << u"TabSheet3"_s;
}

// Every button and every labelled input of a page has an Alt letter from its caption, in the
// caption's language, and no two letters of a page, the tabs' own included, share a key.
void TestKeys::altLettersPerPage()
{
    QFETCH(QString, page);
    // Only captions and buddies are read here, so the window is not shown.
    Window w(Window::NotShown);
    const auto *sheet = w.findChild<QWidget *>(page);
    QVERIFY(sheet);
    // Each pair records who owns a caption, so that a clash message can name both owners.
    QList<std::pair<QString, QString>> captions; // owner, caption
    // Adds every tab caption of a tab widget, named "tab " plus its page, whether or not that tab
    // is in front.
    auto addTabs = [&](const QTabWidget *pages) {
        for (int i = 0; i < pages->count(); ++i)
            captions.append({u"tab "_s + pages->widget(i)->objectName(), pages->tabText(i)});
    };
    // The top tabs' Alt letters stay live on every page, so they take part in each page's clash
    // check.
    addTabs(w.PagesType);
    // Nested tab widgets, such as the trigger and action tabs, add their own captions.
    for (const QTabWidget *pages : sheet->findChildren<QTabWidget *>())
        addTabs(pages);
    // Every button with a caption must carry an Alt letter; buttons without text are left out.
    for (const QAbstractButton *button : sheet->findChildren<QAbstractButton *>()) {
        if (!button->text().isEmpty()) {
            captions.append({button->objectName(), button->text()});
            QVERIFY2(!mnemonicOf(button->text()).isNull(), qPrintable(button->text()));
        }
    }
    // Only labels with a buddy must carry a letter, since their letter moves the focus to that
    // buddy.
    for (const QLabel *label : sheet->findChildren<QLabel *>()) {
        if (label->buddy()) {
            captions.append({label->objectName(), label->text()});
            QVERIFY2(!mnemonicOf(label->text()).isNull(), qPrintable(label->text()));
        }
    }
    // Group box titles join the clash check but need no letter; a title without one is skipped in
    // the next loop.
    for (const QGroupBox *box : sheet->findChildren<QGroupBox *>())
        captions.append({box->objectName(), box->title()});

    // Maps each physical key to the first owner seen, so a second owner on the same key fails the
    // case.
    QHash<QChar, QString> owners;
    for (const auto &[owner, caption] : std::as_const(captions)) {
        const QChar letter = mnemonicOf(caption);
        if (letter.isNull())
            continue;
        // A caption counts as Russian if any character in it is Cyrillic; its Alt letter must then
        // be Cyrillic, and a caption with no Cyrillic at all must use a Latin letter.
        const bool cyrillic = std::any_of(caption.begin(), caption.end(), [](QChar c) {
            return c.script() == QChar::Script_Cyrillic;
        });
        QVERIFY2((letter.script() == QChar::Script_Cyrillic) == cyrillic, qPrintable(caption));
        // Comparing keys instead of letters catches clashes across scripts: Cyrillic 'А' on
        // edTitle is on the F key, so it does not clash with Latin 'A' on the launcher tab, but
        // Cyrillic 'Т' (N key) would clash with a Latin 'N'.
        const QChar key = keyOf(letter);
        QVERIFY2(!owners.contains(key),
                 qPrintable(u"%1 and %2 share the key %3"_s.arg(owners.value(key), owner, key)));
        owners.insert(key, owner);
    }
    // A floor of three owners keeps a page from passing merely because almost nothing was found on
    // it.
    QVERIFY(owners.size() >= 3);
}

void TestKeys::altKeys_data()
{
    // Every row supplies the page to bring to the front, the letter to press with Alt, the control
    // that must react, and whether pressing it opens a dialog.
    QTest::addColumn<bool>("apps"); // the page in front
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QString>("control"); // that takes the focus, or the button that is pressed
    QTest::addColumn<bool>("dialog"); // the button opens a dialog, cancelled here
    // Events-page letters are Cyrillic and launcher-page letters Latin, apart from the tabs to the
    // other page; look-alike letters such as Latin 'K' (edApp) and Cyrillic 'К' (edSpeed) are
    // different characters.
    const QList<std::tuple<bool, char16_t, const char *, bool>> rows = {
        {false, u'К', "edSpeed", false},      {false, u'П', "cbSpeedReverse", false},
        {false, u'В', "edTimerSec", false},   {false, u'Я', "cbMoveMode", false},
        {false, u'Ш', "edLat", false},        {false, u'Г', "edLon", false},
        {false, u'Р', "edRadius", false},     {false, u'Х', "cbLocationReverse", false},
        {false, u'Ю', "cbPowerOut", false},   {false, u'Е', "cbProgramOut", false},
        {false, u'Т', "edPhrase", false},     {false, u'М', "Panel4", false},
        {false, u'K', "edApp", false},        {false, u'X', "edApiActionID", false},
        {false, u'И', "listActions", false},  {false, u'А', "edTitle", false},
        {false, u'Н', "btnNewRule", false},   {false, u'У', "btnReplaceEvent", false},
        {false, u'Д', "btnAddEvent", false},  {false, u'Э', "listResults", false},
        {false, u'Ь', "btnSave", true},       {false, u'С', "btnSaveAs", true},
        {false, u'З', "btnLoad", true},       {false, u'О', "btnClear", false},
        {false, u'A', "TabSheet2", false},    {false, u'Ж', "TabSheet3", false},
        {true, u'T', "edAppTitle", false},    {true, u'P', "edAppPackage", false},
        {true, u'C', "edAppClass", false},    {true, u'I', "edAppIcon", false},
        {true, u'R', "btnAppReplace", false}, {true, u'D', "btnAppAddList", false},
        {true, u'U', "edListApps", false},    {true, u'V', "btnAppSaveFile", true},
        {true, u'S', "btnAppSave", true},     {true, u'L', "btnAppLoad", true},
        {true, u'E', "btnAppClear", false},   {true, u'Б', "TabSheet1", false},
    };
    // Row names read like "events page, Alt+К" so a failing key is easy to find in the output.
    for (const auto &[apps, letter, control, dialog] : rows)
        QTest::addRow("%s, Alt+%s", apps ? "launcher page" : "events page",
                      qPrintable(QString(QChar(letter))))
            << apps << QChar(letter) << QString::fromLatin1(control) << dialog;
    // The Latin keys as the Russian layout gives them: the Cyrillic letter on the same key.
    const QList<std::tuple<bool, char16_t, char16_t, const char *, bool>> russian = {
        {false, u'K', u'л', "edApp", false},        {false, u'X', u'ч', "edApiActionID", false},
        {false, u'A', u'ф', "TabSheet2", false},    {true, u'T', u'е', "edAppTitle", false},
        {true, u'P', u'з', "edAppPackage", false},  {true, u'C', u'с', "edAppClass", false},
        {true, u'I', u'ш', "edAppIcon", false},     {true, u'R', u'к', "btnAppReplace", false},
        {true, u'D', u'в', "btnAppAddList", false}, {true, u'U', u'г', "edListApps", false},
        {true, u'V', u'м', "btnAppSaveFile", true}, {true, u'S', u'ы', "btnAppSave", true},
        {true, u'L', u'д', "btnAppLoad", true},     {true, u'E', u'у', "btnAppClear", false},
    };
    // The Latin letter appears only in the row name; the letter column carries the Cyrillic one.
    for (const auto &[apps, latin, letter, control, dialog] : russian)
        QTest::addRow("%s, Alt+%s on the Russian layout (%s)",
                      apps ? "launcher page" : "events page", qPrintable(QString(QChar(latin))),
                      qPrintable(QString(QChar(letter))))
            << apps << QChar(letter) << QString::fromLatin1(control) << dialog;
}

void TestKeys::altKeys()
{
    QFETCH(bool, apps);
    QFETCH(QChar, letter);
    QFETCH(QString, control);
    QFETCH(bool, dialog);
    Window w;
    // A line opened in each list, so that the replace buttons may be pressed.
    w.listResults->setPlainText(u"trigger=power;mode=in;title=a;"_s);
    // The apps line is complete, so opening it fills the launcher inputs and enables the
    // launcher's replace button.
    w.edListApps->setPlainText(u"type=activity;package=com.dr8.xposedmtc;"
                               "class=com.dr8.xposedmtc.activities.Music;title=Music;icon=;"_s);
    doubleClickLine(w.listResults, 0);
    // The launcher page is brought forward before its list is double-clicked, then the page under
    // test is shown.
    showPage(w, true);
    doubleClickLine(w.edListApps, 0);
    showPage(w, apps);
    auto *target = w.findChild<QWidget *>(control);
    QVERIFY(target);
    // A target that is one of the three sheets is checked by the current page and not by focus.
    const bool tab = w.PagesType->indexOf(target) >= 0;
    // The trigger's and the actions' first tabs in front: the key brings its own.
    activate(&w);
    (apps ? w.edListApps : w.listResults)->setFocus();
    auto *button = qobject_cast<QAbstractButton *>(target);
    // A button's spy counts clicks; a target that is not a button has a spy on a signal that is
    // never read.
    QSignalSpy pressed(button ? button : target, button ? SIGNAL(clicked()) : SIGNAL(destroyed()));
    // The handler is set before the key so that the Save, Save as and Load dialogs are rejected as
    // they open and do not block the test.
    if (dialog)
        whenModal<QDialog>([](QDialog *box) { box->reject(); });

    pressAlt(&w, letter);
    if (tab) {
        QCOMPARE(w.PagesType->currentWidget(), target);
    } else if (button) {
        // QTRY_COMPARE keeps checking until the click has been counted once or the wait runs out.
        QTRY_COMPARE(pressed.count(), 1);
    } else {
        QWidget *focus = QApplication::focusWidget();
        // Focus may land on a child of the target, such as the inner widget of a compound control,
        // so a descendant also passes.
        QVERIFY2(focus == target || target->isAncestorOf(focus),
                 qPrintable(focus ? focus->objectName() : u"nothing"_s));
    }
}

void TestKeys::altKeysNeverType_data()
{
    QTest::addColumn<bool>("apps"); // the page in front
    // The trigger and action tab indexes are set before the key and compared with the two indexes
    // after it.
    QTest::addColumn<int>("triggerTab");
    QTest::addColumn<int>("actionTab");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<int>("triggerTabAfter");
    QTest::addColumn<int>("actionTabAfter");
    // Every row gives a name, page, starting tabs, starting focus, the letter, where the focus
    // must end and the tab indexes it must leave. Example: from the events list with Alt+В, the
    // trigger tabs move from 0 to 1 and the focus goes to edTimerSec.
    const QList<
        std::tuple<const char *, bool, int, int, const char *, char16_t, const char *, int, int>>
        rows = {
            {"a trigger input behind its tab, from the events list", false, 0, 0, "listResults",
             u'В', "edTimerSec", 1, 0},
            {"a trigger input behind its tab, from the phrase", false, 0, 0, "edPhrase", u'Ш',
             "edLat", 2, 0},
            {"a check box behind its tab, from the title", false, 2, 0, "edTitle", u'Е',
             "cbProgramOut", 4, 0},
            {"an action input behind its tab, from the phrase", false, 0, 0, "edPhrase", u'K',
             "edApp", 0, 1},
            {"the command behind its tab, from the speed", false, 0, 1, "edSpeed", u'X',
             "edApiActionID", 0, 2},
            {"the phrase behind its tab, from the command", false, 1, 2, "edApiActionID", u'Т',
             "edPhrase", 1, 0},
            {"a disabled button, from the events list", false, 0, 0, "listResults", u'У',
             "listResults", 0, 0},
            {"a disabled button, from the icon", true, 0, 0, "edAppIcon", u'R', "edAppIcon", 0, 0},
            {"no control's letter, in the events list", false, 0, 0, "listResults", u'Q',
             "listResults", 0, 0},
            {"no control's letter, in the phrase", false, 0, 0, "edPhrase", u'W', "edPhrase", 0, 0},
            {"no control's letter, in the apps list", true, 0, 0, "edListApps", u'Z', "edListApps",
             0, 0},
            {"a launcher letter on the events page", false, 0, 0, "edTitle", u'P', "edTitle", 0, 0},
            {"an events letter on the launcher page", true, 0, 0, "edAppTitle", u'К', "edAppTitle",
             0, 0},
            // As the Russian layout gives the keys: the Cyrillic letter, small, on each key.
            {"Russian layout, an action input behind its tab, from the events list", false, 0, 0,
             "listResults", u'л', "edApp", 0, 1},
            {"Russian layout, the command behind its tab, from the phrase", false, 0, 0, "edPhrase",
             u'ч', "edApiActionID", 0, 2},
            {"Russian layout, an action input in front, from the title", false, 0, 1, "edTitle",
             u'л', "edApp", 0, 1},
            {"Russian layout, a launcher input, from the apps list", true, 0, 0, "edListApps", u'е',
             "edAppTitle", 0, 0},
            {"Russian layout, the apps list by its box, from the icon", true, 0, 0, "edAppIcon",
             u'г', "edListApps", 0, 0},
            {"Russian layout, the launcher tab, from the events list", false, 0, 0, "listResults",
             u'ф', "TabSheet2", 0, 0},
            {"Russian layout, a Cyrillic letter's own input behind its tab", false, 0, 0,
             "listResults", u'в', "edTimerSec", 1, 0},
            {"Russian layout, a Cyrillic letter's own check box behind its tab", false, 2, 0,
             "edPhrase", u'е', "cbProgramOut", 4, 0},
            {"Russian layout, no control's letter either way, in the events list", false, 0, 0,
             "listResults", u'й', "listResults", 0, 0},
            {"Russian layout, no control's letter either way, in the phrase", false, 0, 0,
             "edPhrase", u'ц', "edPhrase", 0, 0},
            {"Russian layout, an events key on the launcher page", true, 0, 0, "edAppTitle", u'л',
             "edAppTitle", 0, 0},
            {"Russian layout, a disabled button's Latin key", true, 0, 0, "edAppIcon", u'к',
             "edAppIcon", 0, 0},
            {"Russian layout, a disabled button's Cyrillic key", false, 0, 0, "listResults", u'у',
             "listResults", 0, 0},
        };
    // Structured binding takes the nine fields in the tuple's order; focus and after are object
    // names.
    for (const auto &[name, apps, trigger, action, focus, letter, after, triggerAfter,
                      actionAfter] : rows)
        QTest::newRow(name) << apps << trigger << action << QString::fromLatin1(focus)
                            << QChar(letter) << QString::fromLatin1(after) << triggerAfter
                            << actionAfter;
}

// A letter whose control is behind a tab brings it to the front; any other Alt letter that no
// control takes changes nothing: no input and no list types it.
void TestKeys::altKeysNeverType()
{
    QFETCH(bool, apps);
    QFETCH(int, triggerTab);
    QFETCH(int, actionTab);
    QFETCH(QString, focus);
    QFETCH(QChar, letter);
    QFETCH(QString, focusAfter);
    QFETCH(int, triggerTabAfter);
    QFETCH(int, actionTabAfter);
    Window w;
    // Lists receive text so that a stray typed letter would change them, and no line is opened, so
    // the replace buttons stay disabled.
    w.listResults->setPlainText(u"trigger=power;mode=in;title=a;"_s);
    w.edListApps->setPlainText(u"type=activity;"_s);
    w.pagesTrigger->setCurrentIndex(triggerTab);
    w.pagesActions->setCurrentIndex(actionTab);
    showPage(w, apps);
    activate(&w);
    // Takes a snapshot of both list texts and of every line edit as "parent/name=text", sorted;
    // comparing snapshots shows that no letter got typed anywhere.
    auto texts = [&w] {
        QStringList all {w.listResults->toPlainText(), w.edListApps->toPlainText()};
        for (const QLineEdit *edit : w.findChildren<QLineEdit *>())
            all.append(edit->parent()->objectName() + u'/' + edit->objectName() + u'='
                       + edit->text());
        // Sorting removes the child order, which changes when tabs switch, from the comparison.
        all.sort(); // the order of children changes as tabs come to the front
        return all;
    };
    const QStringList before = texts();
    auto *start = w.findChild<QWidget *>(focus);
    QVERIFY(start);
    // Focus starts on the given control, so a letter it might type would show up in the snapshot.
    start->setFocus();

    // Example: 'е' is on the T key; on the events page it reaches cbProgramOut through Cyrillic
    // 'Е', while on the launcher page the same letter reaches edAppTitle through Latin 'T'.
    pressAlt(&w, letter);
    // The texts must match exactly, whether or not any control took the letter.
    QCOMPARE(texts(), before);
    QWidget *now = QApplication::focusWidget();
    auto *expected = w.findChild<QWidget *>(focusAfter);
    // Cases with no owning letter expect the starting control to keep the focus.
    QVERIFY2(now == expected || expected->isAncestorOf(now),
             qPrintable(now ? now->objectName() : u"nothing"_s));
    // The top page in front is the one with the focus.
    const QWidget *page = w.PagesType->currentWidget();
    // The page in front must hold the expected control; a key that belongs to the other page must
    // not switch pages.
    QVERIFY2(page == expected || page->isAncestorOf(expected), qPrintable(page->objectName()));
    QCOMPARE(w.pagesTrigger->currentIndex(), triggerTabAfter);
    QCOMPARE(w.pagesActions->currentIndex(), actionTabAfter);
}

void TestKeys::tabChain_data()
{
    // Each row carries a setup function, run on the window before Tab is pressed, and the expected
    // cycle of focus stops.
    QTest::addColumn<std::function<void(TForm1 &)>>("setUp");
    QTest::addColumn<QStringList>("chain"); // from the first stop round to it again
    using SetUp = std::function<void(TForm1 &)>;
    // The default window shows the first trigger tab (speed) and the first action tab (phrase),
    // and has no line open, so the replace button is not a stop.
    QTest::newRow("events page, first trigger and action")
        << SetUp([](TForm1 &) {})
        << QStringList {u"PagesType/tabs"_s, u"pagesTrigger/tabs"_s, u"edSpeed"_s,
                        u"cbSpeedReverse"_s, u"pagesActions/tabs"_s, u"edPhrase"_s,
                        u"Panel4"_s,         u"edTitle"_s,           u"btnNewRule"_s,
                        u"btnAddEvent"_s,    u"listResults"_s,       u"btnSave"_s,
                        u"btnSaveAs"_s,      u"btnLoad"_s,           u"btnClear"_s,
                        u"PagesType/tabs"_s};
    // With the place trigger, the command action, an opened line and the find bar, the replace
    // button and the four find-bar controls join the chain.
    QTest::newRow("events page, place, command, a line opened, the find bar open")
        << SetUp([](TForm1 &w) {
               w.listResults->setPlainText(u"trigger=power;mode=in;title=a;"_s);
               doubleClickLine(w.listResults, 0);
               w.pagesTrigger->setCurrentIndex(2);
               w.pagesActions->setCurrentIndex(2);
               // The find bar's stops come right after the list it searches and before the file
               // buttons.
               w.findEvents->open();
           })
        << QStringList {u"PagesType/tabs"_s,
                        u"pagesTrigger/tabs"_s,
                        u"edLat"_s,
                        u"edLon"_s,
                        u"edRadius"_s,
                        u"cbLocationReverse"_s,
                        u"pagesActions/tabs"_s,
                        u"edApiActionID"_s,
                        u"edTitle"_s,
                        u"btnNewRule"_s,
                        u"btnReplaceEvent"_s,
                        u"btnAddEvent"_s,
                        u"listResults"_s,
                        u"findEvents/findText"_s,
                        u"findEvents/findPrevious"_s,
                        u"findEvents/findNext"_s,
                        u"findEvents/findClose"_s,
                        u"btnSave"_s,
                        u"btnSaveAs"_s,
                        u"btnLoad"_s,
                        u"btnClear"_s,
                        u"PagesType/tabs"_s};
    QTest::newRow("launcher page")
        << SetUp([](TForm1 &w) { w.PagesType->setCurrentWidget(w.TabSheet2); })
        << QStringList {u"PagesType/tabs"_s, u"edAppTitle"_s,     u"edAppPackage"_s,
                        u"edAppClass"_s,     u"edAppIcon"_s,      u"btnAppAddList"_s,
                        u"edListApps"_s,     u"btnAppSaveFile"_s, u"btnAppSave"_s,
                        u"btnAppLoad"_s,     u"btnAppClear"_s,    u"PagesType/tabs"_s};
    // The widgets page gives Tab no stop of its own, so Tab from the tab bar returns to the tab
    // bar.
    QTest::newRow("widgets page") << SetUp([](TForm1 &w) {
        w.PagesType->setCurrentWidget(w.TabSheet3);
    }) << QStringList {u"PagesType/tabs"_s, u"PagesType/tabs"_s};
}

// Each tab bar before its page's inputs, then the inputs in reading order, the add button, the
// list and its buttons.
void TestKeys::tabChain()
{
    QFETCH(std::function<void(TForm1 &)>, setUp);
    QFETCH(QStringList, chain);
    Window w;
    setUp(w);
    activate(&w);
    // Gives each focus stop a stable name: a tab bar by its tab widget, a find-bar child by bar
    // and child, anything else by object name, and "nothing" when no widget has focus.
    auto name = [](const QWidget *widget) {
        if (!widget)
            return u"nothing"_s;
        if (qobject_cast<const QTabBar *>(widget))
            return widget->parentWidget()->objectName() + u"/tabs"_s;
        if (qobject_cast<const FindBar *>(widget->parentWidget()))
            return widget->parentWidget()->objectName() + u'/' + widget->objectName();
        return widget->objectName();
    };
    // TabFocusReason puts focus on the tab bar as a Tab key would, which starts the chain.
    w.PagesType->tabBar()->setFocus(Qt::TabFocusReason);
    QStringList order {name(QApplication::focusWidget())};
    // Pressing Tab until the list is as long as the expected one makes a missing or extra stop
    // show as a mismatch instead of a loop.
    while (order.size() < chain.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(name(QApplication::focusWidget()));
    }
    QCOMPARE(order, chain);
}

void TestKeys::keyboardOrder()
{
    Window w;
    w.show();
    // All later steps depend on keyboard focus, which an inactive window never gets.
    if (!QTest::qWaitForWindowActive(&w))
        QSKIP("the platform gives the window no focus");

    w.PagesType->setCurrentWidget(w.TabSheet2);
    // A text in the package field lets the next step check that Tab selects what is there.
    w.edAppPackage->setText(u"com.x"_s);
    w.edAppTitle->setFocus();
    QStringList order {QApplication::focusWidget()->objectName()};
    // Four Tab presses from the title must pass through the four launcher inputs to the add
    // button.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(order,
             (QStringList {u"edAppTitle"_s, u"edAppPackage"_s, u"edAppClass"_s, u"edAppIcon"_s,
                           u"btnAppAddList"_s}));

    // Entering an edit with the keyboard selects its whole text.
    w.edAppTitle->setFocus();
    QTest::keyClick(w.edAppTitle, Qt::Key_Tab);
    QCOMPARE(w.edAppPackage->selectedText(), u"com.x"_s);

    // The list area gives Tab on to its buttons, which Space presses.
    w.edListApps->setFocus();
    // Tab in the list area moves focus to the first file button rather than inserting a tab
    // character.
    QTest::keyClick(w.edListApps, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.btnAppSaveFile);
    // The one line gives Clear something to empty, so an empty list proves that Space pressed it.
    w.edListApps->setPlainText(u"x"_s);
    QTest::keyClick(w.edListApps, Qt::Key_Tab);
    w.btnAppClear->setFocus();
    QTest::keyClick(w.btnAppClear, Qt::Key_Space);
    QCOMPARE(w.edListApps->toPlainText(), QString());

    // The variable labels are one stop: the arrows move among them, Space and Enter insert.
    w.PagesType->setCurrentWidget(w.TabSheet1);
    w.edPhrase->setFocus();
    // The whole variable panel is one Tab stop between the phrase and the title.
    QTest::keyClick(w.edPhrase, Qt::Key_Tab);
    QWidget *variables = QApplication::focusWidget();
    QCOMPARE(variables, w.Panel4);
    // Space inserts the current variable, Right moves to the next one, Return inserts it, Down
    // moves again and Enter inserts that one; the three land in the phrase separated by spaces.
    QTest::keyClick(variables, Qt::Key_Space);
    QTest::keyClick(variables, Qt::Key_Right);
    QTest::keyClick(variables, Qt::Key_Return);
    QTest::keyClick(variables, Qt::Key_Down);
    QTest::keyClick(variables, Qt::Key_Enter);
    QCOMPARE(w.edPhrase->text(), u"%time %mus-title %mus-artist"_s);
    // The panel's accessible description names the variable now selected, the last one inserted.
    QCOMPARE(w.Panel4->accessibleDescription(), u"%mus-artist"_s);
    // One Tab leaves the panel as a whole and does not step through its labels.
    QTest::keyClick(variables, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.edTitle);
}

void TestKeys::commandKeys()
{
    // The temporary directory holds the save and load files for both pages and is removed when the
    // case ends.
    QTemporaryDir dir;
    Window w;
    // Enter in the title adds the rule; Enter on a focused button presses it.
    typeText(w.edTitle, u"Дом"_s);
    // Return in the title adds the rule without any button being pressed.
    QTest::keyClick(w.edTitle, Qt::Key_Return);
    QCOMPARE(w.eventsList().count(), 1);
    w.btnAddEvent->setFocus();
    // Return on a focused push button presses it, adding a second rule.
    QTest::keyClick(w.btnAddEvent, Qt::Key_Return);
    QCOMPARE(w.eventsList().count(), 2);

    // Ctrl+S and Ctrl+O act on the list of the page in front.
    for (bool apps : {false, true}) {
        w.PagesType->setCurrentWidget(apps ? w.TabSheet2 : w.TabSheet1);
        QPlainTextEdit *area = apps ? w.edListApps : w.listResults;
        ListDocument &list = apps ? w.appsList() : w.eventsList();
        // Each list gets one line so that what is saved is not empty.
        list.append(u"line"_s);
        const QString path = dir.filePath(apps ? u"a.txt"_s : u"e.txt"_s);
        QString proposed;
        // The file dialog is answered with this path, and the name it first proposed is kept in
        // proposed.
        answerFileDialog(path, &proposed);
        // The window is activated again before each shortcut so that the key reaches it.
        activate(&w);
        area->setFocus();
        QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier);
        // Ctrl+S on a list offers that page's default name, events.txt or apps.txt, which shows
        // that the shortcut acted on the page in front.
        QCOMPARE(QFileInfo(proposed).fileName(), apps ? u"apps.txt"_s : u"events.txt"_s);
        // The apps file begins with a UTF-8 byte order mark and the events file does not; the rest
        // is the list text in UTF-8.
        QCOMPARE(readBytes(path),
                 (apps ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + list.text().toUtf8());
        // The file is overwritten with one LF-ended line before Ctrl+O loads it.
        QVERIFY(writeBytes(path, "loaded\n"));
        answerFileDialog(path);
        activate(&w);
        area->setFocus();
        QTest::keyClick(area, Qt::Key_O, Qt::ControlModifier);
        // The loaded line is kept with a CR LF ending even though the file had a bare LF.
        QCOMPARE(list.text(), u"loaded\r\n"_s);
    }
}

void TestKeys::tooltipsNameKeys_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    // Both pages' file and clear buttons share the same shortcuts, since each acts on its own
    // page's list.
    const QList<std::pair<const char *, const char *>> rows = {
        {"btnSave", "Ctrl+S"},        {"btnSaveAs", "Ctrl+Shift+S"},  {"btnLoad", "Ctrl+O"},
        {"btnClear", "Ctrl+Z"},       {"btnNewRule", "Ctrl+N"},       {"btnAddEvent", "Enter"},
        {"btnAppSaveFile", "Ctrl+S"}, {"btnAppSave", "Ctrl+Shift+S"}, {"btnAppLoad", "Ctrl+O"},
        {"btnAppClear", "Ctrl+Z"},    {"btnAppAddList", "Enter"},
    };
    for (const auto &[control, key] : rows)
        QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(key);
}

// A mouse user learns each command's key from its tooltip.
void TestKeys::tooltipsNameKeys()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    // Tooltips are read as text, so the window need not be shown.
    Window w(Window::NotShown);
    auto *widget = w.findChild<QWidget *>(control);
    QVERIFY(widget);
    // The key only has to appear somewhere in the tooltip; the rest of the wording is free.
    QVERIFY2(widget->toolTip().contains(key), qPrintable(widget->toolTip()));
}

void TestKeys::enterAdds_data()
{
    QTest::addColumn<QString>("input");
    // Every input of the launcher page is listed, since Enter in any one of them adds the entry.
    for (const char *input : {"edTitle", "edAppTitle", "edAppPackage", "edAppClass", "edAppIcon"})
        QTest::newRow(input) << QString::fromLatin1(input);
}

// Enter in the event title adds the rule; in any input of the launcher page, the entry.
void TestKeys::enterAdds()
{
    QFETCH(QString, input);
    Window w;
    // Launcher inputs share the edApp prefix, which picks both the page and the list that must
    // grow.
    const bool apps = input.startsWith(u"edApp"_s);
    // A full draft lets Enter add an apps entry; an events title is added with the default trigger
    // and action.
    if (apps)
        w.setAppDraft({u"Music"_s, u"com.dr8.xposedmtc"_s, u"com.dr8.xposedmtc.activities.Music"_s,
                       u"music"_s});
    showPage(w, apps);
    auto *widget = w.findChild<QWidget *>(input);
    QVERIFY(widget);
    widget->setFocus();
    // Return goes to whatever holds the focus after setFocus, or to the input itself if nothing
    // does.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : widget,
                    Qt::Key_Return);
    // Exactly one list grows by one entry, and the other stays empty.
    QCOMPARE(w.eventsList().count(), apps ? 0 : 1);
    QCOMPARE(w.appsList().count(), apps ? 1 : 0);
}

void TestKeys::findBar_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QString>("notFound");
    QTest::addColumn<QString>("wrappedToTop");
    QTest::addColumn<QString>("wrappedToBottom");
    // Each page reports in its own language: Russian on the events page, English on the launcher
    // page.
    QTest::newRow("events page") << false << u"Не найдено"_s << u"Поиск продолжен с начала списка"_s
                                 << u"Поиск продолжен с конца списка"_s;
    QTest::newRow("launcher page")
        << true << u"Not found"_s << u"Continued from the top of the list"_s
        << u"Continued from the bottom of the list"_s;
}

// Over a list of a thousand lines, three of which hold the text looked for.
void TestKeys::findBar()
{
    QFETCH(bool, apps);
    QFETCH(QString, notFound);
    QFETCH(QString, wrappedToTop);
    QFETCH(QString, wrappedToBottom);
    Window w;
    // showPage returns the page's list area, which the rest of the case searches.
    const PageUnderTest page = showPage(w, apps);
    FindBar *bar = apps ? w.findApps : w.findEvents;
    const FindBar *other = apps ? w.findEvents : w.findApps;
    QStringList lines;
    for (int i = 1; i <= 1000; ++i)
        lines.append(u"trigger=power;mode=in;title=%1 %2;"_s.arg(
            i == 10 || i == 500 || i == 990 ? u"Дом"_s : u"Работа"_s, QString::number(i)));
    page.area->setPlainText(lines.join(u'\n'));
    page.area->setTextCursor(QTextCursor(page.area->document()->findBlockByNumber(599)));
    activate(&w);
    page.area->setFocus();
    // Reports the cursor's line counting from 1 and its selected text, which is the match once one
    // is found.
    auto atLine = [&] {
        const QTextCursor cursor = page.area->textCursor();
        return std::pair(cursor.blockNumber() + 1, cursor.selectedText());
    };

    // Ctrl+F opens only the bar of the page in front and puts the focus in its edit.
    QTest::keyClick(page.area, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QVERIFY(!other->isVisibleTo(&w));
    QCOMPARE(QApplication::focusWidget(), bar->edit());
    // Typing finds from where the search began, without regard to case.
    typeText(bar->edit(), u"дом"_s);
    QCOMPARE(atLine(), std::pair(990, u"Дом"_s));
    QCOMPARE(bar->message(), QString());
    // Every match in view is marked, and nothing out of view.
    const QList<QTextEdit::ExtraSelection> marks = page.area->extraSelections();
    QVERIFY(!marks.isEmpty());
    // The number of marks is capped by FindBar::maxMarks, and each mark must be on screen.
    QVERIFY(marks.size() <= FindBar::maxMarks);
    for (const QTextEdit::ExtraSelection &mark : marks) {
        QCOMPARE(mark.cursor.selectedText(), u"Дом"_s);
        QVERIFY(page.area->cursorRect(mark.cursor).intersects(page.area->viewport()->rect()));
    }
    QVERIFY(std::any_of(marks.begin(), marks.end(), [](const QTextEdit::ExtraSelection &mark) {
        return mark.cursor.blockNumber() == 989;
    }));

    // Enter and F3 go on, round the end; Shift+F3 and Shift+Enter go back.
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    QCOMPARE(atLine(), std::pair(10, u"Дом"_s));
    QCOMPARE(bar->message(), wrappedToTop);
    QTest::keyClick(bar->edit(), Qt::Key_F3);
    // A step that does not wrap clears the message.
    QCOMPARE(atLine(), std::pair(500, u"Дом"_s));
    QCOMPARE(bar->message(), QString());
    QTest::keyClick(bar->edit(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(atLine(), std::pair(10, u"Дом"_s));
    QTest::keyClick(bar->edit(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(atLine(), std::pair(990, u"Дом"_s));
    QCOMPARE(bar->message(), wrappedToBottom);
    // After the wrap the cursor is scrolled into view.
    QVERIFY(page.area->cursorRect().intersects(page.area->viewport()->rect()));

    // Text that is nowhere: said so, and the cursor stays.
    typeText(bar->edit(), u"x"_s);
    QCOMPARE(bar->message(), notFound);
    QCOMPARE(atLine(), std::pair(990, u"Дом"_s));
    QVERIFY(page.area->extraSelections().isEmpty());
    // Backspace brings the text back to "дом" so F3 has something to look for after the bar
    // closes.
    QTest::keyClick(bar->edit(), Qt::Key_Backspace);

    // Esc closes the bar, takes the marks away and gives the focus back to the list; F3 still
    // goes on.
    QTest::keyClick(bar->edit(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(page.area->extraSelections().isEmpty());
    QCOMPARE(QApplication::focusWidget(), page.area);
    QTest::keyClick(page.area, Qt::Key_F3);
    QCOMPARE(atLine(), std::pair(10, u"Дом"_s));
    QVERIFY(!bar->isVisible());
}

void TestKeys::shownAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    // One row has tags and a line break, the other an HTML entity; both must be shown literally
    // and not rendered.
    QTest::newRow("tags") << u"<b>60</b><br>x"_s;
    QTest::newRow("entity") << u"1&lt;2"_s;
}

void TestKeys::shownAsTyped()
{
    QFETCH(QString, typed);
    Window w;
    typeText(w.edSpeed, typed);
    // The preview puts the typed speed into its sentence unchanged, tags and entity included.
    const QString trigger = u"при ускорении СКОРОСТИ до (%1 КМЧ)"_s.arg(typed);
    QCOMPARE(w.lblTriggerPreview->text(), trigger);
    QCOMPARE(w.lblTriggerPreview->textFormat(), Qt::PlainText);
    // The whole text, shown as it is, in the tooltip and for accessibility tools.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), w.lblTriggerPreview->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.lblTriggerPreview, &help);
    // The tooltip appears after the event is handled, so the check waits for it.
    QTRY_VERIFY(QToolTip::isVisible());
    // The tooltip holds the whole sentence, put into plain-text form by plainToolTip.
    QCOMPARE(QToolTip::text(), plainToolTip(trigger));
    QToolTip::hideText();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w.lblTriggerPreview);
    QVERIFY(accessible);
    // Accessibility tools read the same literal text as the name.
    QCOMPARE(accessible->text(QAccessible::Name), trigger);
    // Read as markup, a <br> would make the label two lines high; a font that stands in for a
    // glyph may make the one line a little higher.
    QVERIFY(w.lblTriggerPreview->sizeHint().height()
            < 2 * QFontMetrics(w.lblTriggerPreview->font()).height());

    // A path is shown as it is in the error display too.
    QTemporaryDir dir;
    // A path that does not exist, with the typed markup in its name, makes loading fail and show
    // the path.
    const QString missing = dir.filePath(typed + u".txt"_s);
    const Shown shown = clickPickingFile(w.btnLoad, missing);
    // The path must appear in native separators, with the markup unchanged.
    QVERIFY2(shown.text.contains(QDir::toNativeSeparators(missing)), qPrintable(shown.text));
    QCOMPARE(shown.format, Qt::PlainText);
}

void TestKeys::contrast_data()
{
    QTest::addColumn<QPalette>("palette");
    // The style's standard palette stands for a light theme and exampleDarkPalette for a dark one.
    QTest::newRow("default palette") << QApplication::style()->standardPalette();
    QTest::newRow("dark palette") << exampleDarkPalette();
}

void TestKeys::contrast()
{
    QFETCH(QPalette, palette);
    // The palette in force before the case is kept, so it can be set back to test a theme change
    // later.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette);
    // The window is built after the palette change, so it starts out in the theme under test.
    Window w;
    // Checks one widget's pair of colour roles against 4.5:1 and names the widget, the two colours
    // and the ratio in the failure message.
    auto check = [](QWidget *widget, QPalette::ColorRole back, QPalette::ColorRole text) {
        const QPalette p = widget->palette();
        const double ratio = contrastRatio(p.color(back), p.color(text));
        // 4.5:1 is the WCAG minimum for normal-size text.
        QVERIFY2(ratio >= 4.5,
                 qPrintable(u"%1: %2 on %3 is %4:1"_s.arg(
                     widget->objectName(), p.color(text).name(), p.color(back).name(),
                     QString::number(ratio, 'f', 2))));
    };
    for (QWidget *widget : w.findChildren<QWidget *>()) {
        // Controls that cannot be used are exempt, as the guidelines have it.
        if (!widget->isEnabled())
            continue;
        // Inputs and lists are text on Base, buttons ButtonText on Button, and labels and boxes
        // WindowText on Window; any other widget is not checked.
        if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractScrollArea *>(widget))
            check(widget, QPalette::Base, QPalette::Text);
        else if (qobject_cast<QAbstractButton *>(widget))
            check(widget, QPalette::Button, QPalette::ButtonText);
        else if (qobject_cast<QLabel *>(widget) || qobject_cast<QGroupBox *>(widget))
            check(widget, QPalette::Window, QPalette::WindowText);
    }
    // The lists keep their light blue where the theme is light.
    if (!(palette.color(QPalette::Window).lightness() < 128))
        QCOMPARE(w.listResults->palette().color(QPalette::Base), QColor(0xD7, 0xE4, 0xF2));

    // A theme changed while the window is open is followed too.
    QApplication::setPalette(before);
    check(w.listResults, QPalette::Base, QPalette::Text);
    check(w.lblSayTime, QPalette::Window, QPalette::WindowText);
}

void TestKeys::renderedContrast_data()
{
    // The same two palettes are used, so each measured case matches a palette case.
    contrast_data();
}

namespace {
// The contrast of a text as drawn: its most frequent colour is the background, and the pixel that
// stands out most from it is the text.
struct Drawn
{
    // The most frequent pixel colour in the box.
    QColor background;
    // The pixel colour that contrasts most with the background; it stays equal to the background
    // when the box is all one colour.
    QColor text;
    // 1 is the ratio of a colour against itself, so a uniform box reports 1:1 and fails the check.
    double ratio = 1;
};

Drawn drawnContrast(const QImage &shot, const QRect &box)
{
    // Counts every pixel inside the box; QRect's bottom and right are inclusive, so the loops use
    // <=.
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[shot.pixel(x, y)];
    }
    // Starting at 0, whose count is 0 unless that value really occurs, lets the first counted
    // colour take over at once.
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The strict > keeps the first colour met on a tie; QHash order is not fixed, so which
        // colour wins a tie is not defined.
        if (it.value() > counts.value(background))
            background = it.key();
    }
    // The text starts as the background, so nothing is found in a box with only one colour.
    Drawn drawn {QColor(background), QColor(background)};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Example: in a box of 900 light pixels and 100 dark ones, the light colour is the
        // background, and the dark colour is the text if no other colour contrasts more with it.
        if (const double ratio = contrastRatio(QColor(it.key()), drawn.background);
            ratio > drawn.ratio)
            drawn = {drawn.background, QColor(it.key()), ratio};
    }
    return drawn;
}
} // namespace

// Every text of the window, measured on the window's own pixels as the style draws them, not on
// the palette: at least 4.5:1, on both pages, with the hints and the find bar showing.
void TestKeys::renderedContrast()
{
    QFETCH(QPalette, palette);
    // The current style's name is kept so it can be set back at the end.
    const QString style = QApplication::style()->name();
    // Fusion draws the same way on every platform, so the measured pixels do not depend on the
    // native style.
    QApplication::setStyle(u"Fusion"_s);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette);
    Window w;
    EventDraft draft;
    // A filled and added event draft and app draft give both lists lines and both hint labels
    // text, which the next two checks require.
    draft.speedText = u"6 0"_s;
    draft.phraseText = u"Привет %cty"_s;
    draft.packageText = u"yandexnavi"_s;
    draft.actionRow = 1;
    draft.titleText = u"Тормоз"_s;
    w.setEventDraft(draft);
    // The click handlers are called directly, adding each draft to its list.
    w.btnAddEventClick();
    w.setAppDraft(
        {u"Music"_s, u"xposedmtc"_s, u"com.dr8.xposedmtc.activities.Music"_s, u"music"_s});
    w.btnAppAddListClick();
    QVERIFY(!w.lblMoreHints->text().isEmpty());
    QVERIFY(!w.lblAppHints->text().isEmpty());

    // Both pages are measured in turn, each with its own find bar open.
    for (bool apps : {false, true}) {
        showPage(w, apps);
        FindBar *bar = apps ? w.findApps : w.findEvents;
        bar->open();
        // A search with no match makes the bar show its message, so the message's colours are
        // measured too.
        typeText(bar->edit(), u"nowhere"_s);
        QVERIFY(!bar->message().isEmpty());
        // Pending layout and paint events are handled before the grab so the shot shows the
        // current state.
        QCoreApplication::processEvents();
        const QImage shot = w.grab().toImage();
        QList<std::pair<QString, QRect>> texts; // what, where in the window
        // Turns a box in a widget's own coordinates into the window's coordinates, where the
        // grabbed image's pixels are.
        auto add = [&](const QWidget *widget, const QRect &box, const QString &what) {
            texts.append({what, QRect(widget->mapTo(&w, box.topLeft()), box.size())});
        };
        for (const QWidget *widget : w.findChildren<QWidget *>()) {
            // Hidden widgets have no pixels in the shot, and disabled ones are exempt as in the
            // palette case.
            if (!widget->isVisible() || !widget->isEnabled())
                continue;
            const QString name = widget->objectName();
            QStyleOption option;
            // The option holds the widget's state and rect, which the check-box rectangle query
            // needs.
            option.initFrom(widget);
            if (const auto *label = qobject_cast<const QLabel *>(widget)) {
                if (!label->text().isEmpty())
                    add(label, label->contentsRect(), name);
            } else if (const auto *box = qobject_cast<const QCheckBox *>(widget)) {
                // Only the caption area of a check box is measured, leaving its indicator out.
                add(box, box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box),
                    name);
            } else if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
                // Insets leave out the button's frame and keep the caption with its face.
                add(button, button->rect().adjusted(4, 4, -4, -4), name);
            } else if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
                // The group box option needs the title so that the style can place the title's
                // rectangle.
                QStyleOptionGroupBox boxOption;
                boxOption.initFrom(group);
                boxOption.text = group->title();
                boxOption.subControls = QStyle::SC_GroupBoxLabel;
                add(group,
                    group->style()->subControlRect(QStyle::CC_GroupBox, &boxOption,
                                                   QStyle::SC_GroupBoxLabel, group),
                    name);
            } else if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
                // Each tab is measured on its own, named by its caption without the Alt marker,
                // with an inset that leaves out the tab's outline.
                for (int i = 0; i < tabs->count(); ++i)
                    add(tabs, tabs->tabRect(i).adjusted(4, 3, -4, -3),
                        withoutMnemonic(tabs->tabText(i)));
            } else if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
                // An empty line edit shows no text to measure.
                if (!edit->text().isEmpty())
                    add(edit, edit->rect().adjusted(3, 3, -3, -3), name);
            } else if (const auto *area = qobject_cast<const QAbstractScrollArea *>(widget)) {
                // A list is measured on its viewport, where its lines are drawn.
                add(area->viewport(), area->viewport()->rect(), name);
            }
        }
        // More than twenty boxes shows that the walk found the page's texts and did not pass on
        // almost nothing.
        QVERIFY(texts.size() > 20);
        for (const auto &[what, box] : std::as_const(texts)) {
            const Drawn drawn = drawnContrast(shot, box);
            QVERIFY2(drawn.ratio >= 4.5,
                     qPrintable(u"%1 (%2 page): %3 on %4 is %5:1"_s.arg(
                         what, apps ? u"launcher"_s : u"events"_s, drawn.text.name(),
                         drawn.background.name(), QString::number(drawn.ratio, 'f', 2))));
        }
        // Esc closes this page's bar so it is not left open when the next page is shown.
        QTest::keyClick(bar->edit(), Qt::Key_Escape);
    }
    // The palette and the style are set back for the cases that follow.
    QApplication::setPalette(before);
    QApplication::setStyle(style);
}

void TestKeys::goToLineShowsItsTitle_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    // Three lines give the range 1–3 that the label must show.
    QTest::newRow("events list") << false << u"Перейти к строке"_s << u"Номер строки (1–3):"_s;
    QTest::newRow("apps list") << true << u"Go to line"_s << u"Line number (1–3):"_s;
}

// The dialog asks itself for the room its title takes in a window manager's bold title font,
// beside the title bar's icon and buttons, since its own layout would make it only as wide as
// its label; and the label shows the range whole.
void TestKeys::goToLineShowsItsTitle()
{
    QFETCH(bool, apps);
    QFETCH(QString, title);
    QFETCH(QString, label);
    Window w;
    ListArea *area = apps ? w.edListApps : w.listResults;
    w.PagesType->setCurrentWidget(apps ? w.TabSheet2 : w.TabSheet1);
    area->setPlainText(u"a\nb\nc"_s);
    QString seenTitle;
    QString seenLabel;
    int width = 0;
    int needed = 0;
    bool labelWhole = false;
    // The handler measures the dialog while it is open and then rejects it, so the Ctrl+G press
    // returns.
    whenModal<QInputDialog>([&](QInputDialog *dialog) {
        seenTitle = dialog->windowTitle();
        seenLabel = dialog->labelText();
        // The title is measured in bold in the font Qt gives MDI title bars, standing in for a
        // window manager's title font.
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const int bar = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog);
        // Three title-bar heights leave room for the icon and the buttons beside the title; this
        // sum is the least width the dialog must have.
        needed = QFontMetrics(font).horizontalAdvance(dialog->windowTitle()) + 3 * bar;
        width = dialog->width();
        const auto *text = dialog->findChild<QLabel *>();
        // The label counts as whole if it is at least as wide as its full text.
        labelWhole = text && text->width() >= text->fontMetrics().horizontalAdvance(text->text());
        dialog->reject();
    });
    activate(&w);
    area->setFocus();
    // Ctrl+G in a focused list opens the go-to-line dialog for that list.
    QTest::keyClick(area, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenLabel, label);
    QVERIFY2(width >= needed, qPrintable(u"%1 of %2"_s.arg(width).arg(needed)));
    QVERIFY(labelWhole);
}

// The column is on at first in both lists, switched off for both from either list's menu, and
// stays off in the next run; the text moves left by the column's width.
void TestKeys::lineNumbersSwitched()
{
    // home stays alive through both windows, so the setting that the first window writes is what
    // the second one reads.
    TestHome home;
    int withNumbers = 0;
    {
        // The inner block destroys the first window before the second is built, like closing the
        // program before the next run.
        TForm1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.listResults->setPlainText(u"1\n2\n3"_s);
        for (ListArea *area : {w.listResults, w.edListApps})
            QVERIFY(area->lineNumbers());
        // The gutter width with numbers on is the yardstick for the width and offset checks below.
        withNumbers = w.listResults->gutterWidth();
        // The item is chosen from the apps list's menu, where it reads in English, and it switches
        // numbers off in both lists.
        QVERIFY(chooseFromLineMenu(w.edListApps, 0, u"Line numbers"_s));
        for (ListArea *area : {w.listResults, w.edListApps})
            QVERIFY(!area->lineNumbers());
        QVERIFY(w.listResults->gutterWidth() < withNumbers);
        // The viewport now starts left of where the numbered gutter ended, so the text has moved
        // left.
        QVERIFY(w.listResults->viewport()->x() < withNumbers);
    }
    TForm1 next;
    QVERIFY(!next.listResults->lineNumbers());
    QVERIFY(!next.edListApps->lineNumbers());
    // The events list's menu reads in Russian; choosing its item turns numbers back on for both
    // lists.
    QVERIFY(chooseFromLineMenu(next.listResults, 0, u"Номера строк"_s));
    QVERIFY(next.listResults->lineNumbers());
    QVERIFY(next.edListApps->lineNumbers());
    // The last choice is stored under view/lineNumbers.
    QCOMPARE(QSettings().value(u"view/lineNumbers"_s).toBool(), true);
}

// QTEST_MAIN creates the application and runs the private slots in the order the class declares
// them, which is not the order they are defined here.
QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
