#include "main.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Every size the resource holds, so that each place picks a sharp one; the desktop file name
    // lets a Wayland compositor find the same icon through the desktop entry.
    QIcon icon;
    const QDir iconDir(QStringLiteral(":/icons"));
    for (const QString &name : iconDir.entryList(QDir::Files))
        icon.addFile(iconDir.filePath(name));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("vtxevents"));
    TForm1 Form1;
    Form1.show();
    return app.exec();
}
