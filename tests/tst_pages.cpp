/*
 * Drives the main editor window the way a user would, by typing, clicking, pasting, pressing key
 * chords and answering dialogs, and then checks visible texts, layout geometry and list contents
 * against fixed expectations. Almost every test builds a fresh Window, changes its inputs with
 * helpers such as typeText and clickCheckBox, and reads the results back through eventsList(),
 * appsList(), the preview label and the action list. Each data-driven test has a _data slot that
 * registers columns and rows, and the body QFETCHes them in the same order and with the same
 * types. Layout checks rely on the stated size of 698x681 and use processEvents or QTRY macros so
 * that pending layout work finishes before geometry is read. Dialog checks set up their answer
 * (answerMessageBox, whenModal, ModalScript) before the click that opens the modal box.
 */
#include "testfiles.h"
#include "widgets/elidedlabel.h"
#include "windowtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

// QtTest runs each private slot as one test case; a slot named X_data supplies the rows that slot
// X runs once each.
class TestPages : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void fitsSmallWindow();
    void placeKeepsItsRadius();
    void listKeepsItsLines_data();
    void listKeepsItsLines();
    void titleMarksEachList_data();
    void titleMarksEachList();
    void addEventFromInputs();
    void addEventNumbersAfterTypedText();
    void previewFollowsInputs_data();
    void previewFollowsInputs();
    void previewIgnoresOtherInputs();
    void variableLabels_data();
    void variableLabels();
    void comboCompletion_data();
    void comboCompletion();
    void launcherEntries_data();
    void launcherEntries();
    void singleLineInputsStaySingleLine();
    void listAreaShiftEnterBreaksLine();
    void completionOverSelection_data();
    void completionOverSelection();
    void noLengthLimit();
    void listShowsFileLines();
    void statedSizes();
    void listsAreFixedPitch_data();
    void listsAreFixedPitch();
    void inputsKeepWindowSize();
    void undoneClearLeavesNoClearStatus_data();
    void undoneClearLeavesNoClearStatus();
    void reopenShowsTheRulesAction_data();
    void reopenShowsTheRulesAction();
    void unaddedRuleAsksFirst_data();
    void unaddedRuleAsksFirst();
};

void TestPages::startState()
{
    Window w;
    QCOMPARE(w.windowHandle()->title(), u"Ventorix Редактор Событий 1.2"_s);
    QVERIFY(!w.isWindowModified());
    // QApplication::focusWidget is null while the window is not active, so the check falls back to
    // the window's own focus widget.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget() : w.focusWidget(),
             w.edSpeed);
    QCOMPARE(w.PagesType->currentWidget(), w.TabSheet1);
    QCOMPARE(w.PagesType->tabPosition(), QTabWidget::West);
    QCOMPARE(w.pagesTrigger->tabText(w.pagesTrigger->currentIndex()), u"Скорость"_s);
    QCOMPARE(w.pagesActions->tabText(w.pagesActions->currentIndex()), u"Сказать"_s);
    QCOMPARE(w.listResults->toPlainText(), QString());
    QCOMPARE(w.edListApps->toPlainText(), QString());
    // The two lists differ in their defaults: the events list is written without a byte order mark
    // and the apps list with one.
    QVERIFY(!w.eventsList().writeBOM());
    QVERIFY(w.appsList().writeBOM());
    QCOMPARE(w.lblTriggerPreview->text(), u"при ускорении СКОРОСТИ до (0 КМЧ)"_s);
    QCOMPARE(w.listActions->count(), 0);

    // The command combo starts with nothing chosen (index -1), even though it holds ten entries.
    QCOMPARE(w.edApiActionID->currentIndex(), -1);
    QCOMPARE(w.edApiActionID->count(), 10);
    QCOMPARE(w.edApp->currentText(), QString());
    QCOMPARE(w.edAppIcon->currentText(), QString());
    // findChildren also finds line edits inside editable combos; the object name in the failure
    // message says which input was not empty.
    for (QLineEdit *edit : w.findChildren<QLineEdit *>())
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    for (QCheckBox *box : w.findChildren<QCheckBox *>())
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));

    // Each trigger page's Tag must equal its index, so page N and tag N always agree.
    for (int page = 0; page < w.pagesTrigger->count(); ++page)
        QCOMPARE(w.pagesTrigger->widget(page)->property("Tag").toInt(), page);
    // The Tag tells the event list's buttons (0) apart from the launcher list's buttons (1).
    for (QPushButton *b : {w.btnSaveAs, w.btnLoad, w.btnClear})
        QCOMPARE(b->property("Tag").toInt(), 0);
    for (QPushButton *b : {w.btnAppSave, w.btnAppLoad, w.btnAppClear})
        QCOMPARE(b->property("Tag").toInt(), 1);
    QCOMPARE(w.OpenDialog1->defaultSuffix(), u"txt"_s);
    QCOMPARE(w.SaveDialog1->defaultSuffix(), u"txt"_s);
}

// At the stated size the pages fill the window and their upper boxes do not scroll, so that
// every control keeps its place.
// A place's preview is longer than the label at the stated size: its coordinates give way, and
// the radius with its unit stays in view.
void TestPages::placeKeepsItsRadius()
{
    Window w;
    // The location page has the longest preview, because the coordinates are typed with many
    // decimals.
    w.pagesTrigger->setCurrentIndex(int(TriggerKind::Location));
    typeText(w.edLat, u"55.7493131234567"_s);
    typeText(w.edLon, u"37.6231401234567"_s);
    typeText(w.edRadius, u"1500"_s);
    auto *label = static_cast<ElidedLabel *>(w.lblTriggerPreview);
    // When the shown text differs from the full text, the label has elided it.
    QVERIFY(label->shownText() != label->text());
    // The shown text keeps both its end and its start, so the elision can only have removed the
    // middle, where the coordinates are.
    QVERIFY2(label->shownText().endsWith(u"Радиус: 1500 met)"_s), qPrintable(label->shownText()));
    QVERIFY2(label->shownText().startsWith(u"при вход ЛОКАЦИИ (Lat: 55"_s),
             qPrintable(label->shownText()));
}

