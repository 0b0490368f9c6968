#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include "session/runnotes.h"

class QWidget;

// Where the windows of the editors that run now stand, so that a new one opens apart from them:
// each run keeps its window's frame in a note of the state folder (`RunNotes`).
class WindowPlaces : public QObject
{
    Q_OBJECT

public:
    explicit WindowPlaces(QWidget *window, const QString &folder = defaultFolder());

    static QString defaultFolder();

    // The frames of the other editors' windows that are open now.
    QList<QRect> others() const;
    // Moves the window down and to the right, by about a title bar at a time, until its corner is
    // apart from every other editor's, and keeps it on its screen.
    void placeApart();
    // Writes the window's frame where the other runs read it.
    void keepPlace();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    RunNotes m_notes;
    bool m_pending = false;
};

// The point where a window of this frame opens apart from the others: the frame's own corner
// where no other corner is near it, else `step` further down and right, until it is apart; a
// frame that would leave `room` starts again from its top left corner.
QPoint apartFrom(const QRect &frame, const QList<QRect> &others, int step, const QRect &room);
