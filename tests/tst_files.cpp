/*
 * GUI tests of the editor's two lists, events and apps: their save, load, clear, drop and close,
 * the questions these ask, the file dialogs' folder, name and title, progress on long loads,
 * refusal of long lines, status texts and the offer of an old copy at start. Each test builds a
 * window, sets up the answers to the dialogs it expects before the click or key that brings them,
 * then checks the list's text, the window's modified mark and the files' bytes. Files live in a
 * QTemporaryDir, and TestHome keeps settings apart where a remembered path matters.
 */
#include "lists/oldcopies.h"
#include "session/recovery.h"
#include "testfiles.h"
#include "windowtest.h"
#include "widgets/qtdialogstore.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QOperatingSystemVersion>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include <QTextLayout>
#include <QScrollBar>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// As a file manager drops: enter, then drop, in the middle of the area.
void dropOn(QPlainTextEdit *area, QMimeData *data)
{
    // The viewport, not the edit itself, is the widget that gets a scroll area's drag and drop
    // events.
    QWidget *target = area->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A drop counts only after an accepted enter. If the enter is refused, QVERIFY fails the test
    // and returns from dropOn before any drop is sent.
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
}
} // namespace

// Every slot builds its own window, so no state passes from one test to the next apart from files
// and settings.
class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void clearByTag();
    void saveAndLoadByTag_data();
    void saveAndLoadByTag();
    void cancelChangesNothing();
    void eachListProposesItsOwnFile();
    void overwriteAsks();
    void failingLoadIsShown();
    void adviceFitsTheCause_data();
    void adviceFitsTheCause();
    void longLoadShowsProgress_data();
    void longLoadShowsProgress();
    void numbersWidenBeforeTheLines_data();
    void numbersWidenBeforeTheLines();
    void longLinesRefused_data();
    void longLinesRefused();
    void noWorkLost_data();
    void noWorkLost();
    void documentCommands_data();
    void documentCommands();
    void changedFileAsks_data();
    void changedFileAsks();
    void dialogOpensInTheListsFolder_data();
    void dialogOpensInTheListsFolder();
    void dialogStateInTheEditorsSettings_data();
    void dialogStateInTheEditorsSettings();
    void changedDuringSaveAsks_data();
    void changedDuringSaveAsks();
    void dialogTitlesNameTheList_data();
    void dialogTitlesNameTheList();
    void filesOpenedByName_data();
    void filesOpenedByName();
    void clearIsAnEditAndMarkFollows();
    void droppedFileLoads();
    void largeTextsLoadTakeARuleAndSave_data();
    void largeTextsLoadTakeARuleAndSave();
    void oldCopyOfferedAtStart_data();
    void oldCopyOfferedAtStart();
    void oldCopyBesideRememberedFileWithoutStateFolder();
    void restoreOverOpenedCopyAsks();
    void statusKeepsCountAndName_data();
    void statusKeepsCountAndName();
    void statusCuts_data();
    void questionButtons_data();
    void questionButtons();
    void statusCuts();
    void qtTextsInTheDesktopLanguage();
};

void TestFiles::clearByTag()
{
    // Each Clear button clears only the list its Tag names, and leaves the other list as it is.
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
    // Called directly with a button whose Tag is 2, or with no sender at all, the slot must leave
    // both lists untouched.
    w.btnClearClick(&stray);
    w.btnClearClick(nullptr);
    QCOMPARE(w.listResults->toPlainText(), u"events"_s);
}

void TestFiles::saveAndLoadByTag_data()
{
    // apps picks the page, its buttons and its list; mark is the prefix the saved file must start
    // with.
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("events list, no mark") << false << QByteArray();
    // The apps list is saved with a UTF-8 byte order mark and the events list without one.
    QTest::newRow("apps list, with mark") << true << QByteArray("\xEF\xBB\xBF");
}

void TestFiles::saveAndLoadByTag()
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
    // The name is given without an extension; the file is then expected as list.txt, so the save
    // adds .txt.
    answerFileDialog(dir.filePath(u"list"_s));
    QTest::mouseClick(apps ? w.btnAppSave : w.btnSaveAs, Qt::LeftButton);
    const QString saved = dir.filePath(u"list.txt"_s);
    // Each line, the last one included, ends with CR LF, and the lines follow the mark byte for
    // byte.
    QCOMPARE(readBytes(saved),
             mark + "\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB0\xD1\x8F\r\nsecond\r\n");

    // A clear is an edit: the load asks before it sets the cleared list aside.
    QTest::mouseClick(apps ? w.btnAppClear : w.btnClear, Qt::LeftButton);
    // A file with LF breaks and no final break.
    QVERIFY(writeBytes(dir.filePath(u"lf.txt"_s), "x\ny"));
    // Clear made the list modified, so the load first asks about unsaved work; Discard lets it go
    // on.
    answerMessageBox(nullptr, QMessageBox::Discard);
    answerFileDialog(dir.filePath(u"lf.txt"_s));
    QTest::mouseClick(apps ? w.btnAppLoad : w.btnLoad, Qt::LeftButton);
    // LF breaks become CR LF in the list, and no break is added after the last line.
    QCOMPARE(list.text(), u"x\r\ny"_s);
    QCOMPARE(area->document()->blockCount(), 2);
    // Loading one list never touches the other one.
    QCOMPARE(other->toPlainText(), u"untouched"_s);
}

void TestFiles::cancelChangesNothing()
{
    Window w;
    w.eventsList().append(u"keep"_s);
    QTemporaryDir dir;
    // An empty path cancels the dialog.
    answerFileDialog(QString());
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    // The list is still modified, so Load asks first; Discard lets the load reach its own dialog,
    // which is then cancelled.
    answerMessageBox(nullptr, QMessageBox::Discard);
    answerFileDialog(QString());
    QTest::mouseClick(w.btnLoad, Qt::LeftButton);
    QCOMPARE(w.eventsList().text(), u"keep\r\n"_s);
    // Cancelling both dialogs leaves the list and its modified mark as they were.
    QVERIFY(w.isWindowModified());
    // Nothing was written into the folder by either cancelled dialog.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestFiles::eachListProposesItsOwnFile()
{
    Window w;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QString proposed;
    // At the first start a load proposes the list's own name too.
    answerFileDialog(QString(), &proposed);
    QTest::mouseClick(w.btnLoad, Qt::LeftButton);
    QCOMPARE(QFileInfo(proposed).fileName(), u"events.txt"_s);
    w.eventsList().append(u"rule"_s);
    answerFileDialog(path, &proposed);
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    QCOMPARE(QFileInfo(proposed).fileName(), u"events.txt"_s);
    QCOMPARE(readBytes(path), QByteArray("rule\r\n"));

    // The apps list proposes its own name, in the folder used last, never the events file.
    w.appsList().append(u"app"_s);
    answerFileDialog(QString(), &proposed);
    QTest::mouseClick(w.btnAppSave, Qt::LeftButton);
    // The apps list has no file yet, so it offers its own name in the folder the events save used
    // last.
    QCOMPARE(QDir::cleanPath(proposed), QDir::cleanPath(dir.filePath(u"apps.txt"_s)));

    // Each load proposes the list's own file; the events list's save proposes it again.
    answerFileDialog(QString(), &proposed);
    // Once saved, the events list offers its own file again.
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    QCOMPARE(QDir::cleanPath(proposed), QDir::cleanPath(path));
    // The apps list was appended to, so its load asks first and Discard lets it go on.
    answerMessageBox(nullptr, QMessageBox::Discard);
    answerFileDialog(QString(), &proposed);
    QTest::mouseClick(w.btnAppLoad, Qt::LeftButton);
    QCOMPARE(QDir::cleanPath(proposed), QDir::cleanPath(dir.filePath(u"apps.txt"_s)));
}

void TestFiles::overwriteAsks()
{
    Window w;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "rule\r\n"));
    w.appsList().append(u"app"_s);
    Shown question;
    // Runs once the next file dialog is shown modally. The answer to the overwrite question is set
    // up before accept, because accept is what brings that question.
    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        typeFileName(dialog, path);
        answerMessageBox(&question, QMessageBox::No);
        // QFileDialog keeps its accept protected; the cast reaches QDialog's public one, and the
        // call is virtual, so the file dialog's own accept still runs.
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
        // No brings the dialog back for another name; this time it is cancelled.
        answerFileDialog(QString());
    });
    QTest::mouseClick(w.btnAppSave, Qt::LeftButton);
    // The overwrite question names the file by its native path.
    QVERIFY2(question.text.contains(QDir::toNativeSeparators(path)), qPrintable(question.text));
    // Plain text, so that a path is shown as typed and never read as markup.
    QCOMPARE(question.format, Qt::PlainText);
    // No keeps the file as it was.
    QCOMPARE(readBytes(path), QByteArray("rule\r\n"));

    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        typeFileName(dialog, path);
        answerMessageBox(nullptr, QMessageBox::Yes);
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
    });
    QTest::mouseClick(w.btnAppSave, Qt::LeftButton);
    // Yes writes the apps list over the file, with its byte order mark.
    QCOMPARE(readBytes(path),
             QByteArray("\xEF\xBB\xBF"
                        "app\r\n"));
}

// The key column's value for a commit by an input method; 0 means a paste or a typed character,
// and any other value is a key code.
constexpr int committedByInputMethod = -1;

