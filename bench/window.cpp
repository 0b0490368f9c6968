/*
 * Shows and settles the real window, and measures the longest wait between ticks of a 10 ms timer.
 */
#include "window.h"

#include <QApplication>

std::unique_ptr<TForm1> shownWindow()
{
    auto window = std::make_unique<TForm1>();
    window->show();
    settle();
    return window;
}

void settle()
{
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

LongestGap::LongestGap()
{
    m_timer.setInterval(10);
    // Each tick keeps the larger of the longest gap so far and the time since the previous tick,
    // then restarts that clock.
    QObject::connect(&m_timer, &QTimer::timeout,
                     [this] { m_longest = qMax(m_longest, m_sinceTick.restart()); });
    m_timer.start();
    m_sinceTick.start();
}
