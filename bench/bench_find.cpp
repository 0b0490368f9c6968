// The find bar over a list of 100,000 lines: a text found nowhere against one pass of the
// document's own find over the same list, a match far away, and the marks of a page scrolled in.

#include "fixture.h"
#include "ratios.h"
#include "timing.h"
#include "window.h"

#include "widgets/findbar.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {
void BM_Find(benchmark::State &state)
{
    const auto window = shownWindow();
    QTextDocument *document = window->listResults->document();
    // One line near the end holds the word looked for; the fixture's lines never do.
    document->setPlainText(fixtureText(99990) + QStringLiteral("title=Искомое;\r\n")
                           + fixtureText(9));
    FindBar *bar = window->findEvents;
    bar->open();
    settle();
    const QString nowhere = QStringLiteral("нигде нет");
    const QString far = QStringLiteral("искомое");
    QScrollBar *scroll = window->listResults->verticalScrollBar();

    Timings timings(state, {"miss", "document_pass", "far_match", "page_of_marks"}, 1e3, "_ms");
    for (auto _ : state) {
        window->listResults->moveCursor(QTextCursor::Start);
        bar->edit()->setText(nowhere);
        settle();
        timings.time(0, [&] { bar->findNext(); });
        timings.time(
            1, [&] { benchmark::DoNotOptimize(document->find(nowhere, QTextCursor(document))); });
        window->listResults->moveCursor(QTextCursor::Start);
        bar->edit()->setText(far);
        settle();
        timings.time(2, [&] { bar->findNext(); });
        // A text on every line: the page scrolled in is all marks.
        bar->edit()->setText(QStringLiteral("title="));
        scroll->setValue(50000);
        settle();
        timings.time(3, [&] { scroll->setValue(50000 + scroll->pageStep()); });
        settle();
        timings.endIteration();
    }
    timings.report();
    timings.reportRatio("ratio", 0, 1);
}
BENCHMARK(BM_Find)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool registered
    = addTarget({"7. find a text that is nowhere in 100,000 lines (the find bar) / one pass of "
                 "QTextDocument::find",
                 "BM_Find", "ratio", 1.3});
} // namespace