void TestFiles::longLinesRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("input"); // pasted, or typed when it is one character
    QTest::addColumn<int>("key"); // pressed instead, when not 0; or committed by an input method
    QTest::addColumn<QString>("after"); // empty where it is refused
    QTest::addColumn<QString>("error");
    // max is the longest line a list takes, in characters.
    const int max = int(maxListLineLength);
    const QString x(max, u'x');
    // The pasted text at position 1 of "ab" makes a line of exactly max: 1 + (max - 2) + 1. It is
    // allowed.
    QTest::newRow("paste up to the bound")
        << u"ab\r\n"_s << 1 << QString(max - 2, u'x') << 0
        << u"a"_s + QString(max - 2, u'x') + u"b\r\n"_s << QString();
    QTest::newRow("paste one past") << u"ab\r\n"_s << 1 << QString(max - 1, u'x') << 0 << QString()
                                    << longLineError(1, max + 1);
    QTest::newRow("paste of lines, the second one past")
        << u"a\r\nb"_s << 3 << u"c\n"_s + x + u"y\u2028"_s << 0 << QString()
        << longLineError(3, max + 1);
    QTest::newRow("type at the end of a line at the bound")
        << x << max << u"y"_s << 0 << QString() << longLineError(1, max + 1);
    // Backspace at the start of "z" would join a line of max with "z", giving max + 1.
    QTest::newRow("Backspace joining two lines past the bound")
        << x + u"\r\nz"_s << max + 1 << QString() << int(Qt::Key_Backspace) << QString()
        << longLineError(1, max + 1);
    // Delete at the end of a line of max - 1 joins "z" into a line of exactly max, which is
    // allowed.
    QTest::newRow("Delete joining two lines up to the bound")
        << x.left(max - 1) + u"\r\nz"_s << max - 1 << QString() << int(Qt::Key_Delete)
        << x.left(max - 1) + u'z' << QString();
    // The length counts characters and not encoded bytes: max - 2 Cyrillic letters, two bytes each
    // in UTF-8, still fit.
    QTest::newRow("input method committing up to the bound")
        << u"ab"_s << 2 << QString(max - 2, u'я') << committedByInputMethod
        << u"ab"_s + QString(max - 2, u'я') << QString();
    // Two committed characters after max - 1 make max + 1, so the commit is refused.
    QTest::newRow("input method committing one past")
        << x.left(max - 1) << max - 1 << u"日本"_s << committedByInputMethod << QString()
        << longLineError(1, max + 1);
}

void TestFiles::longLinesRefused()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, input);
    QFETCH(int, key);
    QFETCH(QString, after);
    QFETCH(QString, error);
    Window w;
    w.listResults->setPlainText(text);
    QTextCursor cursor = w.listResults->textCursor();
    cursor.setPosition(position);
    w.listResults->setTextCursor(cursor);
    w.listResults->setFocus();
    Shown shown;
    // The message box is answered only where an error is expected.
    if (!error.isEmpty())
        answerMessageBox(&shown);
    // An input method first sends the preedit text, then an event that commits it; both are sent
    // to the area in that order.
    if (key == committedByInputMethod) {
        QInputMethodEvent composing(input, {});
        QApplication::sendEvent(w.listResults, &composing);
        QInputMethodEvent commit;
        commit.setCommitString(input);
        QApplication::sendEvent(w.listResults, &commit);
        // Refused or not, nothing is left half composed.
        QVERIFY(w.listResults->textCursor().block().layout()->preeditAreaText().isEmpty());
    } else if (key)
        QTest::keyClick(w.listResults, Qt::Key(key));
    else if (input.size() == 1)
        typeText(w.listResults, input);
    else {
        QGuiApplication::clipboard()->setText(input);
        w.listResults->paste();
    }
    if (error.isEmpty()) {
        QCOMPARE(w.eventsList().text(), after);
        return;
    }
    // The shown text is the error with a full stop added.
    QCOMPARE(shown.text, withFullStop(error));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    // The informative line gives the bound and what to do, in the events page's language.
    QCOMPARE(shown.informative,
             u"Строка списка — не больше 16\u00A0384 символов: разбейте длинную строку на "
             "несколько."_s);
    // A refused edit leaves the list's text exactly as it was before.
    QCOMPARE(w.eventsList().text(), text);
}

void TestFiles::longLoadShowsProgress_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("loads whole") << false;
    QTest::newRow("cancelled from the progress") << true;
}

void TestFiles::longLoadShowsProgress()
{
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"large.txt"_s);
    // Large enough to take well over the moment after which the progress shows.
    const QByteArray file = QByteArray("trigger=power;mode=in;title=Дом;\r\n").repeated(1000000);
    QVERIFY(writeBytes(path, file));
    Window w;
    w.eventsList().append(u"keep"_s);
    // Unmodified, so the load asks no question before its dialog.
    w.eventsList().document()->setModified(false);
    int ticks = 0;
    int ticksShown = 0;
    QStringList keptMeanwhile;
    // The area and each of its parts (the scroll bars, the margin of marks) as they are drawn.
    QList<QWidget *> parts = w.listResults->findChildren<QWidget *>();
    parts.append(w.listResults);
    const auto anyDrawn = [&] {
        return std::any_of(parts.cbegin(), parts.cend(),
                           [](const QWidget *part) { return part->updatesEnabled(); });
    };
    bool drawnMeanwhile = false;
    // Ticks come in only while the load lets the event loop run; ticksShown counts those that
    // found the progress dialog on screen.
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        auto *progress = w.findChild<QProgressDialog *>();
        if (!progress || !progress->isVisible())
            return;
        // Sticky: once a part has been seen with painting on during the load, the flag stays set.
        drawnMeanwhile = drawnMeanwhile || anyDrawn();
        // Half built, the text is no one's work to offer after a crash, however long the load
        // takes.
        if (++ticksShown == 1) {
            // On the first tick with the progress shown, waits one and a half recovery delays,
            // enough for a recovery save to have run, then lists the recovery folder.
            QTest::qWait(Recovery::delay * 3 / 2);
            keptMeanwhile = QDir(Recovery::defaultFolder()).entryList({u"*.txt"_s});
        }
        if (cancel)
            QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
    });
    timer.start();
    answerFileDialog(path);
    // The click returns once the load has ended, loaded whole or cancelled.
    QTest::mouseClick(w.btnLoad, Qt::LeftButton);
    timer.stop();
    // The window answered while it loaded, and showed how far it had come.
    QVERIFY2(ticksShown > 0, qPrintable(QString::number(ticks)));
    // The progress dialog is gone afterwards, not just hidden.
    QVERIFY(w.findChild<QProgressDialog *>() == nullptr);
    QCOMPARE(keptMeanwhile, QStringList());
    // Not drawn half built, and drawn again once the load ended either way.
    QVERIFY(!drawnMeanwhile);
    QVERIFY(std::all_of(parts.cbegin(), parts.cend(),
                        [](const QWidget *part) { return part->updatesEnabled(); }));
    if (cancel) {
        // After a cancel the list's text is the one it had before the load, and the status says
        // so.
        QCOMPARE(w.eventsList().text(), u"keep\r\n"_s);
        QCOMPARE(w.lblEventsStatus->text(), u"Отменено: список и файл остались как были"_s);
        return;
    }
    // The whole file arrived, one line per rule.
    QCOMPARE(w.eventsList().count(), 1000000);
    QVERIFY(w.lblEventsStatus->text().contains(QDir::toNativeSeparators(path)));
}

void TestFiles::numbersWidenBeforeTheLines_data()
{
    // Lines of "x" put into the list before the load.
    QTest::addColumn<int>("before"); // lines in the list before the load
    QTest::addColumn<int>("lines"); // in the file
    QTest::newRow("many lines into an empty list") << 1 << 120000;
    QTest::newRow("many lines over a long list") << 20000 << 120000;
    // A few lines over a long list: the width for 20 000 lines fits 10, so the margin should not
    // change at all.
    QTest::newRow("a few lines over a long list") << 20000 << 10;
}

// Each change of the numbers' width lays out every line of the list again, and leaves each with a
// layout of its own: widened as a large file's lines arrive, a second and 660 MiB for the largest.
void TestFiles::numbersWidenBeforeTheLines()
{
    QFETCH(int, before);
    QFETCH(int, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, QByteArray("trigger=power;mode=in;title=Дом;\r\n").repeated(lines)));
    Window w;
    QVERIFY(w.listResults->lineNumbers());
    QTextDocument *document = w.eventsList().document();
    // The join makes exactly before blocks.
    document->setPlainText(QStringList(before, u"x"_s).join(u'\n'));
    document->setModified(false);
    // The lines the list held at each change of the text's width.
    class WidthWatch : public QObject
    {
    public:
        explicit WidthWatch(const QTextDocument *document) : m_document(document) { }
        QList<int> blocksAtChange;

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize) {
                const auto *resize = static_cast<QResizeEvent *>(event);
                if (resize->oldSize().width() != resize->size().width())
                    blocksAtChange.append(m_document->blockCount());
            }
            // Returning false lets the viewport handle its resize as usual.
            return false;
        }

    private:
        const QTextDocument *m_document;
    } watch(document);
    w.listResults->viewport()->installEventFilter(&watch);
    // Emitting the signal starts the load as a dropped file does.
    emit w.listResults->fileDropped(path);
    // Waits up to 20 s for every line of the file to be in the list.
    QTRY_COMPARE_WITH_TIMEOUT(w.eventsList().count(), lines, 20000);
    // Before the file's lines went in, or once few enough to lay out at no cost.
    for (const int blocks : std::as_const(watch.blocksAtChange))
        QVERIFY2(blocks == before || blocks <= 10000,
                 qPrintable(u"%1 lines"_s.arg(blocks)));
    // At most one change: 1 line growing to 120 000 widens the numbers once, straight to their
    // final width.
    QVERIFY(watch.blocksAtChange.size() <= 1);
    // As wide as a list of as many lines has it.
    Window fresh;
    // A fresh window holding the same text gives the width the margin should end at.
    fresh.eventsList().document()->setPlainText(document->toPlainText());
    QCOMPARE(w.listResults->gutterWidth(), fresh.listResults->gutterWidth());
}

void TestFiles::adviceFitsTheCause_data()
{
    QTest::addColumn<bool>("apps");
    // device, read-only or drive.
    QTest::addColumn<QString>("how"); // what stops the save or the load
    QTest::addColumn<QString>("advice"); // %1 the file, %2 its drive
    QTest::newRow("a device's name, events page")
        << false << u"device"_s
        << u"Файл: %1. Windows не даёт файлу такое имя: выберите другое имя и повторите."_s;
    QTest::newRow("a device's name, apps page")
        << true << u"device"_s
        << u"File: %1. Windows gives no file that name: choose another name and try again."_s;
    QTest::newRow("the read-only attribute, events page")
        << false << u"read-only"_s
        << u"Файл: %1. Снимите флажок «Только чтение» в свойствах файла (правая кнопка мыши, "
           "«Свойства») и повторите."_s;
    QTest::newRow("the read-only attribute, apps page")
        << true << u"read-only"_s
        << u"File: %1. Clear \"Read-only\" in the file's properties (right-click, Properties) "
           "and try again."_s;
    QTest::newRow("a drive not connected, events page")
        << false << u"drive"_s << u"Файл: %1. Диск %2 не подключён: подключите его снова и повторите."_s;
    QTest::newRow("a drive not connected, apps page")
        << true << u"drive"_s
        << u"File: %1. The drive %2 is not connected: connect it again and try again."_s;
}

