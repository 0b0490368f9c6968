#pragma once

#include <functional>

// Ends the event loop right after the first window has been exposed and its first frame painted
// and flushed, so that a program's run time is its start-up time. `beforeFirstFrame` runs when
// the window is about to be painted for the first time.
void quitAfterFirstExpose(std::function<void()> beforeFirstFrame = {});