void TestPages::fitsSmallWindow()
{
    Window w;
    // The window opens at its stated size, and the scroll checks below depend on that size.
    QCOMPARE(w.size(), QSize(698, 681));
    for (auto *scroll : {w.ScrollBox1, w.ScrollBox2}) {
        // Each scroll area is a direct child of a page, so making its parent current brings it
        // into view.
        w.PagesType->setCurrentWidget(scroll->parentWidget());
        // processEvents lets the layout settle first; without it the scroll bars could still show
        // their earlier state.
        QCoreApplication::processEvents();
        // On failure, the message gives the viewport height next to the height the content asks
        // for.
        QVERIFY2(!scroll->verticalScrollBar()->isVisible(),
                 qPrintable(u"%1: %2 of %3"_s.arg(scroll->objectName())
                                .arg(scroll->viewport()->height())
                                .arg(scroll->widget()->sizeHint().height())));
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    }
    // The page stack fills the central widget, and the central widget fills the window, with no
    // margin between them.
    QCOMPARE(w.PagesType->geometry(), QRect(QPoint(), w.centralWidget()->size()));
    QCOMPARE(w.centralWidget()->geometry(), QRect(QPoint(), w.size()));
}

namespace {
// The lines of the area wholly in view.
int linesShown(const ListArea *area)
{
    // Half a line, rounded up. With a line height of 15 this is 8, and a line whose middle sits at
    // 100 counts only if the viewport is at least 108 high.
    const int half = (area->lineHeight() + 1) / 2;
    const int bottom = area->viewport()->height();
    int count = 0;
    for (const auto &[block, middle] : area->linesInView())
        count += middle + half <= bottom;
    return count;
}

bool wholeInWindow(const QWidget *widget)
{
    // The widget's rectangle is mapped into the coordinates of its top-level window.
    const QRect inWindow(widget->mapTo(widget->window(), QPoint()), widget->size());
    // The result is true only for a visible widget lying entirely inside the window's rectangle.
    return widget->isVisible() && widget->window()->rect().contains(inWindow);
}
} // namespace

void TestPages::listKeepsItsLines_data()
{
    // The columns choose the apps list or the events list, the size to resize the window to, and
    // whether the find bar is opened.
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("findBar");
    // The stated boxes above the lists, and the window that a smaller screen leaves.
    QTest::newRow("stated size") << false << QSize(698, 681) << false;
    QTest::newRow("stated size, find bar open") << false << QSize(698, 681) << true;
    QTest::newRow("apps at stated size, find bar open") << true << QSize(698, 681) << true;
    QTest::newRow("window on 800x600") << false << QSize(698, 570) << false;
    QTest::newRow("window on 800x600, find bar open") << false << QSize(698, 570) << true;
    // The two smaller heights come from smaller screens, and the smallest screen also narrows the
    // width to 640.
    QTest::newRow("window on 640x480") << false << QSize(640, 450) << false;
    QTest::newRow("window on 640x480, find bar open") << false << QSize(640, 450) << true;
    QTest::newRow("apps on 640x480, find bar open") << true << QSize(640, 450) << true;
}

// At the stated size the events list has all the height its box is given, less the box's
// caption, margins and button bar, and the find bar takes none of it; where the window is
// smaller, the upper boxes yield and scroll first, and the list keeps four lines with its buttons
// and the page tabs in view.
void TestPages::listKeepsItsLines()
{
    QFETCH(bool, apps);
    QFETCH(QSize, size);
    QFETCH(bool, findBar);
    Window w;
    // Each row picks the list, its group box, its page and the last button of its button bar
    // together, so all four belong to the same list.
    ListArea *area = apps ? w.edListApps : w.listResults;
    QGroupBox *box = apps ? w.GroupBox6 : w.GroupBox4;
    QWidget *page = apps ? w.TabSheet2 : w.TabSheet1;
    QPushButton *lastButton = apps ? w.btnAppClear : w.btnClear;
    w.PagesType->setCurrentWidget(page);
    QStringList lines;
    // Sixty lines are more than any tested height can show, so the area is always full.
    for (int i = 1; i <= 60; ++i)
        lines.append(u"line %1"_s.arg(i));
    area->setPlainText(lines.join(u'\n'));
    // The cursor is moved to the start so that counting begins with the first line at the top.
    area->moveCursor(QTextCursor::Start);
    w.resize(size);
    // A resize may be applied later, so QTRY waits for it before any lines are counted.
    QTRY_COMPARE(w.size(), size);
    // Only the full stated height demands statedLines; any smaller window needs just leastLines.
    const int least = size.height() < 681 ? ListArea::leastLines : ListArea::statedLines;
    QTRY_VERIFY2(linesShown(area) >= least, qPrintable(QString::number(linesShown(area))));
    // The count with the find bar closed, kept so it can be compared once the bar is open.
    const int closed = linesShown(area);
    if (size == QSize(698, 681) && !apps) {
        // What the stated box gives the list: the page less the boxes above it.
        const int given = page->height() - (140 + 175 + 216) - box->contentsRect().top() - 20 - 41;
        // The document margin applies at top and bottom, so it is doubled and rounded up; a margin
        // of 4 gives 8.
        const int margin = int(std::ceil(2 * area->document()->documentMargin()));
        // The number of whole lines that fit, found by integer division. For example, 200 given
        // minus a 16-pixel scroll bar and an 8-pixel margin leaves 176, and at a 17-pixel line
        // height that is 10 lines.
        const int fit
            = (given - area->horizontalScrollBar()->height() - margin) / area->lineHeight();
        QVERIFY2(closed >= fit, qPrintable(u"%1 of %2"_s.arg(closed).arg(fit)));
    }
    if (findBar) {
        area->setFocus();
        // Ctrl+F on the focused area opens that list's own find bar, named findApps or findEvents.
        QTest::keyClick(area, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w.findChild<FindBar *>(apps ? u"findApps"_s : u"findEvents"_s)->isVisible());
        // The bar costs the list no line where the screen has room for the window to grow.
        if (size == QSize(698, 681))
            QTRY_COMPARE(linesShown(area), closed);
        QTRY_VERIFY2(linesShown(area) >= least, qPrintable(QString::number(linesShown(area))));
    }
    // However the space is shared out, the last button of the list's bar and the page tabs must
    // stay wholly visible.
    QVERIFY(wholeInWindow(lastButton));
    QVERIFY(wholeInWindow(w.PagesType->tabBar()));
}

void TestPages::titleMarksEachList_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<bool>("events"); // changed
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QString>("title");
    const QString name = u"Ventorix Редактор Событий 1.2"_s;
    // The title is the program name, a dash and each list's file name; an asterisk follows the
    // name of each changed list.
    QTest::newRow("nothing changed")
        << true << false << false << name + u" — events.txt, apps.txt"_s;
    QTest::newRow("events list changed")
        << true << true << false << name + u" — events.txt*, apps.txt"_s;
    QTest::newRow("apps list changed")
        << true << false << true << name + u" — events.txt, apps.txt*"_s;
    QTest::newRow("both changed") << true << true << true << name + u" — events.txt*, apps.txt*"_s;
    // A changed list that has no file appears under its quoted caption instead of a file name.
    QTest::newRow("untitled events list changed")
        << false << true << false << name + u" — «Список событий»*"_s;
    // When no list has a file and nothing has changed, the title is the bare program name.
    QTest::newRow("untitled lists unchanged") << false << false << false << name;
}

