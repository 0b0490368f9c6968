#pragma once

#include <QString>

// The five trigger kinds; the values are the Tags of the trigger pages.
enum class TriggerKind : int { Speed = 0, Timer = 1, Location = 2, Power = 3, Program = 4 };

// A snapshot of every input of the event editor, texts exactly as the controls hold them.
struct EventDraft
{
    TriggerKind kind = TriggerKind::Speed;
    QString speedText;
    bool speedReverse = false;
    QString timerSecText;
    bool moveMode = false;
    QString latText;
    QString lonText;
    QString radiusText;
    bool locationReverse = false;
    bool powerOut = false;
    bool programOut = false;
    QString phraseText;
    QString packageText;
    int actionRow = -1; // -1: no row selected
    QString titleText;

    friend bool operator==(const EventDraft &, const EventDraft &) = default;
};

// The value itself, untrimmed, or the default when the value is blank.
QString getTextValue(const QString &txtValue, const QString &txtDef);

// "out" when checked, else "in".
QString getTriggermode(bool isChecked);

// The device action code of a row of the action list; 0 for row 0, no row and unknown rows.
int apiActionCode(int row);

// The row of the action list whose device action code this is, or -1 for a code no row gives.
int apiActionRow(int code);

// One line of the events list; an untitled rule is numbered after the existing lines.
QString composeEventLine(const EventDraft &draft, qsizetype existingCount);
