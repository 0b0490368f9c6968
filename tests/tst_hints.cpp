/*
 * Drives the rule editor window through QTest to check three things: the hints shown while values
 * are typed, the preview and launcher labels that count and list those hints, and the round trip
 * of opening a list line into the inputs and replacing it. Each test builds a fresh Window, acts
 * on it by typing, clicking or pressing keys, then compares label text, tooltips, list text and
 * button states with expected values. Each data-driven test has a _data function that declares
 * columns and adds rows, and the test reads those columns back with QFETCH in the same order.
 * PageUnderTest lets one test body run against either the events page or the launcher page. Shared
 * helpers such as typeText, previewRows and doubleClickLine do the typing and the reading of
 * results.
 */
#include "windowtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStyleHints>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include <functional>

using namespace Qt::StringLiterals;

// QTest runs each private slot as a test; a slot named X_data supplies the rows, and the slot X
// then runs once for each row.
class TestHints : public QObject
{
    Q_OBJECT

private slots:
    void hintsWhileTyping_data();
    void hintsWhileTyping();
    void launcherHints_data();
    void launcherHints();
    void hintsOutOfViewAreCounted();
    void launcherShowsCountAndFirst();
    void reopenAndReplace_data();
    void reopenAndReplace();
    void reopenUnreadableLine_data();
    void reopenUnreadableLine();
    void replaceChecksTheLine_data();
    void replaceChecksTheLine();
    void menuReplacesTheOpenedLine_data();
    void menuReplacesTheOpenedLine();
    void newRuleResets_data();
    void newRuleResets();
    void lineMarks_data();
    void lineMarks();
    void leadToTheLine_data();
    void leadToTheLine();
    void statusStaysTrue_data();
    void statusStaysTrue();
    void tripleClickSelectsTheLine();
};

// Each row gives the trigger page to show, the object name of the input, the text typed, the name
// that prefixes the hint in the preview, and the hints expected in order; rows with an empty name
// and list expect a valid value to raise no hint.
void TestHints::hintsWhileTyping_data()
{
    QTest::addColumn<int>("page"); // of the trigger, or -1 to keep the first
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name"); // of the input, in the hint rows
    QTest::addColumn<QStringList>("hints");
    // Shared by the clean rows, so compareHints and the preview check both expect nothing.
    const QStringList none;
    // One value can raise two hints, here ";" before "="; the preview rows are compared as a list,
    // so their order matters.
    QTest::newRow("key and value in the title")
        << -1 << u"edTitle"_s << u"Exit;mode=in"_s << u"Название"_s
        << QStringList {u"Уберите знак «;»: устройство разрежет строку здесь"_s,
                        u"Уберите знак «=»: устройство может разрезать строку здесь"_s};
    QTest::newRow("no-break space in the title")
        << -1 << u"edTitle"_s << u"Дом\u00a0милый"_s << u"Название"_s
        << QStringList {u"Неразрывный пробел U+00A0 после «Дом»: удалите его"_s};
    QTest::newRow("right-to-left mark in the phrase")
        << -1 << u"edPhrase"_s << u"Привет\u200f"_s << u"Фраза"_s
        << QStringList {u"Невидимый знак U+200F после «Привет»: удалите его"_s};
    // The location inputs are on trigger page 2, which must be shown before they are typed into.
    QTest::newRow("decimal comma in the longitude")
        << 2 << u"edLon"_s << u"37,62"_s << u"Долгота"_s
        << QStringList {u"Десятичная запятая: используйте точку (37.62)"_s};
    QTest::newRow("misspelt variable")
        << -1 << u"edPhrase"_s << u"Привет %cty"_s << u"Фраза"_s
        << QStringList {u"Нет такой переменной: %cty (может быть, %city?)"_s};
    QTest::newRow("unclosed brace")
        << -1 << u"edPhrase"_s << u"{a|b"_s << u"Фраза"_s
        << QStringList {u"Скобка «{» не закрыта: поставьте «}» после последнего варианта"_s};
    QTest::newRow("radius with its unit")
        << 2 << u"edRadius"_s << u"500 м"_s << u"Радиус"_s
        << QStringList {u"Только цифры: целое число метров (500)"_s};
    QTest::newRow("package of one part")
        << -1 << u"edApp"_s << u"yandexnavi"_s << u"Пакет"_s
        << QStringList {u"Не имя пакета Android: части через точку из латиницы, цифр и «_», "
                        "каждая с буквы (ru.yandex.yandexnavi)"_s};
    // The name column stays null here; it is never read, because an empty hint list leaves the
    // expected rows empty.
    QTest::newRow("clean latitude") << 2 << u"edLat"_s << u"55.751244"_s << QString() << none;
    QTest::newRow("clean negative longitude") << 2 << u"edLon"_s << u"-37.6"_s << QString() << none;
    QTest::newRow("clean package")
        << -1 << u"edApp"_s << u"ru.yandex.yandexnavi"_s << QString() << none;
    QTest::newRow("clean alternatives")
        << -1 << u"edPhrase"_s << u"Привет {хозяин|человек}"_s << QString() << none;
    QTest::newRow("clean variable") << -1 << u"edPhrase"_s << u"%mus-artist"_s << QString() << none;
}

