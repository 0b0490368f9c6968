#include "rules/preview.h"

#include "rules/text.h"

QString getBoolText(bool mode, const QString &txtTrue, const QString &txtFalse)
{
    return mode ? txtTrue : txtFalse;
}

QString triggerPreviewText(const EventDraft &draft)
{
    const QString zero = QStringLiteral("0");
    switch (draft.kind) {
    case TriggerKind::Speed:
        return fillTemplate(u"при %s СКОРОСТИ до (%s КМЧ)",
                            {getBoolText(draft.speedReverse, QStringLiteral("торможении"),
                                         QStringLiteral("ускорении")),
                             getTextValue(draft.speedText, zero)});
    case TriggerKind::Timer:
        return fillTemplate(
            u"при %s ТАЙМЕР >= %s сек",
            {draft.moveMode ? u"Движение" : u"Стоянка", getTextValue(draft.timerSecText, zero)});
    case TriggerKind::Location:
        return fillTemplate(
            u"при %s ЛОКАЦИИ (Lat: %s / Lon: %s / Радиус: %s met)",
            {getBoolText(draft.locationReverse, QStringLiteral("выход"), QStringLiteral("вход")),
             getTextValue(draft.latText, zero), getTextValue(draft.lonText, zero),
             getTextValue(draft.radiusText, zero)});
    case TriggerKind::Power:
        return fillTemplate(u"on POWER %s ",
                            {getBoolText(draft.powerOut, QStringLiteral("disconnected"),
                                         QStringLiteral("connected"))});
    case TriggerKind::Program:
        return fillTemplate(
            u"при ПРОГРАММА %s",
            {getBoolText(draft.programOut, QStringLiteral("выход"), QStringLiteral("запуск"))});
    }
    return {};
}

QStringList actionPreviewRows(const EventDraft &draft)
{
    QStringList rows;
    if (const QString phrase = trimText(draft.phraseText); !phrase.isEmpty())
        rows.append(QStringLiteral("Сказать: ") + phrase);
    if (const QString package = trimText(draft.packageText); !package.isEmpty())
        rows.append(QStringLiteral("Запустить APP: ") + package);
    if (draft.actionRow > 0)
        rows.append(QStringLiteral("Команда-api: ")
                    + QString::number(apiActionCode(draft.actionRow)));
    return rows;
}
