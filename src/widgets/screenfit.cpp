#include "screenfit.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>

void fitScreen(QMainWindow *window)
{
    // The frame is not known before the window manager maps the window: its title bar is
    // allowed for, as the largest part of it.
    if (const QScreen *screen = window->screen()) {
        const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const QSize room = screen->availableGeometry().size() - QSize(0, titleBar);
        window->resize(window->size().boundedTo(room));
    }
}

bool fitsScreen(const QRect &frame)
{
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || !frame.isValid())
        return false;
    const QSize room = screen->availableGeometry().size();
    return frame.width() <= room.width() && frame.height() <= room.height();
}
