#include "testfiles.h"
#include "windowtest.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

using namespace Qt::StringLiterals;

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
    void longLoadShowsProgress_data();
    void longLoadShowsProgress();
    void longLinesRefused_data();
    void longLinesRefused();
    void noWorkLost_data();
    void noWorkLost();
    void clearIsUndoneAndMarkFollows();
    void droppedFileLoads();
    void largeTextsLoadTakeARuleAndSave_data();
    void largeTextsLoadTakeARuleAndSave();
};

void TestFiles::clearByTag()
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
    w.btnClearClick(&stray);
    w.btnClearClick(nullptr);
    QCOMPARE(w.listResults->toPlainText(), u"events"_s);
}

void TestFiles::saveAndLoadByTag_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("events list, no mark") << false << QByteArray();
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
    answerFileDialog(dir.filePath(u"list"_s));
    QTest::mouseClick(apps ? w.btnAppSave : w.btnSaveAs, Qt::LeftButton);
    const QString saved = dir.filePath(u"list.txt"_s);
    QCOMPARE(readBytes(saved),
             mark + "\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB0\xD1\x8F\r\nsecond\r\n");

    QTest::mouseClick(apps ? w.btnAppClear : w.btnClear, Qt::LeftButton);
    QVERIFY(writeBytes(dir.filePath(u"lf.txt"_s), "x\ny"));
    answerFileDialog(dir.filePath(u"lf.txt"_s));
    QTest::mouseClick(apps ? w.btnAppLoad : w.btnLoad, Qt::LeftButton);
    QCOMPARE(list.text(), u"x\r\ny"_s);
    QCOMPARE(area->document()->blockCount(), 2);
    QCOMPARE(other->toPlainText(), u"untouched"_s);
}

void TestFiles::cancelChangesNothing()
{
    Window w;
    w.eventsList().append(u"keep"_s);
    QTemporaryDir dir;
    answerFileDialog(QString());
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    answerMessageBox(nullptr, QMessageBox::Discard);
    answerFileDialog(QString());
    QTest::mouseClick(w.btnLoad, Qt::LeftButton);
    QCOMPARE(w.eventsList().text(), u"keep\r\n"_s);
    QVERIFY(w.isWindowModified());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestFiles::eachListProposesItsOwnFile()
{
    Window w;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QString proposed;
    w.eventsList().append(u"rule"_s);
    answerFileDialog(path, &proposed);
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    QCOMPARE(QFileInfo(proposed).fileName(), u"events.txt"_s);
    QCOMPARE(readBytes(path), QByteArray("rule\r\n"));

    // The apps list proposes its own name, in the folder used last, never the events file.
    w.appsList().append(u"app"_s);
    answerFileDialog(QString(), &proposed);
    QTest::mouseClick(w.btnAppSave, Qt::LeftButton);
    QCOMPARE(QDir::cleanPath(proposed), QDir::cleanPath(dir.filePath(u"apps.txt"_s)));

    // Each load proposes the list's own file; the events list's save proposes it again.
    answerFileDialog(QString(), &proposed);
    QTest::mouseClick(w.btnSaveAs, Qt::LeftButton);
    QCOMPARE(QDir::cleanPath(proposed), QDir::cleanPath(path));
    answerMessageBox(nullptr, QMessageBox::Discard);
    answerFileDialog(QString(), &proposed);
    QTest::mouseClick(w.btnAppLoad, Qt::LeftButton);
    QVERIFY2(!proposed.endsWith(u"events.txt"_s), qPrintable(proposed));
}

void TestFiles::overwriteAsks()
{
    Window w;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.txt"_s);
    QVERIFY(writeBytes(path, "rule\r\n"));
    w.appsList().append(u"app"_s);
    Shown question;
    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        typeFileName(dialog, path);
        answerMessageBox(&question, QMessageBox::No);
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
        // No brings the dialog back for another name; this time it is cancelled.
        answerFileDialog(QString());
    });
    QTest::mouseClick(w.btnAppSave, Qt::LeftButton);
    QVERIFY2(question.text.contains(QDir::toNativeSeparators(path)), qPrintable(question.text));
    QCOMPARE(question.format, Qt::PlainText);
    QCOMPARE(readBytes(path), QByteArray("rule\r\n"));

    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        typeFileName(dialog, path);
        answerMessageBox(nullptr, QMessageBox::Yes);
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
    });
    QTest::mouseClick(w.btnAppSave, Qt::LeftButton);
    QCOMPARE(readBytes(path),
             QByteArray("\xEF\xBB\xBF"
                        "app\r\n"));
}