// Types a value, checks the hints beside the input and in the preview, follows a hint row back to
// its input, adds the rule, then clears the value and checks that the hints go.
void TestHints::hintsWhileTyping()
{
    QFETCH(int, page);
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QStringList, hints);
    Window w;
    // -1 leaves the trigger page as the window opens it.
    if (page >= 0)
        w.pagesTrigger->setCurrentIndex(page);
    // Looked up by object name; the QVERIFY fails the row on a misspelt name instead of letting a
    // null pointer be used.
    auto *edit = w.findChild<QWidget *>(input);
    QVERIFY(edit);
    // The title is no part of the preview: its hints come without a refresh.
    const QString marker = u"not refreshed"_s;
    // The marker is written only for the title and read back after typing: any refresh of
    // lblTriggerPreview would overwrite it.
    if (edit == w.edTitle)
        w.lblTriggerPreview->setText(marker);
    typeText(edit, typed);

    compareHints(edit, hints);
    // Each preview hint row is the input's name, ": " and the hint, e.g. "Фраза: Скобка «{» не
    // закрыта: …".
    QStringList rows;
    for (const QString &hint : hints)
        rows.append(name + u": "_s + hint);
    // previewRows splits listActions into action rows and hint rows; the hint rows follow the
    // action rows.
    const auto [actionRows, hintRows] = previewRows(w);
    QCOMPARE(hintRows, rows);
    // The phrase row shows the typed text unchanged, hints and all, after "Сказать: ".
    if (edit == w.edPhrase)
        QCOMPARE(actionRows, QStringList {u"Сказать: "_s + typed});
    if (edit == w.edTitle)
        QCOMPARE(w.lblTriggerPreview->text(), marker);
    if (!hints.isEmpty()) {
        // A hint row leads to its input, on whichever action page it is.
        w.pagesActions->setCurrentIndex(2);
        // The first hint row comes straight after the action rows, so with one action row it is
        // item 1; it is scrolled to first so that its rectangle lies in the viewport where the
        // double click lands.
        QListWidgetItem *row = w.listActions->item(int(actionRows.size()));
        w.listActions->scrollToItem(row);
        doubleClick(w.listActions->viewport(), w.listActions->visualItemRect(row).center());
        QVERIFY(edit->isVisible());
        // Focus may sit on the input or on any child of it, for an input that hands focus to an
        // inner widget.
        QVERIFY(w.focusWidget() == edit || edit->isAncestorOf(w.focusWidget()));
    }

    // Hints never block the add, nor change the line.
    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    // A fresh window starts with an empty list, so one add gives exactly one line.
    QCOMPARE(w.eventsList().count(), 1);
    // The value must reach the line exactly as typed, between "=" and ";": for the title row the
    // list must hold "=Exit;mode=in;". On failure the whole list is printed.
    QVERIFY2(w.eventsList().text().contains(u'=' + typed + u';'),
             qPrintable(w.eventsList().text()));

    // A value made fine again loses its hints.
    selectAllAndType(edit, QString());
    // An emptied input clears both its own hints and every hint row of the preview.
    compareHints(edit, {});
    QCOMPARE(previewRows(w).second, QStringList());
}

// Rows for the launcher inputs, whose hints are in English; the last row retypes the valid package
// and expects no hint.
void TestHints::launcherHints_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("hints");
    QTest::newRow("semicolon in the title")
        << u"edAppTitle"_s << u"Mu;sic"_s << u"Title"_s
        << QStringList {u"Remove the \";\": the device splits the line here"_s};
    QTest::newRow("package of one part")
        << u"edAppPackage"_s << u"xposedmtc"_s << u"Package"_s
        << QStringList {u"Not an Android package name: parts of Latin letters, digits and _ "
                        "between dots, each starting with a letter (com.dr8.xposedmtc)"_s};
    QTest::newRow("class with a blank inside")
        << u"edAppClass"_s << u"com.dr8.Main Activity"_s << u"Class"_s
        << QStringList {u"Not an Android class name: parts of Latin letters, digits and _ between "
                        "dots, each starting with a letter or _ "
                        "(com.dr8.xposedmtc.activities.Music)"_s};
    QTest::newRow("icon with an equals sign")
        << u"edAppIcon"_s << u"a=b"_s << u"Icon"_s
        << QStringList {u"Remove the \"=\": the device may split the line here"_s};
    QTest::newRow("the example package")
        << u"edAppPackage"_s << u"com.dr8.xposedmtc"_s << QString() << QStringList();
}

// Same round trip as hintsWhileTyping, on the launcher page, where hints go to lblAppHints instead
// of the preview list.
void TestHints::launcherHints()
{
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QStringList, hints);
    Window w;
    // Title, package and class are filled with valid values first, so only the input under test
    // can raise a hint.
    w.PagesType->setCurrentWidget(w.TabSheet2);
    w.edAppTitle->setText(u"Music"_s);
    w.edAppPackage->setText(u"com.dr8.xposedmtc"_s);
    w.edAppClass->setText(u"com.dr8.xposedmtc.activities.Music"_s);
    auto *edit = w.findChild<QWidget *>(input);
    QVERIFY(edit);
    // The input already holds a value, so it is replaced whole rather than typed after.
    selectAllAndType(edit, typed);

    compareHints(edit, hints);
    QStringList shown;
    for (const QString &hint : hints)
        shown.append(name + u": "_s + hint);
    // One hint here: the count, then the hint.
    QCOMPARE(w.lblAppHints->text(), shown.isEmpty() ? QString() : u"1 hint — "_s + shown[0]);
    // The tooltip lists all hints, one per line; joining an empty list gives an empty tooltip.
    QCOMPARE(w.lblAppHints->toolTip(), shown.join(u'\n'));
    // Launcher hints never add rows to the events preview.
    QCOMPARE(previewRows(w).second, QStringList());

    QTest::mouseClick(w.btnAppAddList, Qt::LeftButton);
    // The add must keep the typed value, invalid or not, between "=" and ";".
    QVERIFY2(w.appsList().text().contains(u'=' + typed + u';'), qPrintable(w.appsList().text()));
    selectAllAndType(edit, QString());
    compareHints(edit, {});
    QCOMPARE(w.lblAppHints->text(), QString());
}

