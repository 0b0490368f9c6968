#pragma once

#include "lists/oldcopies.h"
#include "session/recovery.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class ListPage;
class QWidget;

// The start of a run and its end: once the window's first frame is on screen, the copies that
// interrupted saves left and the unsaved work of runs that are gone are offered, then the files
// named on the command line open; meanwhile the lists' unsaved work is kept, and the window's
// place is remembered from one run to the next.
class Startup : public QObject
{
    Q_OBJECT

public:
    // The pages are the window's children and outlive this; `bringToFront` shows a page.
    Startup(QWidget *window, ListPage *events, ListPage *apps,
            std::function<void(const ListPage *)> bringToFront);

    void openOnceShown(const QStringList &paths);
    // Asks about each copy of a file's old text that an interrupted save left, and opens those
    // the user wants in the list of that file: apps.txt in the apps list, any other file in the
    // events list.
    void offerOldCopies();
    // Offers back, list by list, the unsaved text that a run which did not end normally left.
    void restoreUnsaved();
    void dropHeldCopies(const QString &key);
    // Loads each file, one named apps.txt (in any case) into the apps list, any other into the
    // events list; a file that cannot be loaded is shown as any failed load is.
    void openFiles(const QStringList &paths);

    // The run ends normally: the window's place is kept for the next one.
    void keepPlaces();
    void endRun();

private:
    ListPage *pageForFile(const QString &path) const;
    void restorePlaces();

    QWidget *m_window;
    ListPage *m_events;
    ListPage *m_apps;
    std::function<void(const ListPage *)> m_bringToFront;
    Recovery *m_recovery = nullptr;
    // Copies of files that interrupted saves left, opened in a page, kept until the page's
    // recovery file holds their text or the page is saved.
    std::map<QString, QList<OldCopy>> m_heldCopies;
    // What runs that are gone left, taken once for both offers.
    std::optional<QList<Recovery::Left>> m_leftOver;
    QStringList m_filesAtStart;
};