void TestFiles::longLinesRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("input"); // pasted, or typed when it is one character
    QTest::addColumn<int>("key"); // pressed instead, when not 0
    QTest::addColumn<QString>("after"); // empty where it is refused
    QTest::addColumn<QString>("error");
    const int max = int(maxListLineLength);
    const QString x(max, u'x');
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
    QTest::newRow("Backspace joining two lines past the bound")
        << x + u"\r\nz"_s << max + 1 << QString() << int(Qt::Key_Backspace) << QString()
        << longLineError(1, max + 1);
    QTest::newRow("Delete joining two lines up to the bound")
        << x.left(max - 1) + u"\r\nz"_s << max - 1 << QString() << int(Qt::Key_Delete)
        << x.left(max - 1) + u'z' << QString();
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
    if (!error.isEmpty())
        answerMessageBox(&shown);
    if (key)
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
    QCOMPARE(shown.text, withFullStop(error));
    QCOMPARE(shown.icon, QMessageBox::Critical);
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
    w.eventsList().document()->setModified(false);
    int ticks = 0;
    int ticksShown = 0;
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        auto *progress = w.findChild<QProgressDialog *>();
        if (!progress || !progress->isVisible())
            return;
        ++ticksShown;
        if (cancel)
            QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
    });
    timer.start();
    answerFileDialog(path);
    QTest::mouseClick(w.btnLoad, Qt::LeftButton);
    timer.stop();
    // The window answered while it loaded, and showed how far it had come.
    QVERIFY2(ticksShown > 0, qPrintable(QString::number(ticks)));
    QVERIFY(w.findChild<QProgressDialog *>() == nullptr);
    if (cancel) {
        QCOMPARE(w.eventsList().text(), u"keep\r\n"_s);
        QCOMPARE(w.lblEventsStatus->text(), u"Отменено: список и файл остались как были"_s);
        return;
    }
    QCOMPARE(w.eventsList().count(), 1000000);
    QVERIFY(w.lblEventsStatus->text().contains(QDir::toNativeSeparators(path)));
}

void TestFiles::failingLoadIsShown()
{
    Window w;
    w.eventsList().append(u"keep"_s);
    w.eventsList().document()->setModified(false); // as after a save: Load asks nothing
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"missing.txt"_s);
    Shown shown = clickPickingFile(w.btnLoad, missing);
    QCOMPARE(shown.text,
             u"Cannot open file \"%1\". No such file or directory."_s.arg(
                 QDir::toNativeSeparators(missing)));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.title, appTitle());
    QCOMPARE(shown.buttons, 1);
    QCOMPARE(w.eventsList().text(), u"keep\r\n"_s);

    const QString invalid = dir.filePath(u"cp1251.txt"_s);
    QVERIFY(writeBytes(invalid, "\xCF\xF0\xE8\xE2\xE5\xF2"));
    shown = clickPickingFile(w.btnAppLoad, invalid);
    QCOMPARE(shown.text,
             u"No mapping for the Unicode character exists in the target multi-byte "
             "code page."_s);
    QCOMPARE(w.edListApps->toPlainText(), QString());
}

void TestFiles::noWorkLost_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("close"); // else Load
    QTest::addColumn<int>("answer"); // to the question; NoButton when none may come
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("file");
    const QString typed = u"rule\r\nnote by hand"_s;
    const QByteArray before = "old\r\n";
    QTest::newRow("modified, close, cancel")
        << true << true << int(QMessageBox::Cancel) << true << typed << before;
    QTest::newRow("modified, close, save") << true << true << int(QMessageBox::Save) << false
                                           << typed << QByteArray("rule\r\nnote by hand");
    QTest::newRow("modified, close, discard")
        << true << true << int(QMessageBox::Discard) << false << typed << before;
    QTest::newRow("unmodified, close")
        << false << true << int(QMessageBox::NoButton) << false << typed << before;
    QTest::newRow("modified, load, cancel")
        << true << false << int(QMessageBox::Cancel) << true << typed << before;
    QTest::newRow("modified, load, save")
        << true << false << int(QMessageBox::Save) << true << u"rule\r\nnote by hand"_s
        << QByteArray("rule\r\nnote by hand");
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
    if (!close && (answer == QMessageBox::NoButton || answer == QMessageBox::Save))
        answerFileDialog(answer == QMessageBox::Save ? QString() : path);
    if (close)
        w.close();
    else
        QTest::mouseClick(w.btnLoad, Qt::LeftButton);

    if (answer != QMessageBox::NoButton) {
        QVERIFY2(question.text.contains(close ? u"«Список событий»"_s : u"списке событий"_s),
                 qPrintable(question.text));
        QCOMPARE(question.buttons, 3);
    }
    QCOMPARE(w.isVisible(), open);
    QCOMPARE(w.eventsList().text(), text);
    QCOMPARE(readBytes(path), file);
}

