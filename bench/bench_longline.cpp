// Typing at the end of a long line, and the cursor's blink there, against the same in an empty
// list: Qt lays a line out whole whenever it changes.

#include "fixture.h"
#include "ratios.h"
#include "timing.h"
#include "window.h"

#include "lists/listdocument.h"
#include "lists/listfile.h"
#include "widgets/listarea.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {
void sendKey(QWidget *to, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

struct TypingWindow
{
    std::unique_ptr<TForm1> window = shownWindow();
    ListArea *area = window->listResults;

    explicit TypingWindow(const QString &text)
    {
        area->document()->setPlainText(text);
        area->moveCursor(QTextCursor::End);
        settle();
    }
    void focus()
    {
        QApplication::setActiveWindow(window.get());
        area->setFocus();
        settle();
    }
};

// Each text in a window of its own; every key is typed, repainted and taken back before the next.
// Keys go through the area as typed; without them the character is put in by a cursor, as a key
// does, past what the area would take.
void typeAtEnds(benchmark::State &state, const std::vector<QString> &texts,
                std::vector<std::string> kinds, bool keys = true)
{
    std::vector<std::unique_ptr<TypingWindow>> windows;
    for (const QString &text : texts)
        windows.push_back(std::make_unique<TypingWindow>(text));
    const size_t count = windows.size();
    for (const std::string &kind : std::vector<std::string>(kinds))
        kinds.push_back(kind + "_blink");
    Timings timings(state, kinds, 1e3, "_ms");
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            TypingWindow &typing = *windows[i];
            typing.focus();
            timings.time(i, [&] {
                if (keys)
                    sendKey(typing.area, Qt::Key_A, QStringLiteral("a"));
                else
                    typing.area->textCursor().insertText(QStringLiteral("a"));
                settle();
            });
            // What a blink of the cursor repaints.
            timings.time(count + i,
                         [&] { typing.area->viewport()->repaint(typing.area->cursorRect()); });
            if (keys)
                sendKey(typing.area, Qt::Key_Backspace, QString());
            else
                typing.area->textCursor().deletePreviousChar();
            settle();
        }
        timings.endIteration();
    }
    timings.report();
    for (size_t i = 1; i < count; ++i) {
        timings.reportRatio(kinds[i].substr(3) + "_ratio", i, 0);
        timings.reportRatio(kinds[i].substr(3) + "_blink_ratio", count + i, count);
    }
}

// One line of the given length, for choosing the bound.
void BM_KeyAtLineOf(benchmark::State &state)
{
    typeAtEnds(state, {QString(), QString(state.range(0), u'x')}, {"at_empty", "at_line"}, false);
}
BENCHMARK(BM_KeyAtLineOf)
    ->Arg(4096)
    ->Arg(8192)
    ->Arg(16384)
    ->Arg(32768)
    ->Arg(65536)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The goal: a key at the end of the longest line a list takes, and at the end of the 10 MiB list,
// each against the same key in an empty list.
void BM_KeyAtLongest(benchmark::State &state)
{
    typeAtEnds(state,
               {QString(), QString(maxListLineLength - 1, u'x'),
                QString::fromUtf8(fixtureFile(largeFixtureBytes))},
               {"at_empty", "at_longest_line", "at_10_mib"});
}
BENCHMARK(BM_KeyAtLongest)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool registered = addTarget({"8. key at the end of the longest line / in an empty list",
                                   "BM_KeyAtLongest", "longest_line_ratio", 3.0})
    && addTarget({"   key at the end of the 10 MiB list / in an empty list", "BM_KeyAtLongest",
                  "10_mib_ratio", 3.0});
} // namespace
