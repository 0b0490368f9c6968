// The live preview: one refresh against the widget updates it cannot do without.

#include "ratios.h"
#include "timing.h"
#include "window.h"

#include "rules/preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include <benchmark/benchmark.h>

#include <array>

namespace {
// Two states of the editor that differ in the trigger text and in the action rows, so that every
// refresh really changes what the preview shows.
void setState(TForm1 &window, int state)
{
    const QSignalBlocker speedReverse(window.cbSpeedReverse);
    const QSignalBlocker action(window.edApiActionID);
    window.cbSpeedReverse->setChecked(state == 1);
    window.edApiActionID->setCurrentIndex(state == 1 ? 4 : 3);
}

std::unique_ptr<TForm1> previewWindow()
{
    auto window = shownWindow();
    window->edSpeed->setText(QStringLiteral("90"));
    window->edPhrase->setText(QStringLiteral("Привет {хозяин|человек|командир}, %time"));
    window->edApp->setEditText(QStringLiteral("ru.yandex.yandexnavi"));
    settle();
    return window;
}

// One refresh, and the floor: the same texts, computed beforehand, put into the label and the
// action list. Every call changes what the preview shows, and a repaint follows each.
void BM_Preview(benchmark::State &state)
{
    const auto window = previewWindow();
    std::array<QString, 2> texts;
    std::array<QStringList, 2> rows;
    for (int i : {0, 1}) {
        setState(*window, i);
        const EventDraft draft = window->eventDraft();
        texts[size_t(i)] = triggerPreviewText(draft);
        rows[size_t(i)] = actionPreviewRows(draft);
    }
    settle();

    Timings timings(state, {"refresh", "widgets_alone"}, 1e6, "_us");
    int current = 0;
    for (auto _ : state) {
        current = 1 - current;
        setState(*window, current);
        settle();
        timings.time(0, [&] { window->realtimeUpdate(); });

        current = 1 - current;
        setState(*window, current);
        settle();
        timings.time(1, [&] {
            window->listActions->clear();
            window->listActions->addItems(rows[size_t(current)]);
            window->lblTriggerPreview->setText(texts[size_t(current)]);
        });
        timings.endIteration();
    }
    timings.report();
    timings.reportRatio("ratio", 0, 1);
}
// A fixed count, as the untimed repaints cost more than the timed calls.
BENCHMARK(BM_Preview)->Iterations(2000)->UseManualTime();

const bool registered = addTarget(
    {"2. realtimeUpdate / label text and action rows alone", "BM_Preview", "ratio", 1.5});
} // namespace