// Box [3] shows three rows and a half: the hint rows beyond are counted above the list, and a
// click or the list's Alt key reaches them.
void TestHints::hintsOutOfViewAreCounted()
{
    // Hints are raised on several action pages so that the hint rows outnumber what the box can
    // show.
    Window w;
    // "6 0" in the speed raises a hint, and the phrase carries both a misspelt variable and an
    // unclosed brace.
    typeText(w.edSpeed, u"6 0"_s);
    typeText(w.edPhrase, u"Привет %cty {a"_s);
    w.pagesActions->setCurrentIndex(1);
    typeText(w.edApp, u"yandexnavi"_s);
    w.edApiActionID->setCurrentIndex(1);
    typeText(w.edTitle, u"a;b"_s);
    const auto [actionRows, hintRows] = previewRows(w);
    // These inputs give three action rows; every row from index 3 on is a hint row.
    QCOMPARE(actionRows.size(), 3);
    QVERIFY(hintRows.size() >= 4);
    const QRect view = w.listActions->viewport()->rect();
    // A row counts as in view only when its whole rectangle fits in the viewport, so a half-shown
    // row does not.
    auto inView = [&](int row) {
        const QRect shape = w.listActions->visualItemRect(w.listActions->item(row));
        return shape.top() >= view.top() && shape.bottom() <= view.bottom();
    };
    // What the sign should say: the hints below the view, else those above it.
    auto sign = [&] {
        qsizetype below = 0;
        qsizetype above = 0;
        // Starts at 3 to skip the three action rows; a row can count as below or above the view,
        // never both.
        for (int row = 3; row < w.listActions->count(); ++row) {
            const QRect shape = w.listActions->visualItemRect(w.listActions->item(row));
            below += shape.bottom() > view.bottom() ? 1 : 0;
            above += shape.top() < view.top() ? 1 : 0;
        }
        // Rows below win: with 2 rows below and 1 above the sign is moreHintsText(2, true); with
        // none on either side it is empty.
        return below ? moreHintsText(below, true) : above ? moreHintsText(above, false) : QString();
    };
    // Row 4, the second hint row, must begin out of view, or there would be nothing to count.
    QVERIFY(!inView(4));
    QCOMPARE(w.lblMoreHints->text(), sign());
    QVERIFY(w.lblMoreHints->text().startsWith(u"Ещё "_s));
    QVERIFY(w.lblMoreHints->isVisible());
    QCOMPARE(w.lblMoreHints->toolTip(), hintRows.join(u'\n'));

    // Each click brings the next rows out of view in, until every hint has been seen.
    QSet<int> seen;
    // At most one click per hint row: a sign that stops scrolling ends the loop, and the count
    // check after it fails instead of the loop running forever.
    for (int click = 0; click < hintRows.size() && seen.size() < hintRows.size(); ++click) {
        QTest::mouseClick(w.lblMoreHints, Qt::LeftButton);
        for (int row = 3; row < w.listActions->count(); ++row) {
            if (inView(row))
                seen.insert(row);
        }
        QCOMPARE(w.lblMoreHints->text(), sign());
    }
    QCOMPARE(seen.size(), hintRows.size());
    // Clicking the sign leaves the focus in the list.
    QCOMPARE(QApplication::focusWidget(), w.listActions);

    // From the keyboard: the heading's Alt key, then the arrows and Enter on a hint.
    activate(&w);
    w.edTitle->setFocus();
    // The heading's Alt letter moves focus from the title input to the list.
    pressAlt(&w, u'И');
    QCOMPARE(QApplication::focusWidget(), w.listActions);
    // End scrolls to the last row; Return on it leads to the title, whose hint row is the last
    // one.
    QTest::keyClick(w.listActions, Qt::Key_End);
    QVERIFY(inView(w.listActions->count() - 1));
    QTest::keyClick(w.listActions, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.edTitle);

    // Rows all in view need no sign.
    selectAllAndType(w.edTitle, QString());
    selectAllAndType(w.edSpeed, QString());
    // The phrase sits on action page 0, which is shown again before that input is cleared.
    w.pagesActions->setCurrentIndex(0);
    selectAllAndType(w.edPhrase, QString());
    // The package hint is still there, yet the remaining rows all fit, so both text and tooltip
    // are empty.
    QCOMPARE(w.lblMoreHints->text(), QString());
    QCOMPARE(w.lblMoreHints->toolTip(), QString());
}

// With several launcher hints the label shows the count and only the first, while the tooltip and
// accessible description list them all.
void TestHints::launcherShowsCountAndFirst()
{
    Window w;
    // The second argument chooses the launcher page; the returned PageUnderTest is not needed
    // here.
    showPage(w, true);
    typeText(w.edAppTitle, u"Mu;sic"_s);
    typeText(w.edAppPackage, u"xposedmtc"_s);
    const QStringList all = {
        u"Title: Remove the \";\": the device splits the line here"_s,
        u"Package: Not an Android package name: parts of Latin letters, digits and _ between "
        "dots, each starting with a letter (com.dr8.xposedmtc)"_s,
    };
    // "2 hints" takes the plural, and the title hint leads because it comes first in the list.
    QCOMPARE(w.lblAppHints->text(), u"2 hints — "_s + all[0]);
    QCOMPARE(w.lblAppHints->toolTip(), all.join(u'\n'));
    QCOMPARE(w.lblAppHints->accessibleDescription(), all.join(u'\n'));
    // The first hint stays when the second goes, and the rest follows all the same.
    selectAllAndType(w.edAppPackage, u"com.dr8.xposedmtc"_s);
    QCOMPARE(w.lblAppHints->text(), u"1 hint — "_s + all[0]);
    // The tooltip shrinks to the one hint left.
    QCOMPARE(w.lblAppHints->toolTip(), all[0]);
}

