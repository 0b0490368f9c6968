/*
 * Drives the editor's main window through Qt Test the way a user does: clicks, keys, drops and
 * answers to the dialogs that follow, then reads back list text, file bytes, status lines and
 * preview rows. Dialogs run their own event loops and block the click that opened them, so each
 * answer is queued first with whenModal, whose polling timer finds the dialog once it shows and
 * answers it from inside that loop. Window shows the form and waits for it to be exposed so that
 * clicks land on laid-out controls. Most tests are data-driven: a _data slot adds rows, and the
 * test fetches them and runs once per row on a fresh window.
 */
#include "main.h"

#include "darkpalette.h"
#include "messages/texts.h"
#include "widgets/look.h"
#include "widgets/hintframe.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
// Gives "<missing>" for a file that cannot be opened, so that a comparison tells a missing file
// apart from an empty one.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// QVERIFY and QCOMPARE here return from this helper only; the test is marked failed and its caller
// goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The count written must equal the size, so a short write counts as a failure rather than
    // leaving a truncated file.
    QCOMPARE(file.write(bytes), bytes.size());
}

// Runs `answer` on the next modal widget (or, with activePopupWidget, popup) of type T as soon as
// it shows, as a user would answer it. Gives up after a few seconds so that a missing dialog
// fails the test instead of hanging.
template<typename T>
void whenModal(std::function<void(T *)> answer,
               QWidget *(*active)() = &QApplication::activeModalWidget)
{
    // The timer and its counter are on the heap because the lambda outlives this call; the lambda
    // frees both when it stops.
    auto *timer = new QTimer;
    auto *waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, answer, active] {
        // Called on each tick, since the dialog may show only after several event-loop turns;
        // qobject_cast gives null when nothing is active or the active widget is of another type.
        auto *modal = qobject_cast<T *>(active());
        // Up to 500 ticks of 10 ms, about 5 seconds, are spent waiting for a T before giving up.
        if (!modal && ++*waited < 500)
            return;
        // Stopped before answering because the answer may open a nested event loop, such as the
        // next dialog; a running timer would fire again inside it and answer the wrong widget.
        timer->stop();
        timer->deleteLater();
        delete waited;
        // After giving up nothing is answered, and the test's own checks on what the dialog should
        // have done then fail.
        if (modal)
            answer(modal);
    });
    timer->start(10);
}

// Types the name into the dialog's file name field, as a user does.
void typeFileName(QFileDialog *dialog, const QString &path)
{
    // The name field of the Qt-drawn file dialog, found by its object name; QVERIFY fails the
    // helper if the dialog has none.
    auto *edit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
    QVERIFY(edit);
    // Typing into the focused field drops the file selected in the view, which would win over
    // the typed name; here the field may lack the focus, so the selection is dropped by hand.
    for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
        if (view->selectionModel())
            view->selectionModel()->clearSelection();
    // Set at once rather than typed, so no completer in the field can alter the path.
    edit->setText(path);
}

// Picks the file in the next file dialog, or cancels it when the path is empty.
void answerFileDialog(const QString &path, QString *proposed = nullptr)
{
    // The proposal is read before anything is typed, so it records the file the window
    // preselected, or an empty string when nothing was selected.
    whenModal<QFileDialog>([path, proposed](QFileDialog *dialog) {
        if (proposed)
            *proposed = dialog->selectedFiles().value(0);
        if (path.isEmpty()) {
            // Rejecting is the user's Cancel: the window gets no path and must change nothing.
            dialog->reject();
            return;
        }
        typeFileName(dialog, path);
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
    });
}

// What answerMessageBox records of a box. Its defaults (empty text, NoIcon, 0 buttons, AutoText)
// stay when no box came, so a test that expects a box fails on them.
struct Shown
{
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The number of buttons, not which ones: tests compare 1 for a plain notice and 3 for Save,
    // Discard and Cancel.
    int buttons = 0;
    Qt::TextFormat format = Qt::AutoText;
};

// Records and closes the next message box.
void answerMessageBox(Shown *shown, QMessageBox::StandardButton button = QMessageBox::Ok)
{
    whenModal<QMessageBox>([shown, button](QMessageBox *box) {
        // With a null recorder the box is only answered, for questions whose wording the test does
        // not check.
        if (shown)
            *shown = {box->text(), box->windowTitle(), box->icon(), int(box->buttons().size()),
                      box->textFormat()};
        // Clicks the standard button as a user would, so the box returns that button to the code
        // that opened it.
        box->button(button)->click();
    });
}

