// The editor's own main(), compiled into this program under another name, ending once its
// window is on screen. With a file name, the events list loads that file just before the first
// frame, with no progress (the bare load), for the peak memory of a large list. With --open and
// a file name, the file goes to the product's own command line, which loads it once the window
// is shown, as the user starts it; the program ends once the list is loaded and drawn.

#include "exposequit.h"
#include "main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <vector>

int vtxProductMain(int argc, char *argv[]);

namespace {
QString fileToLoad;
bool byCommandLine = false;

TForm1 *editorWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<TForm1 *>(widget))
            return window;
    }
    return nullptr;
}

void loadIntoEventsList()
{
    if (TForm1 *window = editorWindow()) {
        if (const auto error = window->eventsList().load(fileToLoad)) {
            qCritical("%s", qPrintable(*error));
            QCoreApplication::exit(1);
        }
        // As a load through the window leaves it: the quit must not ask to save the list.
        window->eventsList().document()->setModified(false);
    }
}

// Quits at the first paint of the list after its load has ended, which the load ends by marking
// the list unmodified.
class LoadedPaintQuit : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_loaded)
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        return false;
    }

public:
    bool m_loaded = false;
};

void quitOnceLoaded()
{
    TForm1 *window = editorWindow();
    if (!window) {
        QCoreApplication::exit(1);
        return;
    }
    auto *quit = new LoadedPaintQuit(window);
    window->listResults->viewport()->installEventFilter(quit);
    QObject::connect(window->eventsList().document(), &QTextDocument::modificationChanged, quit,
                     [quit](bool modified) {
                         if (!modified)
                             quit->m_loaded = true;
                     });
}

// Runs as soon as the product's main() has made its QApplication.
void watchStartup()
{
    if (fileToLoad.isEmpty()) {
        quitAfterFirstExpose();
    } else if (byCommandLine) {
        // Before the product's own load, which waits for the first frame.
        QTimer::singleShot(0, qApp, quitOnceLoaded);
    } else {
        quitAfterFirstExpose(loadIntoEventsList);
    }
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(watchStartup)

int main(int argc, char *argv[])
{
    byCommandLine = argc > 2 && qstrcmp(argv[1], "--open") == 0;
    if (byCommandLine) {
        fileToLoad = QString::fromLocal8Bit(argv[2]);
        std::vector<char *> args = {argv[0], argv[2], nullptr};
        return vtxProductMain(2, args.data());
    }
    if (argc > 1)
        fileToLoad = QString::fromLocal8Bit(argv[1]);
    // The file is this program's to load, at the first frame, not the product's command line's.
    return vtxProductMain(1, argv);
}