// Each list's mark stands after its own file, and a changed list without one is named.
void TestPages::titleMarksEachList()
{
    QFETCH(bool, withFiles);
    QFETCH(bool, events);
    QFETCH(bool, apps);
    QFETCH(QString, title);
    Window w;
    // The temporary directory and its files are removed when the test ends.
    QTemporaryDir dir;
    if (withFiles) {
        QVERIFY(writeBytes(dir.filePath(u"events.txt"_s), "a\r\n"));
        QVERIFY(writeBytes(dir.filePath(u"apps.txt"_s), "b\r\n"));
        // Both files are opened in a single call, one for each list.
        w.openFiles({dir.filePath(u"events.txt"_s), dir.filePath(u"apps.txt"_s)});
    }
    // Appending a line marks that list as changed, as if the user had edited it.
    if (events)
        w.eventsList().append(u"c"_s);
    if (apps)
        w.appsList().append(u"d"_s);
    QCOMPARE(w.windowHandle()->title(), title);
    // The window's modified flag must be set when either list has changed, and clear otherwise.
    QCOMPARE(w.isWindowModified(), events || apps);
}

void TestPages::addEventFromInputs()
{
    Window w;
    w.listResults->setPlainText(u"a\r\nb\r\n"_s);
    typeText(w.edSpeed, u"60"_s);
    // The ticked reverse box should turn the rule into its braking form inside exampleLine.
    clickCheckBox(w.cbSpeedReverse);
    typeText(w.edPhrase, u"  Привет %city "_s);
    typeText(w.edApp, u"ru.yandex.yandexnavi"_s);
    w.edApiActionID->setCurrentIndex(1);
    // The whole list is selected first, to show that adding does not type over a selection.
    w.listResults->moveCursor(QTextCursor::Start);
    w.listResults->moveCursor(QTextCursor::End, QTextCursor::KeepAnchor);

    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    // The new line goes after the existing lines, ending in CRLF like them, and the selected text
    // is not replaced.
    QCOMPARE(w.eventsList().text(), u"a\r\nb\r\n"_s + exampleLine + u"\r\n"_s);
    QVERIFY(!w.listResults->textCursor().hasSelection());
    // The document's character count includes a final paragraph separator, so count - 1 is the
    // very end of the text.
    QCOMPARE(w.listResults->textCursor().position(),
             w.listResults->document()->characterCount() - 1);
    // The inputs stay for the next rule.
    QCOMPARE(w.edSpeed->text(), u"60"_s);
    QVERIFY(w.cbSpeedReverse->isChecked());

    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    // The answer to the save dialog is set up before the click, because the dialog is modal.
    answerFileDialog(path);
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    // The file on disk holds exactly the list's bytes: UTF-8 text with CRLF breaks.
    QCOMPARE(readBytes(path), "a\r\nb\r\n" + exampleLine.toUtf8() + "\r\n");
}

void TestPages::addEventNumbersAfterTypedText()
{
    Window w;
    w.pagesTrigger->setCurrentIndex(3);
    // The hand-typed text has no final line break, so adding must first break the line.
    typeText(w.listResults, u"typed by hand"_s);
    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    // A title that is only a blank still gets a generated name.
    QTest::keyClick(w.edTitle, Qt::Key_Space);
    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    // The numbers 2 and 3 match the lines' places in the list, counting the hand-typed line. The
    // list had no final break, so none follows the last line.
    QCOMPARE(w.eventsList().text(),
             u"typed by hand\r\ntrigger=power;mode=in;title=Untitled event 2;\r\n"
             "trigger=power;mode=in;title=Untitled event 3;"_s);
}

void TestPages::previewFollowsInputs_data()
{
    // Each row holds a callable that edits the window, followed by the expected preview text and
    // the expected action rows.
    QTest::addColumn<std::function<void(TForm1 &)>>("edit");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QStringList>("rows");
    using Edit = std::function<void(TForm1 &)>;
    QTest::newRow("braking box") << Edit([](TForm1 &w) { clickCheckBox(w.cbSpeedReverse); })
                                 << u"при торможении СКОРОСТИ до (0 КМЧ)"_s << QStringList();
    QTest::newRow("speed typed") << Edit([](TForm1 &w) { typeText(w.edSpeed, u"90"_s); })
                                 << u"при ускорении СКОРОСТИ до (90 КМЧ)"_s << QStringList();
    QTest::newRow("timer page, move box, seconds") << Edit([](TForm1 &w) {
        w.pagesTrigger->setCurrentIndex(1);
        clickCheckBox(w.cbMoveMode);
        typeText(w.edTimerSec, u"300"_s);
    }) << u"при Движение ТАЙМЕР >= 300 сек"_s << QStringList();
    QTest::newRow("location fields") << Edit([](TForm1 &w) {
        w.pagesTrigger->setCurrentIndex(2);
        typeText(w.edLat, u"55.7"_s);
        typeText(w.edLon, u"37.6"_s);
        typeText(w.edRadius, u"50"_s);
        clickCheckBox(w.cbLocationReverse);
    }) << u"при выход ЛОКАЦИИ (Lat: 55.7 / Lon: 37.6 / Радиус: 50 met)"_s
                                     << QStringList();
    QTest::newRow("power box") << Edit([](TForm1 &w) {
        w.pagesTrigger->setCurrentIndex(3);
        clickCheckBox(w.cbPowerOut);
    }) << u"on POWER disconnected "_s
                               << QStringList();
    QTest::newRow("program box") << Edit([](TForm1 &w) {
        w.pagesTrigger->setCurrentIndex(4);
        clickCheckBox(w.cbProgramOut);
    }) << u"при ПРОГРАММА выход"_s
                                 << QStringList();
    // The phrase is shown trimmed, and the command at index 3 appears as 4 in its row.
    QTest::newRow("phrase, package, action")
        << Edit([](TForm1 &w) {
               typeText(w.edPhrase, u" Привет "_s);
               typeText(w.edApp, u"com.x"_s);
               w.edApiActionID->setCurrentIndex(3);
           })
        << u"при ускорении СКОРОСТИ до (0 КМЧ)"_s
        << QStringList {u"Сказать: Привет"_s, u"Запустить APP: com.x"_s, u"Команда-api: 4"_s};
    // Going back to the first entry must remove a command row that an earlier choice added.
    QTest::newRow("No Action removes the command row") << Edit([](TForm1 &w) {
        w.edApiActionID->setCurrentIndex(5);
        w.edApiActionID->setCurrentIndex(0);
    }) << u"при ускорении СКОРОСТИ до (0 КМЧ)"_s << QStringList();
}

