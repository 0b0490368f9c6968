#pragma once

#include "rules/appline.h"
#include "rules/eventline.h"

#include <QStringList>
#include <QStringView>

// What a line of a list gave back: the inputs it was composed from, as far as they could be read,
// and one text for each part that could not be read (none when the line was read whole).
template<typename Draft> struct ReadBack
{
    Draft draft;
    QStringList problems;

    bool isWhole() const { return problems.isEmpty(); }
};
using EventReadBack = ReadBack<EventDraft>;
using AppReadBack = ReadBack<AppDraft>;

// The inverse of composeEventLine, problems in Russian. Values come back as the line holds them:
// a blank number that was written as 0 reads as "0", and a title "Untitled event N" stays the
// title, so that a line put back after a change keeps its name wherever it stands. No act-vtx
// pair reads as row 0 ("No Action"). A value runs from the first "=" of its pair to the next
// ";", so it may hold "=" but never ";".
// A line that cannot be read whole keeps every value it could read, each in its input: the keys
// of another trigger go to that trigger's page, and a line whose trigger is unknown opens the
// page that the value names but for case, or else the page whose keys it holds. Each value not
// taken is named among the problems.
// A line reads back whole only when composing what it gave writes the same bytes again: a
// number left empty, a title, phrase or package empty or with blanks around, is a problem.
EventReadBack readEventLine(QStringView line);

// The inverse of composeAppLine, problems in English; its values come back as the line holds
// them. As with events, a line reads back whole only when it composes to the same bytes again:
// blanks around a value, or a title, package or class shorter than the add command takes, is a
// problem.
AppReadBack readAppLine(QStringView line);
