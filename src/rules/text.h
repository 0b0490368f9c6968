#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

// Removes every leading and trailing character up to U+0020 (blanks and control characters).
// Unlike QString::trimmed(), it keeps Unicode spaces such as U+00A0 and drops control codes.
QString trimText(QStringView text);

// The same trim as a view into the text, for checks that only read it.
QStringView trimView(QStringView text);

// Whether the text trims to nothing.
bool isBlank(QStringView text);

// Fills the "%s" placeholders of a template with the values, in order. The values are inserted
// as they are: a "%s" inside a value is not a placeholder.
QString fillTemplate(QStringView pattern, std::initializer_list<QStringView> values);

// Where the first line break of the text stands, or -1: CR, LF, the Unicode line and paragraph
// separators, and U+FDD0 and U+FDD1, which a text document takes for block breaks too.
qsizetype firstLineBreak(QStringView text);

// A piece of a line or value short enough for a tooltip: its first characters and "…", never
// cut inside a character.
QString shown(QStringView piece);

// The same from the other end: "…" and its last characters, for the text before a place.
QString shownTail(QStringView piece);