// The line under the error says what to do about that error, in the page's language.
void TestFiles::adviceFitsTheCause()
{
    QFETCH(bool, apps);
    QFETCH(QString, how);
    QFETCH(QString, advice);
    // Each cause exists on Windows only.
    if (QOperatingSystemVersion::currentType() != QOperatingSystemVersion::Windows)
        QSKIP("the causes of Windows: its device names, its read-only attribute, its drives");
    Window w;
    QTemporaryDir dir;
    // A Windows device name, which Windows refuses as a file name.
    QString path = dir.filePath(u"nul.txt"_s);
    QString drive;
    if (how == u"read-only"_s) {
        path = dir.filePath(u"events.txt"_s);
        QVERIFY(writeBytes(path, "old\r\n"));
        // Dropping write permission sets the read-only attribute on Windows.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    } else if (how == u"drive"_s) {
        // The first drive letter from Y down to D with no drive behind it; C is never tried.
        for (char letter = 'Y'; letter > 'C' && drive.isEmpty(); --letter) {
            if (!QFileInfo::exists(QString(QLatin1Char(letter)) + u":/"_s))
                drive = QString(QLatin1Char(letter)) + u':';
        }
        // Fails if every letter from D to Y has a drive.
        QVERIFY(!drive.isEmpty());
        path = drive + u"/lists/events.txt"_s;
    }
    (apps ? w.appsList() : w.eventsList()).append(u"rule"_s);
    // Loaded from where the drive was; written where Windows refuses the name or the attribute.
    const bool load = how == u"drive"_s;
    // The load asks about the modified list first; Discard lets it go on.
    if (load)
        answerMessageBox(nullptr, QMessageBox::Discard);
    QPushButton *button
        = load ? (apps ? w.btnAppLoad : w.btnLoad) : (apps ? w.btnAppSave : w.btnSaveAs);
    Shown shown;
    if (how == u"read-only"_s) {
        // Yes to writing over the file, which then refuses.
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            typeFileName(dialog, path);
            // Captures the error shown after Yes to the overwrite, then answers Yes.
            whenModal<QMessageBox>([&](QMessageBox *box) {
                answerMessageBox(&shown);
                box->button(QMessageBox::Yes)->click();
            });
            static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
        });
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        // clickPickingFile picks the path in the dialog the button opens and returns the message
        // shown after it.
        shown = clickPickingFile(button, path);
    }
    const QString native = QDir::toNativeSeparators(path);
    // %1 is the native path, and %2 the drive where one was looked for.
    QCOMPARE(shown.informative, drive.isEmpty() ? advice.arg(native) : advice.arg(native, drive));
    if (how == u"read-only"_s) {
        // Write permission again, so the file can be read and the folder removed; the refused save
        // left it unchanged.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readBytes(path), QByteArray("old\r\n"));
    }
}

void TestFiles::failingLoadIsShown()
{
    Window w;
    w.eventsList().append(u"keep"_s);
    // Unmodified, so Load goes straight to its dialog.
    w.eventsList().document()->setModified(false); // as after a save: Load asks nothing
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"missing.txt"_s);
    Shown shown = clickPickingFile(w.btnLoad, missing);
    // The platform's own wording for a missing file; a full stop is added if it has none.
    QString reason = missingReason();
    if (!reason.endsWith(u'.'))
        reason += u'.';
    QCOMPARE(shown.text,
             u"Cannot open file \"%1\". %2"_s.arg(QDir::toNativeSeparators(missing), reason));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.title, appTitle());
    // One button only: an error, not a question.
    QCOMPARE(shown.buttons, 1);
    // What to do, in the page's language, naming the file.
    QCOMPARE(shown.informative,
             u"Файл: %1. Проверьте, что файл есть и доступен, и повторите."_s.arg(
                 QDir::toNativeSeparators(missing)));
    QCOMPARE(w.eventsList().text(), u"keep\r\n"_s);
    // Painting is back on for the area and its scroll bar after a failed load.
    QVERIFY(w.listResults->updatesEnabled());
    QVERIFY(w.listResults->verticalScrollBar()->updatesEnabled());

    // Bytes of no encoding the editor offers to convert from: Windows-1251 but for its one
    // unassigned byte.
    const QString invalid = dir.filePath(u"cp1251.txt"_s);
    QVERIFY(writeBytes(invalid, "\xCF\xF0\xE8\xE2\xE5\xF2\x98"));
    // Loaded into the apps list, which must stay empty.
    shown = clickPickingFile(w.btnAppLoad, invalid);
    // The same message is expected on every platform.
    QCOMPARE(shown.text,
             u"No mapping for the Unicode character exists in the target multi-byte "
             "code page."_s);
    QCOMPARE(shown.buttons, 1);
    // Notepad only where there is one.
    QCOMPARE(shown.informative,
             (thisDesktop == Desktop::Windows
                  ? u"File: %1. Save it as UTF-8 (in Notepad: Save As, encoding UTF-8) and load it "
                    "again."_s
                  : u"File: %1. Save it as UTF-8 (in a text editor: Save As, encoding UTF-8) and "
                    "load it again."_s)
                 .arg(QDir::toNativeSeparators(invalid)));
    QCOMPARE(w.edListApps->toPlainText(), QString());
}

void TestFiles::noWorkLost_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("close"); // else Load
    // int, since the column holds a QMessageBox::StandardButton.
    QTest::addColumn<int>("answer"); // to the question; NoButton when none may come
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("file");
    // What the list holds after append and typing: the rule, CR LF, then the typed text with no
    // break after it.
    const QString typed = u"rule\r\nnote by hand"_s;
    const QByteArray before = "old\r\n";
    QTest::newRow("modified, close, cancel")
        << true << true << int(QMessageBox::Cancel) << true << typed << before;
    // Save writes the list's text as it stands, over the file, after Save As asks for a name and
    // the overwrite is confirmed.
    QTest::newRow("modified, close, save") << true << true << int(QMessageBox::Save) << false
                                           << typed << QByteArray("rule\r\nnote by hand");
    QTest::newRow("modified, close, discard")
        << true << true << int(QMessageBox::Discard) << false << typed << before;
    // An unmodified list closes without a question.
    QTest::newRow("unmodified, close")
        << false << true << int(QMessageBox::NoButton) << false << typed << before;
    QTest::newRow("modified, load, cancel")
        << true << false << int(QMessageBox::Cancel) << true << typed << before;
    // Save comes first, then the load's dialog, which is cancelled: the window stays open and the
    // list keeps its text.
    QTest::newRow("modified, load, save")
        << true << false << int(QMessageBox::Save) << true << u"rule\r\nnote by hand"_s
        << QByteArray("rule\r\nnote by hand");
    // With no question the load reads the file as it is.
    QTest::newRow("unmodified, load")
        << false << false << int(QMessageBox::NoButton) << true << u"old\r\n"_s << before;
}

void TestFiles::noWorkLost()
{
    QFETCH(bool, modified);
    QFETCH(bool, close);
    QFETCH(int, answer);
    QFETCH(bool, open);
    QFETCH(QString, text);
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "old\r\n"));
    Window w;
    w.eventsList().append(u"rule"_s);
    typeText(w.listResults, u"note by hand"_s);
    // Marks the list as saved, as if its text matched a file.
    if (!modified)
        w.eventsList().document()->setModified(false);
    QCOMPARE(w.isWindowModified(), modified);

    Shown question;
    if (answer != QMessageBox::NoButton)
        answerMessageBox(&question, QMessageBox::StandardButton(answer));
    // The list has no file, so Save opens Save As. The path exists, so the overwrite is confirmed
    // too.
    if (answer == QMessageBox::Save) // Save As, over the file, which asks once more
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            typeFileName(dialog, path);
            answerMessageBox(nullptr, QMessageBox::Yes);
            static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
        });
    // The load's own dialog: cancelled after a Save, or picking the file when no question comes.
    if (!close && (answer == QMessageBox::NoButton || answer == QMessageBox::Save))
        answerFileDialog(answer == QMessageBox::Save ? QString() : path);
    if (close)
        w.close();
    else
        QTest::mouseClick(w.btnLoad, Qt::LeftButton);

    if (answer != QMessageBox::NoButton) {
        // The question names the events list, in the wording of close or of load.
        QVERIFY2(question.text.contains(close ? u"«Список событий»"_s : u"списке событий"_s),
                 qPrintable(question.text));
        // Three buttons: Save, Discard and Cancel.
        QCOMPARE(question.buttons, 3);
    }
    // Cancel keeps the window open; Save and Discard let it close.
    QCOMPARE(w.isVisible(), open);
    QCOMPARE(w.eventsList().text(), text);
    QCOMPARE(readBytes(path), file);
}