// Clicks the button, picks the file in the dialog that opens and records the message box that
// follows.
Shown clickPickingFile(QPushButton *button, const QString &path)
{
    // Captured by reference: the dialog and the box both run inside the mouseClick below, so it is
    // filled before this returns.
    Shown shown;
    whenModal<QFileDialog>([&shown, path](QFileDialog *dialog) {
        typeFileName(dialog, path);
        // Queued before accept because the box comes from the window after the dialog closes, e.g.
        // the error of a failing load.
        answerMessageBox(&shown);
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return shown;
}

// Types the text key by key, as QTest::keyClicks does, but for any character.
void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // ASCII goes through keyClick so Qt Test derives a key code from the character; anything
        // else is sent as a key event with only its text and Key_unknown, which text inputs insert
        // by its text.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The window as the user sees it: shown, so that clicks land where the controls are.
struct Window : TForm1
{
    // Each test's window, shown before use; Window values are destroyed with the test function's
    // scope.
    Window()
    {
        show();
        // Waits until the platform exposes the window so geometry and cursor rectangles are real
        // when points are computed.
        QVERIFY(QTest::qWaitForWindowExposed(this));
    }
};

// Shortcuts reach the active window only, and the offscreen platform leaves a closed dialog
// active; a user's window manager gives the window back its activation.
void activate(QWidget *window)
{
    window->windowHandle()->requestActivate();
    // QTRY_COMPARE keeps processing events until the window is active, failing after Qt Test's
    // default timeout.
    QTRY_COMPARE(QApplication::activeWindow(), window);
}

// Clicks a check box on its box, where a user clicks, not in the empty space beside its caption.
void clickCheckBox(QCheckBox *box)
{
    // 6 px from the left edge and halfway down, where styles draw the indicator.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

QString appTitle()
{
    // The title that message boxes are expected to carry, derived from the test executable's own
    // path.
    return applicationTitle(QCoreApplication::applicationFilePath());
}

// A point on the line of a list area, in its viewport's coordinates.
QPoint linePoint(QPlainTextEdit *area, int line)
{
    const QTextCursor start(area->document()->findBlockByNumber(line));
    // The centre of the caret rectangle at the start of the line, moved 4 px right onto the first
    // character, in viewport coordinates.
    return area->cursorRect(start).center() + QPoint(4, 0);
}

// As a platform delivers it: press, release, press, double-click, release. QTest::mouseDClick
// sends only the last two, and an item view takes a double-click without its press for a press.
void doubleClick(QWidget *widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void doubleClickLine(QPlainTextEdit *area, int line)
{
    // Mouse events of a plain text edit go to its viewport, not to the edit itself.
    doubleClick(area->viewport(), linePoint(area, line));
}

// Opens the context menu on the line and chooses the entry, when it is enabled; tells whether it
// was there and enabled.
bool chooseFromLineMenu(QPlainTextEdit *area, int line, const QString &entry)
{
    // Shared so the timer's copy of the lambda and this function see the same result; empty means
    // the entry never appeared.
    auto enabled = std::make_shared<std::optional<bool>>();
    whenModal<QMenu>(
        [entry, enabled](QMenu *menu) {
            // Every action with the entry's text is checked; if several match, the last decides
            // the result.
            for (QAction *action : menu->actions()) {
                if (action->text() != entry)
                    continue;
                *enabled = action->isEnabled();
                if (action->isEnabled())
                    action->trigger();
            }
            // Closed in every case, so the menu's own loop ends and sendEvent below returns.
            menu->close();
        },
        &QApplication::activePopupWidget);
    const QPoint at = linePoint(area, line);
    // Built by hand with both positions, as the platform delivers a right click's menu request.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->viewport()->mapToGlobal(at));
    QApplication::sendEvent(area->viewport(), &event);
    // False both for an entry that is missing and for one that is disabled.
    return enabled->value_or(false);
}

// The rows of the preview's action list: the action rows, then the hint rows.
std::pair<QStringList, QStringList> previewRows(const TForm1 &w)
{
    std::pair<QStringList, QStringList> rows;
    for (int i = 0; i < w.listActions->count(); ++i) {
        const QListWidgetItem *item = w.listActions->item(i);
        // Hint rows carry data in Qt::UserRole; action rows carry none.
        const bool hint = item->data(Qt::UserRole).isValid();
        // Nothing but hints after the first hint.
        if (!hint && !rows.second.isEmpty())
            return {};
        (hint ? rows.second : rows.first).append(item->text());
    }
    return rows;
}

// Whether the input shows a warning frame with exactly these hints, one a line.
void compareHints(QWidget *input, const QStringList &hints)
{
    // The tooltip and the accessible description both hold the hints one per line, so a screen
    // reader hears what the mouse shows.
    const QString joined = hints.join(u'\n');
    QCOMPARE(input->toolTip(), joined);
    QCOMPARE(input->accessibleDescription(), joined);
    const auto *frame = input->findChild<HintFrame *>();
    QVERIFY(frame);
    // The frame is hidden exactly when there are no hints, and when shown it covers the input's
    // whole rectangle.
    QCOMPARE(frame->isHidden(), hints.isEmpty());
    if (!hints.isEmpty())
        QCOMPARE(frame->geometry(), input->rect());
}

// One list's page, in front: its area, its replace button, its status line and its list.
struct PageUnderTest
{
    QPlainTextEdit *area;
    QPushButton *replace;
    QLabel *status;
    // A reference into the window: a PageUnderTest must not outlive the window it was taken from.
    const ListDocument &list;
    bool apps;

    // What the page's inputs compose, for a line with this many lines above it.
    QString composed(const TForm1 &w, int above) const
    {
        // An app draft that composes nothing gives an empty string; for events, the number of
        // lines above is passed because an empty title gets a numbered default, e.g. 2 lines above
        // gives "Untitled event 3".
        return apps ? composeAppLine(w.appDraft()).value_or(QString())
                    : composeEventLine(w.eventDraft(), above);
    }
};

PageUnderTest showPage(TForm1 &w, bool apps)
{
    // Brings the page to front first, since a list's controls can only be clicked while visible.
    w.PagesType->setCurrentWidget(apps ? w.TabSheet2 : w.TabSheet1);
    if (apps)
        return {w.edListApps, w.btnAppReplace, w.lblAppsStatus, w.appsList(), true};
    return {w.listResults, w.btnReplaceEvent, w.lblEventsStatus, w.eventsList(), false};
}

void selectAllAndType(QWidget *input, const QString &text)
{
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A then Backspace empties the input; typing an empty text would send no key and leave
    // the selection standing.
    if (text.isEmpty())
        QTest::keyClick(input, Qt::Key_Backspace);
    else
        typeText(input, text);
}

// The line that addEventFromInputs composes: speed 60 with the braking box gives mode=out, the
// phrase loses its outer blanks, and the title defaults to "Untitled event 3" because two lines
// stand above it.
const QString exampleLine = u"trigger=speed;mode=out;v-speed-kph=60;title=Untitled event 3;"
                            "act-say=Привет %city;act-app-run=ru.yandex.yandexnavi;act-vtx=1;"_s;
} // namespace

// Runs each private slot as one test, and each _data slot's rows as separate runs of its test, on
// a fresh Window.
class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void addEventFromInputs();
    void addEventNumbersAfterTypedText();
    void clearByTag();
    void saveAndLoadByTag_data();
    void saveAndLoadByTag();
    void cancelChangesNothing();
    void eachListProposesItsOwnFile();
    void overwriteAsks();
    void failingLoadIsShown();
    void previewFollowsInputs_data();
    void previewFollowsInputs();
    void previewIgnoresOtherInputs();
    void variableLabels_data();
    void variableLabels();
    void comboCompletion_data();
    void comboCompletion();
    void actionTypeAhead();
    void launcherEntries_data();
    void launcherEntries();
    void singleLineInputsStaySingleLine();
    void listAreaShiftEnterBreaksLine();
    void accessibleNamesAndBuddies_data();
    void accessibleNamesAndBuddies();
    void keyboardOrder();
    void noWorkLost_data();
    void noWorkLost();
    void clearIsUndoneAndMarkFollows();
    void droppedFileLoads();
    void commandKeys();
    void shownAsTyped_data();
    void shownAsTyped();
    void completionOverSelection_data();
    void completionOverSelection();
    void noLengthLimit();
    void listShowsFileLines();
    void statedSizes();
    void inputsKeepWindowSize();
    void contrast_data();
    void contrast();
    void hintsWhileTyping_data();
    void hintsWhileTyping();
    void launcherHints_data();
    void launcherHints();
    void reopenAndReplace_data();
    void reopenAndReplace();
    void reopenUnreadableLine_data();
    void reopenUnreadableLine();
    void replaceChecksTheLine_data();
    void replaceChecksTheLine();
    void newRuleResets_data();
    void newRuleResets();
    void lineMarks_data();
    void lineMarks();
};

void TestWindow::startState()
{
    Window w;
    QCOMPARE(w.windowHandle()->title(), u"Ventorix Редактор Событий 1.2"_s);
    QVERIFY(!w.isWindowModified());
    // Without platform activation there may be no application focus widget, so the window's own
    // focus widget stands in.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget() : w.focusWidget(),
             w.edSpeed);
    QCOMPARE(w.PagesType->currentWidget(), w.TabSheet1);
    QCOMPARE(w.PagesType->tabPosition(), QTabWidget::West);
    QCOMPARE(w.pagesTrigger->tabText(w.pagesTrigger->currentIndex()), u"Скорость"_s);
    QCOMPARE(w.pagesActions->tabText(w.pagesActions->currentIndex()), u"Сказать"_s);
    QCOMPARE(w.listResults->toPlainText(), QString());
    QCOMPARE(w.edListApps->toPlainText(), QString());
    // The events list is written without a leading mark and the apps list with one, as
    // saveAndLoadByTag checks byte by byte.
    QVERIFY(!w.eventsList().writeBOM());
    QVERIFY(w.appsList().writeBOM());
    QCOMPARE(w.lblTriggerPreview->text(), u"при ускорении СКОРОСТИ до (0 КМЧ)"_s);
    QCOMPARE(w.listActions->count(), 0);

    // -1 means no action is chosen at start although the box holds 10 entries.
    QCOMPARE(w.edApiActionID->currentIndex(), -1);
    QCOMPARE(w.edApiActionID->count(), 10);
    QCOMPARE(w.edApp->currentText(), QString());
    QCOMPARE(w.edAppIcon->currentText(), QString());
    // Every line edit starts empty and every check box unchecked, whatever page it sits on.
    for (QLineEdit *edit : w.findChildren<QLineEdit *>())
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    for (QCheckBox *box : w.findChildren<QCheckBox *>())
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));

    // Each trigger page's Tag equals its index.
    for (int page = 0; page < w.pagesTrigger->count(); ++page)
        QCOMPARE(w.pagesTrigger->widget(page)->property("Tag").toInt(), page);
    // The Tag of 0 or 1 tells the shared save, load and clear handlers which list they act on;
    // clearByTag relies on it.
    for (QPushButton *b : {w.btnSaveAs, w.btnLoad, w.btnClear})
        QCOMPARE(b->property("Tag").toInt(), 0);
    for (QPushButton *b : {w.btnAppSave, w.btnAppLoad, w.btnAppClear})
        QCOMPARE(b->property("Tag").toInt(), 1);
    // Both dialogs add "txt" to a typed name without one, so "list" is saved as list.txt.
    QCOMPARE(w.OpenDialog1->defaultSuffix(), u"txt"_s);
    QCOMPARE(w.SaveDialog1->defaultSuffix(), u"txt"_s);
}

void TestWindow::addEventFromInputs()
{
    Window w;
    w.listResults->setPlainText(u"a\r\nb\r\n"_s);
    typeText(w.edSpeed, u"60"_s);
    clickCheckBox(w.cbSpeedReverse);
    // Typed with blanks around it; the composed line holds the phrase trimmed.
    typeText(w.edPhrase, u"  Привет %city "_s);
    typeText(w.edApp, u"ru.yandex.yandexnavi"_s);
    w.edApiActionID->setCurrentIndex(1);
    w.listResults->moveCursor(QTextCursor::Start);
    // The whole list is selected before the add: the rule must be appended, not typed over the
    // selection.
    w.listResults->moveCursor(QTextCursor::End, QTextCursor::KeepAnchor);

    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    QCOMPARE(w.eventsList().text(), u"a\r\nb\r\n"_s + exampleLine + u"\r\n"_s);
    QVERIFY(!w.listResults->textCursor().hasSelection());
    // characterCount minus 1 is the position after the last character, so the caret ends at the
    // end of the list.
    QCOMPARE(w.listResults->textCursor().position(),
             w.listResults->document()->characterCount() - 1);
    // The inputs stay for the next rule.
    QCOMPARE(w.edSpeed->text(), u"60"_s);
    QVERIFY(w.cbSpeedReverse->isChecked());

    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    // Queued before the click, since the dialog blocks inside it.
    answerFileDialog(path);
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    QCOMPARE(readBytes(path), "a\r\nb\r\n" + exampleLine.toUtf8() + "\r\n");
}

void TestWindow::addEventNumbersAfterTypedText()
{
    Window w;
    w.pagesTrigger->setCurrentIndex(3);
    // Typed by hand with no line break, then a rule is added after it.
    typeText(w.listResults, u"typed by hand"_s);
    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    // A title of a single blank still gets the numbered default: the second add is numbered 3, the
    // line's place in the list.
    QTest::keyClick(w.edTitle, Qt::Key_Space);
    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    QCOMPARE(w.eventsList().text(),
             u"typed by hand\r\ntrigger=power;mode=in;title=Untitled event 2;\r\n"
             "trigger=power;mode=in;title=Untitled event 3;"_s);
}

void TestWindow::clearByTag()
{
    Window w;
    w.listResults->setPlainText(u"events"_s);
    w.edListApps->setPlainText(u"apps"_s);
    QTest::mouseClick(w.btnClear, Qt::LeftButton);
    QCOMPARE(w.listResults->toPlainText(), QString());
    QCOMPARE(w.edListApps->toPlainText(), u"apps"_s);
    w.listResults->setPlainText(u"events"_s);
    QTest::mouseClick(w.btnAppClear, Qt::LeftButton);
    QCOMPARE(w.listResults->toPlainText(), u"events"_s);
    QCOMPARE(w.edListApps->toPlainText(), QString());

    // Any other Tag does nothing.
    QPushButton stray;
    stray.setProperty("Tag", 2);
    // Called directly with a stray sender of Tag 2, and then with none; neither may clear either
    // list.
    w.btnClearClick(&stray);
    w.btnClearClick(nullptr);
    QCOMPARE(w.listResults->toPlainText(), u"events"_s);
}

void TestWindow::saveAndLoadByTag_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("events list, no mark") << false << QByteArray();
    QTest::newRow("apps list, with mark") << true << QByteArray("\xEF\xBB\xBF");
}

