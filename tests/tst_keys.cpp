#include "testfiles.h"
#include "windowtest.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

class TestKeys : public QObject
{
    Q_OBJECT

private slots:
    void actionTypeAhead();
    void accessibleNamesAndBuddies_data();
    void accessibleNamesAndBuddies();
    void keyboardOrder();
    void commandKeys();
    void shownAsTyped_data();
    void shownAsTyped();
    void contrast_data();
    void contrast();
};

void TestKeys::actionTypeAhead()
{
    Window w;
    typeText(w.edApiActionID, u"media - s"_s);
    QCOMPARE(w.edApiActionID->currentText(), u"Media - Stop"_s);
    QCOMPARE(w.listActions->item(0)->text(), u"Команда-api: 3"_s);

    QTest::qWait(600);
    typeText(w.edApiActionID, u"N"_s);
    QCOMPARE(w.edApiActionID->currentIndex(), 0);
    QCOMPARE(w.listActions->count(), 0);

    // A new prefix starts over from the first row.
    QTest::qWait(600);
    typeText(w.edApiActionID, u"M"_s);
    QCOMPARE(w.edApiActionID->currentIndex(), 1);
    QTest::qWait(600);
    typeText(w.edApiActionID, u"M"_s);
    QCOMPARE(w.edApiActionID->currentIndex(), 1);
}

void TestKeys::accessibleNamesAndBuddies_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hasBuddy");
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
    for (const auto &[control, name, buddy] : rows)
        QTest::newRow(control) << QString::fromLatin1(control) << name << buddy;
}

void TestKeys::accessibleNamesAndBuddies()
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
        const bool found = std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
            return label->buddy() == widget && withoutMnemonic(label->text()) == name;
        });
        QVERIFY2(found, "no label above it is its buddy");
    }
}

void TestKeys::keyboardOrder()
{
    Window w;
    w.show();
    if (!QTest::qWaitForWindowActive(&w))
        QSKIP("the platform gives the window no focus");

    w.PagesType->setCurrentWidget(w.TabSheet2);
    w.edAppPackage->setText(u"com.x"_s);
    w.edAppTitle->setFocus();
    QStringList order {QApplication::focusWidget()->objectName()};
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
    QTest::keyClick(w.edListApps, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.btnAppSave);
    w.edListApps->setPlainText(u"x"_s);
    QTest::keyClick(w.edListApps, Qt::Key_Tab);
    w.btnAppClear->setFocus();
    QTest::keyClick(w.btnAppClear, Qt::Key_Space);
    QCOMPARE(w.edListApps->toPlainText(), QString());

    // The variable labels are one stop: the arrows move among them, Space and Enter insert.
    w.PagesType->setCurrentWidget(w.TabSheet1);
    w.edPhrase->setFocus();
    QTest::keyClick(w.edPhrase, Qt::Key_Tab);
    QWidget *variables = QApplication::focusWidget();
    QCOMPARE(variables, w.Panel4);
    QTest::keyClick(variables, Qt::Key_Space);
    QTest::keyClick(variables, Qt::Key_Right);
    QTest::keyClick(variables, Qt::Key_Return);
    QTest::keyClick(variables, Qt::Key_Down);
    QTest::keyClick(variables, Qt::Key_Enter);
    QCOMPARE(w.edPhrase->text(), u"%time %mus-title %mus-artist"_s);
    QCOMPARE(w.Panel4->accessibleDescription(), u"%mus-artist"_s);
    QTest::keyClick(variables, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.edTitle);
}

void TestKeys::commandKeys()
{
    QTemporaryDir dir;
    Window w;
    // Enter in the title adds the rule; Enter on a focused button presses it.
    typeText(w.edTitle, u"Дом"_s);
    QTest::keyClick(w.edTitle, Qt::Key_Return);
    QCOMPARE(w.eventsList().count(), 1);
    w.btnAddEvent->setFocus();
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
        answerFileDialog(path, &proposed);
        activate(&w);
        area->setFocus();
        QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QFileInfo(proposed).fileName(), apps ? u"apps.txt"_s : u"events.txt"_s);
        QCOMPARE(readBytes(path),
                 (apps ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + list.text().toUtf8());
        QVERIFY(writeBytes(path, "loaded\n"));
        answerFileDialog(path);
        activate(&w);
        area->setFocus();
        QTest::keyClick(area, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(list.text(), u"loaded\r\n"_s);
    }
}

void TestKeys::shownAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("tags") << u"<b>60</b><br>x"_s;
    QTest::newRow("entity") << u"1&lt;2"_s;
}

void TestKeys::shownAsTyped()
{
    QFETCH(QString, typed);
    Window w;
    typeText(w.edSpeed, typed);
    const QString trigger = u"при ускорении СКОРОСТИ до (%1 КМЧ)"_s.arg(typed);
    QCOMPARE(w.lblTriggerPreview->text(), trigger);
    QCOMPARE(w.lblTriggerPreview->textFormat(), Qt::PlainText);
    // The whole text, shown as it is, in the tooltip and for accessibility tools.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), w.lblTriggerPreview->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.lblTriggerPreview, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), plainToolTip(trigger));
    QToolTip::hideText();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w.lblTriggerPreview);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), trigger);
    // Read as markup, a <br> would make the label two lines high.
    QCOMPARE(w.lblTriggerPreview->sizeHint().height(),
             QFontMetrics(w.lblTriggerPreview->font()).height());

    // A path is shown as it is in the error display too.
    QTemporaryDir dir;
    const QString missing = dir.filePath(typed + u".txt"_s);
    const Shown shown = clickPickingFile(w.btnLoad, missing);
    QVERIFY2(shown.text.contains(QDir::toNativeSeparators(missing)), qPrintable(shown.text));
    QCOMPARE(shown.format, Qt::PlainText);
}

void TestKeys::contrast_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("default palette") << QApplication::style()->standardPalette();
    QTest::newRow("dark palette") << exampleDarkPalette();
}

void TestKeys::contrast()
{
    QFETCH(QPalette, palette);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette);
    Window w;
    auto check = [](QWidget *widget, QPalette::ColorRole back, QPalette::ColorRole text) {
        const QPalette p = widget->palette();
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

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
