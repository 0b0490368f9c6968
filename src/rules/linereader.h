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
// pair reads as row 0 ("No Action"). The inputs of the other trigger pages stay empty. A value
// runs from the first "=" of its pair to the next ";", so it may hold "=" but never ";".
// Keys of an unknown or missing trigger are passed over; its own problem says why.
// A line the composer wrote reads back whole and composes again to the same bytes; one typed by
// hand may read whole and still come back changed: title, phrase and package trimmed, an empty
// number as 0, an empty title numbered, an empty phrase or package left out.
EventReadBack readEventLine(QStringView line);

// The inverse of composeAppLine, problems in English; its values come back as the line holds them.
AppReadBack readAppLine(QStringView line);
