/*
 * Turns an EventDraft into what the preview shows: its trigger in words by kind, the span of that
 * line that may be cut first, and one row per action. A blank number shows as 0 through
 * valueOrZero. For a Location, triggerPreviewYielding counts the same fragments that
 * triggerPreviewText joins, so changing one wording without the other shifts the span.
 */
#include "rules/preview.h"

#include "rules/text.h"

#include <algorithm>
#include <initializer_list>

// The preview is rebuilt on every keystroke, next to a label and a list that are cheap to update:
// each text is made in one allocation from views, without intermediate strings.

namespace {
QString joined(std::initializer_list<QStringView> parts)
{
    // The first pass sums the lengths so the string is sized once. The second pass copies the
    // parts in order, and std::copy returns the next place to write.
    qsizetype size = 0;
    for (QStringView part : parts)
        size += part.size();
    QString result(size, Qt::Uninitialized);
    QChar *out = result.data();
    for (QStringView part : parts)
        out = std::copy(part.begin(), part.end(), out);
    return result;
}

// getTextValue() with the default "0", as a view: no copy of the value.
QStringView valueOrZero(const QString &value)
{
    // A value of only blanks also counts as blank and shows 0. The view points into the draft, so
    // it lasts only while the draft does.
    return isBlank(value) ? QStringView(u"0") : QStringView(value);
}
} // namespace

QString getBoolText(bool mode, const QString &txtTrue, const QString &txtFalse)
{
    return mode ? txtTrue : txtFalse;
}

QString triggerPreviewText(const EventDraft &draft)
{
    switch (draft.kind) {
    case TriggerKind::Speed:
        return joined({u"при ",
                       getBoolText(draft.speedReverse, QStringLiteral("торможении"),
                                   QStringLiteral("ускорении")),
                       u" СКОРОСТИ до (", valueOrZero(draft.speedText), u" КМЧ)"});
    case TriggerKind::Timer:
        return joined({u"при ", draft.moveMode ? u"Движение" : u"Стоянка", u" ТАЙМЕР >= ",
                       valueOrZero(draft.timerSecText), u" сек"});
    case TriggerKind::Location:
        return joined(
            {u"при ",
             getBoolText(draft.locationReverse, QStringLiteral("выход"), QStringLiteral("вход")),
             u" ЛОКАЦИИ (Lat: ", valueOrZero(draft.latText), u" / Lon: ",
             valueOrZero(draft.lonText), u" / Радиус: ", valueOrZero(draft.radiusText), u" met)"});
    case TriggerKind::Power:
        return joined({u"on POWER ",
                       getBoolText(draft.powerOut, QStringLiteral("disconnected"),
                                   QStringLiteral("connected")),
                       u" "});
    case TriggerKind::Program:
        return joined(
            {u"при ПРОГРАММА ",
             getBoolText(draft.programOut, QStringLiteral("выход"), QStringLiteral("запуск"))});
    }
    // Reached only when kind holds a value that no case names; the preview then stays empty.
    return {};
}

TextPart triggerPreviewYielding(const EventDraft &draft)
{
    if (draft.kind != TriggerKind::Location)
        return {};
    const QStringView mode = draft.locationReverse ? u"выход" : u"вход";
    // from skips "при ", the mode word and " ЛОКАЦИИ ". length runs through the longitude and
    // stops before " / Радиус". For example, exit with 55.7 and 37.6 gives from = 4+5+9 = 18 and
    // length = 6+4+8+4 = 22.
    return {QStringView(u"при ").size() + mode.size() + QStringView(u" ЛОКАЦИИ ").size(),
            QStringView(u"(Lat: ").size() + valueOrZero(draft.latText).size()
                + QStringView(u" / Lon: ").size() + valueOrZero(draft.lonText).size()};
}

QStringList actionPreviewRows(const EventDraft &draft)
{
    QStringList rows;
    rows.reserve(3);
    if (const QStringView phrase = trimView(draft.phraseText); !phrase.isEmpty())
        rows.append(joined({u"Сказать: ", phrase}));
    if (const QStringView package = trimView(draft.packageText); !package.isEmpty())
        rows.append(joined({u"Запустить APP: ", package}));
    // Only a row above 0 is a command, and its row is shown as apiActionCode's number.
    if (draft.actionRow > 0)
        rows.append(joined({u"Команда-api: ", QString::number(apiActionCode(draft.actionRow))}));
    return rows;
}