void TestHints::reopenAndReplace_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<std::function<void(TForm1 &)>>("change");
    QTest::addColumn<bool>("viaMenu");
    QTest::addColumn<QString>("replaced"); // the second line, as the change makes it
    using Change = std::function<void(TForm1 &)>;
    const QStringList events = {
        u"trigger=power;mode=in;title=Дом;"_s,
        u"trigger=speed;mode=out;v-speed-kph=60;title=Тормоз;act-say=Привет %city;"
        "act-app-run=ru.yandex.yandexnavi;act-vtx=1;"_s,
        u"trigger=program;mode=in;title=Start;"_s,
    };
    const Change speed90 = [](TForm1 &w) {
        selectAllAndType(w.edSpeed, u"90"_s);
    };
    const QString speed90Line
        = u"trigger=speed;mode=out;v-speed-kph=90;title=Тормоз;"
          "act-say=Привет %city;act-app-run=ru.yandex.yandexnavi;act-vtx=1;"_s;
    // Each change is run once for each route, so the menu and the button must produce the same
    // line.
    for (bool viaMenu : {false, true})
        QTest::addRow("speed changed, %s", viaMenu ? "from the line's menu" : "by the button")
            << false << events << speed90 << viaMenu << speed90Line;
    // This row and the next reopen an untitled rule: ticking cbMoveMode turns trigger=move into
    // trigger=parking and keeps "Untitled event 7", while an emptied title is rebuilt from the
    // line's number at the time of the replace.
    QTest::newRow("an untitled rule keeps its title")
        << false
        << QStringList {events[0], u"trigger=move;v-sec=300;title=Untitled event 7;"_s, events[2]}
        << Change([](TForm1 &w) { clickCheckBox(w.cbMoveMode); }) << false
        << u"trigger=parking;v-sec=300;title=Untitled event 7;"_s;
    // A line is typed above the reopened one before the replace: the line is then the third.
    QTest::newRow("an emptied title takes the line's number")
        << false
        << QStringList {events[0], u"trigger=move;v-sec=300;title=Untitled event 7;"_s, events[2]}
        << Change([](TForm1 &w) { selectAllAndType(w.edTitle, QString()); }) << false
        << u"trigger=move;v-sec=300;title=Untitled event 3;"_s;
    const QStringList apps = {
        u"type=activity;package=a.b;class=a.b.C;title=First;icon=;"_s,
        u"type=activity;package=com.dr8.xposedmtc;class=com.dr8.xposedmtc.activities.Music;"
        "title=Music;icon=music;"_s,
        u"type=activity;package=c.d;class=c.d.E;title=Third;icon=car;"_s,
    };
    // The launcher change retitles the middle entry.
    const Change musik = [](TForm1 &w) {
        selectAllAndType(w.edAppTitle, u"Musik"_s);
    };
    const QString musikLine = u"type=activity;package=com.dr8.xposedmtc;"
                              "class=com.dr8.xposedmtc.activities.Music;title=Musik;icon=music;"_s;
    for (bool viaMenu : {false, true})
        QTest::addRow("launcher title changed, %s",
                      viaMenu ? "from the line's menu" : "by the button")
            << true << apps << musik << viaMenu << musikLine;
}

void TestHints::reopenAndReplace()
{
    QFETCH(bool, apps);
    QFETCH(QStringList, lines);
    QFETCH(std::function<void(TForm1 &)>, change);
    QFETCH(bool, viaMenu);
    QFETCH(QString, replaced);
    Window w;
    const PageUnderTest page = showPage(w, apps);
    QPlainTextEdit *area = page.area;
    area->setPlainText(lines.join(u'\n'));
    // No line is open yet, so the replace button starts disabled.
    QVERIFY(!page.replace->isEnabled());

    doubleClickLine(area, 1);
    // The inputs hold the line: composed, they give it back.
    QCOMPARE(page.composed(w, 1), lines[1]);
    QVERIFY(page.replace->isEnabled());
    QCOMPARE(page.status->text(),
             apps ? u"Line 2 opened in the editor"_s : u"Строка 2 открыта в редакторе"_s);
    // The list text uses "\r\n" between lines although the area was filled with "\n".
    QCOMPARE(page.list.text(), lines.join(u"\r\n"_s));

    // A line typed above it moves the line, which stays the one remembered.
    area->setFocus();
    area->moveCursor(QTextCursor::Start);
    typeText(area, u"typed above"_s);
    QTest::keyClick(area, Qt::Key_Return);
    // The expected lines follow the area, so the reopened line is now lines[2].
    lines.prepend(u"typed above"_s);
    const QString before = lines.join(u"\r\n"_s);
    QCOMPARE(page.list.text(), before);

    change(w);
    if (viaMenu)
        QVERIFY(chooseFromLineMenu(area, 2,
                                   apps ? u"Replace line 3 with the editor's entry"_s
                                        : u"Заменить строку 3 правилом из редактора"_s));
    else
        QTest::mouseClick(page.replace, Qt::LeftButton);
    // Only the reopened line changes; the line typed above and the others stay.
    lines[2] = replaced;
    QCOMPARE(page.list.text(), lines.join(u"\r\n"_s));
    QCOMPARE(page.status->text(), apps ? u"Replaced line 3"_s : u"Заменена строка 3"_s);
    // A replace marks the window as modified.
    QVERIFY(w.isWindowModified());

    // One undo step of the list brings the old line back.
    area->setFocus();
    // A single Ctrl+Z must bring back the whole list as it was before the replace, so the replace
    // counts as one undo step.
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.list.text(), before);
}

