// The editor's own main(), compiled into this program under another name, ending once its
// window is on screen. With a file name, the events list loads that file just before the first
// frame, for the peak memory of a large list.

#include "exposequit.h"
#include "main.h"

#include <QApplication>

int vtxProductMain(int argc, char *argv[]);

namespace {
QString fileToLoad;

void loadIntoEventsList()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<TForm1 *>(widget)) {
            if (const auto error = window->eventsList().load(fileToLoad)) {
                qCritical("%s", qPrintable(*error));
                QCoreApplication::exit(1);
            }
            // As a load through the window leaves it: the quit must not ask to save the list.
            window->eventsList().document()->setModified(false);
        }
    }
}

// Runs as soon as the product's main() has made its QApplication.
void watchStartup()
{
    if (fileToLoad.isEmpty())
        quitAfterFirstExpose();
    else
        quitAfterFirstExpose(loadIntoEventsList);
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(watchStartup)

int main(int argc, char *argv[])
{
    if (argc > 1)
        fileToLoad = QString::fromLocal8Bit(argv[1]);
    // The file is this program's to load, at the first frame, not the product's command line's.
    return vtxProductMain(1, argv);
}
