#pragma once

class QMainWindow;

// Lets the window fit a screen smaller than its form: the central widget scrolls once the window
// is smaller than the form's least size, so that every control stays reachable. At and above the
// form's size nothing changes.
void fitScreen(QMainWindow *window);
