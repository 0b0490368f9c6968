#include "look.h"

#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QTabWidget>
#include <QTextDocument>

#include <cmath>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

} // namespace

QColor mixColours(const QColor &from, const QColor &to, double share)
{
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
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &background, const QColor &colour, double ratio)
{
    if (contrastRatio(background, colour) >= ratio)
        return colour;
    const QColor end = contrastRatio(background, Qt::black) >= contrastRatio(background, Qt::white)
        ? QColor(Qt::black)
        : QColor(Qt::white);
    // The least change of the colour that reaches the ratio, found by halving.
    double low = 0;
    double high = 1;
    for (int step = 0; step < 16; ++step) {
        const double middle = (low + high) / 2;
        if (contrastRatio(background, mixColours(colour, end, middle)) >= ratio)
            high = middle;
        else
            low = middle;
    }
    return mixColours(colour, end, high);
}

void setTextColours(QWidget *widget, QPalette::ColorRole backRole, const QColor &back,
                    QPalette::ColorRole textRole, const QColor &text)
{
    QPalette colours = widget->palette();
    colours.setColor(backRole, back);
    colours.setColor(textRole, readableOn(back, text));
    widget->setPalette(colours);
}

QColor warningColour(const QColor &background)
{
    return readableOn(background, QColor(0xE0, 0x7A, 0x00));
}

QColor paintedBehind(const QWidget *widget)
{
    QList<const QWidget *> around;
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        around.prepend(parent);
    // Each pane is drawn larger than the picture, so that its middle, not its frame, fills it.
    constexpr int size = 16;
    constexpr int margin = 24;
    const QRect outer(-margin, -margin, size + 2 * margin, size + 2 * margin);
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(widget->window()->palette().color(QPalette::Window));
    QPainter painter(&picture);
    for (const QWidget *parent : std::as_const(around)) {
        QStyle *style = parent->style();
        if (parent->autoFillBackground()) {
            painter.fillRect(picture.rect(), parent->palette().brush(parent->backgroundRole()));
        } else if (const auto *tabs = qobject_cast<const QTabWidget *>(parent)) {
            QStyleOptionTabWidgetFrame option;
            option.initFrom(tabs);
            option.rect = outer;
            option.shape = tabs->tabPosition() == QTabWidget::West ? QTabBar::RoundedWest
                                                                   : QTabBar::RoundedNorth;
            style->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, tabs);
        } else if (const auto *box = qobject_cast<const QGroupBox *>(parent)) {
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.rect = outer;
            option.subControls = QStyle::SC_GroupBoxFrame;
            option.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
            option.lineWidth = 1;
            style->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, box);
        }
    }
    painter.end();
    return picture.pixelColor(size / 2, size / 2);
}

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

// The lists keep the colour of an inactive caption's gradient where the theme is light, and take
// a tint of the selection colour on the theme's own base where it is dark.
QColor listBackground(const QPalette &palette)
{
    if (isDark(palette))
        return mixColours(palette.color(QPalette::Base), palette.color(QPalette::Highlight), 0.15);
    const QColor lightBlue(0xD7, 0xE4, 0xF2);
#ifdef Q_OS_WIN
    // A theme whose caption colour is a mid grey (Wine's, say) would put the text on it at
    // little more than the least contrast allowed; Windows' own light blue reads better there.
    const COLORREF color = GetSysColor(COLOR_GRADIENTINACTIVECAPTION);
    const QColor caption(GetRValue(color), GetGValue(color), GetBValue(color));
    if (contrastRatio(caption, palette.color(QPalette::Text)) >= 7)
        return caption;
#endif
    return lightBlue;
}

QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QString escaped = text.toHtmlEscaped();
    escaped.replace(u'\n', u"<br>"_s);
    return u"<p style='white-space:pre'>"_s + escaped + u"</p>"_s;
}
