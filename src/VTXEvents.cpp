#include "main.h"
#include "messages/qttexts.h"
#include "pngiconengine.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installQtTexts(QLocale());
    // Title bars, task bars and window switchers draw a window's icon at 16 to 64 pixels.
    const int largestWindowIcon = 64;
    QApplication::setWindowIcon(
        QIcon(new PngFilesIconEngine(QDir(QStringLiteral(":/icons")), largestWindowIcon)));
    // The desktop file name lets a Wayland compositor find the same icon through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("vtxevents"));
    TForm1 Form1;
    Form1.show();
    return app.exec();
}