void TestWindow::saveAndLoadByTag()
{
    QFETCH(bool, apps);
    QFETCH(QByteArray, mark);
    Window w;
    QPlainTextEdit *area = apps ? w.edListApps : w.listResults;
    QPlainTextEdit *other = apps ? w.listResults : w.edListApps;
    ListDocument &list = apps ? w.appsList() : w.eventsList();
    list.append(u"первая"_s);
    list.append(u"second"_s);
    other->setPlainText(u"untouched"_s);

    QTemporaryDir dir;
    // Typed without a suffix; the dialog's default suffix turns it into list.txt.
    answerFileDialog(dir.filePath(u"list"_s));
    QTest::mouseClick(apps ? w.btnAppSave : w.btnSaveAs, Qt::LeftButton);
    const QString saved = dir.filePath(u"list.txt"_s);
    // UTF-8 bytes, each appended line ended by CRLF, with the mark in front only for the apps
    // list.
    QCOMPARE(readBytes(saved),
             mark + "\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB0\xD1\x8F\r\nsecond\r\n");

    // Cleared first: clearing leaves the list unmodified, so Load asks no question and only the
    // file dialog appears.
    QTest::mouseClick(apps ? w.btnAppClear : w.btnClear, Qt::LeftButton);
    // A file with bare LF breaks, the second line unended.
    writeBytes(dir.filePath(u"lf.txt"_s), "x\ny");
    answerFileDialog(dir.filePath(u"lf.txt"_s));
    QTest::mouseClick(apps ? w.btnAppLoad : w.btnLoad, Qt::LeftButton);
    // Loaded text uses CRLF between lines and adds no break the file did not have; two blocks show
    // two lines.
    QCOMPARE(list.text(), u"x\r\ny"_s);
    QCOMPARE(area->document()->blockCount(), 2);
    QCOMPARE(other->toPlainText(), u"untouched"_s);
}

void TestWindow::cancelChangesNothing()
{
    Window w;
    w.eventsList().append(u"keep"_s);
    QTemporaryDir dir;
    // Cancelling Save As must write nothing.
    answerFileDialog(QString());
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    // The list is still modified, so Load first asks about the unsaved work; Discard lets the file
    // dialog come, which is then cancelled.
    answerMessageBox(nullptr, QMessageBox::Discard);
    answerFileDialog(QString());
    QTest::mouseClick(w.btnLoad, Qt::LeftButton);
    QCOMPARE(w.eventsList().text(), u"keep\r\n"_s);
    QVERIFY(w.isWindowModified());
    // No file may have been created in the folder by either cancelled dialog.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestWindow::eachListProposesItsOwnFile()
{
    Window w;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QString proposed;
    w.eventsList().append(u"rule"_s);
    // The dialog's preselected file is recorded so the test sees which name the list proposes.
    answerFileDialog(path, &proposed);
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    QCOMPARE(QFileInfo(proposed).fileName(), u"events.txt"_s);
    QCOMPARE(readBytes(path), QByteArray("rule\r\n"));

    // The apps list proposes its own name, in the folder used last, never the events file.
    w.appsList().append(u"app"_s);
    answerFileDialog(QString(), &proposed);
    QTest::mouseClick(w.btnAppSave, Qt::LeftButton);
    // The apps list proposes apps.txt in the folder the events save used.
    QCOMPARE(QDir::cleanPath(proposed), QDir::cleanPath(dir.filePath(u"apps.txt"_s)));

    // Each load proposes the list's own file; the events list's save proposes it again.
    answerFileDialog(QString(), &proposed);
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    // After the apps save, the events list proposes its own saved file again, not the apps file.
    QCOMPARE(QDir::cleanPath(proposed), QDir::cleanPath(path));
    // The apps list holds unsaved work, so its Load asks first.
    answerMessageBox(nullptr, QMessageBox::Discard);
    answerFileDialog(QString(), &proposed);
    QTest::mouseClick(w.btnAppLoad, Qt::LeftButton);
    QVERIFY2(!proposed.endsWith(u"events.txt"_s), qPrintable(proposed));
}

void TestWindow::overwriteAsks()
{
    Window w;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    writeBytes(path, "rule\r\n");
    w.appsList().append(u"app"_s);
    Shown question;
    // Saving the apps list over an existing file: the overwrite question is answered No.
    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        typeFileName(dialog, path);
        answerMessageBox(&question, QMessageBox::No);
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
        // No brings the dialog back for another name; this time it is cancelled.
        answerFileDialog(QString());
    });
    QTest::mouseClick(w.btnAppSave, Qt::LeftButton);
    // The question names the file with native separators and is plain text, so characters in a
    // path are not read as markup.
    QVERIFY2(question.text.contains(QDir::toNativeSeparators(path)), qPrintable(question.text));
    QCOMPARE(question.format, Qt::PlainText);
    // No kept the file as it was.
    QCOMPARE(readBytes(path), QByteArray("rule\r\n"));

    // The same save again, with Yes this time.
    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        typeFileName(dialog, path);
        answerMessageBox(nullptr, QMessageBox::Yes);
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
    });
    QTest::mouseClick(w.btnAppSave, Qt::LeftButton);
    // The apps list's mark comes before its text.
    QCOMPARE(readBytes(path),
             QByteArray("\xEF\xBB\xBF"
                        "app\r\n"));
}

void TestWindow::failingLoadIsShown()
{
    Window w;
    w.eventsList().append(u"keep"_s);
    w.eventsList().document()->setModified(false); // as after a save: Load asks nothing
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"missing.txt"_s);
    // A file that does not exist is picked; the error box that follows is recorded.
    Shown shown = clickPickingFile(w.btnLoad, missing);
    QCOMPARE(shown.text,
             u"Cannot open file \"%1\". No such file or directory."_s.arg(
                 QDir::toNativeSeparators(missing)));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.title, appTitle());
    // One button: a notice, with nothing to choose.
    QCOMPARE(shown.buttons, 1);
    // The list keeps its text after the failed load.
    QCOMPARE(w.eventsList().text(), u"keep\r\n"_s);

    const QString invalid = dir.filePath(u"cp1251.txt"_s);
    // Bytes that are not valid UTF-8.
    writeBytes(invalid, "\xCF\xF0\xE8\xE2\xE5\xF2");
    shown = clickPickingFile(w.btnAppLoad, invalid);
    QCOMPARE(shown.text,
             u"No mapping for the Unicode character exists in the target multi-byte "
             "code page."_s);
    // The apps list stays empty rather than taking partly decoded text.
    QCOMPARE(w.edListApps->toPlainText(), QString());
}

void TestWindow::previewFollowsInputs_data()
{
    QTest::addColumn<std::function<void(TForm1 &)>>("edit");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QStringList>("rows");
    using Edit = std::function<void(TForm1 &)>;
    // Each row's edit runs on a fresh window; the expected trigger text and action rows follow.
    QTest::newRow("braking box") << Edit([](TForm1 &w) { clickCheckBox(w.cbSpeedReverse); })
                                 << u"при торможении СКОРОСТИ до (0 КМЧ)"_s << QStringList();
    QTest::newRow("speed typed") << Edit([](TForm1 &w) { typeText(w.edSpeed, u"90"_s); })
                                 << u"при ускорении СКОРОСТИ до (90 КМЧ)"_s << QStringList();
    // Trigger page 1; with the move box checked the preview speaks of movement.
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
        // The reverse box makes the location trigger fire on leaving.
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
    // The phrase is shown trimmed in its row, and each filled action adds one row in input order.
    QTest::newRow("phrase, package, action")
        << Edit([](TForm1 &w) {
               typeText(w.edPhrase, u" Привет "_s);
               typeText(w.edApp, u"com.x"_s);
               w.edApiActionID->setCurrentIndex(3);
           })
        << u"при ускорении СКОРОСТИ до (0 КМЧ)"_s
        << QStringList {u"Сказать: Привет"_s, u"Запустить APP: com.x"_s, u"Команда-api: 4"_s};
    // Moving to entry 5 first makes the move to entry 0 a real change; entry 0 then leaves no
    // command row.
    QTest::newRow("No Action removes the command row") << Edit([](TForm1 &w) {
        w.edApiActionID->setCurrentIndex(5);
        w.edApiActionID->setCurrentIndex(0);
    }) << u"при ускорении СКОРОСТИ до (0 КМЧ)"_s << QStringList();
}

void TestWindow::previewFollowsInputs()
{
    QFETCH(std::function<void(TForm1 &)>, edit);
    QFETCH(QString, trigger);
    QFETCH(QStringList, rows);
    Window w;
    edit(w);
    QCOMPARE(w.lblTriggerPreview->text(), trigger);
    QStringList shown;
    for (int i = 0; i < w.listActions->count(); ++i)
        shown.append(w.listActions->item(i)->text());
    QCOMPARE(shown, rows);
}

void TestWindow::previewIgnoresOtherInputs()
{
    Window w;
    const QString marker = u"not refreshed"_s;
    // Set by hand so that any refresh of the preview would overwrite it.
    w.lblTriggerPreview->setText(marker);
    typeText(w.edTitle, u"Дом"_s);
    w.pagesActions->setCurrentIndex(2);
    w.PagesType->setCurrentIndex(1);
    // The title, the action page, the list page and the app title refresh nothing.
    typeText(w.edAppTitle, u"Music"_s);
    QCOMPARE(w.lblTriggerPreview->text(), marker);

    // The icon field of the apps page does refresh the event preview.
    typeText(w.edAppIcon, u"z"_s);
    QCOMPARE(w.lblTriggerPreview->text(), u"при ускорении СКОРОСТИ до (0 КМЧ)"_s);
}

