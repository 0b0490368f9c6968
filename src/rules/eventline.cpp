/*
 * Builds one events-list line from an editor draft: the segment of the trigger page in front, then
 * the title, then the optional phrase, package and device action pairs, each written as
 * "key=value;". It also maps action-list rows to device action codes and back. Numbers keep their
 * untrimmed text, and blank ones become "0"; texts are trimmed.
 */
#include "rules/eventline.h"

#include "rules/text.h"

#include <array>

QString getTextValue(const QString &txtValue, const QString &txtDef)
{
    // A value of only blanks gives the default; any other value is returned untrimmed, so spaces
    // around it reach the line.
    return isBlank(txtValue) ? txtDef : txtValue;
}

QString getTriggermode(bool isChecked)
{
    return isChecked ? QStringLiteral("out") : QStringLiteral("in");
}

namespace {
// The device's codes do not follow the order of the rows.
constexpr std::array<int, 10> actionCodes = {0, 1, 2, 4, 3, 5, 6, 7, 14, 15};
} // namespace

int apiActionCode(int row)
{
    // Out-of-range rows, including -1 for no selection, give 0 as row 0 does; row 8, for example,
    // gives 14.
    if (row < 0 || row >= int(actionCodes.size()))
        return 0;
    return actionCodes[size_t(row)];
}

int apiActionRow(int code)
{
    // Row 0 writes no code, so 0 is not read back as a row.
    for (int row = 1; row < int(actionCodes.size()); ++row) {
        if (actionCodes[size_t(row)] == code)
            return row;
    }
    return -1;
}

namespace {
QString triggerSegment(const EventDraft &draft)
{
    const QString zero = QStringLiteral("0");
    switch (draft.kind) {
    case TriggerKind::Speed:
        return fillTemplate(
            u"trigger=speed;mode=%s;v-speed-kph=%s;",
            {getTriggermode(draft.speedReverse), getTextValue(draft.speedText, zero)});
    case TriggerKind::Timer:
        return fillTemplate(
            u"trigger=%s;v-sec=%s;",
            {draft.moveMode ? u"move" : u"parking", getTextValue(draft.timerSecText, zero)});
    case TriggerKind::Location:
        return fillTemplate(u"trigger=location;mode=%s;v-lat=%s;v-lon=%s;v-rad=%s;",
                            {getTriggermode(draft.locationReverse),
                             getTextValue(draft.latText, zero), getTextValue(draft.lonText, zero),
                             getTextValue(draft.radiusText, zero)});
    case TriggerKind::Power:
        return fillTemplate(u"trigger=power;mode=%s;", {getTriggermode(draft.powerOut)});
    case TriggerKind::Program:
        return fillTemplate(u"trigger=program;mode=%s;", {getTriggermode(draft.programOut)});
    }
    // A kind outside the five listed yields an empty segment.
    return {};
}

void appendPair(QString &line, QStringView key, QStringView value)
{
    line += key;
    line += u'=';
    line += value;
    line += u';';
}
} // namespace

QString composeEventLine(const EventDraft &draft, qsizetype existingCount)
{
    QString line = triggerSegment(draft);

    QString title = trimText(draft.titleText);
    // With three existing lines, an untitled rule becomes "Untitled event 4".
    if (title.isEmpty())
        title = QStringLiteral("Untitled event ") + QString::number(existingCount + 1);
    appendPair(line, u"title", title);

    if (const QString phrase = trimText(draft.phraseText); !phrase.isEmpty())
        appendPair(line, u"act-say", phrase);
    if (const QString package = trimText(draft.packageText); !package.isEmpty())
        appendPair(line, u"act-app-run", package);
    // Row 0 and no row write no act-vtx pair; row 3 writes code 4.
    if (draft.actionRow > 0)
        appendPair(line, u"act-vtx", QString::number(apiActionCode(draft.actionRow)));
    return line;
}