void TestPages::previewFollowsInputs()
{
    QFETCH(std::function<void(TForm1 &)>, edit);
    QFETCH(QString, trigger);
    QFETCH(QStringList, rows);
    Window w;
    // The row's edits are applied to a fresh window, so no row depends on another.
    edit(w);
    QCOMPARE(w.lblTriggerPreview->text(), trigger);
    QStringList shown;
    // The action list's items are read in order, so both the order and the count are compared.
    for (int i = 0; i < w.listActions->count(); ++i)
        shown.append(w.listActions->item(i)->text());
    QCOMPARE(shown, rows);
}

void TestPages::previewIgnoresOtherInputs()
{
    Window w;
    const QString marker = u"not refreshed"_s;
    // The preview is overwritten by hand, so any refresh would show up as a changed text.
    w.lblTriggerPreview->setText(marker);
    // Changing the title, the action tab, the page or the launcher title must not refresh the
    // preview.
    typeText(w.edTitle, u"Дом"_s);
    w.pagesActions->setCurrentIndex(2);
    w.PagesType->setCurrentIndex(1);
    typeText(w.edAppTitle, u"Music"_s);
    QCOMPARE(w.lblTriggerPreview->text(), marker);

    // The icon field of the apps page does refresh the event preview.
    typeText(w.edAppIcon, u"z"_s);
    // The refreshed preview equals the default one, because the trigger inputs were never changed.
    QCOMPARE(w.lblTriggerPreview->text(), u"при ускорении СКОРОСТИ до (0 КМЧ)"_s);
}

void TestPages::variableLabels_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("result");
    // With an empty phrase, each clicked variable is added with a single blank between the
    // variables.
    QTest::newRow("empty phrase") << QString() << QStringList {u"%time"_s, u"%city"_s}
                                  << u"%time %city"_s;
    // Blanks at the start are dropped, so "   X" plus a variable gives "X %weather".
    QTest::newRow("blank-led phrase")
        << u"   Привет"_s << QStringList {u"%weather"_s} << u"Привет %weather"_s;
    // Blanks at the end stay, and the insertion adds one more: two blanks plus one gives three
    // before the variable.
    QTest::newRow("blank-ended phrase keeps its blanks")
        << u"Привет  "_s << QStringList {u"%car-manuf"_s} << u"Привет   %car-manuf"_s;
}

void TestPages::variableLabels()
{
    QFETCH(QString, phrase);
    QFETCH(QStringList, clicks);
    QFETCH(QString, result);
    Window w;
    w.edPhrase->setText(phrase);
    // All labels are searched, and the one whose text is exactly the variable's name is the one
    // clicked.
    const auto labels = w.findChildren<QLabel *>();
    for (const QString &variable : clicks) {
        auto it = std::find_if(labels.begin(), labels.end(),
                               [&](QLabel *l) { return l->text() == variable; });
        QVERIFY2(it != labels.end(), qPrintable(variable));
        // The underline and the pointing-hand cursor mark the label as clickable.
        QVERIFY((*it)->font().underline());
        QCOMPARE((*it)->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(*it, Qt::LeftButton);
    }
    QCOMPARE(w.edPhrase->text(), result);
    // The action row shows the phrase trimmed, whatever blanks the input keeps.
    QCOMPARE(w.listActions->item(0)->text(), u"Сказать: "_s + result.trimmed());

    // Only a label is a sender that inserts anything.
    w.lblSayTemplatesClick(w.btnAddEvent);
    QCOMPARE(w.edPhrase->text(), result);
}

void TestPages::comboCompletion_data()
{
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::newRow("user's letters kept, rest selected")
        << false << u"COM"_s << u"COM.google.android.apps.maps"_s << u".google.android.apps.maps"_s;
    // A further letter replaces the selected rest, and since no preset begins with "COMx" nothing
    // more is added.
    QTest::newRow("further typing replaces the rest")
        << false << u"COMx"_s << u"COMx"_s << QString();
    // Among several presets that share the typed start, the first one in the list is used.
    QTest::newRow("first preset that begins so")
        << false << u"com.android.c"_s << u"com.android.contacts"_s << u"ontacts"_s;
    QTest::newRow("no preset matches") << false << u"zz"_s << u"zz"_s << QString();
    // "\b" is a backspace: it deletes the selected completion and leaves exactly what was typed.
    QTest::newRow("backspace drops the completion") << false << u"COM\b"_s << u"COM"_s << QString();
    QTest::newRow("icon presets") << true << u"Mu"_s << u"Music"_s << u"sic"_s;
    // A preset typed in full, but in another case, is left as typed with nothing selected.
    QTest::newRow("a whole preset typed in other case stays as typed")
        << true << u"CAR"_s << u"CAR"_s << QString();
}

void TestPages::comboCompletion()
{
    QFETCH(bool, icon);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    Window w;
    // The icon combo is on the launcher page and the package combo is on action tab 1; each row
    // shows the page its combo is on.
    QComboBox *combo = icon ? w.edAppIcon : w.edApp;
    if (icon)
        w.PagesType->setCurrentWidget(w.TabSheet2);
    else
        w.pagesActions->setCurrentIndex(1);
    combo->setFocus();
    // The preset count is kept so the test can show that Enter adds no entry to it.
    const int presets = combo->count();
    typeText(combo, typed);
    QCOMPARE(combo->currentText(), text);
    QCOMPARE(combo->lineEdit()->selectedText(), selected);
    // Enter takes the text as it stands, and adds nothing to the presets. On the launcher page
    // it also adds the entry, which the other inputs, empty here, refuse.
    Shown refusal;
    // Only on the launcher page does Enter try to add an entry, so only there is a refusal box
    // answered.
    if (icon)
        answerMessageBox(&refusal);
    QTest::keyClick(combo, Qt::Key_Return);
    if (icon)
        QTRY_COMPARE(refusal.text, needToFill());
    QCOMPARE(combo->currentText(), text);
    QCOMPARE(combo->count(), presets);
    if (!icon) {
        // The package reaches the added event line exactly as it stands in the combo.
        QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
        QVERIFY2(w.eventsList().text().contains(u"act-app-run="_s + text + u';'),
                 qPrintable(w.eventsList().text()));
    }
}

void TestPages::launcherEntries_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("line");
    // The four inputs are title, package, class and icon, in that order.
    QTest::newRow("the labels' example")
        << QStringList {u"Music"_s, u"com.dr8.xposedmtc"_s, u"com.dr8.xposedmtc.activities.Music"_s,
                        u"music"_s}
        << u"type=activity;package=com.dr8.xposedmtc;class=com.dr8.xposedmtc.activities.Music;"
           "title=Music;icon=music;"_s;
    // Four characters for the title is enough; an empty icon still writes an empty icon= field.
    QTest::newRow("4, 4 and 5 characters, empty icon")
        << QStringList {u"Abcd"_s, u"a.bc"_s, u"a.b.c"_s, QString()}
        << u"type=activity;package=a.bc;class=a.b.c;title=Abcd;icon=;"_s;
    // A three-letter title is refused even though every other input is filled.
    QTest::newRow("3 letters refused")
        << QStringList {u"Abc"_s, u"com.x"_s, u"com.x.Main"_s, u"car"_s} << QString();
    // Blanks around the title do not count toward its length, so "  Ab  " counts as two letters.
    QTest::newRow("2 letters inside blanks refused")
        << QStringList {u"  Ab  "_s, u"com.x"_s, u"com.x.Main"_s, u"car"_s} << QString();
}