void TestWindow::variableLabels_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("result");
    // Into an empty phrase a variable goes without a leading blank; the next one is set off by one
    // blank.
    QTest::newRow("empty phrase") << QString() << QStringList {u"%time"_s, u"%city"_s}
                                  << u"%time %city"_s;
    // Leading blanks are dropped before the variable is appended.
    QTest::newRow("blank-led phrase")
        << u"   Привет"_s << QStringList {u"%weather"_s} << u"Привет %weather"_s;
    // Trailing blanks stay, and one more blank separates the variable: two blanks become three.
    QTest::newRow("blank-ended phrase keeps its blanks")
        << u"Привет  "_s << QStringList {u"%car-manuf"_s} << u"Привет   %car-manuf"_s;
}

void TestWindow::variableLabels()
{
    QFETCH(QString, phrase);
    QFETCH(QStringList, clicks);
    QFETCH(QString, result);
    Window w;
    w.edPhrase->setText(phrase);
    const auto labels = w.findChildren<QLabel *>();
    for (const QString &variable : clicks) {
        // Each variable's label is found by its text.
        auto it = std::find_if(labels.begin(), labels.end(),
                               [&](QLabel *l) { return l->text() == variable; });
        QVERIFY2(it != labels.end(), qPrintable(variable));
        // Underlined and with a pointing cursor, the labels look and act like links.
        QVERIFY((*it)->font().underline());
        QCOMPARE((*it)->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(*it, Qt::LeftButton);
    }
    QCOMPARE(w.edPhrase->text(), result);
    // The preview row shows the phrase trimmed.
    QCOMPARE(w.listActions->item(0)->text(), u"Сказать: "_s + result.trimmed());

    // Only a label is a sender that inserts anything.
    w.lblSayTemplatesClick(w.btnAddEvent);
    QCOMPARE(w.edPhrase->text(), result);
}

void TestWindow::comboCompletion_data()
{
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    // The user's letters keep their case; the rest of the first preset that begins with them is
    // filled in and selected.
    QTest::newRow("user's letters kept, rest selected")
        << false << u"COM"_s << u"COM.google.android.apps.maps"_s << u".google.android.apps.maps"_s;
    // A letter typed over the selection replaces the completion, and "COMx" matches no preset.
    QTest::newRow("further typing replaces the rest")
        << false << u"COMx"_s << u"COMx"_s << QString();
    QTest::newRow("first preset that begins so")
        << false << u"com.android.c"_s << u"com.android.contacts"_s << u"ontacts"_s;
    QTest::newRow("no preset matches") << false << u"zz"_s << u"zz"_s << QString();
    // "\b" is sent as Backspace, which removes the selected completion and leaves the typed
    // letters.
    QTest::newRow("backspace drops the completion") << false << u"COM\b"_s << u"COM"_s << QString();
    QTest::newRow("icon presets") << true << u"Mu"_s << u"Music"_s << u"sic"_s;
    // A whole preset typed in another case stays as typed, with nothing selected.
    QTest::newRow("a whole preset typed in other case stays as typed")
        << true << u"CAR"_s << u"CAR"_s << QString();
}

void TestWindow::comboCompletion()
{
    QFETCH(bool, icon);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    Window w;
    QComboBox *combo = icon ? w.edAppIcon : w.edApp;
    // The icon combo is on the apps page, the package combo on action page 1; each must be in
    // front to take keys.
    if (icon)
        w.PagesType->setCurrentWidget(w.TabSheet2);
    else
        w.pagesActions->setCurrentIndex(1);
    combo->setFocus();
    // Counted before typing, to check that Enter does not add the typed text as a new entry.
    const int presets = combo->count();
    typeText(combo, typed);
    QCOMPARE(combo->currentText(), text);
    QCOMPARE(combo->lineEdit()->selectedText(), selected);
    // Enter takes the text as it stands, and adds nothing to the presets.
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(combo->currentText(), text);
    QCOMPARE(combo->count(), presets);
    // Only the package combo reaches the events line, written exactly as it stands.
    if (!icon) {
        QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
        QVERIFY2(w.eventsList().text().contains(u"act-app-run="_s + text + u';'),
                 qPrintable(w.eventsList().text()));
    }
}

void TestWindow::actionTypeAhead()
{
    Window w;
    // Type-ahead matches entry text without regard to case.
    typeText(w.edApiActionID, u"media - s"_s);
    QCOMPARE(w.edApiActionID->currentText(), u"Media - Stop"_s);
    QCOMPARE(w.listActions->item(0)->text(), u"Команда-api: 3"_s);

    // 600 ms lets the type-ahead buffer lapse, so the next letter starts a new search.
    QTest::qWait(600);
    typeText(w.edApiActionID, u"N"_s);
    // Index 0 gives no command row.
    QCOMPARE(w.edApiActionID->currentIndex(), 0);
    QCOMPARE(w.listActions->count(), 0);

    // A new prefix starts over from the first row.
    QTest::qWait(600);
    typeText(w.edApiActionID, u"M"_s);
    QCOMPARE(w.edApiActionID->currentIndex(), 1);
    QTest::qWait(600);
    typeText(w.edApiActionID, u"M"_s);
    // The same letter after a pause lands on entry 1 again instead of moving on to the next match.
    QCOMPARE(w.edApiActionID->currentIndex(), 1);
}

void TestWindow::launcherEntries_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("line");
    // Inputs are title, package, class and icon; the line writes them as package, class, title,
    // icon.
    QTest::newRow("the labels' example")
        << QStringList {u"Music"_s, u"com.dr8.xposedmtc"_s, u"com.dr8.xposedmtc.activities.Music"_s,
                        u"music"_s}
        << u"type=activity;package=com.dr8.xposedmtc;class=com.dr8.xposedmtc.activities.Music;"
           "title=Music;icon=music;"_s;
    // The shortest accepted values: a title of 4 letters, package of 4 and class of 5 characters;
    // an empty icon writes "icon=;".
    QTest::newRow("4, 4 and 5 characters, empty icon")
        << QStringList {u"Abcd"_s, u"a.bc"_s, u"a.b.c"_s, QString()}
        << u"type=activity;package=a.bc;class=a.b.c;title=Abcd;icon=;"_s;
    // A title of 3 letters is refused with a box and no line.
    QTest::newRow("3 letters refused")
        << QStringList {u"Abc"_s, u"com.x"_s, u"com.x.Main"_s, u"car"_s} << QString();
    // Blanks around the title do not count towards its length.
    QTest::newRow("2 letters inside blanks refused")
        << QStringList {u"  Ab  "_s, u"com.x"_s, u"com.x.Main"_s, u"car"_s} << QString();
}

void TestWindow::launcherEntries()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, line);
    Window w;
    w.PagesType->setCurrentWidget(w.TabSheet2);
    w.edAppTitle->setText(inputs[0]);
    w.edAppPackage->setText(inputs[1]);
    w.edAppClass->setText(inputs[2]);
    // The icon is a combo, so its edit text is set.
    w.edAppIcon->setEditText(inputs[3]);

    Shown shown;
    // A box is expected only for refused rows.
    if (line.isEmpty())
        answerMessageBox(&shown);
    QTest::mouseClick(w.btnAppAddList, Qt::LeftButton);
    if (line.isEmpty()) {
        QCOMPARE(shown.text, u"You need to fill: Title, Package and Class"_s);
        QCOMPARE(shown.icon, QMessageBox::NoIcon);
        QCOMPARE(shown.title, appTitle());
        QCOMPARE(shown.buttons, 1);
        QCOMPARE(w.appsList().text(), QString());
    } else {
        // Clicking again adds the same line a second time: the inputs stay filled after an add.
        QTest::mouseClick(w.btnAppAddList, Qt::LeftButton);
        QCOMPARE(w.appsList().text(), line + u"\r\n"_s + line + u"\r\n"_s);
    }
    // The inputs keep their values in both cases.
    QCOMPARE(w.edAppTitle->text(), inputs[0]);
    QCOMPARE(w.edAppIcon->currentText(), inputs[3]);
}

void TestWindow::singleLineInputsStaySingleLine()
{
    Window w;
    w.edTitle->setText(u"abcd"_s);
    w.edTitle->setCursorPosition(2);
    QGuiApplication::clipboard()->setText(u"X\r\nY\nZ"_s);
    // Only the text before the first break of the pasted text is inserted: "X" into "ab|cd" gives
    // "abXcd".
    w.edTitle->paste();
    QCOMPARE(w.edTitle->text(), u"abXcd"_s);

    // Set with a paragraph separator, the field keeps only what comes before it.
    w.edPhrase->setText(u"one\u2029two"_s);
    QCOMPARE(w.edPhrase->text(), u"one"_s);
    w.edApp->lineEdit()->setText(u"com.x\ny"_s);
    QCOMPARE(w.edApp->currentText(), u"com.x"_s);

    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    // The rule made from these inputs is one line of the list.
    QCOMPARE(w.eventsList().count(), 1);
}

void TestWindow::listAreaShiftEnterBreaksLine()
{
    Window w;
    typeText(w.listResults, u"a"_s);
    // Shift+Return breaks the line in the list area; the list's text holds CRLF there.
    QTest::keyClick(w.listResults, Qt::Key_Return, Qt::ShiftModifier);
    typeText(w.listResults, u"b"_s);
    QCOMPARE(w.eventsList().text(), u"a\r\nb"_s);
}

void TestWindow::accessibleNamesAndBuddies_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hasBuddy");
    // Per control: its object name, its accessible name, and whether a label with that same text
    // has it as buddy.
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
        {"btnSaveAs", u"Сохранить как..."_s, false},
        {"btnLoad", u"Загрузить..."_s, false},
        {"btnClear", u"Очистить"_s, false},
        {"btnAppAddList", u"Add to list"_s, false},
        {"btnAppSave", u"Save as..."_s, false},
        {"btnAppLoad", u"Load..."_s, false},
        {"btnAppClear", u"Clear"_s, false},
        {"TabSheet1", u"События"_s, false},
        {"TabSheet2", u"APPS"_s, false},
    };
    // Each row is named after the control's object name.
    for (const auto &[control, name, buddy] : rows)
        QTest::newRow(control) << QString::fromLatin1(control) << name << buddy;
}