// Each row gives a line the editor reads only in part, the line the inputs then compose, and a
// problem the status must name.
void TestHints::reopenUnreadableLine_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("composed"); // from what could be read
    QTest::addColumn<QString>("problem");
    QTest::newRow("unknown key") << false << u"trigger=power;mode=out;title=x;colour=red;"_s
                                 << u"trigger=power;mode=out;title=x;"_s
                                 << u"Неизвестный ключ «colour»: исправьте его или уберите пару"_s;
    QTest::newRow("no semicolon at the end")
        << false << u"trigger=speed;mode=in;v-speed-kph=70;title=y;act-say=Hi"_s
        << u"trigger=speed;mode=in;v-speed-kph=70;title=y;act-say=Hi;"_s
        << u"Нет «;» в конце строки: допишите его"_s;
    // An unknown trigger reads as a speed trigger with v-speed-kph=0, while the title and the
    // phrase are kept.
    QTest::newRow("unknown trigger") << false << u"trigger=rain;title=z;act-say=a;"_s
                                     << u"trigger=speed;mode=in;v-speed-kph=0;title=z;act-say=a;"_s
                                     << u"Неизвестное значение «trigger=rain»: впишите одно из: "
                                        "speed, move, parking, location, power, program"_s;
    // Two problems in one line are joined with "; " in the status.
    QTest::newRow("launcher line without its icon")
        << true << u"type=activity;package=ab.cd;class=ab.cd.E;title=Tunes"_s
        << u"type=activity;package=ab.cd;class=ab.cd.E;title=Tunes;icon=;"_s
        << u"No \";\" at the end of the line: add it; No key \"icon\": add the pair \"icon=…;\""_s;
}

// Opening an unreadable line must fill the inputs from what could be read, report the problems,
// and leave the list and its modified flag alone.
void TestHints::reopenUnreadableLine()
{
    QFETCH(bool, apps);
    QFETCH(QString, line);
    QFETCH(QString, composed);
    QFETCH(QString, problem);
    Window w;
    const PageUnderTest page = showPage(w, apps);
    const QString text = u"first\r\n"_s + line;
    page.area->setPlainText(text);
    // Recorded before opening, so the check after it proves that opening alone does not mark the
    // window as modified.
    const bool modified = w.isWindowModified();

    doubleClickLine(page.area, 1);
    QCOMPARE(page.composed(w, 1), composed);
    const QString said = page.status->text();
    // The status starts with the line number and a fixed phrase, in the page's language, and the
    // problems follow.
    QVERIFY2(
        said.startsWith(apps ? u"Line 2 not read whole: "_s : u"Строка 2 прочитана не вся: "_s),
        qPrintable(said));
    QVERIFY2(said.contains(problem), qPrintable(said));
    QCOMPARE(page.list.text(), text);
    QCOMPARE(w.isWindowModified(), modified);

    // The line is remembered all the same, so that the rule read can mend it.
    QTest::mouseClick(page.replace, Qt::LeftButton);
    // The replace writes the composed line, so a part that could not be read, such as
    // "colour=red;", is dropped.
    QCOMPARE(page.list.text(), u"first\r\n"_s + composed);
}

void TestHints::replaceChecksTheLine_data()
{
    QTest::addColumn<std::function<void(TForm1 &)>>("change");
    QTest::addColumn<bool>("forgotten"); // at once, before any replace
    using Change = std::function<void(TForm1 &)>;
    QTest::newRow("line edited by hand") << Change([](TForm1 &w) {
        w.listResults->setFocus();
        // Goes to the start of the second line and then to its end, so the "x" is typed after its
        // last ";".
        w.listResults->setTextCursor(QTextCursor(w.listResults->document()->findBlockByNumber(1)));
        w.listResults->moveCursor(QTextCursor::EndOfBlock);
        typeText(w.listResults, u"x"_s);
    }) << false;
    QTest::newRow("line deleted by hand") << Change([](TForm1 &w) {
        QTextCursor line(w.listResults->document()->findBlockByNumber(1));
        // Selects from the start of the second line to the start of the third, so Delete removes
        // the line together with its line break.
        line.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        w.listResults->setTextCursor(line);
        w.listResults->setFocus();
        QTest::keyClick(w.listResults, Qt::Key_Delete);
    }) << false;
    QTest::newRow("list cleared") << Change([](TForm1 &w) {
        QTest::mouseClick(w.btnClear, Qt::LeftButton);
    }) << true;
}

// A replace after the opened line has changed in the list must leave the list unchanged and
// disable the button.
void TestHints::replaceChecksTheLine()
{
    QFETCH(std::function<void(TForm1 &)>, change);
    QFETCH(bool, forgotten);
    Window w;
    w.listResults->setPlainText(
        u"trigger=power;mode=in;title=a;\ntrigger=power;mode=in;title=b;\ntrigger=power;mode=in;"
        "title=c;"_s);
    doubleClickLine(w.listResults, 1);
    QVERIFY(w.btnReplaceEvent->isEnabled());
    // Ticking cbPowerOut makes the inputs differ from the opened line, so a replace that went
    // through would show in the text.
    clickCheckBox(w.cbPowerOut);
    change(w);
    QCOMPARE(w.btnReplaceEvent->isEnabled(), !forgotten);
    const QString text = w.eventsList().text();

    // In the forgotten case the button is already disabled and the click does nothing; either way
    // the text must stay.
    QTest::mouseClick(w.btnReplaceEvent, Qt::LeftButton);
    QCOMPARE(w.eventsList().text(), text);
    QVERIFY(!w.btnReplaceEvent->isEnabled());
    // The refusal message is expected only when the button could still be clicked.
    if (!forgotten)
        QCOMPARE(w.lblEventsStatus->text(),
                 u"Открытая строка с тех пор изменилась в списке: ничего не заменено"_s);
}

// plain is the entry's text with no line open; numbered is its text once the second line is open.
void TestHints::menuReplacesTheOpenedLine_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("numbered"); // naming the second line
    QTest::newRow("events page") << false << u"Заменить строку правилом из редактора"_s
                                 << u"Заменить строку 2 правилом из редактора"_s;
    QTest::newRow("launcher page") << true << u"Replace the line with the editor's entry"_s
                                   << u"Replace line 2 with the editor's entry"_s;
}