void TestFiles::clearIsUndoneAndMarkFollows()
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
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.lblEventsStatus->text(),
             u"Список сохранён в %1: 1 строка"_s.arg(QDir::toNativeSeparators(path)));

    // The apps list alone sets the mark too, and its status speaks English.
    w.appsList().append(u"app"_s);
    QVERIFY(w.isWindowModified());
    QTest::mouseClick(w.btnAppClear, Qt::LeftButton);
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.lblAppsStatus->text(), u"List cleared; Ctrl+Z in the list brings the text back"_s);

    const QString saved = w.eventsList().text();
    QTest::mouseClick(w.btnClear, Qt::LeftButton);
    QCOMPARE(w.eventsList().text(), QString());
    QVERIFY(!w.isWindowModified());
    w.listResults->setFocus();
    QTest::keyClick(w.listResults, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.eventsList().text(), saved);
    QVERIFY(w.isWindowModified());

    QVERIFY(writeBytes(path, "a\nb\nc\n"));
    answerMessageBox(nullptr, QMessageBox::Discard);
    answerFileDialog(path);
    QTest::mouseClick(w.btnLoad, Qt::LeftButton);
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.lblEventsStatus->text(),
             u"Список загружен из %1: 3 строки"_s.arg(QDir::toNativeSeparators(path)));
}

void TestFiles::droppedFileLoads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"apps.txt"_s);
    QVERIFY(writeBytes(path,
                       "\xEF\xBB\xBF"
                       "type=activity;\n"));
    Window w;
    w.PagesType->setCurrentWidget(w.TabSheet2);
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
    QCOMPARE(w.appsList().text(), u"type=activity;\r\n"_s);
    QVERIFY(w.lblAppsStatus->text().contains(QDir::toNativeSeparators(path)));

    QMimeData text;
    text.setText(u"x"_s);
    drop(&text);
    QVERIFY(w.appsList().text().contains(u'x'));
    QVERIFY(w.isWindowModified());

    // Over a modified list, a dropped file asks first, as Load does.
    answerMessageBox(nullptr, QMessageBox::Cancel);
    drop(&file);
    QVERIFY(w.appsList().text().contains(u'x'));
}

void TestFiles::largeTextsLoadTakeARuleAndSave_data()
{
    QTest::addColumn<QByteArray>("file");
    // Letters only, so that no line-breaking rule applies anywhere in it.
    QTest::newRow("line as long as a list takes, without a break point")
        << QByteArray(maxListLineLength, 'x');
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
    QCOMPARE(list.load(in), std::nullopt);
    const qint64 loadMs = timer.restart();
    QCOMPARE(list.count(), 1);
    QCOMPARE(area->document()->characterCount() - 1, file.size());

    // Layout happens when the area is shown and painted.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    area->repaint();
    const qint64 showMs = timer.restart();

    const QString rule = u"trigger=power;mode=in;title=Дом;"_s;
    area->setTextCursor(list.append(rule));
    area->ensureCursorVisible();
    area->repaint();
    const qint64 appendMs = timer.restart();
    QCOMPARE(list.count(), 2);

    const QString out = dir.filePath(u"out.txt"_s);
    QCOMPARE(list.save(out), std::nullopt);
    const qint64 saveMs = timer.restart();
    QCOMPARE(readBytes(out), file + "\r\n" + rule.toUtf8());
    qInfo("%s: load %lld ms, show %lld ms, append and scroll to it %lld ms, save %lld ms",
          QTest::currentDataTag(), loadMs, showMs, appendMs, saveMs);
}

QTEST_MAIN(TestFiles)
#include "tst_files.moc"