void TestWindow::accessibleNamesAndBuddies()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(bool, hasBuddy);
    Window w;
    auto *widget = w.findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(widget->accessibleName(), name);
    if (hasBuddy) {
        const auto labels = w.findChildren<QLabel *>();
        // A label counts only if it both names the control as its buddy and reads the same text as
        // the accessible name.
        const bool found = std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
            return label->buddy() == widget && label->text() == name;
        });
        QVERIFY2(found, "no label above it is its buddy");
    }
}

void TestWindow::keyboardOrder()
{
    Window w;
    w.show();
    // Tab moves focus only in an active window; where the platform gives none the test is skipped,
    // not failed.
    if (!QTest::qWaitForWindowActive(&w))
        QSKIP("the platform gives the window no focus");

    w.PagesType->setCurrentWidget(w.TabSheet2);
    // The package holds text so that its selection on Tab entry can be seen.
    w.edAppPackage->setText(u"com.x"_s);
    w.edAppTitle->setFocus();
    QStringList order {QApplication::focusWidget()->objectName()};
    // Four Tabs from the title give five names in focus order.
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
    // Tab leaves the list area instead of inserting a tab character, and goes to the list's first
    // button.
    QTest::keyClick(w.edListApps, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.btnAppSave);
    w.edListApps->setPlainText(u"x"_s);
    QTest::keyClick(w.edListApps, Qt::Key_Tab);
    w.btnAppClear->setFocus();
    // Space presses the focused Clear button, which empties the apps list.
    QTest::keyClick(w.btnAppClear, Qt::Key_Space);
    QCOMPARE(w.edListApps->toPlainText(), QString());

    // The variable labels are one stop: the arrows move among them, Space and Enter insert.
    w.PagesType->setCurrentWidget(w.TabSheet1);
    w.edPhrase->setFocus();
    QTest::keyClick(w.edPhrase, Qt::Key_Tab);
    QWidget *variables = QApplication::focusWidget();
    // The variable labels sit in Panel4, which takes focus as one stop.
    QCOMPARE(variables, w.Panel4);
    QTest::keyClick(variables, Qt::Key_Space);
    QTest::keyClick(variables, Qt::Key_Right);
    // Space inserts the current variable, Right and Down each step to the next, and Return or
    // Enter inserts; the phrase gets the first three variables.
    QTest::keyClick(variables, Qt::Key_Return);
    QTest::keyClick(variables, Qt::Key_Down);
    QTest::keyClick(variables, Qt::Key_Enter);
    QCOMPARE(w.edPhrase->text(), u"%time %mus-title %mus-artist"_s);
    // The description names the variable that the arrows last reached, so a screen reader says
    // which one Space would insert.
    QCOMPARE(w.Panel4->accessibleDescription(), u"%mus-artist"_s);
    QTest::keyClick(variables, Qt::Key_Tab);
    // Tab leaves the group for the title field.
    QCOMPARE(QApplication::focusWidget(), w.edTitle);
}

void TestWindow::noWorkLost_data()
{
    QTest::addColumn<bool>("modified");
    // Close asks about unsaved work on closing the window, Load on replacing the list.
    QTest::addColumn<bool>("close"); // else Load
    QTest::addColumn<int>("answer"); // to the question; NoButton when none may come
    // Whether the window is still shown afterwards.
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("file");
    const QString typed = u"rule\r\nnote by hand"_s;
    const QByteArray before = "old\r\n";
    QTest::newRow("modified, close, cancel")
        << true << true << int(QMessageBox::Cancel) << true << typed << before;
    // Save goes through Save As over the old file, which then holds the typed text.
    QTest::newRow("modified, close, save") << true << true << int(QMessageBox::Save) << false
                                           << typed << QByteArray("rule\r\nnote by hand");
    QTest::newRow("modified, close, discard")
        << true << true << int(QMessageBox::Discard) << false << typed << before;
    QTest::newRow("unmodified, close")
        << false << true << int(QMessageBox::NoButton) << false << typed << before;
    QTest::newRow("modified, load, cancel")
        << true << false << int(QMessageBox::Cancel) << true << typed << before;
    // After the save, Load's own dialog is cancelled, so the list keeps the saved text.
    QTest::newRow("modified, load, save")
        << true << false << int(QMessageBox::Save) << true << u"rule\r\nnote by hand"_s
        << QByteArray("rule\r\nnote by hand");
    QTest::newRow("unmodified, load")
        << false << false << int(QMessageBox::NoButton) << true << u"old\r\n"_s << before;
}

void TestWindow::noWorkLost()
{
    QFETCH(bool, modified);
    QFETCH(bool, close);
    QFETCH(int, answer);
    QFETCH(bool, open);
    QFETCH(QString, text);
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    writeBytes(path, "old\r\n");
    Window w;
    w.eventsList().append(u"rule"_s);
    // Typed after the appended rule, so the text is "rule\r\nnote by hand".
    typeText(w.listResults, u"note by hand"_s);
    // Marks the document unmodified, as after a save, so no question may come.
    if (!modified)
        w.eventsList().document()->setModified(false);
    QCOMPARE(w.isWindowModified(), modified);

    Shown question;
    if (answer != QMessageBox::NoButton)
        answerMessageBox(&question, QMessageBox::StandardButton(answer));
    if (answer == QMessageBox::Save) // Save As, over the file, which asks once more
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            typeFileName(dialog, path);
            answerMessageBox(nullptr, QMessageBox::Yes);
            static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
        });
    // Load still opens its file dialog: unmodified, it picks the old file; after Save, it is
    // cancelled.
    if (!close && (answer == QMessageBox::NoButton || answer == QMessageBox::Save))
        answerFileDialog(answer == QMessageBox::Save ? QString() : path);
    // close() runs the window's close handling; Cancel keeps the window shown.
    if (close)
        w.close();
    else
        QTest::mouseClick(w.btnLoad, Qt::LeftButton);

    if (answer != QMessageBox::NoButton) {
        // The question names the list differently for closing and for loading.
        QVERIFY2(question.text.contains(close ? u"«Список событий»"_s : u"списке событий"_s),
                 qPrintable(question.text));
        // Three buttons: Save, Discard and Cancel.
        QCOMPARE(question.buttons, 3);
    }
    QCOMPARE(w.isVisible(), open);
    QCOMPARE(w.eventsList().text(), text);
    QCOMPARE(readBytes(path), file);
}

void TestWindow::clearIsUndoneAndMarkFollows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    Window w;
    QVERIFY(!w.isWindowModified());
    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    QVERIFY(w.isWindowModified());
    QCOMPARE(w.windowHandle()->title(), u"Ventorix Редактор Событий 1.2*"_s);
    QCOMPARE(w.lblEventsStatus->text(), u"Добавлена строка 1"_s);

    answerFileDialog(path);
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    // Saving clears the mark, and the status line names the file and its line count.
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.lblEventsStatus->text(),
             u"Список сохранён в %1: 1 строка"_s.arg(QDir::toNativeSeparators(path)));

    // The apps list alone sets the mark too, and its status speaks English.
    w.appsList().append(u"app"_s);
    QVERIFY(w.isWindowModified());
    // Clearing the apps list leaves it unmodified; the events list is saved, so the mark goes.
    QTest::mouseClick(w.btnAppClear, Qt::LeftButton);
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.lblAppsStatus->text(), u"List cleared; Ctrl+Z in the list brings the text back"_s);

    const QString saved = w.eventsList().text();
    QTest::mouseClick(w.btnClear, Qt::LeftButton);
    QCOMPARE(w.eventsList().text(), QString());
    QVERIFY(!w.isWindowModified());
    w.listResults->setFocus();
    // Undo brings the cleared text back, and with it the modified mark.
    QTest::keyClick(w.listResults, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.eventsList().text(), saved);
    QVERIFY(w.isWindowModified());

    // Three lines with bare LF breaks; Discard answers the question that Load asks over the
    // undone, modified list.
    writeBytes(path, "a\nb\nc\n");
    answerMessageBox(nullptr, QMessageBox::Discard);
    answerFileDialog(path);
    QTest::mouseClick(w.btnLoad, Qt::LeftButton);
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.lblEventsStatus->text(),
             u"Список загружен из %1: 3 строки"_s.arg(QDir::toNativeSeparators(path)));
}

void TestWindow::droppedFileLoads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"apps.txt"_s);
    writeBytes(path,
               "\xEF\xBB\xBF"
               "type=activity;\n");
    Window w;
    w.PagesType->setCurrentWidget(w.TabSheet2);
    // Sends enter and drop to the viewport, where a text edit takes drag and drop; a QVERIFY
    // failure returns from the lambda only.
    auto drop = [&w](QMimeData *data) {
        QWidget *target = w.edListApps->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    };
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(path)});
    drop(&file);
    // A dropped file replaces the list as Load does; its mark is not shown, and its LF becomes
    // CRLF.
    QCOMPARE(w.appsList().text(), u"type=activity;\r\n"_s);
    QVERIFY(w.lblAppsStatus->text().contains(QDir::toNativeSeparators(path)));

    QMimeData text;
    text.setText(u"x"_s);
    // Dropped text, unlike a file, is inserted into the list and marks it modified.
    drop(&text);
    QVERIFY(w.appsList().text().contains(u'x'));
    QVERIFY(w.isWindowModified());

    // Over a modified list, a dropped file asks first, as Load does.
    answerMessageBox(nullptr, QMessageBox::Cancel);
    // The question over the modified list is cancelled, so the list keeps the dropped text.
    drop(&file);
    QVERIFY(w.appsList().text().contains(u'x'));
}