// The line's menu replaces what the button replaces: the line opened, not the one under the
// mouse, and only while one is open.
void TestHints::menuReplacesTheOpenedLine()
{
    QFETCH(bool, apps);
    QFETCH(QString, plain);
    QFETCH(QString, numbered);
    Window w;
    const PageUnderTest page = showPage(w, apps);
    QStringList lines = apps
        ? QStringList {u"type=activity;package=a.b;class=a.b.C;title=First;icon=;"_s,
                       u"type=activity;package=com.dr8.xposedmtc;class=com.dr8."
                       "xposedmtc.activities.Music;title=Music;icon=music;"_s,
                       u"type=activity;package=c.d;class=c.d.E;title=Third;icon=;"_s}
        : QStringList {u"trigger=power;mode=in;title=Дом;"_s,
                       u"trigger=location;mode=in;v-lat=55.7;v-lon=37.6;"
                       "v-rad=50;title=Работа;"_s,
                       u"trigger=program;mode=in;title=Start;"_s};
    page.area->setPlainText(lines.join(u'\n'));
    const QString before = page.list.text();
    // With no line open the plain entry reads false on every line, the same result expected at the
    // end, and looking at the menus changes no text.
    for (int line = 0; line < 3; ++line)
        QCOMPARE(lineMenuEntry(page.area, line, plain), std::optional(false));
    QCOMPARE(page.list.text(), before);

    doubleClickLine(page.area, 1);
    // One input is changed so that the composed line differs from the opened one, as the next
    // check confirms.
    if (apps)
        selectAllAndType(w.edAppTitle, u"Musik"_s);
    else
        selectAllAndType(w.edRadius, u"80"_s);
    const QString replaced = page.composed(w, 1);
    QVERIFY(replaced != lines[1]);
    // Asked for on another line, the entry still names and replaces the line opened.
    QVERIFY(chooseFromLineMenu(page.area, 2, numbered));
    // Only the opened middle line is replaced, although the menu was asked for on the third.
    lines[1] = replaced;
    QCOMPARE(page.list.text(), lines.join(u"\r\n"_s));
    page.area->setFocus();
    QTest::keyClick(page.area, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.list.text(), before);

    // A line changed by hand since it was opened is not replaced: the status says so instead.
    page.area->moveCursor(QTextCursor::Start);
    // The line is reopened after the undo, then edited directly through a text cursor rather than
    // by typing.
    doubleClickLine(page.area, 1);
    QTextCursor cursor(page.area->document()->findBlockByNumber(1));
    cursor.insertText(u"x"_s);
    const QString edited = page.list.text();
    QVERIFY(chooseFromLineMenu(page.area, 1, numbered));
    QCOMPARE(page.list.text(), edited);
    QCOMPARE(page.status->text(),
             apps ? u"The line opened has changed in the list since: nothing replaced"_s
                  : u"Открытая строка с тех пор изменилась в списке: ничего не заменено"_s);
    // After the refusal no line is open, so the entry returns to its plain text.
    QCOMPARE(lineMenuEntry(page.area, 1, plain), std::optional(false));
}

// byKey chooses Ctrl+N over the button; apps chooses the page that is in front when the reset
// happens.
void TestHints::newRuleResets_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<bool>("byKey"); // Ctrl+N, else the button
    QTest::newRow("events page, button") << false << false;
    QTest::newRow("events page, Ctrl+N") << false << true;
    QTest::newRow("apps page, Ctrl+N") << true << true;
}

// Both pages get an opened line and typed changes; a reset must empty only the page in front and
// leave the other one as it was.
void TestHints::newRuleResets()
{
    QFETCH(bool, apps);
    QFETCH(bool, byKey);
    Window w;
    w.listResults->setPlainText(
        u"trigger=location;mode=out;v-lat=55.7;v-lon=37.6;v-rad=50;title=Дом;act-say=Привет;"
        "act-app-run=ru.yandex.yandexnavi;act-vtx=4;"_s);
    w.edListApps->setPlainText(u"type=activity;package=a.b;class=a.b.C;title=First;icon=car;"_s);
    // Opens the events line, then raises hints and changes on pages that are not in front.
    doubleClickLine(w.listResults, 0);
    w.pagesActions->setCurrentIndex(2);
    typeText(w.edSpeed, u"6 0"_s); // a hint, on a page not in front
    clickCheckBox(w.cbSpeedReverse);
    typeText(w.edTitle, u"a;b"_s);
    // The launcher tab is shown to open its line and change its package, so that both replace
    // buttons are enabled.
    w.PagesType->setCurrentWidget(w.TabSheet2);
    doubleClickLine(w.edListApps, 0);
    selectAllAndType(w.edAppPackage, u"x"_s);
    // Taken while the events page still holds its changes, to prove that a launcher reset leaves
    // them alone.
    const EventDraft eventsBefore = w.eventDraft();
    QVERIFY(w.btnReplaceEvent->isEnabled());
    QVERIFY(w.btnAppReplace->isEnabled());
    // The tab in front decides which page is reset.
    if (!apps)
        w.PagesType->setCurrentWidget(w.TabSheet1);

    // The inputs hold typed rules: the question before they are emptied is answered.
    Messages::setNextAnswer(QMessageBox::Discard);
    if (byKey) {
        activate(&w);
        // Ctrl+N goes to whatever widget holds focus once the window is active, so the shortcut
        // has to work from anywhere in it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    } else {
        QTest::mouseClick(w.btnNewRule, Qt::LeftButton);
    }

    // As at start; the other page keeps its inputs and its line.
    const Window fresh;
    if (apps) {
        QCOMPARE(w.appDraft(), AppDraft());
        QVERIFY(!w.btnAppReplace->isEnabled());
        QCOMPARE(w.lblAppHints->text(), QString());
        QCOMPARE(w.eventDraft(), eventsBefore);
        QVERIFY(w.btnReplaceEvent->isEnabled());
        return;
    }
    QCOMPARE(w.eventDraft(), fresh.eventDraft());
    // -1 means the combo box has no selection, as at start.
    QCOMPARE(w.edApiActionID->currentIndex(), -1);
    QCOMPARE(w.pagesTrigger->currentIndex(), 0);
    QCOMPARE(w.pagesActions->currentIndex(), 0);
    QCOMPARE(w.lblTriggerPreview->text(), fresh.lblTriggerPreview->text());
    QCOMPARE(previewRows(w), previewRows(fresh));
    // Every hint frame on the events tab must be hidden, including the speed hint raised on a page
    // not in front.
    for (HintFrame *frame : w.TabSheet1->findChildren<HintFrame *>())
        QVERIFY2(frame->isHidden(), qPrintable(frame->objectName()));
    QVERIFY(!w.btnReplaceEvent->isEnabled());
    // The launcher keeps its open line and its changed entry after an events reset.
    QVERIFY(w.btnAppReplace->isEnabled());
    QVERIFY(w.appDraft() != AppDraft());
}

