/*
 * Test helpers that drive a Qt form from outside: they answer file dialogs, message boxes and
 * context menus as a user would, type and click through QTest, and read back what the form shows.
 * Single dialogs are answered by handlers passed to whenModal before the action that opens them.
 * ModalScript instead queues answers in order and records every file dialog and message box shown
 * while it lives. Its answers are sent from a zero-delay timer, so they arrive inside the dialog's
 * own event loop. Window and FirstExpose set the form up at a fixed size and capture its state at
 * the first expose.
 */
#include "windowtest.h"

#include "messages/texts.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyleHints>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Finds the name field by object name and fails the test if the dialog has none.
void typeFileName(QFileDialog *dialog, const QString &path)
{
    auto *edit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
    QVERIFY(edit);
    // Typing into the focused field drops the file selected in the view, which would win over
    // the typed name; here the field may lack the focus, so the selection is dropped by hand.
    for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
        if (view->selectionModel())
            view->selectionModel()->clearSelection();
    edit->setText(path);
}

// An empty path cancels the dialog; proposed, when given, receives the file the dialog had
// preselected, or an empty string if none.
void answerFileDialog(const QString &path, QString *proposed)
{
    whenModal<QFileDialog>([path, proposed](QFileDialog *dialog) {
        if (proposed)
            *proposed = dialog->selectedFiles().value(0);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        typeFileName(dialog, path);
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
    });
}

// Copies the box's text, title, icon, button count, format and informative text into shown, when
// given, before clicking.
void answerMessageBox(Shown *shown, QMessageBox::StandardButton button)
{
    whenModal<QMessageBox>([shown, button](QMessageBox *box) {
        if (shown)
            *shown = {box->text(),       box->windowTitle(),
                      box->icon(),       int(box->buttons().size()),
                      box->textFormat(), box->informativeText()};
        box->button(button)->click();
    });
}

// Filters every application event, so each dialog shown while the script lives is seen; the
// destructor removes the filter.
ModalScript::ModalScript()
{
    qApp->installEventFilter(this);
}

ModalScript::~ModalScript()
{
    qApp->removeEventFilter(this);
}

ModalScript &ModalScript::pickFile(const QString &path)
{
    // Answers are used in the order they are appended; an empty path cancels the file dialog it
    // meets.
    m_answers.append({true, path, QMessageBox::NoButton});
    return *this;
}

ModalScript &ModalScript::press(QMessageBox::StandardButton button)
{
    m_answers.append({false, QString(), button});
    return *this;
}

// Records each shown dialog, then takes the front answer only if its kind matches. Otherwise it
// logs "title: text" as unexpected and cancels. Example: with press(Yes) queued and a file dialog
// showing, the answer stays queued and the dialog is rejected.
bool ModalScript::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto *dialog = qobject_cast<QFileDialog *>(watched);
    auto *box = qobject_cast<QMessageBox *>(watched);
    if (!dialog && !box)
        return false;
    m_seen.append({dialog != nullptr, static_cast<QWidget *>(watched)->windowTitle(),
                   dialog ? dialog->selectedFiles().value(0) : box->text(),
                   box ? box->informativeText() : QString()});
    // Copied into the timer's lambda, since the queue entry is gone by then.
    std::optional<Answer> answer;
    if (!m_answers.isEmpty() && m_answers.constFirst().fileDialog == (dialog != nullptr))
        answer = m_answers.takeFirst();
    else
        m_unexpected.append(m_seen.constLast().title + u": "_s + m_seen.constLast().text);
    // Once the dialog's own event loop runs, as a user's answer comes.
    QTimer::singleShot(0, static_cast<QWidget *>(watched), [dialog, box, answer] {
        if (dialog) {
            if (!answer || answer->path.isEmpty()) {
                dialog->reject();
                return;
            }
            typeFileName(dialog, answer->path);
            static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
        } else if (QAbstractButton *button = answer ? box->button(answer->button) : nullptr) {
            button->click();
        } else {
            box->reject();
        }
    });
    // False lets the Show event still reach the dialog.
    return false;
}