void TestFiles::documentCommands_data()
{
    // The list: "new" typed with no file, "saved" as loaded from its file, "edited" a line typed
    // after it, "cleared" by the button, "undone" typed and undone back to the file's text.
    QTest::addColumn<QString>("state");
    // "close", "load", "drop", "Save button", "Ctrl+S" or "Ctrl+Shift+S".
    QTest::addColumn<QString>("command");
    // In order: a button of a question, or a file dialog's answer: "own file", "other file" or
    // "cancel".
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("own"); // the list's own file, "old\r\n" at first
    QTest::addColumn<QByteArray>("other"); // the other file, "other\r\n" where a load takes it
    const QByteArray old = "old\r\n";
    // The expected bytes of a file never written, as readBytes gives them.
    const QByteArray none = "<missing>";
    const QString edited = u"old\r\nnew"_s;
    // Returns the row, so each row's cells can be chained after it.
    auto row = [](const char *name) -> QTestData & {
        return QTest::newRow(name);
    };
    row("saved, close: no question") << u"saved"_s << u"close"_s << QStringList() << false << false
                                     << u"old\r\n"_s << old << none;
    row("cleared, close, cancel") << u"cleared"_s << u"close"_s << QStringList {u"Cancel"_s} << true
                                  << true << QString() << old << none;
    // The cleared list has its own file, so Save writes an empty file over it without a dialog,
    // and the window closes.
    row("cleared, close, save: its own file, no dialog")
        << u"cleared"_s << u"close"_s << QStringList {u"Save"_s} << false << false << QString()
        << QByteArray() << none;
    // Discard closes the window; the list stays modified, and the file keeps its old text.
    row("cleared, close, discard") << u"cleared"_s << u"close"_s << QStringList {u"Discard"_s}
                                   << false << true << QString() << old << none;
    // Undone back to the file's text, the list is unmodified, so close asks nothing.
    row("undone, close: no question") << u"undone"_s << u"close"_s << QStringList() << false
                                      << false << u"old\r\n"_s << old << none;
    row("edited, close, save: its own file, no dialog")
        << u"edited"_s << u"close"_s << QStringList {u"Save"_s} << false << false << edited
        << edited.toUtf8() << none;
    // The new list has no file, so Save asks a name. The other file gets "new" with no final
    // break.
    row("new, close, save: asks a name")
        << u"new"_s << u"close"_s << QStringList {u"Save"_s, u"other file"_s} << false << false
        << u"new"_s << old << QByteArray("new");
    // A cancelled name dialog cancels the close: the window stays open and modified.
    row("new, close, save, dialog cancelled")
        << u"new"_s << u"close"_s << QStringList {u"Save"_s, u"cancel"_s} << true << true
        << u"new"_s << old << none;
    row("edited, Ctrl+S: no dialog") << u"edited"_s << u"Ctrl+S"_s << QStringList() << true << false
                                     << edited << edited.toUtf8() << none;
    row("saved, Ctrl+S: no dialog") << u"saved"_s << u"Ctrl+S"_s << QStringList() << true << false
                                    << u"old\r\n"_s << old << none;
    row("cleared, Ctrl+S: no dialog") << u"cleared"_s << u"Ctrl+S"_s << QStringList() << true
                                      << false << QString() << QByteArray() << none;
    row("new, Ctrl+S: asks a name") << u"new"_s << u"Ctrl+S"_s << QStringList {u"other file"_s}
                                    << true << false << u"new"_s << old << QByteArray("new");
    row("edited, the Save button: no dialog") << u"edited"_s << u"Save button"_s << QStringList()
                                              << true << false << edited << edited.toUtf8() << none;
    row("new, the Save button: asks a name")
        << u"new"_s << u"Save button"_s << QStringList {u"other file"_s} << true << false
        << u"new"_s << old << QByteArray("new");
    // Save As onto its own file still asks before writing over it.
    row("edited, Ctrl+Shift+S over its own file: asks")
        << u"edited"_s << u"Ctrl+Shift+S"_s << QStringList {u"own file"_s, u"Yes"_s} << true
        << false << edited << edited.toUtf8() << none;
    row("edited, Ctrl+Shift+S, another name")
        << u"edited"_s << u"Ctrl+Shift+S"_s << QStringList {u"other file"_s} << true << false
        << edited << old << edited.toUtf8();
    // A cancelled Save As changes nothing, and a saved list stays unmodified.
    row("saved, Ctrl+Shift+S, cancelled")
        << u"saved"_s << u"Ctrl+Shift+S"_s << QStringList {u"cancel"_s} << true << false
        << u"old\r\n"_s << old << none;
    row("edited, Ctrl+Shift+S, cancelled")
        << u"edited"_s << u"Ctrl+Shift+S"_s << QStringList {u"cancel"_s} << true << true << edited
        << old << none;
    row("cleared, load, cancel") << u"cleared"_s << u"load"_s << QStringList {u"Cancel"_s} << true
                                 << true << QString() << old << QByteArray("other\r\n");
    // Save writes the cleared list to its own file, making it empty, and the load then takes the
    // other file.
    row("cleared, load, save: its own file, then the load")
        << u"cleared"_s << u"load"_s << QStringList {u"Save"_s, u"other file"_s} << true << false
        << u"other\r\n"_s << QByteArray() << QByteArray("other\r\n");
    // Undone, the list matches its file, so only the load's dialog comes.
    row("undone, load: no question")
        << u"undone"_s << u"load"_s << QStringList {u"other file"_s} << true << false
        << u"other\r\n"_s << old << QByteArray("other\r\n");
    // A drop over a modified list asks as Load does; Discard loads the dropped file.
    row("edited, drop, discard") << u"edited"_s << u"drop"_s << QStringList {u"Discard"_s} << true
                                 << false << u"other\r\n"_s << old << QByteArray("other\r\n");
    row("cleared, drop, cancel") << u"cleared"_s << u"drop"_s << QStringList {u"Cancel"_s} << true
                                 << true << QString() << old << QByteArray("other\r\n");
}

void TestFiles::documentCommands()
{
    QFETCH(QString, state);
    QFETCH(QString, command);
    QFETCH(QStringList, answers);
    QTemporaryDir dir;
    const QString own = dir.filePath(u"events.txt"_s);
    const QString other = dir.filePath(u"other.txt"_s);
    QVERIFY(writeBytes(own, "old\r\n"));
    if (command == u"load"_s || command == u"drop"_s)
        QVERIFY(writeBytes(other, "other\r\n"));
    Window w;
    QPlainTextEdit *area = w.listResults;
    // Every state but new starts from the own file, loaded.
    if (state != u"new"_s)
        w.openFiles({own});
    if (state == u"cleared"_s)
        QTest::mouseClick(w.btnClear, Qt::LeftButton);
    if (state == u"new"_s || state == u"edited"_s || state == u"undone"_s) {
        area->moveCursor(QTextCursor::End);
        typeText(area, u"new"_s);
    }
    if (state == u"undone"_s)
        QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    // Only saved and undone match their file.
    QCOMPARE(w.isWindowModified(), state != u"saved"_s && state != u"undone"_s);

    ModalScript script;
    const QMap<QString, QMessageBox::StandardButton> buttons = {
        {u"Save"_s, QMessageBox::Save},
        {u"Discard"_s, QMessageBox::Discard},
        {u"Cancel"_s, QMessageBox::Cancel},
        {u"Yes"_s, QMessageBox::Yes},
    };
    const QMap<QString, QString> files
        = {{u"own file"_s, own}, {u"other file"_s, other}, {u"cancel"_s, QString()}};
    // Answers in order: a named file goes to the next file dialog, and anything else presses that
    // button in the next question.
    for (const QString &answer : std::as_const(answers)) {
        if (files.contains(answer))
            script.pickFile(files.value(answer));
        else
            script.press(buttons.value(answer));
    }
    if (command == u"close"_s) {
        w.close();
    } else if (command == u"load"_s) {
        QTest::mouseClick(w.btnLoad, Qt::LeftButton);
    } else if (command == u"Save button"_s) {
        QTest::mouseClick(w.btnSave, Qt::LeftButton);
    } else if (command == u"drop"_s) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other)});
        dropOn(area, &data);
    } else {
        pressInArea(w, area,
                    command == u"Ctrl+S"_s ? Qt::CTRL | Qt::Key_S
                                           : Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    }
    // A drop's load follows once the drop has ended.
    QTRY_COMPARE(script.unused(), 0);
    // Any dialog that came without a scripted answer shows up here.
    QCOMPARE(script.unexpected(), QStringList());
    // QTEST compares with the current row's cell of that column.
    QTEST(w.isVisible(), "open");
    QTEST(w.isWindowModified(), "modified");
    QTEST(w.eventsList().text(), "text");
    QTEST(readBytes(own), "own");
    QTEST(readBytes(other), "other");
}

void TestFiles::changedFileAsks_data()
{
    // What another program did to the list's own file after the list loaded it.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("saveAs"); // Ctrl+Shift+S picking the own file, else Ctrl+S
    QTest::addColumn<int>("answer"); // Yes, Cancel; NoButton where no question may come
    QTest::addColumn<QString>("question"); // the question's text up to the path
    QTest::addColumn<QByteArray>("file");
    // The list's text after the load and the typing: the old line, CR LF, then "new".
    const QByteArray listed = "old\r\nnew";
    // The prefixes of the changed and the missing question, up to the path.
    const QString changed = u"Файл «"_s;
    const QString gone = u"Файла «"_s;
    QTest::newRow("untouched: no question")
        << u"none"_s << false << int(QMessageBox::NoButton) << QString() << listed;
    // A rewrite of another size is noticed; Cancel keeps their text.
    QTest::newRow("rewritten, other size, cancel")
        << u"longer"_s << false << int(QMessageBox::Cancel) << changed << QByteArray("theirs!\r\n");
    // Yes writes the list over their text.
    QTest::newRow("rewritten, other size, replace")
        << u"longer"_s << false << int(QMessageBox::Yes) << changed << listed;
    QTest::newRow("rewritten, same size, other time, cancel")
        << u"same size"_s << false << int(QMessageBox::Cancel) << changed << QByteArray("OLD\r\n");
    // The same size and the very time of the load are still noticed as a change.
    QTest::newRow("rewritten, same size, time set back, cancel")
        << u"time set back"_s << false << int(QMessageBox::Cancel) << changed
        << QByteArray("OLD\r\n");
    // Even a different file with the same size and time at that path is noticed.
    QTest::newRow("replaced by another file, same size and time, cancel")
        << u"replaced"_s << false << int(QMessageBox::Cancel) << changed << QByteArray("OLD\r\n");
    // A removed file gets its own question; Cancel leaves no file.
    QTest::newRow("removed, cancel")
        << u"removed"_s << false << int(QMessageBox::Cancel) << gone << QByteArray("<missing>");
    // Yes writes the list to the removed file's path.
    QTest::newRow("removed, save")
        << u"removed"_s << false << int(QMessageBox::Yes) << gone << listed;
    // Picking the own file in Save As brings only the changed question, not the overwrite one as
    // well.
    QTest::newRow("Save As over it, rewritten, cancel: only this question")
        << u"longer"_s << true << int(QMessageBox::Cancel) << changed << QByteArray("theirs!\r\n");
}

