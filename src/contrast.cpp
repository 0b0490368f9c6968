/*
 * Colour arithmetic for legibility: relative luminance and contrast ratio after the web
 * accessibility formula, a straight blend of two colours in RGB, and a search that pushes a
 * foreground towards black or white until it stands out enough from a background. readableOn calls
 * contrastRatio and mixColours at each step of that search, while exampleDarkPalette stands apart
 * as a fixed palette to check colours against.
 */
#include "contrast.h"

#include <cmath>

namespace {
double linear(double channel)
{
    // Undoes the sRGB transfer curve: channels up to 0.04045 lie on its straight segment, the rest
    // on the 2.4 power, so 0 stays 0 and 1 stays 1.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    // Green weighs most and blue least; white gives 1 and black 0.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

} // namespace

QColor mixColours(const QColor &from, const QColor &to, double share)
{
    // Each channel moves in a straight line; alpha is not blended, and fromRgbF makes the result
    // opaque.
    auto channel = [share](float a, float b) {
        return a + (b - a) * float(share);
    };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()));
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The luminances are ordered first, so the ratio is never below 1; black on white gives (1 +
    // 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &background, const QColor &colour, double ratio)
{
    if (contrastRatio(background, colour) >= ratio)
        return colour;
    // Whichever extreme stands out more from the background is the way to push, so a dark
    // background lightens the colour and a light one darkens it.
    const QColor end = contrastRatio(background, Qt::black) >= contrastRatio(background, Qt::white)
        ? QColor(Qt::black)
        : QColor(Qt::white);
    // The least change of the colour that reaches the ratio, found by halving.
    double low = 0;
    double high = 1;
    // Sixteen halvings narrow the share to within 1/65536; high moves only to a share that met the
    // ratio, so it stays 1 when no tested share does.
    for (int step = 0; step < 16; ++step) {
        const double middle = (low + high) / 2;
        if (contrastRatio(background, mixColours(colour, end, middle)) >= ratio)
            high = middle;
        else
            low = middle;
    }
    return mixColours(colour, end, high);
}

QPalette exampleDarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(0x2a, 0x82, 0xda));
    dark.setColor(QPalette::ToolTipBase, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return dark;
}