// Each row puts one line after a clean first line; an empty reason expects no mark and no tooltip,
// otherwise the tooltip text is that reason.
void TestHints::lineMarks_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason"); // empty: a clean line
    QTest::newRow("a line the editor wrote")
        << false << u"trigger=power;mode=in;title=x;"_s << QString();
    QTest::newRow("an empty line") << false << QString() << QString();
    QTest::newRow("a line that does not read back")
        << false << u"trigger=power;mode=in;title=x;colour=red;"_s
        << u"Неизвестный ключ «colour»: исправьте его или уберите пару"_s;
    // A flagged value gives the key, ": " and its hint as the reason.
    QTest::newRow("a flagged value") << false << u"trigger=speed;mode=in;v-speed-kph=6 0;title=x;"_s
                                     << u"v-speed-kph: Только цифры: целое число км/ч (60)"_s;
    QTest::newRow("a launcher line that is not an activity")
        << true << u"type=service;package=ab.cd;class=ab.cd.E;title=Tunes;icon=x;"_s
        << u"Unknown value \"type=service\": write one of: activity"_s;
}

// Checks the coloured strip beside each line and the tooltip shown on hovering a marked line.
void TestHints::lineMarks()
{
    QFETCH(bool, apps);
    QFETCH(QString, line);
    QFETCH(QString, reason);
    Window w;
    QPlainTextEdit *area = showPage(w, apps).area;
    // The first line is always clean, so it serves as the unmarked control.
    area->setPlainText((apps ? u"type=activity;package=ab.cd;class=ab.cd.E;title=Fine;icon=;"_s
                             : u"trigger=power;mode=out;title=fine;"_s)
                       + u'\n' + line);
    // Waits until no earlier tooltip is visible, so the later isVisible check reflects only this
    // hover.
    QTRY_VERIFY(!QToolTip::isVisible());

    // The strip beside the line is drawn in the list's colour, or marked.
    const QImage shot = area->grab().toImage();
    auto marked = [&](int number) {
        // linePoint is in viewport coordinates, so the viewport's offset inside the area is added
        // to reach the grabbed image.
        const int y = area->viewport()->y() + linePoint(area, number).y();
        // Within the strip, which stands after the line numbers.
        const int x = static_cast<ListArea *>(area)->gutterWidth() - 5;
        // Any colour other than the palette's Base counts as a mark.
        return shot.pixelColor(x, y) != area->palette().color(QPalette::Base);
    };
    QVERIFY(!marked(0));
    QCOMPARE(marked(1), !reason.isEmpty());

    const QPoint at = linePoint(area, 1);
    // A tooltip event sent at the line, with its global position worked out from the viewport.
    QHelpEvent hover(QEvent::ToolTip, at, area->viewport()->mapToGlobal(at));
    QApplication::sendEvent(area->viewport(), &hover);
    QCOMPARE(QToolTip::isVisible(), !reason.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(QToolTip::text(), reason);
    // Hidden so that the tooltip does not carry over into the next row.
    QToolTip::hideText();
}

// Each row leads to a line in a list of 1000; the expected number counts from 1.
void TestHints::leadToTheLine_data()
{
    QTest::addColumn<std::function<void(TForm1 &)>>("lead");
    QTest::addColumn<int>("line"); // the one led to, counted from 1
    using Lead = std::function<void(TForm1 &)>;
    QTest::newRow("the status of a rule added") << Lead([](TForm1 &w) {
        QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
        w.listResults->moveCursor(QTextCursor::Start);
        QTest::mouseClick(w.lblEventsStatus, Qt::LeftButton);
    }) << 1001;
    QTest::newRow("the status of a line reopened, after a line typed above") << Lead([](TForm1 &w) {
        doubleClickLine(w.listResults, 1);
        w.listResults->moveCursor(QTextCursor::Start);
        w.listResults->textCursor().insertText(u"typed\n"_s);
        QTest::mouseClick(w.lblEventsStatus, Qt::LeftButton);
    }) << 3;
    QTest::newRow("a mark in the margin") << Lead([](TForm1 &w) {
        auto *strip = w.listResults->findChild<QWidget *>(u"marks"_s);
        QVERIFY(strip);
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier,
                          QPoint(2, linePoint(w.listResults, 1).y()));
    }) << 2;
    QTest::newRow("Ctrl+G") << Lead([](TForm1 &w) {
        QString label;
        // Set up before the key press, because the dialog opens modally while Ctrl+G is handled.
        whenModal<QInputDialog>([&label](QInputDialog *dialog) {
            label = dialog->labelText();
            dialog->setIntValue(700);
            dialog->accept();
        });
        activate(&w);
        QTest::keyClick(w.listResults, Qt::Key_G, Qt::ControlModifier);
        // The dialog's range ends at 1000, the number of lines in the list.
        QCOMPARE(label, u"Номер строки (1–1000):"_s);
    }) << 700;
}

