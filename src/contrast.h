#pragma once

#include <QColor>
#include <QPalette>

// Contrast as the web accessibility guidelines define it: 1 (none) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// The colour itself when it stands out from the background by at least the ratio, else the same
// hue made darker or lighter, whichever reaches the ratio, just far enough.
QColor readableOn(const QColor &background, const QColor &colour, double ratio = 4.5);

// The colour that lies the share (0 to 1) of the way from one colour to the other.
QColor mixColours(const QColor &from, const QColor &to, double share);

// A dark palette such as dark desktop themes give, with a disabled group of its own: what the
// window is checked and shown against besides the style's standard one.
QPalette exampleDarkPalette();
