#pragma once

// Colours from the palette and texts for tooltips, shared by the window and its widgets.

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

// Contrast as the web accessibility guidelines define it: 1 (none) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// What colours made readable aim at: the guidelines' 4.5:1 and a margin, since the anti-aliased
// glyphs of a small font reach their own colour in few pixels, and those a little lighter.
constexpr double textContrast = 4.8;

// The colour itself when it stands out from the background by at least the ratio, else the same
// hue made darker or lighter, whichever reaches the ratio, just far enough.
QColor readableOn(const QColor &background, const QColor &colour, double ratio = textContrast);

// The colour that lies the share (0 to 1) of the way from one colour to the other.
QColor mixColours(const QColor &from, const QColor &to, double share);

// Sets the widget's background colour and its text colour made readable on it.
void setTextColours(QWidget *widget, QPalette::ColorRole backRole, const QColor &back,
                    QPalette::ColorRole textRole, const QColor &text);

// The warning colour, made readable on the background.
QColor warningColour(const QColor &background);

// Whether the palette is a dark theme's: light text on a dark window.
bool isDark(const QPalette &palette);

// The colour the style paints behind a widget that paints no background of its own: the window's,
// under the tab panes and group boxes around the widget as the style draws their insides. Fusion,
// for one, fills a tab pane with a colour of its own, lighter than the window's.
QColor paintedBehind(const QWidget *widget);

// The background of the list areas in the palette's theme.
QColor listBackground(const QPalette &palette);

// Text for a tooltip that shows as it is: a tooltip would read a text that looks like markup as
// rich text.
QString plainToolTip(const QString &text);
