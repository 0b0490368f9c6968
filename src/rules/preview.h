#pragma once

#include "rules/eventline.h"

#include <QString>
#include <QStringList>

// txtTrue when mode is set, else txtFalse.
QString getBoolText(bool mode, const QString &txtTrue, const QString &txtFalse);

// The rule's trigger in words, as the preview shows it.
QString triggerPreviewText(const EventDraft &draft);

// The part of that text that gives way first where the label is too narrow: a place's
// coordinates, so that its radius and unit stay in view; none (length 0) for the other triggers.
struct TextPart
{
    qsizetype from = 0;
    qsizetype length = 0;
};
TextPart triggerPreviewYielding(const EventDraft &draft);

// One row per action of the rule: phrase, package, device command (its code, not its caption).
QStringList actionPreviewRows(const EventDraft &draft);
