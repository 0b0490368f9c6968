// Typing at the end of a long line, and the cursor's blink there, against the same in an empty
// list: Qt lays a line out whole whenever it changes. Going to the end, the start and a line of a
// long list and of a long line.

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

#include <algorithm>
#include <memory>
#include <vector>

namespace {
void sendKey(QWidget *to, int key, const QString &text,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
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

// The goal: Ctrl+End, Ctrl+Home and a jump to a line (as Ctrl+G's dialog leaves it, to the
// middle of the list), each repainted, in the 10 MiB list and in the longest line a list takes;
// the slowest of the three.
void BM_Jump(benchmark::State &state)
{
    const std::vector<QString> texts
        = {QString::fromUtf8(fixtureFile(largeFixtureBytes)), QString(maxListLineLength - 1, u'x')};
    const std::vector<std::string> lists = {"10_mib", "longest_line"};
    const std::vector<std::string> moves = {"end", "home", "line"};
    std::vector<std::unique_ptr<TypingWindow>> windows;
    std::vector<std::string> kinds;
    for (size_t i = 0; i < texts.size(); ++i) {
        windows.push_back(std::make_unique<TypingWindow>(texts[i]));
        for (const std::string &move : moves)
            kinds.push_back(move + "_" + lists[i]);
    }
    Timings timings(state, kinds, 1e3, "_ms");
    for (auto _ : state) {
        for (size_t i = 0; i < windows.size(); ++i) {
            TypingWindow &list = *windows[i];
            list.focus();
            const size_t first = i * moves.size();
            timings.time(first, [&] {
                sendKey(list.area, Qt::Key_End, QString(), Qt::ControlModifier);
                settle();
            });
            timings.time(first + 1, [&] {
                sendKey(list.area, Qt::Key_Home, QString(), Qt::ControlModifier);
                settle();
            });
            // From the end, so that the jump to the longest line's start scrolls too.
            list.area->moveCursor(QTextCursor::End);
            settle();
            QTextDocument *document = list.area->document();
            timings.time(first + 2, [&] {
                list.area->showLine(document->findBlockByNumber(document->blockCount() / 2));
                settle();
            });
        }
        timings.endIteration();
    }
    timings.report();
    for (size_t i = 0; i < lists.size(); ++i) {
        double slowest = 0;
        for (size_t move = 0; move < moves.size(); ++move)
            slowest = std::max(slowest,
                               double(state.counters[kinds[i * moves.size() + move] + "_ms"]));
        state.counters["slowest_" + lists[i] + "_ms"] = slowest;
    }
}
BENCHMARK(BM_Jump)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool registered = addTarget({"8. key at the end of the longest line / in an empty list",
                                   "BM_KeyAtLongest", "longest_line_ratio", 3.0})
    && addTarget({"   key at the end of the 10 MiB list / in an empty list", "BM_KeyAtLongest",
                  "10_mib_ratio", 3.0})
    && addTarget({"   a blink of the cursor at the longest line / in an empty list",
                  "BM_KeyAtLongest", "longest_line_blink_ratio", 2.0})
    && addTarget({"10. Ctrl+End, Ctrl+Home, a jump to a line in the 10 MiB list, slowest",
                  "BM_Jump", "slowest_10_mib_ms", 20.0, Goal::AtMost, "ms"})
    && addTarget({"    the same in the longest line", "BM_Jump", "slowest_longest_line_ms", 20.0,
                  Goal::AtMost, "ms"});
} // namespace