void TestFiles::changedFileAsks()
{
    QFETCH(QString, change);
    QFETCH(bool, saveAs);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "old\r\n"));
    // The file's time as loaded; two of the changes put it back.
    const QDateTime time = QFileInfo(path).lastModified();
    Window w;
    w.openFiles({path});
    w.listResults->moveCursor(QTextCursor::End);
    typeText(w.listResults, u"new"_s);
    // Later than the load by more than the times' resolution.
    QTest::qWait(20);
    auto setTime = [](const QString &file, const QDateTime &to) {
        QFile f(file);
        // Setting a file's time needs it open for writing.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(to, QFileDevice::FileModificationTime));
    };
    if (change == u"longer"_s) {
        QVERIFY(writeBytes(path, "theirs!\r\n"));
    } else if (change == u"same size"_s) {
        QVERIFY(writeBytes(path, "OLD\r\n"));
        setTime(path, time.addSecs(30));
    } else if (change == u"time set back"_s) {
        QVERIFY(writeBytes(path, "OLD\r\n"));
        setTime(path, time);
    } else if (change == u"replaced"_s) {
        const QString theirs = dir.filePath(u"theirs.tmp"_s);
        QVERIFY(writeBytes(theirs, "OLD\r\n"));
        setTime(theirs, time);
        // Windows renames nothing over a file that is there.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(theirs, path));
    } else if (change == u"removed"_s) {
        QVERIFY(QFile::remove(path));
    }
    if (change != u"none"_s && change != u"removed"_s)
        QCOMPARE(QFileInfo(path).size() == 5, change != u"longer"_s);

    ModalScript script;
    if (saveAs)
        script.pickFile(path);
    if (answer != QMessageBox::NoButton)
        script.press(QMessageBox::StandardButton(answer));
    // Cancel brings the dialog back for another name, as the overwrite question's No does.
    if (saveAs && answer == QMessageBox::Cancel)
        script.pickFile(QString());
    pressInArea(w, w.listResults, saveAs ? Qt::CTRL | Qt::SHIFT | Qt::Key_S : Qt::CTRL | Qt::Key_S);
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.unused(), 0);
    if (answer != QMessageBox::NoButton) {
        // With Save As the first dialog seen is the file dialog, so the question is the second.
        const QString text = script.seen().value(saveAs ? 1 : 0).text;
        QVERIFY2(text.startsWith(question + nativePath(path) + u"»"_s), qPrintable(text));
    }
    QTEST(readBytes(path), "file");
    // The list stays modified unless Yes saved it; with no change the save just runs and clears
    // the mark.
    QCOMPARE(w.isWindowModified(), answer != QMessageBox::Yes && change != u"none"_s);
    if (answer == QMessageBox::Cancel && !saveAs)
        QCOMPARE(w.lblEventsStatus->text(), u"Список не сохранён"_s);
}

void TestFiles::dialogOpensInTheListsFolder_data()
{
    // Folders by letter: A holds the list's own file, B the other list's, C a file the user
    // declines to write over; D is the user's Documents.
    QTest::addColumn<bool>("apps");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("ownInA");
    QTest::addColumn<bool>("otherInB");
    // Only where removeA is set are the remembered paths written into settings before the window
    // starts.
    QTest::addColumn<bool>("removeA"); // A gone since the last run, which had the file there
    QTest::addColumn<bool>("declineInC");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // At the first start the dialog opens in Documents with the list's own default name.
    QTest::newRow("first start, save: Documents") << false << true << false << false << false
                                                  << false << u"D"_s << u"events.txt"_s;
    QTest::newRow("first start, load: Documents") << true << false << false << false << false
                                                  << false << u"D"_s << u"apps.txt"_s;
    QTest::newRow("save: the own file's folder and name")
        << false << true << true << true << false << false << u"A"_s << u"own.txt"_s;
    QTest::newRow("load: the own file's folder and name")
        << true << false << true << true << false << false << u"A"_s << u"own.txt"_s;
    // A list without its own file opens in the folder used last, B, with its default name.
    QTest::newRow("no own file: the folder used last") << true << true << false << true << false
                                                       << false << u"B"_s << u"apps.txt"_s;
    // The remembered file's folder is gone, so the folder used last is used, still with the
    // remembered name.
    QTest::newRow("own folder gone: the folder used last")
        << false << false << true << true << true << false << u"B"_s << u"own.txt"_s;
    // Neither folder exists, so Documents is used with the remembered name.
    QTest::newRow("own and last folders gone: Documents")
        << false << true << true << false << true << false << u"D"_s << u"own.txt"_s;
    // After No to the overwrite, the dialog opens again on the folder and name it declined.
    QTest::newRow("after No to the overwrite: the declined file's folder")
        << false << true << true << false << false << true << u"C"_s << u"taken.txt"_s;
}

// The folder and the name a dialog shows as it opens, taken before the user does anything.
void TestFiles::dialogOpensInTheListsFolder()
{
    QFETCH(bool, apps);
    QFETCH(bool, save);
    QFETCH(bool, ownInA);
    QFETCH(bool, otherInB);
    QFETCH(bool, removeA);
    QFETCH(bool, declineInC);
    // Before the window: the dialog watches the folder it shows, which Windows then keeps.
    QTemporaryDir dir;
    // TestHome gives this test its own settings before anything reads them.
    TestHome home;
    // A folder gone (an unplugged drive, say) is one the last run left: a folder the window has
    // shown stays on Windows while it is watched.
    if (removeA) {
        QSettings settings;
        // The remembered file of the list, in a folder that was never made.
        settings.setValue(apps ? u"files/apps"_s : u"files/events"_s, dir.filePath(u"gone/own.txt"_s));
        if (otherInB)
            settings.setValue(u"files/lastFolder"_s, dir.filePath(u"b"_s));
    }
    // Built after the settings are written, so it starts from them.
    TForm1 w;
    w.resize(698, 681);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The working folder is the program's where a Start-menu entry starts it: never the offer.
    const QString working = QDir::currentPath();
    // The working folder becomes the temporary one, so a dialog that opened there would show it
    // and fail the compare; the guard restores it.
    QVERIFY(QDir::setCurrent(dir.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(working); });
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Documents must exist for the dialog to be able to open in it.
    QVERIFY(QDir().mkpath(documents));
    const QMap<QString, QString> folders {{u"A"_s, dir.filePath(u"a"_s)},
                                          {u"B"_s, dir.filePath(u"b"_s)},
                                          {u"C"_s, dir.filePath(u"c"_s)},
                                          {u"D"_s, documents}};
    for (const QString &letter : {u"A"_s, u"B"_s, u"C"_s})
        QVERIFY(QDir().mkpath(folders[letter]));
    QPushButton *saveButton = apps ? w.btnAppSave : w.btnSaveAs;
    QPushButton *otherSave = apps ? w.btnSaveAs : w.btnAppSave;
    // Dropped rather than picked, so that no dialog has shown its folder.
    if (ownInA && !removeA) {
        // Dropped, so that no dialog has watched its folder, which can then go.
        const QString own = QDir(folders[u"A"_s]).filePath(u"own.txt"_s);
        QVERIFY(writeBytes(own, "own\r\n"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(own)});
        dropOn(apps ? w.edListApps : w.listResults, &data);
        QTRY_COMPARE((apps ? w.appsList() : w.eventsList()).text(), u"own\r\n"_s);
    }
    // Saving the other list into B makes B the folder used last.
    if (otherInB && !removeA) {
        (apps ? w.eventsList() : w.appsList()).append(u"other"_s);
        answerFileDialog(QDir(folders[u"B"_s]).filePath(u"other.txt"_s));
        QTest::mouseClick(otherSave, Qt::LeftButton);
    }
    const QString taken = QDir(folders[u"C"_s]).filePath(u"taken.txt"_s);
    // Written in every row; the final check shows that no row writes over it.
    QVERIFY(writeBytes(taken, "kept\r\n"));

    QString shownFolder;
    QString shownName;
    // Reads the folder and the file name the dialog opened with, then rejects it.
    const auto record = [&](QFileDialog *dialog) {
        shownFolder = QDir::cleanPath(dialog->directory().absolutePath());
        // "fileNameEdit" is the name field of Qt's own non-native file dialog; a native dialog has
        // none.
        auto *edit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        shownName = edit ? edit->text() : u"(no name field)"_s;
        dialog->reject();
    };
    if (declineInC) {
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            typeFileName(dialog, taken);
            whenModal<QMessageBox>([&](QMessageBox *box) {
                // Set up before No is clicked, so the dialog that No brings back is the one
                // recorded.
                whenModal<QFileDialog>(record);
                box->button(QMessageBox::No)->click();
            });
            static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
        });
    } else {
        whenModal<QFileDialog>(record);
    }
    QTest::mouseClick(save ? saveButton : (apps ? w.btnAppLoad : w.btnLoad), Qt::LeftButton);
    QFETCH(QString, folder);
    // The shown folder is compared as an absolute, cleaned path.
    QCOMPARE(shownFolder, QDir::cleanPath(QFileInfo(folders[folder]).absoluteFilePath()));
    QTEST(shownName, "name");
    QCOMPARE(readBytes(taken), QByteArray("kept\r\n"));
}

void TestFiles::dialogStateInTheEditorsSettings_data()
{
    QTest::addColumn<bool>("sharedBefore"); // another Qt program's dialog left its state
    QTest::newRow("no shared store before: none after") << false;
    QTest::newRow("another program's state: as it was") << true;
}

