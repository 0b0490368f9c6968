#pragma once

// What the window suites share: the real window, shown, and the ways a user drives it. The
// product headers the suites need are included here only, so that they are named in one place.
#include "main.h"
#include "testfiles.h"

#include "darkpalette.h"
#include "messages/messages.h"
#include "messages/qttexts.h"
#include "widgets/elidedlabel.h"
#include "widgets/findbar.h"
#include "session/recovery.h"
#include "lists/fileplatform.h"
#include "lists/listfile.h"
#include "widgets/hintframe.h"
#include "widgets/listarea.h"
#include "widgets/look.h"

#include <QApplication>
#include <QByteArray>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Runs `answer` on the next modal widget (or, with activePopupWidget, popup) of type T as soon as
// it shows, as a user would answer it. Gives up after a few seconds so that a missing dialog
// fails the test instead of hanging.
template<typename T>
void whenModal(std::function<void(T *)> answer,
               QWidget *(*active)() = &QApplication::activeModalWidget)
{
    auto *timer = new QTimer;
    auto *waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, answer, active] {
        auto *modal = qobject_cast<T *>(active());
        if (!modal && ++*waited < 500)
            return;
        timer->stop();
        timer->deleteLater();
        delete waited;
        if (modal)
            answer(modal);
    });
    timer->start(10);
}

// Types the name into the dialog's file name field, as a user does.
void typeFileName(QFileDialog *dialog, const QString &path);

// Picks the file in the next file dialog, or cancels it when the path is empty.
void answerFileDialog(const QString &path, QString *proposed = nullptr);

// What a message box showed.
struct Shown
{
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    Qt::TextFormat format = Qt::AutoText;
    QString informative; // the line under the text
};

// Records and closes the next message box.
void answerMessageBox(Shown *shown, QMessageBox::StandardButton button = QMessageBox::Ok);

// Answers, in order, the file dialogs and message boxes that show while it lives, as a user
// would. One that shows out of turn, or with no answer left, is recorded and closed, so that an
// unexpected question or dialog fails the test instead of hanging it.
class ModalScript : public QObject
{
public:
    // What showed: a file dialog's title and the file it proposed, or a box's title and text.
    struct Seen
    {
        bool fileDialog;
        QString title;
        QString text;
        QString informative = {}; // a box's line under its text
    };

    ModalScript();
    ~ModalScript() override;

    // The next is a file dialog: pick the file, or cancel where the path is empty.
    ModalScript &pickFile(const QString &path);
    // The next is a message box: press the button.
    ModalScript &press(QMessageBox::StandardButton button);

    const QList<Seen> &seen() const { return m_seen; }
    // What showed without an answer for it, and how many answers were never used.
    const QStringList &unexpected() const { return m_unexpected; }
    qsizetype unused() const { return m_answers.size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Answer
    {
        bool fileDialog;
        QString path;
        QMessageBox::StandardButton button;
    };
    QList<Answer> m_answers;
    QList<Seen> m_seen;
    QStringList m_unexpected;
};

// Clicks the button, picks the file in the dialog that opens and records the message box that
// follows.
Shown clickPickingFile(QPushButton *button, const QString &path);

// A caption as it reads: without the "&" that marks its Alt key ("&&" stands for "&").
QString withoutMnemonic(const QString &caption);

// Types the text key by key, as QTest::keyClicks does, but for any character.
void typeText(QWidget *widget, const QString &text);

// The window as the user sees it, in a home of its own: shown, so that clicks land where the
// controls are, unless asked not to be.
struct Window : TestHome, TForm1
{
    enum Showing { Shown, NotShown };
    explicit Window(Showing showing = Shown);
};

// What the probe gives when the window is first exposed, the moment it paints its first frame.
class FirstExpose : public QObject
{
public:
    FirstExpose(QWidget *window, std::function<QString()> probe);
    const std::optional<QString> &seen() const { return m_seen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<QString()> m_probe;
    std::optional<QString> m_seen;
};

// Shortcuts reach the active window only, and the offscreen platform leaves a closed dialog
// active; a user's window manager gives the window back its activation.
void activate(QWidget *window);

// Presses the keys in the list area of the window, made active first, as a user types there.
void pressInArea(TForm1 &w, QPlainTextEdit *area, QKeyCombination keys);

// Clicks a check box on its box, where a user clicks, not in the empty space beside its caption.
void clickCheckBox(QCheckBox *box);

// The title of the program's message boxes.
QString appTitle();

// A point on the line of a list area, in its viewport's coordinates.
QPoint linePoint(QPlainTextEdit *area, int line);

// As a platform delivers it: press, release, press, double-click, release. QTest::mouseDClick
// sends only the last two, and an item view takes a double-click without its press for a press.
void doubleClick(QWidget *widget, QPoint at);

void doubleClickLine(QPlainTextEdit *area, int line);

// Opens the context menu on the line and chooses the entry, when it is enabled; tells whether it
// was there and enabled.
bool chooseFromLineMenu(QPlainTextEdit *area, int line, const QString &entry);

// Whether the line's context menu holds the entry, and then whether it is enabled; chooses nothing.
std::optional<bool> lineMenuEntry(QPlainTextEdit *area, int line, const QString &entry);

// Brings to the front every page that holds the widget, in every page control of the window.
void bringToFront(QWidget *widget);

// Presses Alt and the letter, on whatever has the focus.
void pressAlt(QWidget *window, QChar letter);

// The rows of the preview's action list: the action rows, then the hint rows.
std::pair<QStringList, QStringList> previewRows(const TForm1 &w);

// Whether the input shows a warning frame with exactly these hints, one a line.
void compareHints(QWidget *input, const QStringList &hints);

// One list's page, in front: its area, its replace button, its status line and its list.
struct PageUnderTest
{
    QPlainTextEdit *area;
    QPushButton *replace;
    QLabel *status;
    const ListDocument &list;
    bool apps;

    // What the page's inputs compose, for a line with this many lines above it.
    QString composed(const TForm1 &w, int above) const;
};

PageUnderTest showPage(TForm1 &w, bool apps);

void selectAllAndType(QWidget *input, const QString &text);

// An event line with every action, numbered as the third line of its list.
extern const QString exampleLine;
