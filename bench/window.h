#pragma once

#include "main.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

// The real window, shown on the current platform and settled, as a user would find it.
std::unique_ptr<TForm1> shownWindow();

// Processes what showing or changing the window posted (layouts, paints).
void settle();

// The longest time between the ticks of a 10 ms timer, from its making until now: how long the
// window left its events waiting.
class LongestGap
{
public:
    LongestGap();
    qint64 milliseconds() const { return qMax(m_longest, m_sinceTick.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};
