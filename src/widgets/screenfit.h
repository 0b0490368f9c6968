#pragma once

class QMainWindow;
class QRect;

// Lets the window fit a screen smaller than its form: a first start opens within the screen's
// free area, where the pages' upper boxes scroll and the lists keep their least lines. At and
// above the form's size nothing changes.
void fitScreen(QMainWindow *window);

// Whether a window of the frame's size fits on the screen it was on, or on the primary screen
// where that one is gone; a place partly off the screen is moved onto it by restoreGeometry.
bool fitsScreen(const QRect &frame);
