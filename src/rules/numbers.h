#pragma once

#include "rules/hintlist.h"

// The numbers of a rule as the device reads them: whole numbers, decimals and coordinates, and
// what is typed for them (degrees, minutes and seconds, a decimal comma, full-width and other
// scripts' digits, a typeset minus).

// A speed, a time or a radius: digits only, within a 32-bit integer; blank is fine.
void checkWhole(Hints<EventField> &hints, EventField field, QStringView value);

// A latitude or a longitude: a decimal with a point, within range; blank is fine.
void checkCoordinate(Hints<EventField> &hints, EventField field, QStringView value, bool latitude);
