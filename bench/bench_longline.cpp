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
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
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

// The first jump after a fresh load, as the user meets it: each in a window of its own that has
// just loaded the list as the user loads it, the key sent the moment the list is shown (`at_once`)
// and after a pause in which the window is left idle (`after_pause`, as long as a user takes to
// reach for the keys). Ctrl+Home is the first after one Ctrl+End, untimed.
void BM_FirstJump(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::vector<std::string> lists = {"10_mib", "longest_line"};
    const std::vector<QByteArray> files
        = {fixtureFile(largeFixtureBytes), QByteArray(maxListLineLength - 1, 'x')};
    const std::vector<std::string> moves = {"end", "home", "line"};
    const std::vector<std::string> waits = {"at_once", "after_pause"};
    constexpr int pauseMs = 300;
    std::vector<QString> paths;
    std::vector<std::string> kinds;
    for (size_t i = 0; i < lists.size(); ++i) {
        paths.push_back(dir.filePath(QString::fromStdString(lists[i]) + QStringLiteral(".txt")));
        QFile file(paths.back());
        // As one written a minute ago: a load waits a moment for a file just written.
        if (!file.open(QIODevice::WriteOnly) || file.write(files[i]) != files[i].size()
            || !file.flush()
            || !file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                 QFileDevice::FileModificationTime))
            qFatal("cannot write %s", qPrintable(paths.back()));
        for (const std::string &wait : waits) {
            for (const std::string &move : moves)
                kinds.push_back(move + "_" + lists[i] + "_" + wait);
        }
    }
    Timings timings(state, kinds, 1e3, "_ms");
    for (auto _ : state) {
        size_t kind = 0;
        for (size_t i = 0; i < lists.size(); ++i) {
            for (size_t wait = 0; wait < waits.size(); ++wait) {
                for (size_t move = 0; move < moves.size(); ++move, ++kind) {
                    const auto window = shownWindow();
                    ListArea *area = window->listResults;
                    QApplication::setActiveWindow(window.get());
                    area->setFocus();
                    window->openFiles({paths[i]});
                    settle();
                    if (wait == 1) {
                        QElapsedTimer paused;
                        paused.start();
                        while (paused.elapsed() < pauseMs)
                            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
                    }
                    if (move == 1) {
                        sendKey(area, Qt::Key_End, QString(), Qt::ControlModifier);
                        settle();
                    }
                    QTextDocument *document = area->document();
                    timings.time(kind, [&] {
                        if (move == 2)
                            area->showLine(document->findBlockByNumber(document->blockCount() / 2));
                        else
                            sendKey(area, move == 0 ? Qt::Key_End : Qt::Key_Home, QString(),
                                    Qt::ControlModifier);
                        settle();
                    });
                    if (document->isModified() || window->eventsList().count() == 0)
                        state.SkipWithError("the list did not load as its file holds it");
                }
            }
        }
        timings.endIteration();
    }
    timings.report();
    for (size_t i = 0; i < lists.size(); ++i) {
        for (size_t wait = 0; wait < waits.size(); ++wait) {
            double slowest = 0;
            for (size_t move = 0; move < moves.size(); ++move)
                slowest = std::max(slowest,
                                   double(state.counters[kinds[(i * waits.size() + wait)
                                                                   * moves.size()
                                                               + move]
                                                         + "_ms"]));
            state.counters["slowest_" + lists[i] + "_" + waits[wait] + "_ms"] = slowest;
        }
    }
}
BENCHMARK(BM_FirstJump)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool registered = addTarget({"8. key at the end of the longest line / in an empty list",
                                   "BM_KeyAtLongest", "longest_line_ratio", 3.0})
    && addTarget({"   key at the end of the 10 MiB list / in an empty list", "BM_KeyAtLongest",
                  "10_mib_ratio", 3.0})
    && addTarget({"   a blink of the cursor at the longest line / in an empty list",
                  "BM_KeyAtLongest", "longest_line_blink_ratio", 2.0})
    && addTarget({"10. Ctrl+End, Ctrl+Home, a jump to a line in the 10 MiB list, slowest",
                  "BM_Jump", "slowest_10_mib_ms", 20.0, Goal::AtMost, "ms"})
    && addTarget({"    the same in the longest line", "BM_Jump", "slowest_longest_line_ms", 20.0,
                  Goal::AtMost, "ms"})
    && addTarget({"    the first after a fresh load of the 10 MiB list, at once, slowest",
                  "BM_FirstJump", "slowest_10_mib_at_once_ms", 20.0, Goal::AtMost, "ms"})
    && addTarget({"    the same in the 10 MiB list after a pause of 300 ms", "BM_FirstJump",
                  "slowest_10_mib_after_pause_ms", 20.0, Goal::AtMost, "ms"})
    && addTarget({"    the first after a fresh load of the longest line, at once, slowest",
                  "BM_FirstJump", "slowest_longest_line_at_once_ms", 20.0, Goal::AtMost, "ms"})
    && addTarget({"    the same in the longest line after a pause of 300 ms", "BM_FirstJump",
                  "slowest_longest_line_after_pause_ms", 20.0, Goal::AtMost, "ms"});
} // namespace