// Whatever names a line leads to it: the cursor at its start, in view, the focus in the list.
void TestHints::leadToTheLine()
{
    QFETCH(std::function<void(TForm1 &)>, lead);
    QFETCH(int, line);
    Window w;
    QStringList lines;
    for (int i = 1; i <= 1000; ++i)
        lines.append(i == 2 ? u"trigger=power;mode=in;title=x;colour=red;"_s
                            : u"trigger=power;mode=in;title=%1;"_s.arg(i));
    w.listResults->setPlainText(lines.join(u'\n'));
    // Focus starts elsewhere, so the final check proves that the lead moved it.
    w.edSpeed->setFocus();
    lead(w);
    // blockNumber counts from 0, so 1 is added to compare with the row's number.
    QCOMPARE(w.listResults->textCursor().blockNumber() + 1, line);
    QCOMPARE(w.listResults->textCursor().positionInBlock(), 0);
    // The cursor rectangle must overlap the viewport, so the line is scrolled into view.
    QVERIFY(w.listResults->cursorRect().intersects(w.listResults->viewport()->rect()));
    QCOMPARE(w.focusWidget(), w.listResults);
}

// Each row acts on a three-line list and gives the status expected afterwards: empty where the act
// made the status untrue.
void TestHints::statusStaysTrue_data()
{
    QTest::addColumn<std::function<void(TForm1 &)>>("act");
    QTest::addColumn<QString>("status");
    using Act = std::function<void(TForm1 &)>;
    // Shared by two rows and captured by value into each lambda.
    const auto undo = [](TForm1 &w) {
        w.listResults->setFocus();
        QTest::keyClick(w.listResults, Qt::Key_Z, Qt::ControlModifier);
    };
    QTest::newRow("undo of a replace") << Act([undo](TForm1 &w) {
        doubleClickLine(w.listResults, 1);
        clickCheckBox(w.cbPowerOut);
        QTest::mouseClick(w.btnReplaceEvent, Qt::LeftButton);
        QCOMPARE(w.lblEventsStatus->text(), u"Заменена строка 2"_s);
        undo(w);
    }) << QString();
    QTest::newRow("undo of an add") << Act([undo](TForm1 &w) {
        typeText(w.edPhrase, u"Привет"_s);
        QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
        QCOMPARE(w.lblEventsStatus->text(), u"Добавлена строка 4"_s);
        undo(w);
    }) << QString();
    // Typing into the list after an add does not make "Добавлена строка 4" untrue, so it stays.
    QTest::newRow("typing after an add leaves it true") << Act([](TForm1 &w) {
        typeText(w.edPhrase, u"Привет"_s);
        QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
        w.listResults->setFocus();
        typeText(w.listResults, u"x"_s);
    }) << u"Добавлена строка 4"_s;
    QTest::newRow("a new rule after a line opened") << Act([](TForm1 &w) {
        doubleClickLine(w.listResults, 0);
        QCOMPARE(w.lblEventsStatus->text(), u"Строка 1 открыта в редакторе"_s);
        QTest::mouseClick(w.btnNewRule, Qt::LeftButton);
    }) << QString();
    QTest::newRow("a rule without an action is added with a word")
        << Act([](TForm1 &w) { QTest::mouseClick(w.btnAddEvent, Qt::LeftButton); })
        << u"Добавлена строка 4: в правиле нет ни фразы, ни пакета, ни команды, на устройстве "
           "оно ничего не сделает"_s;
}

// A status that an undo or a new rule has made untrue goes.
void TestHints::statusStaysTrue()
{
    // Runs the act on a fresh three-line list and compares the status label as a whole.
    QFETCH(std::function<void(TForm1 &)>, act);
    QFETCH(QString, status);
    Window w;
    w.listResults->setPlainText(u"trigger=power;mode=in;title=a;act-say=1;\n"
                                "trigger=power;mode=in;title=b;act-say=2;\n"
                                "trigger=power;mode=in;title=c;act-say=3;"_s);
    act(w);
    QCOMPARE(w.lblEventsStatus->text(), status);
}

// A third click selects the line, as in every editor, and opens nothing into the inputs.
void TestHints::tripleClickSelectsTheLine()
{
    // The second line, with mode=out, is the target; its values would tick cbPowerOut if it were
    // opened.
    Window w;
    w.listResults->setPlainText(u"trigger=power;mode=in;title=a;\ntrigger=power;mode=out;"
                                "title=b;"_s);
    const QPoint at = linePoint(w.listResults, 1);
    doubleClick(w.listResults->viewport(), at);
    // The third click at the same point completes a triple click.
    QTest::mouseClick(w.listResults->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // Waits past the double-click interval plus 50 ms, so that anything the window would do once
    // that interval has passed has happened before the checks.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QVERIFY(!w.btnReplaceEvent->isEnabled());
    QVERIFY(!w.cbPowerOut->isChecked());
    QCOMPARE(w.edTitle->text(), QString());
    QCOMPARE(w.lblEventsStatus->text(), QString());
    // The selection must start with the second line's own text, since its first 24 characters
    // differ from the first line's at "out".
    QCOMPARE(w.listResults->textCursor().selectedText().left(24), u"trigger=power;mode=out;t"_s);
}

// Builds the application and runs every slot of TestHints; the moc include is needed because the
// Q_OBJECT class lives in this file.
QTEST_MAIN(TestHints)
#include "tst_hints.moc"