void TestWindow::commandKeys()
{
    QTemporaryDir dir;
    Window w;
    // Enter in the title adds the rule; Enter on a focused button presses it.
    typeText(w.edTitle, u"Дом"_s);
    // Return in the title field adds the rule.
    QTest::keyClick(w.edTitle, Qt::Key_Return);
    QCOMPARE(w.eventsList().count(), 1);
    w.btnAddEvent->setFocus();
    // Return on a focused button presses it.
    QTest::keyClick(w.btnAddEvent, Qt::Key_Return);
    QCOMPARE(w.eventsList().count(), 2);

    // Ctrl+S and Ctrl+O act on the list of the page in front.
    for (bool apps : {false, true}) {
        w.PagesType->setCurrentWidget(apps ? w.TabSheet2 : w.TabSheet1);
        QPlainTextEdit *area = apps ? w.edListApps : w.listResults;
        ListDocument &list = apps ? w.appsList() : w.eventsList();
        list.append(u"line"_s);
        const QString path = dir.filePath(apps ? u"a.txt"_s : u"e.txt"_s);
        QString proposed;
        // Ctrl+S on a modified list opens Save As, proposing that list's own name.
        answerFileDialog(path, &proposed);
        // Activated again: shortcuts reach only the active window, which a closed dialog may have
        // taken.
        activate(&w);
        area->setFocus();
        QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QFileInfo(proposed).fileName(), apps ? u"apps.txt"_s : u"events.txt"_s);
        QCOMPARE(readBytes(path),
                 (apps ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + list.text().toUtf8());
        // Overwritten outside the window, then loaded with Ctrl+O; the list was just saved, so no
        // question comes.
        writeBytes(path, "loaded\n");
        answerFileDialog(path);
        activate(&w);
        area->setFocus();
        QTest::keyClick(area, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(list.text(), u"loaded\r\n"_s);
    }
}

void TestWindow::shownAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    // Tags and an entity must appear as typed, not as markup.
    QTest::newRow("tags") << u"<b>60</b><br>x"_s;
    QTest::newRow("entity") << u"1&lt;2"_s;
}

void TestWindow::shownAsTyped()
{
    QFETCH(QString, typed);
    Window w;
    typeText(w.edSpeed, typed);
    const QString trigger = u"при ускорении СКОРОСТИ до (%1 КМЧ)"_s.arg(typed);
    QCOMPARE(w.lblTriggerPreview->text(), trigger);
    // Plain text format is why the label shows the speed as typed.
    QCOMPARE(w.lblTriggerPreview->textFormat(), Qt::PlainText);
    // The whole text, shown as it is, in the tooltip and for accessibility tools.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), w.lblTriggerPreview->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.lblTriggerPreview, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), plainToolTip(trigger));
    QToolTip::hideText();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w.lblTriggerPreview);
    QVERIFY(accessible);
    // Accessibility tools get the same text.
    QCOMPARE(accessible->text(QAccessible::Name), trigger);
    // Read as markup, a <br> would make the label two lines high.
    QCOMPARE(w.lblTriggerPreview->sizeHint().height(),
             QFontMetrics(w.lblTriggerPreview->font()).height());

    // A path is shown as it is in the error display too.
    QTemporaryDir dir;
    // The markup becomes part of a path that does not exist, so Load shows an error naming it.
    const QString missing = dir.filePath(typed + u".txt"_s);
    const Shown shown = clickPickingFile(w.btnLoad, missing);
    QVERIFY2(shown.text.contains(QDir::toNativeSeparators(missing)), qPrintable(shown.text));
    QCOMPARE(shown.format, Qt::PlainText);
}

void TestWindow::completionOverSelection_data()
{
    QTest::addColumn<bool>("byTab");
    QTest::newRow("Ctrl+A, then a letter") << false;
    QTest::newRow("entered with Tab, then a letter") << true;
}

void TestWindow::completionOverSelection()
{
    QFETCH(bool, byTab);
    Window w;
    w.pagesActions->setCurrentIndex(1);
    w.edApp->setFocus();
    typeText(w.edApp, u"com.navitel"_s);
    // Typed whole, with nothing left to complete.
    QCOMPARE(w.edApp->currentText(), u"com.navitel"_s);
    if (byTab)
        w.edApp->lineEdit()->selectAll(); // what entering it with Tab does
    else
        QTest::keyClick(w.edApp, Qt::Key_A, Qt::ControlModifier);
    // Both ways of selecting leave the whole text selected before the letter comes.
    QCOMPARE(w.edApp->lineEdit()->selectedText(), u"com.navitel"_s);
    // The letter replaces the selection and completes to the first preset beginning with "r",
    // selecting the rest.
    typeText(w.edApp, u"r"_s);
    QCOMPARE(w.edApp->currentText(), u"ru.yandex.yandexnavi"_s);
    QCOMPARE(w.edApp->lineEdit()->selectedText(), u"u.yandex.yandexnavi"_s);

    // Pasting is not typing: it completes nothing.
    w.edApp->lineEdit()->selectAll();
    QGuiApplication::clipboard()->setText(u"ru.y"_s);
    // Pasting replaces the selection without completing.
    QTest::keyClick(w.edApp, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.edApp->currentText(), u"ru.y"_s);
}

void TestWindow::noLengthLimit()
{
    Window w;
    // 40000 characters is over the 32767 that a QLineEdit holds by default, so each edit must lift
    // that limit.
    const QString longText(40000, u'7');
    QGuiApplication::clipboard()->setText(longText);
    for (QLineEdit *edit : w.findChildren<QLineEdit *>()) {
        edit->clear();
        edit->paste();
        QVERIFY2(
            edit->text() == longText,
            qPrintable(edit->objectName() + u" holds "_s + QString::number(edit->text().size())));
    }
    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    // The whole value reaches the events line.
    QVERIFY(w.eventsList().text().contains(u"v-speed-kph="_s + longText + u';'));
}

void TestWindow::listShowsFileLines()
{
    Window w;
    // A pasted line separator would be drawn as a break within one line of the file; it becomes
    // the line break it looks like.
    w.listResults->setFocus();
    // A line separator would draw as a break inside one file line; pasted, it becomes a real
    // break: two lines, CRLF.
    QGuiApplication::clipboard()->setText(u"first\u2028second"_s);
    w.listResults->paste();
    QCOMPARE(w.eventsList().text(), u"first\r\nsecond"_s);
    QCOMPARE(w.eventsList().count(), 2);
    QCOMPARE(w.listResults->document()->blockCount(), 2);
}

void TestWindow::statedSizes()
{
    Window w;
    // The window opens at its stated size, and its minimum fits inside it.
    QCOMPARE(w.size(), QSize(698, 681));
    QVERIFY2(w.minimumSizeHint().height() <= 681,
             qPrintable(QString::number(w.minimumSizeHint().height())));
    QVERIFY(w.minimumSizeHint().width() <= 698);
    // A width or height of -1 is not checked.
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
            // Only widgets on the page in front are visible and laid out, so each page is checked
            // while it is shown.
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
        // Reset before each page, since the previous round grew the window.
        w.resize(698, 681);
        QTRY_COMPARE(w.height(), 681);
        const int before = area->height();
        // At 681 px the area shows at least three lines.
        QVERIFY2(before >= area->fontMetrics().lineSpacing() * 3,
                 qPrintable(QString::number(before)));
        w.resize(698, 781);
        // 100 px more window height go entirely to the area.
        QTRY_COMPARE(area->height(), before + 100);
    }
}

void TestWindow::inputsKeepWindowSize()
{
    Window w;
    const QSize size = w.size();
    const QSize minimum = w.minimumSizeHint();
    // Coordinates pasted the way map sites give them, many times over.
    const QString longText = u"55.751244, 37.618423 "_s.repeated(60);
    for (QLineEdit *edit : w.findChildren<QLineEdit *>()) {
        edit->setText(longText);
        QCoreApplication::processEvents();
        // Neither the window size nor its minimum may grow with an input's text.
        QCOMPARE(w.size(), size);
        QCOMPARE(w.minimumSizeHint(), minimum);
    }
    // The location page puts the coordinates into the preview, which must not widen the window
    // either.
    w.pagesTrigger->setCurrentIndex(2);
    QCoreApplication::processEvents();
    QVERIFY(w.lblTriggerPreview->text().contains(longText));
    QCOMPARE(w.size(), size);
    QCOMPARE(w.minimumSizeHint(), minimum);
}

void TestWindow::contrast_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("default palette") << QApplication::style()->standardPalette();
    QTest::newRow("dark palette") << exampleDarkPalette();
}