void TestPages::launcherEntries()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, line);
    Window w;
    w.PagesType->setCurrentWidget(w.TabSheet2);
    w.edAppTitle->setText(inputs[0]);
    w.edAppPackage->setText(inputs[1]);
    w.edAppClass->setText(inputs[2]);
    // The icon is an editable combo, so its text is set with setEditText.
    w.edAppIcon->setEditText(inputs[3]);

    Shown shown;
    // The box is answered only in rows that expect a refusal.
    if (line.isEmpty())
        answerMessageBox(&shown);
    QTest::mouseClick(w.btnAppAddList, Qt::LeftButton);
    if (line.isEmpty()) {
        // The refusal has no icon, a single button and the program's own title, and it adds
        // nothing to the list.
        QCOMPARE(shown.text, u"You need to fill: Title, Package and Class"_s);
        QCOMPARE(shown.icon, QMessageBox::NoIcon);
        QCOMPARE(shown.title, appTitle());
        QCOMPARE(shown.buttons, 1);
        QCOMPARE(w.appsList().text(), QString());
    } else {
        // A second click adds the same line again, so the list holds two identical lines, each
        // ending in CRLF.
        QTest::mouseClick(w.btnAppAddList, Qt::LeftButton);
        QCOMPARE(w.appsList().text(), line + u"\r\n"_s + line + u"\r\n"_s);
    }
    // The inputs keep their values after the add or the refusal.
    QCOMPARE(w.edAppTitle->text(), inputs[0]);
    QCOMPARE(w.edAppIcon->currentText(), inputs[3]);
}

void TestPages::singleLineInputsStaySingleLine()
{
    Window w;
    w.edTitle->setText(u"abcd"_s);
    w.edTitle->setCursorPosition(2);
    // The clipboard holds three lines separated by both CRLF and LF breaks.
    QGuiApplication::clipboard()->setText(u"X\r\nY\nZ"_s);
    w.edTitle->paste();
    // Only the text before the first break is pasted, so "X" goes in at position 2: "ab" + "X" +
    // "cd".
    QCOMPARE(w.edTitle->text(), u"abXcd"_s);

    // A paragraph separator set as the text also cuts the text at that point.
    w.edPhrase->setText(u"one\u2029two"_s);
    QCOMPARE(w.edPhrase->text(), u"one"_s);
    // The same rule holds for the line edit inside an editable combo.
    w.edApp->lineEdit()->setText(u"com.x\ny"_s);
    QCOMPARE(w.edApp->currentText(), u"com.x"_s);

    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    // Since every input holds a single line, one add yields exactly one list line.
    QCOMPARE(w.eventsList().count(), 1);
}

void TestPages::listAreaShiftEnterBreaksLine()
{
    Window w;
    typeText(w.listResults, u"a"_s);
    // In a plain text edit, Shift+Return inserts a line separator inside the paragraph; the list
    // must store it as a real CRLF break.
    QTest::keyClick(w.listResults, Qt::Key_Return, Qt::ShiftModifier);
    typeText(w.listResults, u"b"_s);
    QCOMPARE(w.eventsList().text(), u"a\r\nb"_s);
}

void TestPages::completionOverSelection_data()
{
    QTest::addColumn<bool>("byTab");
    // The rows select all of the package input in two ways: with Ctrl+A, or as entering the field
    // with Tab does.
    QTest::newRow("Ctrl+A, then a letter") << false;
    QTest::newRow("entered with Tab, then a letter") << true;
}

void TestPages::completionOverSelection()
{
    QFETCH(bool, byTab);
    Window w;
    // Action tab 1 holds the package combo.
    w.pagesActions->setCurrentIndex(1);
    w.edApp->setFocus();
    typeText(w.edApp, u"com.navitel"_s);
    // A typed text that already equals a preset completes to nothing more.
    QCOMPARE(w.edApp->currentText(), u"com.navitel"_s);
    if (byTab)
        w.edApp->lineEdit()->selectAll(); // what entering it with Tab does
    else
        QTest::keyClick(w.edApp, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.edApp->lineEdit()->selectedText(), u"com.navitel"_s);
    // One letter over the full selection replaces all of it, and completion then fills in the
    // first preset that begins with "r".
    typeText(w.edApp, u"r"_s);
    QCOMPARE(w.edApp->currentText(), u"ru.yandex.yandexnavi"_s);
    // Only the completed part after the typed "r" is selected.
    QCOMPARE(w.edApp->lineEdit()->selectedText(), u"u.yandex.yandexnavi"_s);

    // Pasting is not typing: it completes nothing.
    w.edApp->lineEdit()->selectAll();
    QGuiApplication::clipboard()->setText(u"ru.y"_s);
    QTest::keyClick(w.edApp, Qt::Key_V, Qt::ControlModifier);
    // The pasted "ru.y" stays as it is, although presets begin with it.
    QCOMPARE(w.edApp->currentText(), u"ru.y"_s);
}

