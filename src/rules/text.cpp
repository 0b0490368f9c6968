/*
 * Helpers shared by the rules: a trim that works on views and keeps Unicode spaces, template
 * filling, the search for a line break, and the shortening of text for tooltips without splitting
 * a surrogate pair.
 */
#include "rules/text.h"

namespace {
bool isTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}
} // namespace

QStringView trimView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    // The two ends close in until they meet, so text made only of blanks gives an empty slice.
    return text.sliced(begin, end - begin);
}

QString trimText(QStringView text)
{
    return trimView(text).toString();
}

bool isBlank(QStringView text)
{
    return trimView(text).isEmpty();
}

QString fillTemplate(QStringView pattern, std::initializer_list<QStringView> values)
{
    static constexpr QStringView placeholder = u"%s";
    QString result;
    qsizetype size = pattern.size();
    for (QStringView value : values)
        size += value.size();
    result.reserve(size);

    auto value = values.begin();
    qsizetype from = 0;
    // The loop ends at whichever runs out first. Extra "%s" stay literal and extra values are
    // dropped. For example, "%s km %s" with {"5"} gives "5 km %s".
    for (qsizetype at = pattern.indexOf(placeholder); at >= 0 && value != values.end();
         at = pattern.indexOf(placeholder, from)) {
        result.append(pattern.sliced(from, at - from));
        result.append(*value++);
        from = at + placeholder.size();
    }
    result.append(pattern.sliced(from));
    return result;
}

qsizetype firstLineBreak(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1)
            return i;
    }
    return -1;
}

namespace {
constexpr qsizetype shownMost = 24;
} // namespace

QString shown(QStringView piece)
{
    if (piece.size() <= shownMost)
        return piece.toString();
    qsizetype cut = shownMost;
    // A high surrogate as the 24th unit would lose its pair, so 23 units are kept.
    if (piece[cut - 1].isHighSurrogate())
        --cut;
    return piece.first(cut).toString() + u'…';
}

QString shownTail(QStringView piece)
{
    if (piece.size() <= shownMost)
        return piece.toString();
    qsizetype from = piece.size() - shownMost;
    // A low surrogate at the start would lack its high half, so the tail begins one unit later.
    if (piece[from].isLowSurrogate())
        ++from;
    return u'…' + piece.sliced(from).toString();
}