void TestWindow::contrast()
{
    QFETCH(QPalette, palette);
    // Kept so the application palette can be restored at the end.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette);
    Window w;
    auto check = [](QWidget *widget, QPalette::ColorRole back, QPalette::ColorRole text) {
        const QPalette p = widget->palette();
        // At least 4.5:1 between text and background colours of the widget's palette.
        const double ratio = contrastRatio(p.color(back), p.color(text));
        QVERIFY2(ratio >= 4.5,
                 qPrintable(u"%1: %2 on %3 is %4:1"_s.arg(
                     widget->objectName(), p.color(text).name(), p.color(back).name(),
                     QString::number(ratio, 'f', 2))));
    };
    for (QWidget *widget : w.findChildren<QWidget *>()) {
        // Controls that cannot be used are exempt, as the guidelines have it.
        if (!widget->isEnabled())
            continue;
        // Each widget kind is checked with the roles it draws with: input background and text,
        // button and button text, or window and window text.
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

void TestWindow::hintsWhileTyping_data()
{
    // -1 keeps trigger page 0 in front.
    QTest::addColumn<int>("page"); // of the trigger, or -1 to keep the first
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");
    // The input's name, used as prefix of each hint row in the preview.
    QTest::addColumn<QString>("name"); // of the input, in the hint rows
    QTest::addColumn<QStringList>("hints");
    const QStringList none;
    QTest::newRow("key and value in the title")
        << -1 << u"edTitle"_s << u"Exit;mode=in"_s << u"Название"_s
        << QStringList {u"Знак «;» в значении: устройство разрежет строку здесь"_s,
                        u"Знак «=» в значении: устройство может разрезать строку здесь"_s};
    QTest::newRow("decimal comma in the longitude")
        << 2 << u"edLon"_s << u"37,62"_s << u"Долгота"_s
        << QStringList {u"Десятичная запятая: используйте точку (55.75)"_s};
    QTest::newRow("misspelt variable")
        << -1 << u"edPhrase"_s << u"Привет %cty"_s << u"Фраза"_s
        << QStringList {u"Нет такой переменной: %cty (может быть, %city?)"_s};
    QTest::newRow("unclosed brace") << -1 << u"edPhrase"_s << u"{a|b"_s << u"Фраза"_s
                                    << QStringList {u"Скобка «{» не закрыта"_s};
    QTest::newRow("radius with its unit")
        << 2 << u"edRadius"_s << u"500 м"_s << u"Радиус"_s
        << QStringList {u"Только цифры: целое число метров (500)"_s};
    QTest::newRow("package of one part")
        << -1 << u"edApp"_s << u"yandexnavi"_s << u"Пакет"_s
        << QStringList {u"Не имя пакета Android: части через точку из латиницы, цифр и «_», "
                        "каждая с буквы (ru.yandex.yandexnavi)"_s};
    // Clean values raise no hint, not even a negative longitude.
    QTest::newRow("clean latitude") << 2 << u"edLat"_s << u"55.751244"_s << QString() << none;
    QTest::newRow("clean negative longitude") << 2 << u"edLon"_s << u"-37.6"_s << QString() << none;
    QTest::newRow("clean package")
        << -1 << u"edApp"_s << u"ru.yandex.yandexnavi"_s << QString() << none;
    QTest::newRow("clean alternatives")
        << -1 << u"edPhrase"_s << u"Привет {хозяин|человек}"_s << QString() << none;
    QTest::newRow("clean variable") << -1 << u"edPhrase"_s << u"%mus-artist"_s << QString() << none;
}

void TestWindow::hintsWhileTyping()
{
    QFETCH(int, page);
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QStringList, hints);
    Window w;
    if (page >= 0)
        w.pagesTrigger->setCurrentIndex(page);
    auto *edit = w.findChild<QWidget *>(input);
    QVERIFY(edit);
    // The title is no part of the preview: its hints come without a refresh.
    const QString marker = u"not refreshed"_s;
    // The title is no part of the preview, so for it the marker must survive.
    if (edit == w.edTitle)
        w.lblTriggerPreview->setText(marker);
    typeText(edit, typed);

    compareHints(edit, hints);
    QStringList rows;
    // Each hint shows as a preview row "name: hint".
    for (const QString &hint : hints)
        rows.append(name + u": "_s + hint);
    // Action rows come first, then hint rows.
    const auto [actionRows, hintRows] = previewRows(w);
    QCOMPARE(hintRows, rows);
    if (edit == w.edPhrase)
        QCOMPARE(actionRows, QStringList {u"Сказать: "_s + typed});
    if (edit == w.edTitle)
        QCOMPARE(w.lblTriggerPreview->text(), marker);
    if (!hints.isEmpty()) {
        // A hint row leads to its input, on whichever action page it is.
        w.pagesActions->setCurrentIndex(2);
        // The first hint row follows the last action row.
        QListWidgetItem *row = w.listActions->item(int(actionRows.size()));
        w.listActions->scrollToItem(row);
        doubleClick(w.listActions->viewport(), w.listActions->visualItemRect(row).center());
        QVERIFY(edit->isVisible());
        // Focus may be on a child of the input, such as a combo's line edit.
        QVERIFY(w.focusWidget() == edit || edit->isAncestorOf(w.focusWidget()));
    }

    // Hints never block the add, nor change the line.
    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    QCOMPARE(w.eventsList().count(), 1);
    // The value goes into the line unchanged, between "=" and ";".
    QVERIFY2(w.eventsList().text().contains(u'=' + typed + u';'),
             qPrintable(w.eventsList().text()));

    // A value made fine again loses its hints.
    selectAllAndType(edit, QString());
    compareHints(edit, {});
    QCOMPARE(previewRows(w).second, QStringList());
}

void TestWindow::launcherHints_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("hints");
    QTest::newRow("semicolon in the title")
        << u"edAppTitle"_s << u"Mu;sic"_s << u"Title"_s
        << QStringList {u"A \";\" in the value: the device splits the line here"_s};
    QTest::newRow("package of one part")
        << u"edAppPackage"_s << u"xposedmtc"_s << u"Package"_s
        << QStringList {u"Not an Android package name: parts of Latin letters, digits and _ "
                        "between dots, each starting with a letter (com.dr8.xposedmtc)"_s};
    QTest::newRow("class with a blank inside")
        << u"edAppClass"_s << u"com.dr8.Main Activity"_s << u"Class"_s
        << QStringList {u"Not an Android class name: parts of Latin letters, digits and _ between "
                        "dots, each starting with a letter (com.dr8.xposedmtc.activities.Music)"_s};
    QTest::newRow("icon with an equals sign")
        << u"edAppIcon"_s << u"a=b"_s << u"Icon"_s
        << QStringList {u"An \"=\" in the value: the device may split the line here"_s};
    QTest::newRow("the example package")
        << u"edAppPackage"_s << u"com.dr8.xposedmtc"_s << QString() << QStringList();
}

void TestWindow::launcherHints()
{
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QStringList, hints);
    Window w;
    w.PagesType->setCurrentWidget(w.TabSheet2);
    // The other inputs hold valid values, so only the input under test may hint.
    w.edAppTitle->setText(u"Music"_s);
    w.edAppPackage->setText(u"com.dr8.xposedmtc"_s);
    w.edAppClass->setText(u"com.dr8.xposedmtc.activities.Music"_s);
    auto *edit = w.findChild<QWidget *>(input);
    QVERIFY(edit);
    selectAllAndType(edit, typed);

    compareHints(edit, hints);
    QStringList shown;
    for (const QString &hint : hints)
        shown.append(name + u": "_s + hint);
    // Launcher hints are joined with "; " in the label and one per line in its tooltip.
    QCOMPARE(w.lblAppHints->text(), shown.join(u"; "_s));
    QCOMPARE(w.lblAppHints->toolTip(), shown.join(u'\n'));
    // The event preview shows none of the launcher's hints.
    QCOMPARE(previewRows(w).second, QStringList());

    QTest::mouseClick(w.btnAppAddList, Qt::LeftButton);
    QVERIFY2(w.appsList().text().contains(u'=' + typed + u';'), qPrintable(w.appsList().text()));
    selectAllAndType(edit, QString());
    compareHints(edit, {});
    QCOMPARE(w.lblAppHints->text(), QString());
}

void TestWindow::reopenAndReplace_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<std::function<void(TForm1 &)>>("change");
    QTest::addColumn<bool>("viaMenu");
    // The second line of the row, as it reads after the change; after a line is typed above, it
    // becomes the third.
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
    // Each change is tried through the replace button and through the line's menu.
    for (bool viaMenu : {false, true})
        QTest::addRow("speed changed, %s", viaMenu ? "from the line's menu" : "by the button")
            << false << events << speed90 << viaMenu << speed90Line;
    // A reopened move rule sets the move box, and clicking it clears it: trigger=move becomes
    // trigger=parking; the numbered title stays as read.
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

void TestWindow::reopenAndReplace()
{
    QFETCH(bool, apps);
    QFETCH(QStringList, lines);
    QFETCH(std::function<void(TForm1 &)>, change);
    QFETCH(bool, viaMenu);
    QFETCH(QString, replaced);
    Window w;
    const PageUnderTest page = showPage(w, apps);
    QPlainTextEdit *area = page.area;
    // Set with LF breaks; the list's text reads them as CRLF.
    area->setPlainText(lines.join(u'\n'));
    // Replace stays disabled until a line is opened.
    QVERIFY(!page.replace->isEnabled());

    doubleClickLine(area, 1);
    // The inputs hold the line: composed, they give it back.
    QCOMPARE(page.composed(w, 1), lines[1]);
    QVERIFY(page.replace->isEnabled());
    QCOMPARE(page.status->text(),
             apps ? u"Line 2 opened in the editor"_s : u"Строка 2 открыта в редакторе"_s);
    // Opening a line changes nothing in the list.
    QCOMPARE(page.list.text(), lines.join(u"\r\n"_s));

    // A line typed above it moves the line, which stays the one remembered.
    area->setFocus();
    area->moveCursor(QTextCursor::Start);
    typeText(area, u"typed above"_s);
    QTest::keyClick(area, Qt::Key_Return);
    lines.prepend(u"typed above"_s);
    const QString before = lines.join(u"\r\n"_s);
    QCOMPARE(page.list.text(), before);

    change(w);
    if (viaMenu)
        QVERIFY(chooseFromLineMenu(area, 2,
                                   apps ? u"Replace the line with the editor's entry"_s
                                        : u"Заменить строку правилом из редактора"_s));
    else
        QTest::mouseClick(page.replace, Qt::LeftButton);
    lines[2] = replaced;
    QCOMPARE(page.list.text(), lines.join(u"\r\n"_s));
    QCOMPARE(page.status->text(), apps ? u"Replaced line 3"_s : u"Заменена строка 3"_s);
    QVERIFY(w.isWindowModified());

    // One undo step of the list brings the old line back.
    area->setFocus();
    // One undo step reverts the whole replace.
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.list.text(), before);
}