void TestPages::noLengthLimit()
{
    Window w;
    // 40000 characters is more than QLineEdit's default maximum length of 32767, so an input
    // keeping that default would cut the paste.
    const QString longText(40000, u'7');
    QGuiApplication::clipboard()->setText(longText);
    // Each line edit, combos' editors included, must take the whole paste; the object name and
    // length in the message say which one cut it.
    for (QLineEdit *edit : w.findChildren<QLineEdit *>()) {
        edit->clear();
        edit->paste();
        QVERIFY2(
            edit->text() == longText,
            qPrintable(edit->objectName() + u" holds "_s + QString::number(edit->text().size())));
    }
    // The list takes no line longer than its bound: such a rule is refused whole, not cut.
    Shown shown;
    // The refusal is answered before the click that adds the rule.
    answerMessageBox(&shown);
    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    QVERIFY2(shown.text.endsWith(
                 u"a list takes lines of at most %1 characters."_s.arg(maxListLineLength)),
             qPrintable(shown.text));
    // The refused rule leaves the list empty; no shortened line is added in its place.
    QCOMPARE(w.eventsList().text(), QString());
    // 1000 characters in each input gives a line under the bound, so this time the add goes
    // through.
    const QString shorter = longText.left(1000);
    for (QLineEdit *edit : w.findChildren<QLineEdit *>())
        edit->setText(shorter);
    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    // The speed value appears whole in its field, between its key and its semicolon.
    QVERIFY(w.eventsList().text().contains(u"v-speed-kph="_s + shorter + u';'));
}

void TestPages::listShowsFileLines()
{
    Window w;
    // A pasted line separator would be drawn as a break within one line of the file; it becomes
    // the line break it looks like.
    w.listResults->setFocus();
    // U+2028 is the line separator, which a text edit draws as a break inside one block.
    QGuiApplication::clipboard()->setText(u"first\u2028second"_s);
    w.listResults->paste();
    QCOMPARE(w.eventsList().text(), u"first\r\nsecond"_s);
    QCOMPARE(w.eventsList().count(), 2);
    // After the paste, the file text, the list's line count and the document's block count all
    // agree on two lines.
    QCOMPARE(w.listResults->document()->blockCount(), 2);
}

void TestPages::statedSizes()
{
    Window w;
    QCOMPARE(w.size(), QSize(698, 681));
    // The minimum size hint fits within the stated size, so the layout never forces the window to
    // grow.
    QVERIFY2(w.minimumSizeHint().height() <= 681,
             qPrintable(QString::number(w.minimumSizeHint().height())));
    QVERIFY(w.minimumSizeHint().width() <= 698);
    // A -1 in a pair means that dimension is not checked for that widget.
    const QList<std::pair<QWidget *, QSize>> stated = {
        {w.GroupBox1, {-1, 140}},   {w.GroupBox2, {-1, 175}},  {w.GroupBox3, {-1, 216}},
        {w.btnAddEvent, {174, 33}}, {w.Panel2, {-1, 41}},      {w.btnSaveAs, {120, -1}},
        {w.btnLoad, {120, -1}},     {w.btnClear, {75, -1}},    {w.edPhrase, {601, -1}},
        {w.listActions, {-1, 57}},  {w.GroupBox5, {-1, 249}},  {w.btnAppAddList, {115, 57}},
        {w.Panel3, {-1, 41}},       {w.btnAppSave, {120, -1}}, {w.btnAppClear, {75, -1}},
    };
    for (bool apps : {false, true}) {
        w.PagesType->setCurrentWidget(apps ? w.TabSheet2 : w.TabSheet1);
        QCoreApplication::processEvents();
        for (const auto &[widget, size] : stated) {
            // Widgets on the page not shown have no settled geometry, so they are skipped.
            if (!widget->isVisible())
                continue;
            if (size.width() > 0)
                QCOMPARE(widget->width(), size.width());
            if (size.height() > 0)
                QCOMPARE(widget->height(), size.height());
        }
    }
    // The list areas take the rest of the height: all that the window gains goes to them.
    for (auto [area, page] :
         {std::pair {w.listResults, w.TabSheet1}, {w.edListApps, w.TabSheet2}}) {
        w.PagesType->setCurrentWidget(page);
        // The window is resized back to the stated size before measuring, so the second list does
        // not start from the first list's enlarged window.
        w.resize(698, 681);
        QTRY_COMPARE(w.height(), 681);
        const int before = area->height();
        // At the stated size each area must be at least three lines tall.
        QVERIFY2(before >= area->fontMetrics().lineSpacing() * 3,
                 qPrintable(QString::number(before)));
        w.resize(698, 781);
        // All 100 extra pixels of height go to the list area and none to the boxes above it.
        QTRY_COMPARE(area->height(), before + 100);
    }
}

void TestPages::listsAreFixedPitch_data()
{
    QTest::addColumn<QString>("family");
    // An empty family keeps the stated family; the other row puts a family the system does not
    // have in front, so the fallbacks are used.
    QTest::newRow("the stated family, or what stands in for it") << QString();
    QTest::newRow("a family the system lacks in its place") << u"No Such Family VTX"_s;
}

// Columns of fields line up only where every character is as wide as every other.
void TestPages::listsAreFixedPitch()
{
    QFETCH(QString, family);
    Window w;
    for (QPlainTextEdit *area : {w.listResults, w.edListApps}) {
        QFont font = area->font();
        // Both list areas must state the same fixed-pitch family.
        QCOMPARE(font.family(), u"Courier New"_s);
        if (!family.isEmpty()) {
            // Only the first family is replaced, so the fallback families after it are kept.
            QStringList families = font.families();
            families.replace(0, family);
            font.setFamilies(families);
        }
        const QFontMetrics metrics(font);
        // Ten narrow and ten wide glyphs take the same advance only when the font is fixed-pitch.
        QCOMPARE(metrics.horizontalAdvance(u"iiiiiiiiii"_s), metrics.horizontalAdvance(u"WWWWWWWWWW"_s));
        // QFontInfo reports the font actually resolved; its family in the failure message shows
        // what was used.
        QVERIFY2(QFontInfo(font).fixedPitch(), qPrintable(QFontInfo(font).family()));
    }
}

