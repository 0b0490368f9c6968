#pragma once

#include "rules/checks.h"

#include <QIcon>

#include <array>
#include <optional>

class HintFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QWidget;

// The hints of both pages: a warning frame on each input that a hint is about; on the events
// page a row for each hint under the action rows, with the input's name; on the launcher page
// one line with the count and the first hint, all of them in its tooltip.
class PageHints
{
public:
    // The inputs in the order of their fields; the frames become the inputs' children.
    PageHints(const std::array<QWidget *, 8> &eventInputs, QListWidget *actions,
              const std::array<QWidget *, 4> &appInputs, QLabel *appHints);

    // Once the draft's action rows are in the list: the frames and the hint rows under them.
    void showEventHints(const EventDraft &draft);
    // The title's hints, which change no action row.
    void showTitleHints(const EventDraft &draft);
    void showAppHints(const AppDraft &draft);
    // The input that a hint row leads to; none for an action row.
    QWidget *inputOf(const QListWidgetItem *item) const;

private:
    bool checkAgain(const EventDraft &draft);
    void addHintRows();

    // The inputs that hints point at, in the order of the fields.
    std::array<HintFrame *, 8> m_eventFrames {};
    std::array<HintFrame *, 4> m_appFrames {};
    QListWidget *m_actions;
    QLabel *m_appHints;
    std::optional<EventDraft> m_checked; // the values the hints were found for
    QList<EventHint> m_eventHints;
    int m_actionRows = 0; // rows of the actions' list above the hint rows
    QIcon m_warningIcon;
};
