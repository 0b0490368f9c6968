// libFuzzer target over reading lines back. The first four bytes choose a trigger kind, the check
// boxes, an action row and the count of lines; the rest is text. As a draft (its inputs separated
// by NUL) it composes to a line that reads back whole and composes to the same bytes, or, when a
// value holds ";", to one that is reported not whole or composes to the same bytes. As a line of
// either list, it reads back and is checked without a fault, and what it gave composes to a line
// that reads back whole to the same bytes again.
#include "rules/checks.h"
#include "rules/linereader.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_eventline: %s\n", what);
        std::abort();
    }
}

EventDraft draftFrom(const uint8_t *head, const QString &text)
{
    QStringList inputs = text.split(QChar(u'\0'));
    inputs.resize(8);
    EventDraft d;
    d.kind = TriggerKind(head[0] % 5);
    d.speedReverse = head[1] & 1;
    d.moveMode = head[1] & 2;
    d.locationReverse = head[1] & 4;
    d.powerOut = head[1] & 8;
    d.programOut = head[1] & 16;
    d.actionRow = head[2] % 11 - 1;
    d.speedText = inputs[0];
    d.timerSecText = inputs[1];
    d.latText = inputs[2];
    d.lonText = inputs[3];
    d.radiusText = inputs[4];
    d.phraseText = inputs[5];
    d.packageText = inputs[6];
    d.titleText = inputs[7];
    return d;
}

bool holdsSemicolon(std::initializer_list<const QString *> texts)
{
    return std::any_of(texts.begin(), texts.end(),
                       [](const QString *text) { return text->contains(u';'); });
}

// Composes and reads back whole, unless a value holds ";", and a line read whole composes to the
// same bytes.
void roundTrip(const EventDraft &draft, qsizetype count)
{
    const QString line = composeEventLine(draft, count);
    const EventReadBack back = readEventLine(line);
    check(back.isWhole()
              || holdsSemicolon({&draft.speedText, &draft.timerSecText, &draft.latText,
                                 &draft.lonText, &draft.radiusText, &draft.phraseText,
                                 &draft.packageText, &draft.titleText}),
          "a composed event line does not read back whole");
    check(!back.isWhole() || composeEventLine(back.draft, count) == line,
          "an event line composes otherwise");
}

void roundTrip(const AppDraft &draft)
{
    const std::optional<QString> line = composeAppLine(draft);
    if (!line)
        return;
    const AppReadBack back = readAppLine(*line);
    check(back.isWhole()
              || holdsSemicolon({&draft.title, &draft.package, &draft.className, &draft.icon}),
          "a composed apps line does not read back whole");
    check(!back.isWhole() || composeAppLine(back.draft) == line, "an apps line composes otherwise");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const qsizetype count = data[3] * 997;
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));

    const EventDraft draft = draftFrom(data, text);
    roundTrip(draft, count);
    checkEventDraft(draft);
    roundTrip(AppDraft {draft.titleText, draft.packageText, draft.phraseText, draft.speedText});

    const EventReadBack event = readEventLine(text);
    roundTrip(event.draft, count);
    checkEventListLine(text);
    const AppReadBack app = readAppLine(text);
    roundTrip(app.draft);
    checkAppListLine(text);
    return 0;
}