// The box handler is registered inside the dialog's handler, before accept, so it waits for a box
// shown after the file is picked. shown is filled only if both dialogs run before mouseClick
// returns.
Shown clickPickingFile(QPushButton *button, const QString &path)
{
    Shown shown;
    whenModal<QFileDialog>([&shown, path](QFileDialog *dialog) {
        typeFileName(dialog, path);
        answerMessageBox(&shown);
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return shown;
}

// Drops each '&' that has a following character and keeps that character. Example: "Save &As"
// gives "Save As", "&&" gives "&"; a trailing '&' is kept.
QString withoutMnemonic(const QString &caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

// ASCII characters go through keyClick; others, such as Cyrillic letters, are sent as an unknown
// key that carries the character as text.
void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

Window::Window(Showing showing)
{
    // The test platform's screen is smaller than the form, which a first start would fit; the
    // suites drive the window at its stated size, as on a screen it fits.
    resize(698, 681);
    // NotShown keeps the size but skips showing and waiting for exposure.
    if (showing == NotShown)
        return;
    show();
    QVERIFY(QTest::qWaitForWindowExposed(this));
}

// m_probe runs once, at the window's first exposed Expose, and its result is kept in m_seen.
FirstExpose::FirstExpose(QWidget *window, std::function<QString()> probe)
    : m_window(window), m_probe(std::move(probe))
{
    // The application's filter: the window's platform window is made only when it shows.
    qApp->installEventFilter(this);
}

bool FirstExpose::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_seen && event->type() == QEvent::Expose && watched == m_window->windowHandle()
        && m_window->windowHandle()->isExposed())
        m_seen = m_probe();
    // False lets the expose still reach the window.
    return false;
}

void activate(QWidget *window)
{
    // Waits, failing the test on timeout, until the application reports the window active.
    window->windowHandle()->requestActivate();
    QTRY_COMPARE(QApplication::activeWindow(), window);
}

void pressInArea(TForm1 &w, QPlainTextEdit *area, QKeyCombination keys)
{
    // Activation first, so the key reaches a focused area of the active window.
    activate(&w);
    area->setFocus();
    QTest::keyClick(area, keys.key(), keys.keyboardModifiers());
}

void clickCheckBox(QCheckBox *box)
{
    // Clicks 6 pixels from the left edge at mid height, not at the box's centre.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

QString appTitle()
{
    return applicationTitle(QCoreApplication::applicationFilePath());
}

QPoint linePoint(QPlainTextEdit *area, int line)
{
    // Lines count from 0, as blocks do.
    const QTextCursor start(area->document()->findBlockByNumber(line));
    // 4 pixels right of the line's start, at mid height: inside its first character.
    return area->cursorRect(start).center() + QPoint(4, 0);
}

void doubleClick(QWidget *widget, QPoint at)
{
    // A full click, then a second press and the double-click event, as a real double click
    // arrives.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void doubleClickLine(QPlainTextEdit *area, int line)
{
    // Waits the double-click interval plus 50 ms.
    doubleClick(area->viewport(), linePoint(area, line));
    // The line opens once no third click has come to select it.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
}

namespace {
// Opens the menu at the line's start through a synthetic context-menu event and finds entry by
// exact text. Returns its enabled state, or nullopt if no action has that text. With duplicate
// texts the last one's state is returned and each enabled one triggered. The shared pointer lets
// the handler's copy and this call see the same result.
std::optional<bool> useLineMenu(QPlainTextEdit *area, int line, const QString &entry, bool choose)
{
    auto enabled = std::make_shared<std::optional<bool>>();
    whenModal<QMenu>(
        [entry, enabled, choose](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                if (action->text() != entry)
                    continue;
                *enabled = action->isEnabled();
                if (choose && action->isEnabled())
                    action->trigger();
            }
            menu->close();
        },
        &QApplication::activePopupWidget);
    const QPoint at = linePoint(area, line);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->viewport()->mapToGlobal(at));
    QApplication::sendEvent(area->viewport(), &event);
    // Set only if the menu shows while sendEvent runs.
    return *enabled;
}
} // namespace

bool chooseFromLineMenu(QPlainTextEdit *area, int line, const QString &entry)
{
    // A missing entry counts as not chosen.
    return useLineMenu(area, line, entry, true).value_or(false);
}

std::optional<bool> lineMenuEntry(QPlainTextEdit *area, int line, const QString &entry)
{
    return useLineMenu(area, line, entry, false);
}

void bringToFront(QWidget *widget)
{
    // Turns every tab widget of the window, nested ones too, to the page holding widget.
    for (QTabWidget *pages : widget->window()->findChildren<QTabWidget *>()) {
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->widget(i) == widget || pages->widget(i)->isAncestorOf(widget))
                pages->setCurrentIndex(i);
        }
    }
}