void TestPages::inputsKeepWindowSize()
{
    Window w;
    const QSize size = w.size();
    // The minimum size hint is kept as well, since a growing minimum would force the window to
    // grow.
    const QSize minimum = w.minimumSizeHint();
    // Coordinates pasted the way map sites give them, many times over.
    const QString longText = u"55.751244, 37.618423 "_s.repeated(60);
    for (QLineEdit *edit : w.findChildren<QLineEdit *>()) {
        edit->setText(longText);
        QCoreApplication::processEvents();
        // After every input is filled, neither the window size nor its minimum may change.
        QCOMPARE(w.size(), size);
        QCOMPARE(w.minimumSizeHint(), minimum);
    }
    // The location page is brought forward so that the preview shows the coordinates.
    w.pagesTrigger->setCurrentIndex(2);
    QCoreApplication::processEvents();
    // The label's text keeps the whole value; only what is drawn is shortened.
    QVERIFY(w.lblTriggerPreview->text().contains(longText));
    QCOMPARE(w.size(), size);
    QCOMPARE(w.minimumSizeHint(), minimum);
}

void TestPages::undoneClearLeavesNoClearStatus_data()
{
    QTest::addColumn<bool>("apps");
    QTest::newRow("events list") << false;
    QTest::newRow("apps list") << true;
}

void TestPages::undoneClearLeavesNoClearStatus()
{
    QFETCH(bool, apps);
    Window w;
    // showPage brings forward the page of the chosen list and returns that list's area, status
    // label, list and replace button.
    const PageUnderTest page = showPage(w, apps);
    page.area->setPlainText(u"rule"_s);
    QTest::mouseClick(apps ? w.btnAppClear : w.btnClear, Qt::LeftButton);
    const QString cleared = page.status->text();
    // Right after a clear, the status points to Ctrl+Z.
    QVERIFY2(cleared.contains(u"Ctrl+Z"_s), qPrintable(cleared));
    // Pressing Ctrl+Z in the area undoes the clear.
    QTest::keyClick(page.area, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.list.text(), u"rule"_s);
    // After the undo, the status no longer offers the undo.
    QVERIFY2(!page.status->text().contains(u"Ctrl+Z"_s), qPrintable(page.status->text()));
}

void TestPages::reopenShowsTheRulesAction_data()
{
    QTest::addColumn<QString>("line");
    // The tab whose action the line holds: 0 for a phrase, 1 for a package, 2 for a command.
    QTest::addColumn<int>("tab"); // of pagesActions
    QTest::newRow("phrase") << u"trigger=speed;mode=out;v-speed-kph=60;title=a;act-say=Привет;"_s
                            << 0;
    // A line with both a phrase and a package opens on the phrase tab, the first of the two.
    QTest::newRow("phrase and package") << exampleLine << 0;
    QTest::newRow("package")
        << u"trigger=speed;mode=out;v-speed-kph=60;title=a;act-app-run=com.navitel;"_s << 1;
    QTest::newRow("command") << u"trigger=speed;mode=out;v-speed-kph=60;title=a;act-vtx=1;"_s << 2;
    // A line with no action opens on the first tab.
    QTest::newRow("no action") << u"trigger=speed;mode=out;v-speed-kph=60;title=a;"_s << 0;
}

// Reopening a line brings the tab of what it does to the front, not an empty one.
void TestPages::reopenShowsTheRulesAction()
{
    QFETCH(QString, line);
    QFETCH(int, tab);
    Window w;
    w.listResults->setPlainText(line);
    // Starting from each of the three tabs shows that the result depends only on the line.
    for (int before : {0, 1, 2}) {
        w.pagesActions->setCurrentIndex(before);
        doubleClickLine(w.listResults, 0);
        QCOMPARE(w.pagesActions->currentIndex(), tab);
    }
}

namespace {
// The four ways to start a new rule or to reopen a line; the data table stores them as int.
enum class Command { NewByKey, NewByButton, ReopenByDoubleClick, ReopenFromMenu };

// The inputs of both pages, as one value to compare.
QStringList allInputs(const TForm1 &w)
{
    // Both drafts are read, so a change on either page shows up in the comparison.
    const EventDraft e = w.eventDraft();
    const AppDraft a = w.appDraft();
    // The fields have a fixed order, and flags and numbers are turned into text so that one
    // QStringList comparison covers every input.
    return {QString::number(int(e.kind)),
            e.speedText,
            QString::number(e.speedReverse),
            e.timerSecText,
            QString::number(e.moveMode),
            e.latText,
            e.lonText,
            e.radiusText,
            QString::number(e.locationReverse),
            QString::number(e.powerOut),
            QString::number(e.programOut),
            e.phraseText,
            e.packageText,
            QString::number(e.actionRow),
            e.titleText,
            a.title,
            a.package,
            a.className,
            a.icon};
}

void typeRule(TForm1 &w, bool apps)
{
    // On the events page, a speed alone is enough to make a typed rule.
    if (!apps) {
        typeText(w.edSpeed, u"70"_s);
        return;
    }
    // On the launcher page, title, package and class are the three inputs a refusal names, so all
    // three are filled.
    typeText(w.edAppTitle, u"Tunes"_s);
    typeText(w.edAppPackage, u"com.tunes.app"_s);
    typeText(w.edAppClass, u"com.tunes.app.Main"_s);
}

void typeMore(TForm1 &w, bool apps)
{
    // The cast gives both branches of the conditional the same type.
    typeText(apps ? static_cast<QWidget *>(w.edAppTitle) : w.edTitle, u"x"_s);
}
} // namespace