// Qt's file dialog writes its state to the store all Qt programs share (the registry on
// Windows); the editor keeps its own in its settings file and leaves the shared one alone.
void TestFiles::dialogStateInTheEditorsSettings()
{
    QFETCH(bool, sharedBefore);
    TestHome home;
    // Every key and value in the shared QtProject store of the user.
    const auto shared = [] {
        QSettings store(QSettings::UserScope, u"QtProject"_s);
        QMap<QString, QVariant> values;
        for (const QString &key : store.allKeys())
            values.insert(key, store.value(key));
        return values;
    };
    {
        // On Windows the store outlives the test home: what an earlier run left goes first.
        QSettings store(QSettings::UserScope, u"QtProject"_s);
        // Removes anything an earlier run left in the shared store, before the test begins.
        removeQtDialogStore(store);
    }
    if (sharedBefore) {
        QSettings store(QSettings::UserScope, u"QtProject"_s);
        // State in the keys Qt's file dialog uses, plus an unrelated key that must stay too.
        store.setValue(u"FileDialog/history"_s, QStringList {u"file:///elsewhere"_s});
        store.setValue(u"FileDialog/viewMode"_s, u"Detail"_s);
        store.setValue(u"Other/kept"_s, 1);
    }
    const QMap<QString, QVariant> before = shared();
    QTemporaryDir dir;
    {
        // One cancelled save dialog and one cancelled load dialog, then the window goes at the end
        // of the scope.
        TForm1 w;
        w.show();
        answerFileDialog(QString());
        QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
        answerFileDialog(QString());
        QTest::mouseClick(w.btnLoad, Qt::LeftButton);
    }
    // Before anything opens the store again: opening it makes its registry key.
    if (!sharedBefore && QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows)
        QVERIFY(!QSettings(u"HKEY_CURRENT_USER\\Software"_s, QSettings::NativeFormat)
                     .childGroups()
                     .contains(u"QtProject"_s));
    else if (!sharedBefore)
        QVERIFY(!QFile::exists(QSettings(QSettings::UserScope, u"QtProject"_s).fileName()));
    // The shared store is exactly as it was, whether empty or holding another program's state.
    QCOMPARE(shared(), before);
    const QSettings own;
    // The editor's own settings hold the state of both dialogs.
    QVERIFY(!own.value(u"fileDialogs/SaveDialog1"_s).toByteArray().isEmpty());
    QVERIFY(!own.value(u"fileDialogs/OpenDialog1"_s).toByteArray().isEmpty());
    // Another program's state, which no test home holds on Windows, goes with the test.
    QSettings store(QSettings::UserScope, u"QtProject"_s);
    // Cleans up the shared store, since on Windows it outlives the test home.
    removeQtDialogStore(store);
}

void TestFiles::changedDuringSaveAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("cancel: their text stays") << int(QMessageBox::Cancel) << false;
    QTest::newRow("replace: the list is saved over it") << int(QMessageBox::Yes) << true;
}

// Another program that writes the list's file while a save is under way is asked about as a
// change before the save, and never hears "saved" with its text or the list's lost.
void TestFiles::changedDuringSaveAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QByteArray old;
    // At least 2 MiB, so the save writes in several pieces and its progress gives the timer a
    // chance to run.
    while (old.size() < 2 * 1024 * 1024)
        old += "trigger=power;mode=in;act-say=old;title=Old rule;\r\n";
    QVERIFY(writeBytes(path, old));
    Window w;
    w.openFiles({path});
    w.listResults->moveCursor(QTextCursor::End);
    typeText(w.listResults, u"new"_s);
    const QString list = w.eventsList().text();
    // Run by the save's progress between the pieces it writes, while its new file is written.
    const QString part = newFilePart(newFileName(path));
    bool underWay = false;
    QTimer watch;
    // Interval 0 fires whenever the event loop runs, so the rewrite lands as soon as the new file
    // exists.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        if (!QFile::exists(part))
            return;
        underWay = true;
        watch.stop();
        // Rewrites the list's file while the save is still under way.
        QVERIFY(writeBytes(path, "theirs\r\n"));
    });
    watch.start();
    ModalScript script;
    // The one answer expected, to the changed-file question.
    script.press(QMessageBox::StandardButton(answer));
    pressInArea(w, w.listResults, Qt::CTRL | Qt::Key_S);
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.unused(), 0);
    QVERIFY(underWay);
    const QString text = script.seen().value(0).text;
    QVERIFY2(text.startsWith(u"Файл «"_s + nativePath(path) + u"»"_s), qPrintable(text));
    // Yes writes the list over their text; Cancel leaves their text.
    QCOMPARE(readBytes(path), saved ? list.toUtf8() : QByteArray("theirs\r\n"));
    QCOMPARE(w.isWindowModified(), !saved);
    // Either way, nothing but the list's file is left in the folder: no new file, no part and no
    // hidden copy.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList {u"events.txt"_s});
}

void TestFiles::dialogTitlesNameTheList_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("title");
    QTest::newRow("events, save") << false << true << u"Сохранить список событий"_s;
    QTest::newRow("events, load") << false << false << u"Загрузить список событий"_s;
    QTest::newRow("apps, save") << true << true << u"Save the apps list"_s;
    QTest::newRow("apps, load") << true << false << u"Load the apps list"_s;
}

void TestFiles::dialogTitlesNameTheList()
{
    QFETCH(bool, apps);
    QFETCH(bool, save);
    Window w;
    // The other list's dialog first: one dialog serves both.
    ModalScript script;
    // Two cancelled picks, one per dialog.
    script.pickFile(QString()).pickFile(QString());
    QPushButton *otherButton
        = save ? (apps ? w.btnSaveAs : w.btnAppSave) : (apps ? w.btnLoad : w.btnAppLoad);
    QPushButton *button
        = save ? (apps ? w.btnAppSave : w.btnSaveAs) : (apps ? w.btnAppLoad : w.btnLoad);
    // The other list's dialog first, so the one checked is the shared dialog reused, whose title
    // must change.
    QTest::mouseClick(otherButton, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(script.seen().size(), 2);
    QTEST(script.seen().constLast().title, "title");
}

void TestFiles::filesOpenedByName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("apps");
    QTest::addColumn<QString>("error"); // the error display's text up to the path, where one shows
    // Only a file named apps.txt goes to the apps list; any other name goes to the events list.
    QTest::newRow("apps.txt, any other name")
        << QStringList {u"apps.txt"_s, u"rules.txt"_s} << u"rules.txt\r\n"_s << u"apps.txt\r\n"_s
        << QString();
    // The name is matched in any case.
    QTest::newRow("apps.txt in any case")
        << QStringList {u"APPS.TXT"_s} << QString() << u"APPS.TXT\r\n"_s << QString();
    // Names that only contain apps.txt go to events. Each load replaces the list, so the later
    // file, apps.txt.bak, is what stays.
    QTest::newRow("names that only hold apps.txt")
        << QStringList {u"myapps.txt"_s, u"apps.txt.bak"_s} << u"apps.txt.bak\r\n"_s << QString()
        << QString();
    // A missing file shows its error and the files after it still load.
    QTest::newRow("a missing file is shown, the next still loads")
        << QStringList {u"missing/events.txt"_s, u"Apps.txt"_s} << QString() << u"Apps.txt\r\n"_s
        << u"Cannot open file \""_s;
}

void TestFiles::filesOpenedByName()
{
    QFETCH(QStringList, names);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QStringList paths;
    for (const QString &name : std::as_const(names)) {
        paths.append(dir.filePath(name));
        if (!name.startsWith(u"missing/"_s))
            QVERIFY(writeBytes(paths.constLast(), name.toUtf8() + "\r\n"));
    }
    QFETCH(QString, events);
    QFETCH(QString, apps);
    // As the command line opens them: once the window is on screen, never before.
    Window w(Window::NotShown);
    // The paths are held until the window is first shown.
    w.openOnceShown(paths);
    ModalScript script;
    if (!error.isEmpty())
        script.press(QMessageBox::Ok);
    QTest::qWait(20);
    // 20 ms later, with the window hidden, nothing has loaded.
    QCOMPARE(w.eventsList().text() + w.appsList().text(), QString());
    // Records the lists' text at the window's first expose.
    FirstExpose first(&w, [&w] { return w.eventsList().text() + w.appsList().text(); });
    w.show();
    // Waits for every load and for the scripted answer to be used.
    QTRY_VERIFY(w.eventsList().text() == events && w.appsList().text() == apps
                && script.unused() == 0);
    // The window was first exposed with both lists empty: shown first, loaded after. value_or
    // makes a missing expose fail too.
    QCOMPARE(first.seen().value_or(u"never exposed"_s), QString());
    QCOMPARE(script.unexpected(), QStringList());
    if (!error.isEmpty())
        QCOMPARE(script.seen().constFirst().text.left(error.size()), error);
    QVERIFY(w.isVisible());
    // Loaded files leave the window unmodified.
    QVERIFY(!w.isWindowModified());
}

void TestFiles::clearIsAnEditAndMarkFollows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    Window w;
    QVERIFY(!w.isWindowModified());
    // Adds a rule built from the inputs as they are at the start.
    QTest::mouseClick(w.btnAddEvent, Qt::LeftButton);
    QVERIFY(w.isWindowModified());
    // A modified list without a file is named as the list, with its mark.
    QCOMPARE(w.windowHandle()->title(), u"Ventorix Редактор Событий 1.2 — «Список событий»*"_s);
    // A rule of the start's empty inputs does nothing on the device, and the status says so.
    QCOMPARE(w.lblEventsStatus->text(),
             u"Добавлена строка 1: в правиле нет ни фразы, ни пакета, ни команды, на устройстве "
             "оно ничего не сделает"_s);

    answerFileDialog(path);
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    QVERIFY(!w.isWindowModified());
    // The status gives the native path and the count of lines.
    QCOMPARE(w.lblEventsStatus->text(),
             u"Список сохранён в %1: 1 строка"_s.arg(QDir::toNativeSeparators(path)));
    // The title names the lists' files once they have them, each mark after its own list.
    QCOMPARE(w.windowHandle()->title(), u"Ventorix Редактор Событий 1.2 — events.txt"_s);

    // The apps list alone sets the mark too, and its status speaks English. Cleared, it is still
    // not what a file holds.
    w.appsList().append(u"app"_s);
    // The apps list alone sets the window's mark.
    QVERIFY(w.isWindowModified());
    QCOMPARE(w.windowHandle()->title(),
             u"Ventorix Редактор Событий 1.2 — events.txt, «Apps list»*"_s);

    QTest::mouseClick(w.btnAppClear, Qt::LeftButton);
    QVERIFY(w.isWindowModified());
    QCOMPARE(w.lblAppsStatus->text(), u"List cleared; Ctrl+Z in the list brings the text back"_s);
    w.edListApps->setFocus();
    // The first Ctrl+Z undoes the clear, the second the append; the empty list then matches an
    // apps list without a file, so the mark goes.
    QTest::keyClick(w.edListApps, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w.edListApps, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.appsList().text(), QString());
    QVERIFY(!w.isWindowModified());

    // Cleared, the saved list differs from its file; undone, it is the file's text again.
    const QString saved = w.eventsList().text();
    QTest::mouseClick(w.btnClear, Qt::LeftButton);
    QCOMPARE(w.eventsList().text(), QString());
    QVERIFY(w.isWindowModified());
    w.listResults->setFocus();
    QTest::keyClick(w.listResults, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.eventsList().text(), saved);
    QVERIFY(!w.isWindowModified());
    // Ctrl+Y redoes the clear, and the mark returns.
    QTest::keyClick(w.listResults, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.eventsList().text(), QString());
    QVERIFY(w.isWindowModified());

    // Three lines with LF breaks; the final break adds no fourth line.
    QVERIFY(writeBytes(path, "a\nb\nc\n"));
    answerMessageBox(nullptr, QMessageBox::Discard);
    answerFileDialog(path);
    QTest::mouseClick(w.btnLoad, Qt::LeftButton);
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.lblEventsStatus->text(),
             u"Список загружен из %1: 3 строки"_s.arg(QDir::toNativeSeparators(path)));

    answerFileDialog(dir.filePath(u"apps.txt"_s));
    // Once the apps list has a file, the title names both files, with no mark.
    QTest::mouseClick(w.btnAppSaveFile, Qt::LeftButton);
    QCOMPARE(w.windowHandle()->title(), u"Ventorix Редактор Событий 1.2 — events.txt, apps.txt"_s);
}