void TestWindow::reopenUnreadableLine_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("composed"); // from what could be read
    QTest::addColumn<QString>("problem");
    QTest::newRow("unknown key") << false << u"trigger=power;mode=out;title=x;colour=red;"_s
                                 << u"trigger=power;mode=out;title=x;"_s
                                 << u"Неизвестный ключ «colour»"_s;
    QTest::newRow("no semicolon at the end")
        << false << u"trigger=speed;mode=in;v-speed-kph=70;title=y;act-say=Hi"_s
        << u"trigger=speed;mode=in;v-speed-kph=70;title=y;act-say=Hi;"_s
        << u"Нет «;» в конце строки"_s;
    // An unknown trigger falls back to the speed trigger at 0 km/h, mode in; the readable title
    // and action are kept.
    QTest::newRow("unknown trigger") << false << u"trigger=rain;title=z;act-say=a;"_s
                                     << u"trigger=speed;mode=in;v-speed-kph=0;title=z;act-say=a;"_s
                                     << u"Неизвестное значение «trigger=rain»"_s;
    // A missing icon is composed as "icon=;"; the apps page joins its problems with "; ".
    QTest::newRow("launcher line without its icon")
        << true << u"type=activity;package=ab.cd;class=ab.cd.E;title=Tunes"_s
        << u"type=activity;package=ab.cd;class=ab.cd.E;title=Tunes;icon=;"_s
        << u"No \";\" at the end of the line; No key \"icon\""_s;
}

void TestWindow::reopenUnreadableLine()
{
    QFETCH(bool, apps);
    QFETCH(QString, line);
    QFETCH(QString, composed);
    QFETCH(QString, problem);
    Window w;
    const PageUnderTest page = showPage(w, apps);
    const QString text = u"first\r\n"_s + line;
    page.area->setPlainText(text);
    // Remembered so the test can check that opening a line leaves the modified state as it was.
    const bool modified = w.isWindowModified();

    doubleClickLine(page.area, 1);
    QCOMPARE(page.composed(w, 1), composed);
    const QString said = page.status->text();
    QVERIFY2(
        said.startsWith(apps ? u"Line 2 not read whole: "_s : u"Строка 2 прочитана не вся: "_s),
        qPrintable(said));
    QVERIFY2(said.contains(problem), qPrintable(said));
    QCOMPARE(page.list.text(), text);
    QCOMPARE(w.isWindowModified(), modified);

    // The line is remembered all the same, so that the rule read can mend it.
    QTest::mouseClick(page.replace, Qt::LeftButton);
    QCOMPARE(page.list.text(), u"first\r\n"_s + composed);
}

void TestWindow::replaceChecksTheLine_data()
{
    QTest::addColumn<std::function<void(TForm1 &)>>("change");
    // True when replace becomes disabled at once, before anyone presses it.
    QTest::addColumn<bool>("forgotten"); // at once, before any replace
    using Change = std::function<void(TForm1 &)>;
    QTest::newRow("line edited by hand") << Change([](TForm1 &w) {
        w.listResults->setFocus();
        w.listResults->setTextCursor(QTextCursor(w.listResults->document()->findBlockByNumber(1)));
        w.listResults->moveCursor(QTextCursor::EndOfBlock);
        typeText(w.listResults, u"x"_s);
    }) << false;
    QTest::newRow("line deleted by hand") << Change([](TForm1 &w) {
        QTextCursor line(w.listResults->document()->findBlockByNumber(1));
        line.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        w.listResults->setTextCursor(line);
        w.listResults->setFocus();
        QTest::keyClick(w.listResults, Qt::Key_Delete);
    }) << false;
    QTest::newRow("list cleared") << Change([](TForm1 &w) {
        QTest::mouseClick(w.btnClear, Qt::LeftButton);
    }) << true;
}

void TestWindow::replaceChecksTheLine()
{
    QFETCH(std::function<void(TForm1 &)>, change);
    QFETCH(bool, forgotten);
    Window w;
    w.listResults->setPlainText(
        u"trigger=power;mode=in;title=a;\ntrigger=power;mode=in;title=b;\ntrigger=power;mode=in;"
        "title=c;"_s);
    doubleClickLine(w.listResults, 1);
    QVERIFY(w.btnReplaceEvent->isEnabled());
    // The inputs are changed, so a replace would alter the line.
    clickCheckBox(w.cbPowerOut);
    change(w);
    QCOMPARE(w.btnReplaceEvent->isEnabled(), !forgotten);
    const QString text = w.eventsList().text();

    // The line no longer matches what was opened, so the replace changes nothing and disables the
    // button.
    QTest::mouseClick(w.btnReplaceEvent, Qt::LeftButton);
    QCOMPARE(w.eventsList().text(), text);
    QVERIFY(!w.btnReplaceEvent->isEnabled());
    if (!forgotten)
        QCOMPARE(w.lblEventsStatus->text(),
                 u"Открытая строка с тех пор изменилась в списке: ничего не заменено"_s);
}

void TestWindow::newRuleResets_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<bool>("byKey"); // Ctrl+N, else the button
    QTest::newRow("events page, button") << false << false;
    QTest::newRow("events page, Ctrl+N") << false << true;
    QTest::newRow("apps page, Ctrl+N") << true << true;
}

void TestWindow::newRuleResets()
{
    QFETCH(bool, apps);
    QFETCH(bool, byKey);
    Window w;
    w.listResults->setPlainText(
        u"trigger=location;mode=out;v-lat=55.7;v-lon=37.6;v-rad=50;title=Дом;act-say=Привет;"
        "act-app-run=ru.yandex.yandexnavi;act-vtx=4;"_s);
    w.edListApps->setPlainText(u"type=activity;package=a.b;class=a.b.C;title=First;icon=car;"_s);
    doubleClickLine(w.listResults, 0);
    w.pagesActions->setCurrentIndex(2);
    // "6 0" raises a hint on the speed input while another action page is in front.
    typeText(w.edSpeed, u"6 0"_s); // a hint, on a page not in front
    clickCheckBox(w.cbSpeedReverse);
    typeText(w.edTitle, u"a;b"_s);
    w.PagesType->setCurrentWidget(w.TabSheet2);
    doubleClickLine(w.edListApps, 0);
    selectAllAndType(w.edAppPackage, u"x"_s);
    // Snapshot of the events inputs, to check that a reset on the apps page leaves them as they
    // were.
    const EventDraft eventsBefore = w.eventDraft();
    QVERIFY(w.btnReplaceEvent->isEnabled());
    QVERIFY(w.btnAppReplace->isEnabled());
    if (!apps)
        w.PagesType->setCurrentWidget(w.TabSheet1);

    if (byKey) {
        activate(&w);
        // Ctrl+N goes to whatever widget holds focus; the shortcut acts on the page in front.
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
    QCOMPARE(w.edApiActionID->currentIndex(), -1);
    QCOMPARE(w.pagesTrigger->currentIndex(), 0);
    QCOMPARE(w.pagesActions->currentIndex(), 0);
    QCOMPARE(w.lblTriggerPreview->text(), fresh.lblTriggerPreview->text());
    QCOMPARE(previewRows(w), previewRows(fresh));
    // No hint frame of the events page may stay shown after the reset.
    for (HintFrame *frame : w.TabSheet1->findChildren<HintFrame *>())
        QVERIFY2(frame->isHidden(), qPrintable(frame->objectName()));
    QVERIFY(!w.btnReplaceEvent->isEnabled());
    // The apps page keeps its opened line and its inputs.
    QVERIFY(w.btnAppReplace->isEnabled());
    QVERIFY(w.appDraft() != AppDraft());
}

void TestWindow::lineMarks_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QString>("line");
    // Empty means the line is clean: no mark and no tooltip.
    QTest::addColumn<QString>("reason"); // empty: a clean line
    QTest::newRow("a line the editor wrote")
        << false << u"trigger=power;mode=in;title=x;"_s << QString();
    QTest::newRow("an empty line") << false << QString() << QString();
    QTest::newRow("a line that does not read back")
        << false << u"trigger=power;mode=in;title=x;colour=red;"_s
        << u"Неизвестный ключ «colour»"_s;
    // A value that would raise a hint in its input marks the line too, with the key as prefix.
    QTest::newRow("a flagged value") << false << u"trigger=speed;mode=in;v-speed-kph=6 0;title=x;"_s
                                     << u"v-speed-kph: Только цифры: целое число км/ч (60)"_s;
    QTest::newRow("a launcher line that is not an activity")
        << true << u"type=service;package=a.b;class=a.b.C;title=T;icon=x;"_s
        << u"Unknown value \"type=service\""_s;
}

void TestWindow::lineMarks()
{
    QFETCH(bool, apps);
    QFETCH(QString, line);
    QFETCH(QString, reason);
    Window w;
    QPlainTextEdit *area = showPage(w, apps).area;
    area->setPlainText((apps ? u"type=activity;package=a.b;class=a.b.C;title=Fine;icon=;"_s
                             : u"trigger=power;mode=out;title=fine;"_s)
                       + u'\n' + line);
    // Waits for tooltips from earlier tests to vanish, since an open one would spoil the check
    // below.
    QTRY_VERIFY(!QToolTip::isVisible());

    // The strip beside the line is drawn in the list's colour, or marked.
    const QImage shot = area->grab().toImage();
    auto marked = [&](int number) {
        const int y = area->viewport()->y() + linePoint(area, number).y();
        // Two pixels from the left edge, where the strip is drawn; y is the line's viewport point
        // moved by the viewport's offset inside the area.
        return shot.pixelColor(2, y) != area->palette().color(QPalette::Base);
    };
    QVERIFY(!marked(0));
    QCOMPARE(marked(1), !reason.isEmpty());

    const QPoint at = linePoint(area, 1);
    QHelpEvent hover(QEvent::ToolTip, at, area->viewport()->mapToGlobal(at));
    QApplication::sendEvent(area->viewport(), &hover);
    QCOMPARE(QToolTip::isVisible(), !reason.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(QToolTip::text(), reason);
    QToolTip::hideText();
}

// Creates the QApplication and runs every slot of TestWindow.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