void pressAlt(QWidget *window, QChar letter)
{
    // The focused widget, or the window itself when nothing has focus.
    QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
    // With its text, as a keyboard sends it: QTest knows the keys of Latin letters only.
    QTest::sendKeyEvent(QTest::Click, focus, Qt::Key(letter.toUpper().unicode()), QString(letter),
                        Qt::AltModifier);
}

// Splits listActions into plain rows and hint rows, hints being items with UserRole data. Example:
// A, hint, B returns two empty lists.
std::pair<QStringList, QStringList> previewRows(const TForm1 &w)
{
    std::pair<QStringList, QStringList> rows;
    for (int i = 0; i < w.listActions->count(); ++i) {
        const QListWidgetItem *item = w.listActions->item(i);
        const bool hint = item->data(Qt::UserRole).isValid();
        // Nothing but hints after the first hint.
        if (!hint && !rows.second.isEmpty())
            return {};
        (hint ? rows.second : rows.first).append(item->text());
    }
    return rows;
}

void compareHints(QWidget *input, const QStringList &hints)
{
    // The joined hints must be both tooltip and accessible description; the frame shows only when
    // there are hints and then covers the whole input.
    const QString joined = hints.join(u'\n');
    QCOMPARE(input->toolTip(), joined);
    QCOMPARE(input->accessibleDescription(), joined);
    const auto *frame = input->findChild<HintFrame *>();
    QVERIFY(frame);
    QCOMPARE(frame->isHidden(), hints.isEmpty());
    if (!hints.isEmpty())
        QCOMPARE(frame->geometry(), input->rect());
}

QString PageUnderTest::composed(const TForm1 &w, int above) const
{
    // An app draft that composes to nothing gives an empty string.
    return apps ? composeAppLine(w.appDraft()).value_or(QString())
                : composeEventLine(w.eventDraft(), above);
}

PageUnderTest showPage(TForm1 &w, bool apps)
{
    // The last field tells composed which kind of line to build.
    w.PagesType->setCurrentWidget(apps ? w.TabSheet2 : w.TabSheet1);
    if (apps)
        return {w.edListApps, w.btnAppReplace, w.lblAppsStatus, w.appsList(), true};
    return {w.listResults, w.btnReplaceEvent, w.lblEventsStatus, w.eventsList(), false};
}

void selectAllAndType(QWidget *input, const QString &text)
{
    // Ctrl+A selects all; Backspace clears it, or typing replaces it.
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(input, Qt::Key_Backspace);
    else
        typeText(input, text);
}

// Semicolon-ended key=value pairs, one value holding non-ASCII text.
const QString exampleLine = u"trigger=speed;mode=out;v-speed-kph=60;title=Untitled event 3;"
                            "act-say=Привет %city;act-app-run=ru.yandex.yandexnavi;act-vtx=1;"_s;
