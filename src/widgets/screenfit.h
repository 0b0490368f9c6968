#pragma once

class QMainWindow;
class QRect;

// Lets the window fit a screen smaller than its form: the central widget scrolls once the window
// is smaller than the form's least size, so that every control stays reachable, and a first
// start opens within the screen's free area. At and above the form's size nothing changes.
void fitScreen(QMainWindow *window);

// Whether a window of the frame's size fits on the screen it was on, or on the primary screen
// where that one is gone; a place partly off the screen is moved onto it by restoreGeometry.
bool fitsScreen(const QRect &frame);