void TestFiles::droppedFileLoads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"apps.txt"_s);
    // A byte order mark and an LF break: the list ends up with neither, and a CR LF instead.
    QVERIFY(writeBytes(path,
                       "\xEF\xBB\xBF"
                       "type=activity;\n"));
    Window w;
    // Shows the apps page, where the drops go.
    w.PagesType->setCurrentWidget(w.TabSheet2);
    auto drop = [&w](QMimeData *data) {
        dropOn(w.edListApps, data);
    };
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(path)});
    // The load follows once the drop has ended.
    drop(&file);
    // QTRY, because the load runs only after the drop has ended.
    QTRY_COMPARE(w.appsList().text(), u"type=activity;\r\n"_s);
    QVERIFY(w.lblAppsStatus->text().contains(QDir::toNativeSeparators(path)));
    QVERIFY(!w.isWindowModified());

    QMimeData text;
    text.setText(u"x"_s);
    // Dropped text is put into the list as an edit, which marks the window.
    drop(&text);
    QVERIFY(w.appsList().text().contains(u'x'));
    QVERIFY(w.isWindowModified());

    // Over a modified list, a dropped file asks first, as Load does.
    Shown question;
    // Cancel keeps the list's typed text.
    answerMessageBox(&question, QMessageBox::Cancel);
    drop(&file);
    // QTRY, because the question comes after the drop has ended.
    QTRY_VERIFY(!question.text.isEmpty());
    QVERIFY(w.appsList().text().contains(u'x'));
}

void TestFiles::largeTextsLoadTakeARuleAndSave_data()
{
    QTest::addColumn<QByteArray>("file");
    // Letters only, so that no line-breaking rule applies anywhere in it.
    QTest::newRow("line as long as a list takes, without a break point")
        << QByteArray(maxListLineLength, 'x');
    // NUL bytes are kept as characters, as the count below checks.
    QTest::newRow("line of NUL bytes") << QByteArray(maxListLineLength, '\0');
}

void TestFiles::largeTextsLoadTakeARuleAndSave()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString in = dir.filePath(u"in.txt"_s);
    QVERIFY(writeBytes(in, file));

    // The window's own area and list, loaded before the window first shows.
    Window w(Window::NotShown);
    ListArea *area = w.listResults;
    ListDocument &list = w.eventsList();
    QElapsedTimer timer;
    timer.start();
    // load and save give std::nullopt on success.
    QCOMPARE(list.load(in), std::nullopt);
    const qint64 loadMs = timer.restart();
    QCOMPARE(list.count(), 1);
    // characterCount includes the paragraph separator at the end of the document, hence the - 1.
    QCOMPARE(area->document()->characterCount() - 1, file.size());

    // Layout happens when the area is shown and painted.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    area->repaint();
    const qint64 showMs = timer.restart();

    const QString rule = u"trigger=power;mode=in;title=Дом;"_s;
    // append returns a cursor at the added rule, which the area shows and scrolls to.
    area->setTextCursor(list.append(rule));
    area->ensureCursorVisible();
    area->repaint();
    const qint64 appendMs = timer.restart();
    QCOMPARE(list.count(), 2);

    const QString out = dir.filePath(u"out.txt"_s);
    QCOMPARE(list.save(out), std::nullopt);
    const qint64 saveMs = timer.restart();
    // The loaded line, CR LF, then the rule.
    QCOMPARE(readBytes(out), file + "\r\n" + rule.toUtf8());
    // The times are only logged; nothing depends on them.
    qInfo("%s: load %lld ms, show %lld ms, append and scroll to it %lld ms, save %lld ms",
          QTest::currentDataTag(), loadMs, showMs, appendMs, saveMs);
}

void TestFiles::oldCopyOfferedAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("apps");
    QTest::newRow("events file, opened in the events list")
        << u"events.txt"_s << int(QMessageBox::Open) << false;
    QTest::newRow("APPS.TXT, opened in the apps list")
        << u"APPS.TXT"_s << int(QMessageBox::Open) << true;
    QTest::newRow("events file, not now") << u"events.txt"_s << int(QMessageBox::Ignore) << false;
}

void TestFiles::oldCopyOfferedAtStart()
{
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(bool, apps);
    Window w(Window::NotShown);
    // What a save killed half-way left in the window's home: the copy of the old text.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // A file with a torn last line, as a save killed part way leaves it.
    QVERIFY(writeBytes(path, "title=new;\r\ntit"));
    // Keeps a copy of the old text and returns where it went.
    const std::optional<OldCopy> copy = keepOldCopy(path, "title=old;\r\n");
    QVERIFY(copy);

    Shown shown;
    // Set up before the window shows, since the offer comes once it is on screen.
    answerMessageBox(&shown, QMessageBox::StandardButton(answer));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(!shown.text.isEmpty());
    QVERIFY2(shown.text.contains(QDir::toNativeSeparators(copy->copy))
                 && shown.text.contains(QDir::toNativeSeparators(path)),
             qPrintable(shown.text));
    // The events list's offer carries a word the apps list's does not.
    QCOMPARE(shown.text.contains(u"Сохранение"_s), !apps);
    QCOMPARE(shown.title, appTitle());
    // Two buttons: Open and Ignore.
    QCOMPARE(shown.buttons, 2);

    const ListDocument &list = apps ? w.appsList() : w.eventsList();
    const ListDocument &other = apps ? w.eventsList() : w.appsList();
    QCOMPARE(other.text(), QString());
    if (answer == QMessageBox::Open) {
        // Open puts the old text into the list that owns the file's name, modified, shows that
        // list's page, and removes the copy; the torn file is left as it is.
        QCOMPARE(list.text(), u"title=old;\r\n"_s);
        QVERIFY(list.document()->isModified());
        QCOMPARE(w.PagesType->currentWidget(), apps ? w.TabSheet2 : w.TabSheet1);
        QCOMPARE(findOldCopies({path}), QList<OldCopy>());
        QCOMPARE(readBytes(path), QByteArray("title=new;\r\ntit"));
        return;
    }
    // Ignore leaves the list empty and unmodified and keeps the copy for the next start.
    QCOMPARE(list.text(), QString());
    QVERIFY(!list.document()->isModified());
    QCOMPARE(findOldCopies({path}), QList<OldCopy> {*copy});
}

void TestFiles::oldCopyBesideRememberedFileWithoutStateFolder()
{
    // The state folder cannot be made (a file stands in its place), so the copy beside the file
    // has no record: it is found beside the file the list had in the last run, and kept while
    // no recovery file can hold its text.
#ifndef Q_OS_UNIX
    QSKIP("the state folder is named by XDG_STATE_HOME on Unix only");
#endif
    TestHome home;
    const QString path = home.homePath() + u"/events.txt"_s;
    QVERIFY(writeBytes(path, "title=new;\r\ntit"));
    const QString state = home.homePath() + u"/state"_s;
    // A file where the state folder should be keeps the folder from being made.
    QVERIFY(writeBytes(state, "not a folder"));
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    const std::optional<OldCopy> copy = keepOldCopy(path, "title=old;\r\n");
    QVERIFY(copy);
    // With no state folder, the copy is kept beside the file.
    QCOMPARE(QFileInfo(copy->copy).absolutePath(), home.homePath());
    // Remembers the file as the events list's, which is how the copy is found at start.
    QSettings().setValue(u"files/events"_s, path);

    ModalScript script;
    script.press(QMessageBox::Open);
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(w.eventsList().text(), u"title=old;\r\n"_s);
    QCOMPARE(script.unexpected(), QStringList());
    QVERIFY(script.seen().value(0).text.contains(nativePath(copy->copy)));
    // The copy stays, since no recovery file can hold its text.
    QCOMPARE(readBytes(copy->copy), QByteArray("title=old;\r\n"));
    // Said once: the unsaved work has nowhere to go.
    QTRY_VERIFY(w.lblEventsStatus->text().contains(nativePath(stateFolder())));
}

