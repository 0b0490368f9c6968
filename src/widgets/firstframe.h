#pragma once

#include <functional>

class QWidget;

// Runs the work once the window's first frame is on screen, from the event loop, so that long
// work at start (a large file named on the command line) never keeps the window from showing.
// Nothing runs for a window that is never shown.
void afterFirstFrame(QWidget *window, std::function<void()> work);