void TestPages::unaddedRuleAsksFirst_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<std::function<void(TForm1 &, const PageUnderTest &)>>("lead");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("asked");
    using Lead = std::function<void(TForm1 &, const PageUnderTest &)>;
    const auto reopen = [](const PageUnderTest &page) {
        doubleClickLine(page.area, 1);
    };
    const auto add = [](TForm1 &w, const PageUnderTest &page) {
        QTest::mouseClick(page.apps ? w.btnAppAddList : w.btnAddEvent, Qt::LeftButton);
    };
    // Each state has a setup step and whether a question is expected: only inputs that differ from
    // empty, just-added or just-reopened values should ask first.
    const QList<std::tuple<const char *, Lead, bool>> states = {
        {"empty inputs", Lead([](TForm1 &, const PageUnderTest &) {}), false},
        {"a rule typed", Lead([](TForm1 &w, const PageUnderTest &p) { typeRule(w, p.apps); }),
         true},
        {"typed and erased", Lead([](TForm1 &w, const PageUnderTest &p) {
             typeRule(w, p.apps);
             for (QWidget *input : p.apps
                      ? QList<QWidget *> {w.edAppTitle, w.edAppPackage, w.edAppClass}
                      : QList<QWidget *> {w.edSpeed})
                 selectAllAndType(input, QString());
         }),
         false},
        {"a rule added", Lead([add](TForm1 &w, const PageUnderTest &p) {
             typeRule(w, p.apps);
             add(w, p);
         }),
         false},
        {"a rule added, then changed", Lead([add](TForm1 &w, const PageUnderTest &p) {
             typeRule(w, p.apps);
             add(w, p);
             typeMore(w, p.apps);
         }),
         true},
        {"a line reopened", Lead([reopen](TForm1 &, const PageUnderTest &p) { reopen(p); }), false},
        {"a line reopened, then changed", Lead([reopen](TForm1 &w, const PageUnderTest &p) {
             reopen(p);
             typeMore(w, p.apps);
         }),
         true},
        {"a line reopened, changed and replaced", Lead([reopen](TForm1 &w, const PageUnderTest &p) {
             reopen(p);
             typeMore(w, p.apps);
             QTest::mouseClick(p.replace, Qt::LeftButton);
         }),
         false},
    };
    const QList<std::pair<Command, const char *>> commands = {
        {Command::NewByKey, "Ctrl+N"},
        {Command::NewByButton, "the new rule button"},
        {Command::ReopenByDoubleClick, "a double-click on a line"},
        {Command::ReopenFromMenu, "the line menu's reopen"},
    };
    // The loops cross 2 lists, 8 states and 4 commands, less the button the launcher page lacks:
    // 32 rows for events and 24 for apps, 56 in all.
    for (bool apps : {false, true}) {
        for (const auto &[state, lead, asked] : states) {
            for (const auto &[command, name] : commands) {
                if (apps && command == Command::NewByButton)
                    continue; // the launcher page has no such button
                // Each row's name joins the list, the state and the command, so a failing row
                // names all three.
                QTest::addRow("%s, %s, %s", apps ? "apps" : "events", state, name)
                    << apps << lead << int(command) << asked;
            }
        }
    }
}

// A new rule or a reopened line never takes the place of a typed rule unasked; Cancel keeps both
// the inputs and the list.
void TestPages::unaddedRuleAsksFirst()
{
    QFETCH(bool, apps);
    QFETCH(std::function<void(TForm1 &, const PageUnderTest &)>, lead);
    QFETCH(int, command);
    QFETCH(bool, asked);
    const QStringList lines = {
        apps ? u"type=activity;package=com.first.app;class=com.first.app.Main;title=First;"
               "icon=car;"_s
             : u"trigger=power;mode=in;title=Дом;act-say=Привет;"_s,
        apps ? u"type=activity;package=com.second.app;class=com.second.app.Main;"
               "title=Second;icon=music;"_s
             : u"trigger=speed;mode=out;v-speed-kph=60;title=Тормоз;act-vtx=1;"_s,
    };
    Window w;
    const PageUnderTest page = showPage(w, apps);
    page.area->setPlainText(lines.join(u'\n'));
    // The row's setup step brings the page into the state under test.
    lead(w, page);
    // The inputs, the list and the replace button are recorded to show that Cancel changes none of
    // them.
    const QStringList before = allInputs(w);
    const QString listBefore = page.list.text();
    const bool replaceBefore = page.replace->isEnabled();
    const auto run = [&] {
        // The add shows the line added; the user scrolls back to the first.
        page.area->verticalScrollBar()->setValue(0);
        switch (Command(command)) {
        case Command::NewByKey:
            // The window is activated first so that a focus widget exists to receive Ctrl+N.
            activate(&w);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
            break;
        case Command::NewByButton:
            QTest::mouseClick(w.btnNewRule, Qt::LeftButton);
            break;
        case Command::ReopenByDoubleClick:
            doubleClickLine(page.area, 0);
            break;
        case Command::ReopenFromMenu:
            // The menu item is looked up in the language of the list's page: English for the
            // launcher list, Russian for the events list.
            QVERIFY(chooseFromLineMenu(
                page.area, 0,
                PageTexts::of(apps ? Language::English : Language::Russian).openLineCommand));
            break;
        }
    };

    // First pass: the question is answered with Cancel, and everything must stay as it was.
    if (asked) {
        Shown shown;
        QStringList captions;
        QString byDefault;
        // The handler records both button captions, the default button, the text and the title
        // before it clicks Cancel.
        whenModal<QMessageBox>([&](QMessageBox *box) {
            captions = {box->button(QMessageBox::Discard)->text(),
                        box->button(QMessageBox::Cancel)->text()};
            if (QPushButton *button = box->defaultButton())
                byDefault = button->text();
            shown.text = box->text();
            shown.title = box->windowTitle();
            box->button(QMessageBox::Cancel)->click();
        });
        run();
        QCOMPARE(shown.text,
                 apps ? u"The entry you typed has not been added to the list. "
                        "Discard it?"_s
                      : u"Введённое правило не добавлено в список. Отбросить его?"_s);
        QCOMPARE(shown.title, appTitle());
        const QStringList expected = apps ? QStringList {u"&Discard"_s, u"&Cancel"_s}
                                          : QStringList {u"О&тбросить"_s, u"&Отмена"_s};
        QCOMPARE(captions, expected);
        // Cancel is the default, so pressing Enter keeps the typed rule.
        QCOMPARE(byDefault, expected[1]);
        QCOMPARE(allInputs(w), before);
        QCOMPARE(page.list.text(), listBefore);
        QCOMPARE(page.replace->isEnabled(), replaceBefore);
    }

    // Second pass: Discard is pressed when a question comes, and an unexpected box shows up in
    // unexpected().
    ModalScript script;
    if (asked)
        script.press(QMessageBox::Discard);
    run();
    // A question appears exactly when the row expects one, and at most once.
    QCOMPARE(script.seen().size(), asked ? 1 : 0);
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.unused(), 0);
    // Neither a new rule nor a reopen changes the list itself.
    QCOMPARE(page.list.text(), listBefore);
    if (command == int(Command::NewByKey) || command == int(Command::NewByButton)) {
        // A window that is never shown gives the default drafts to compare the emptied inputs
        // with.
        const Window fresh(Window::NotShown);
        if (apps)
            QCOMPARE(w.appDraft(), fresh.appDraft());
        else
            QCOMPARE(w.eventDraft(), fresh.eventDraft());
        // A new rule has no line behind it, so replace is disabled.
        QVERIFY(!page.replace->isEnabled());
    } else {
        QCOMPARE(page.composed(w, 0), lines[0]);
        QVERIFY(page.replace->isEnabled());
    }
    // What was emptied or reopened is settled: asked again, nothing is asked.
    ModalScript again;
    run();
    QCOMPARE(again.seen().size(), 0);
}

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