void TestFiles::restoreOverOpenedCopyAsks()
{
    // A run that died left both a save's copy of the file and the list's unsaved text: the copy
    // opened first is not replaced by the restore without the question a load asks.
    TestHome home;
    const QString path = home.homePath() + u"/events.txt"_s;
    QVERIFY(writeBytes(path, "title=new;\r\ntit"));
    const std::optional<OldCopy> copy = keepOldCopy(path, "title=old;\r\n");
    QVERIFY(copy);
    const QString folder = Recovery::defaultFolder();
    // The recovery folder, with permissions for its owner only.
    QVERIFY(QDir().mkpath(folder)
            && QFile::setPermissions(
                folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // An unsaved text left in the recovery folder, with its .origin file naming the list's file.
    const QString left = folder + u"/1-1-events.txt"_s;
    QVERIFY(writeBytes(left, "title=unsaved;\r\n"));
    QVERIFY(
        writeBytes(folder + u"/1-1-events.origin"_s, "file=" + path.toUtf8() + "\nstamp=none\n"));
    for (const QString &file : {left, folder + u"/1-1-events.origin"_s})
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    ModalScript script;
    // In order: Open the old copy, Yes to restore the unsaved text, then Cancel to the question
    // over the opened copy.
    script.press(QMessageBox::Open).press(QMessageBox::Yes).press(QMessageBox::Cancel);
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(script.unused(), qsizetype(0));
    QCOMPARE(script.unexpected(), QStringList());
    // After that Cancel, the list keeps the copy's text.
    QCOMPARE(w.eventsList().text(), u"title=old;\r\n"_s);
    // The copy's text is in this run's recovery file; the other stays for the next start.
    QCOMPARE(findOldCopies({path}), QList<OldCopy>());
    // The recovery file is left for the next start.
    QCOMPARE(readBytes(left), QByteArray("title=unsaved;\r\n"));
}

void TestFiles::statusKeepsCountAndName_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("tail"); // the file's name and the count
    QTest::newRow("events list") << false << u"Список сохранён в "_s << u"events.txt: 5 строк"_s;
    QTest::newRow("apps list") << true << u"List saved to "_s << u"apps.txt: 5 lines"_s;
}

// At the window's stated width a file deep in folders still leaves the count and the file's name
// in view: the folder is what is cut, in its middle.
void TestFiles::statusKeepsCountAndName()
{
    QFETCH(bool, apps);
    QFETCH(QString, head);
    QFETCH(QString, tail);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"a folder with a name far too long for the status line/"
                                        "and one more of them/and a third"_s);
    QVERIFY(QDir().mkpath(folder));
    Window w;
    // The window's stated size, at which the status must still fit.
    QCOMPARE(w.size(), QSize(698, 681));
    const PageUnderTest page = showPage(w, apps);
    page.area->setPlainText(u"1\n2\n3\n4\n5"_s);
    const QString path = QDir(folder).filePath(apps ? u"apps.txt"_s : u"events.txt"_s);
    answerFileDialog(path);
    QTest::mouseClick(apps ? w.btnAppSave : w.btnSaveAs, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(path));

    auto *status = static_cast<ElidedLabel *>(page.status);
    // The whole text: the head, the native path, ": " and the count, taken from the tail after its
    // ": ".
    const QString whole = head + nativePath(path) + u": "_s + tail.section(u": "_s, 1);
    QCOMPARE(status->text(), whole);
    // The tooltip always holds the whole text.
    QCOMPARE(status->toolTip(), whole);
    const QString shown = status->shownText();
    QVERIFY2(shown.startsWith(head), qPrintable(shown));
    // The file's name and the count are shown whole, right after a separator.
    QVERIFY2(shown.endsWith(QDir::separator() + tail), qPrintable(shown));
    QVERIFY2(shown.contains(u'…'), qPrintable(shown));
    // The shown text fits the label's contents.
    QVERIFY2(status->fontMetrics().horizontalAdvance(shown) <= status->contentsRect().width(),
             qPrintable(shown));
    // The start of the path stays too, as much of it as there is room for.
    QVERIFY2(shown.startsWith(head + nativePath(dir.path()).left(1)), qPrintable(shown));
}

void TestFiles::statusCuts_data()
{
    QTest::addColumn<QString>("text");
    // The range given to setText as what goes first, here the folder part.
    QTest::addColumn<QString>("part"); // what gives way first, or empty
    QTest::addColumn<QString>("head"); // what stays at the start
    QTest::addColumn<QString>("tail"); // and at the end
    const QString folder = u"/home/user/a folder with a long name/and another one/"_s;
    // The folder is cut; the copy's name and the count stay.
    QTest::newRow("old copy keeps its name and count")
        << u"Список загружен из "_s + folder + u".events.txt.vtx-old: 1542024 строки"_s << folder
        << u"Список загружен из /"_s << u"/.events.txt.vtx-old: 1542024 строки"_s;
    // With no part given, the end after the colon stays whole.
    QTest::newRow("long message keeps its end")
        << u"Открытая строка с тех пор изменилась в списке: ничего не заменено"_s << QString()
        << u"От"_s << u": ничего не заменено"_s;
    QTest::newRow("English message keeps its end")
        << u"The line opened has changed in the list since: nothing replaced"_s << QString()
        << u"Th"_s << u": nothing replaced"_s;
    // Without a colon to keep, the cut falls in the middle.
    QTest::newRow("message without a conclusion is cut in its middle")
        << u"Список очищен; Ctrl+Z в списке вернёт текст, и ещё немного слов"_s << QString()
        << u"Сп"_s << u"слов"_s;
}

// The status line cuts the folder and the middle of a message, never the file's name, the count
// or what the message concludes.
void TestFiles::statusCuts()
{
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(QString, head);
    QFETCH(QString, tail);
    ElidedLabel label;
    label.setElideMode(Qt::ElideMiddle);
    // 60 px more than the head and the tail need, so the text must be cut.
    label.resize(label.fontMetrics().horizontalAdvance(head + tail) + 60, 20);
    if (part.isEmpty())
        label.setText(text);
    else
        label.setText(text, text.indexOf(part), part.size());
    const QString shown = label.shownText();
    QVERIFY2(shown.startsWith(head), qPrintable(shown));
    QVERIFY2(shown.endsWith(tail), qPrintable(shown));
    QVERIFY2(shown.contains(u'…'), qPrintable(shown));
    QVERIFY2(label.fontMetrics().horizontalAdvance(shown) <= label.width(), qPrintable(shown));
    // Cutting changes only what is shown, never the text.
    QCOMPARE(label.text(), text);
}

void TestFiles::questionButtons_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("russian");
    // Seven questions, each in both languages.
    for (const char *question :
         {"save", "overwrite", "old copy", "changed", "missing", "no copy", "restore"}) {
        QTest::addRow("%s, Russian", question) << QString::fromLatin1(question) << true;
        QTest::addRow("%s, English", question) << QString::fromLatin1(question) << false;
    }
}

// Every question's buttons speak the page's language and each has an Alt key of its own.
void TestFiles::questionButtons()
{
    QFETCH(QString, question);
    QFETCH(bool, russian);
    const Language language = russian ? Language::Russian : Language::English;
    Window w;
    QStringList captions;
    // Collects each question's button captions and rejects it.
    whenModal<QMessageBox>([&captions](QMessageBox *box) {
        for (const QAbstractButton *button : box->buttons())
            captions.append(button->text());
        box->reject();
    });
    const QString path = u"/tmp/events.txt"_s;
    // Each branch asks one of the questions, in the chosen language.
    if (question == u"save"_s)
        Messages::askToSave(&w, PageTexts::of(language).unsavedQuestion, language);
    else if (question == u"overwrite"_s)
        Messages::askToOverwrite(&w, path, language);
    else if (question == u"old copy"_s)
        Messages::askToOpenOldCopy(&w, path + u".vtx-old"_s, path, false, language);
    else if (question == u"changed"_s || question == u"missing"_s)
        Messages::askToReplaceChanged(&w, path, question == u"missing"_s, language);
    else if (question == u"no copy"_s)
        Messages::askToSaveWithoutCopy(&w, path, language);
    else
        Messages::askToRestore(&w, PageTexts::of(language).restoreQuestion, language);
    QVERIFY(captions.size() >= 2);
    QSet<QChar> keys;
    for (const QString &caption : captions) {
        const qsizetype amp = caption.indexOf(u'&');
        // Each caption has an & followed by a letter, its Alt key.
        QVERIFY2(amp >= 0 && amp + 1 < caption.size() && caption.at(amp + 1).isLetter(),
                 qPrintable(caption));
        // Lower case, so keys that differ only in case count as one.
        keys.insert(caption.at(amp + 1).toLower());
        const bool cyrillic = std::any_of(caption.begin(), caption.end(), [](QChar c) {
            return c.script() == QChar::Script_Cyrillic;
        });
        // Cyrillic in a caption exactly when the page is Russian.
        QVERIFY2(cyrillic == russian, qPrintable(caption));
    }
    // No two buttons share an Alt key.
    QCOMPARE(keys.size(), captions.size());
}

// With Qt's Russian translation in use, Qt's own texts are Russian, and the editor's own stay as
// they are, the launcher's questions in English too.
void TestFiles::qtTextsInTheDesktopLanguage()
{
    // installQtTexts gives the installed translator, or none when Qt's Russian translation is
    // missing.
    const std::unique_ptr<QTranslator> russian(
        installQtTexts(QLocale(QLocale::Russian, QLocale::Russia)));
    if (!russian)
        QSKIP("Qt's Russian translation is not installed (Debian's qt6-translations-l10n)");
    Window w;
    // The list's own menu.
    QString undo;
    // A menu is a popup, not a modal dialog, so it is found through activePopupWidget.
    whenModal<QMenu>(
        [&undo](QMenu *menu) {
            undo = menu->actions().value(0)->text();
            menu->close();
        },
        &QApplication::activePopupWidget);
    const QPoint at = linePoint(w.listResults, 0);
    // A context menu event at the first line, as a right-click sends it.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at,
                           w.listResults->viewport()->mapToGlobal(at));
    QApplication::sendEvent(w.listResults->viewport(), &menu);
    // The first action of the area's own menu is Qt's Undo, now in Russian.
    QVERIFY2(undo.contains(u"Отменить"_s), qPrintable(undo));

    // The file dialog's buttons.
    QStringList buttons;
    whenModal<QFileDialog>([&buttons](QFileDialog *dialog) {
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            buttons.append(withoutMnemonic(button->text()));
        dialog->reject();
    });
    QTest::mouseClick(w.btnLoad, Qt::LeftButton);
    // The file dialog's buttons come from Qt, so they are in Russian too.
    QVERIFY2(buttons.contains(u"Отмена"_s), qPrintable(buttons.join(u", "_s)));

    // The editor's own.
    QCOMPARE(withoutMnemonic(w.btnAppSave->text()), u"Save as..."_s);
    QCOMPARE(w.PagesType->tabText(1), u"&APPS"_s);
    QStringList asked;
    whenModal<QMessageBox>([&asked](QMessageBox *box) {
        for (const QAbstractButton *button : box->buttons())
            asked.append(withoutMnemonic(button->text()));
        box->button(QMessageBox::Cancel)->click();
    });
    Messages::askToSave(&w, PageTexts::of(Language::English).unsavedQuestion, Language::English);
    asked.sort();
    // The editor's own question keeps its English buttons, sorted for the compare.
    QCOMPARE(asked, (QStringList {u"Cancel"_s, u"Discard"_s, u"Save"_s}));
}

// QTEST_MAIN makes the QApplication that these widget tests need.
QTEST_MAIN(TestFiles)
#include "tst_files.moc"
