// Typing in a large list while its unsaved work is written for a crash: how long the window
// leaves a timer of 10 ms unanswered.

#include "fixture.h"
#include "ratios.h"
#include "window.h"

#include "session/recovery.h"
#include "widgets/listarea.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {
constexpr qsizetype typedListBytes = qsizetype(100) * 1000 * 1000;

// A key every 50 ms for longer than the recovery lets typing put its write off, so that at least
// one whole write of the list falls among the keys.
void BM_TypingGap(benchmark::State &state)
{
    QTemporaryDir dir;
    // The run's own state folder, so that the user's unsaved work is neither seen nor touched.
    const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
    const QString path = dir.filePath(QStringLiteral("events.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(fixtureFile(typedListBytes)) < 0) {
            state.SkipWithError("cannot write the list");
            return;
        }
    }
    for (auto _ : state) {
        auto window = shownWindow();
        if (const std::optional<QString> error = window->eventsList().load(path)) {
            state.SkipWithError(qPrintable(*error));
            break;
        }
        settle();
        std::optional<LongestGap> gap(std::in_place);
        QElapsedTimer typing;
        typing.start();
        while (typing.elapsed() < Recovery::longestWait + 4000) {
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent key(type, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
                QApplication::sendEvent(window->listResults, &key);
            }
            QEventLoop pause;
            QTimer::singleShot(50, &pause, &QEventLoop::quit);
            pause.exec();
        }
        const qint64 longest = gap->milliseconds();
        gap.reset();
        const QStringList kept = QDir(Recovery::defaultFolder())
                                     .entryList({QStringLiteral("*-events.txt")}, QDir::Files);
        if (kept.size() != 1
            || QFileInfo(QDir(Recovery::defaultFolder()).filePath(kept.constFirst())).size()
                < typedListBytes)
            state.SkipWithError("the unsaved work was not written while typing");
        state.counters["gap_ms"] = double(longest);
        window.reset();
    }
    qputenv("XDG_STATE_HOME", stateHome);
}
BENCHMARK(BM_TypingGap)->Iterations(1)->Unit(benchmark::kMillisecond);

const bool registered = addTarget({"11. longest gap between 10 ms ticks typing in a 100 MB list",
                                   "BM_TypingGap", "gap_ms", 50.0, Goal::AtMost, "ms"});
} // namespace
