#pragma once

#include "rules/appline.h"
#include "rules/eventline.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The inputs of the event editor that a hint can point at.
enum class EventField { Speed, TimerSec, Lat, Lon, Radius, Phrase, Package, Title };

// The inputs of the launcher page.
enum class AppField { Title, Package, ClassName, Icon };

// A value that the device would read otherwise than meant: the input it concerns and why.
template<typename Field> struct Hint
{
    Field field;
    QString text;

    friend bool operator==(const Hint &, const Hint &) = default;
};
using EventHint = Hint<EventField>;
using AppHint = Hint<AppField>;

// Hints, in Russian, on the inputs that the line is made from: the trigger page in front, the
// phrase, the package and the title; none for a clean draft. Each hint says what to do. Each
// value is judged as the composer writes it: numbers untrimmed (blanks or Unicode spaces around a
// number are flagged, since the device may not read them; a blank number is fine, it becomes 0),
// the rest trimmed. Whole numbers must fit a 32-bit integer. What the eye cannot see or takes
// for another character (invisible characters, combining marks, full-width and other scripts'
// digits, look-alike letters in a name) is named with its place and code. A "%" followed by
// anything but a letter, as in "50%", is plain text; a variable's name runs over letters of any
// script and plane, digits and combining marks, joined by "-" or "_" and invisible characters.
// "|" outside braces is plain text. In the phrase and the title, free text, invisible characters
// (a byte-order mark, a soft hyphen, a right-to-left mark) and Unicode spaces are named with
// their code. A variable spelt with a letter that only looks Latin gets the letter named. A
// package that differs from a preset only in case is flagged. A field with ";" or "=" gets that
// hint and no other.
QList<EventHint> checkEventDraft(const EventDraft &draft);

// Whether the rule has no phrase, no package and no command: the device would run it and do
// nothing. Such a rule is still added, with a word about it.
bool doesNothing(const EventDraft &draft);

// Whether the drafts hold the same values for checkEventDraft, which reads the trigger kind and
// the texts, never the check boxes or the action row.
bool sameCheckedValues(const EventDraft &a, const EventDraft &b);

// Hints, in English, on the launcher inputs, judged trimmed. An empty package or class is left to
// the add command's own refusal. A package or class that differs from a preset or the labels'
// example only in case is flagged.
QList<AppHint> checkAppDraft(const AppDraft &draft);

// The packages that the event editor offers, in the order it offers them.
const QStringList &packagePresets();

// Dot-separated parts of Latin letters, digits and "_", at least two of them. A package's parts
// each start with a letter, as Android asks of an application's name; a class's may start with
// "_" too, as a Java name may, and hold "$" inside (nested classes).
enum class NameKind { Package, ClassName };
bool isAndroidName(QStringView name, NameKind kind);

// How a line of a list area reads back.
enum class LineState { Clean, Flagged, Unreadable };
struct LineVerdict
{
    LineState state = LineState::Clean;
    QString reason; // one problem or hint a line, a hint after its key ("v-lon: ...")
};

// The mark of one line of the events list (Russian) or of the apps list (English). A line that
// is empty or blank is clean: the device has nothing to read there. One that does not read back
// whole, an empty number among them, is unreadable; the reader's problems come before the hints.
LineVerdict checkEventListLine(QStringView line);
LineVerdict checkAppListLine(QStringView line);
