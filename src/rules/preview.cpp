#include "rules/preview.h"

#include <algorithm>
#include <initializer_list>

// The preview is rebuilt on every keystroke, next to a label and a list that are cheap to update:
// each text is made in one allocation from views, without intermediate strings.

namespace {
QString joined(std::initializer_list<QStringView> parts)
{
    qsizetype size = 0;
    for (QStringView part : parts)
        size += part.size();
    QString result(size, Qt::Uninitialized);
    QChar *out = result.data();
    for (QStringView part : parts)
        out = std::copy(part.begin(), part.end(), out);
    return result;
}

// What trimText() keeps, as a view into the text.
QStringView trimmed(QStringView text)
{
    const auto kept = [](QChar c) {
        return c.unicode() > 0x20;
    };
    const auto begin = std::find_if(text.begin(), text.end(), kept);
    const auto end = std::find_if(text.rbegin(), std::make_reverse_iterator(begin), kept).base();
    return QStringView(begin, end);
}

// getTextValue() with the default "0", without the trimmed copy it makes to test for a blank.
QStringView valueOrZero(const QString &value)
{
    return trimmed(value).isEmpty() ? QStringView(u"0") : QStringView(value);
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
    return {};
}

QStringList actionPreviewRows(const EventDraft &draft)
{
    QStringList rows;
    rows.reserve(3);
    if (const QStringView phrase = trimmed(draft.phraseText); !phrase.isEmpty())
        rows.append(joined({u"Сказать: ", phrase}));
    if (const QStringView package = trimmed(draft.packageText); !package.isEmpty())
        rows.append(joined({u"Запустить APP: ", package}));
    if (draft.actionRow > 0)
        rows.append(joined({u"Команда-api: ", QString::number(apiActionCode(draft.actionRow))}));
    return rows;
}
