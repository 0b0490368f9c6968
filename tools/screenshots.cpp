// Takes the screenshots of docs/: the real window with example rules, each page, in the
// light palette and a dark one. Run by scripts/screenshots.sh on an X display; with "small" after
// the folder, only the event editor as it opens on a screen smaller than the form.

#include "darkpalette.h"
#include "main.h"
#include "widgets/findbar.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
void fillExample(TForm1 &w)
{
    w.edSpeed->setText(u"60"_s);
    w.cbSpeedReverse->setChecked(true);
    w.edPhrase->setText(u"Привет %city"_s);
    w.edApp->setEditText(u"ru.yandex.yandexnavi"_s);
    w.edApiActionID->setCurrentIndex(1);
    w.btnAddEventClick();
    w.edTitle->setText(u"Тормоз у дома"_s);
    w.btnAddEventClick();
    w.edAppTitle->setText(u"Music"_s);
    w.edAppPackage->setText(u"com.dr8.xposedmtc"_s);
    w.edAppClass->setText(u"com.dr8.xposedmtc.activities.Music"_s);
    w.edAppIcon->setEditText(u"music"_s);
    w.btnAppAddListClick();
}

void shoot(TForm1 &w, QWidget *page, const QString &path)
{
    w.PagesType->setCurrentWidget(page);
    QTest::qWait(200);
    w.screen()->grabWindow(w.winId()).save(path);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(u"Fusion"_s);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"docs"_s);
    if (argc > 2 && qstrcmp(argv[2], "small") == 0) {
        TForm1 w;
        fillExample(w);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return 1;
        const QSize screen = w.screen()->size();
        shoot(w, w.TabSheet1,
              out.filePath(u"screenshot-%1x%2.png"_s.arg(screen.width()).arg(screen.height())));
        return 0;
    }
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? exampleDarkPalette()
                                      : QApplication::style()->standardPalette());
        TForm1 w;
        fillExample(w);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return 1;
        const QString suffix = dark ? u"-dark.png"_s : u".png"_s;
        shoot(w, w.TabSheet1, out.filePath(u"screenshot-events"_s + suffix));
        shoot(w, w.TabSheet2, out.filePath(u"screenshot-apps"_s + suffix));
        if (dark)
            continue;
        shoot(w, w.TabSheet3, out.filePath(u"screenshot-widgets"_s + suffix));
        // The find bar, its matches marked.
        w.findEvents->open();
        w.findEvents->edit()->setText(u"привет"_s);
        w.findEvents->findNext();
        shoot(w, w.TabSheet1, out.filePath(u"screenshot-find.png"_s));
        w.findEvents->dismiss();
        // Values the device would read otherwise than meant, pointed at while typing.
        w.pagesTrigger->setCurrentIndex(2);
        w.edLat->setText(u"55,751244"_s);
        w.edLon->setText(u"37.618423"_s);
        w.edRadius->setText(u"500 м"_s);
        w.edPhrase->setText(u"Привет %cty"_s);
        w.edTitle->setText(u"Дом;mode=in"_s);
        shoot(w, w.TabSheet1, out.filePath(u"screenshot-hints.png"_s));
    }
    return 0;
}
