#include "lists/fileplatform.h"
#include "lists/oldcopies.h"
#include "main.h"
#include "messages/qttexts.h"
#include "pngiconengine.h"
#include "session/runningmark.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>
#include <QLocale>

namespace {
// The settings name the user's lists and folders: for the user alone, as the state folder is.
// The file is made so before Qt first writes it, whose writes keep a file's rights.
void keepSettingsPrivate()
{
    QFile settings(QSettings().fileName());
    if (FilePlatform::makePrivateFolder(QFileInfo(settings).absolutePath())
        && settings.open(QIODevice::ReadWrite))
        FilePlatform::restrictToOwner(settings);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    runningMark::hold();
    // The settings' folder; the application's name stays the executable's, which the desktop
    // entry's window class and the run locks of the recovery files go by.
    QCoreApplication::setOrganizationName(QStringLiteral("vtxevents"));
    // A file in the user's config folder on every system, the Windows registry included.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    if (const QString folder = settingsFolder(); !folder.isEmpty())
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    keepSettingsPrivate();
    installQtTexts(QLocale());
    // Title bars, task bars and window switchers draw a window's icon at 16 to 64 pixels.
    const int largestWindowIcon = 64;
    QApplication::setWindowIcon(
        QIcon(new PngFilesIconEngine(QDir(QStringLiteral(":/icons")), largestWindowIcon)));
    // The desktop file name lets a Wayland compositor find the same icon through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("vtxevents"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Composes the events.txt and apps.txt lists for Ventorix."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QStringLiteral("Lists to load: a file named apps.txt into the apps list, any other file "
                       "into the events list."),
        QStringLiteral("[FILE...]"));
    parser.process(app);

    TForm1 Form1;
    Form1.openOnceShown(parser.positionalArguments());
    Form1.show();
    return app.exec();
}
