// Adding, loading and saving on the events list, each against the text area's own floor.

#include "fixture.h"
#include "ratios.h"
#include "timing.h"
#include "window.h"

#include "lists/listdocument.h"
#include "lists/listfile.h"
#include "rules/eventline.h"
#include "widgets/listarea.h"

#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <vector>

namespace {
// Gives the memory freed so far back to the system, so that each side of a comparison touches
// fresh pages as a first load does, rather than whichever the one before it left behind.
void givePagesBack()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Writes the file as one written a minute ago: a load waits a moment for a file written within
// the last quarter second, in case its writer is not done.
void writeAtRest(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size()
        || !file.flush()
        || !file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                             QFileDevice::FileModificationTime))
        qFatal("cannot write %s", qPrintable(path));
}

// The large events file, made once per run and kept in a folder of its own.
struct LargeFixture
{
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    QString text; // decoded, as the text area receives it

    LargeFixture()
        : path(dir.filePath(QStringLiteral("events.txt"))), bytes(fixtureFile(largeFixtureBytes)),
          text(QString::fromUtf8(bytes))
    {
        writeAtRest(path, bytes);
    }

    static LargeFixture &get()
    {
        static LargeFixture fixture;
        return fixture;
    }
};

// An untitled rule, so that its line carries the count of the list.
void fillEditor(TForm1 &window)
{
    window.edSpeed->setText(QStringLiteral("60"));
    window.edPhrase->setText(QStringLiteral("Скорость %s км/ч, будьте внимательны"));
    window.edApp->setEditText(QStringLiteral("ru.yandex.yandexnavi"));
    window.edApiActionID->setCurrentIndex(3);
}

// Removes everything after the position, without leaving an undo trail behind.
void truncateDocument(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    document->clearUndoRedoStacks();
}

// The largest files first, the user's load before the list's own, while the program holds
// nothing but its window: their peak is the whole program's, and what the allocator keeps after
// other large lists would count in it, or make the document's growing buffer copy itself in one
// piece (seen up to 400 ms).
#ifdef Q_OS_LINUX
qint64 statusKib(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray all = status.readAll();
    const qsizetype at = all.indexOf(field + ':');
    if (at < 0)
        return -1;
    const qsizetype end = all.indexOf('\n', at);
    return all.mid(at + field.size() + 1, end - at - field.size() - 1)
        .trimmed()
        .split(' ')[0]
        .toLongLong();
}

// The peak the guide states for the largest files, the whole program's.
constexpr double peakMibOfLargest = 900;

// Resets the peak resident size to the present one.
void resetPeak(benchmark::State &state)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        state.SkipWithError("cannot reset the peak resident size");
}

// The largest file a list takes with lines of the given length: together as many bytes as it
// takes, and no more lines, plain ASCII (a byte each, two in the document).
qsizetype writeLargest(const QString &path, qsizetype length)
{
    QByteArray line = fixtureLine(0).toUtf8().leftJustified(length, 'x', true);
    for (char &c : line) {
        if (uchar(c) >= 0x80)
            c = '?';
    }
    const qsizetype lines = qMin(maxListFileLines, maxListFileBytes / (length + 2));
    writeAtRest(path, (line + "\r\n").repeated(lines));
    return lines;
}

enum class LoadedBy { List, User };

// The largest file loaded into the real window: its peak resident memory, for the whole program
// and above what the window took before, and its time. Loaded as the user loads it (a file
// dropped on the list, with its progress), also the longest time the window leaves a timer of
// 10 ms unanswered meanwhile.
void loadLargest(benchmark::State &state, qsizetype length, LoadedBy by)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("largest.txt"));
    const qsizetype lines = writeLargest(path, length);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = shownWindow();
        resetPeak(state);
        const qint64 before = statusKib("VmRSS");
        std::optional<LongestGap> gap(std::in_place);
        state.ResumeTiming();
        std::optional<QString> error;
        if (by == LoadedBy::User) {
            emit window->listResults->fileDropped(path);
        } else {
            // As the page's own load does before the lines go in.
            window->listResults->expectLines(lines + 1);
            error = window->eventsList().load(path);
            window->listResults->expectLines(0);
        }
        settle();
        state.PauseTiming();
        const qint64 longest = gap->milliseconds();
        gap.reset();
        if (error)
            state.SkipWithError(qPrintable(*error));
        else if (window->eventsList().count() != lines)
            state.SkipWithError("the file did not load whole");
        const qint64 peak = statusKib("VmHWM");
        state.counters["peak_mib"] = double(peak) / 1024;
        state.counters["added_mib"] = double(peak - before) / 1024;
        if (by == LoadedBy::User)
            state.counters["gap_ms"] = double(longest);
        window.reset();
        state.ResumeTiming();
    }
}


// Loaded as the user loads it: that file, and the largest one of lines of the longest length a
// line may have.
void BM_LoadGap(benchmark::State &state)
{
    loadLargest(state, state.range(0), LoadedBy::User);
}
BENCHMARK(BM_LoadGap)
    ->ArgName("line")
    ->Arg(maxListFileBytes / maxListFileLines - 2)
    ->Arg(maxListLineLength)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The largest file both limits allow, 2,097,152 lines of 126 characters, loaded by the list
// alone, without progress.
void BM_LoadLargest(benchmark::State &state)
{
    loadLargest(state, maxListFileBytes / maxListFileLines - 2, LoadedBy::List);
}
BENCHMARK(BM_LoadLargest)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

// One window for each length; every add is undone and repainted before the next.
void BM_AddEvent(benchmark::State &state)
{
    const std::array<qsizetype, 3> lengths = {0, 1000, 100000};
    std::vector<std::unique_ptr<TForm1>> windows;
    std::vector<int> ends;
    for (qsizetype lines : lengths) {
        windows.push_back(shownWindow());
        fillEditor(*windows.back());
        QTextDocument *document = windows.back()->eventsList().document();
        document->setPlainText(fixtureText(lines));
        ends.push_back(document->characterCount() - 1);
    }
    settle();

    Timings timings(state, {"at_0", "at_1000", "at_100000"}, 1e6, "_us");
    for (auto _ : state) {
        for (size_t i = 0; i < windows.size(); ++i) {
            timings.time(i, [&] { windows[i]->btnAddEventClick(); });
            truncateDocument(windows[i]->eventsList().document(), ends[i]);
            settle();
        }
        timings.endIteration();
    }
    timings.report();
    timings.reportRatio("ratio_100000", 2, 0);
    timings.reportRatio("ratio_1000", 1, 0);
}
// A fixed count: the untimed undoing and repainting cost more than the timed adds, so an
// open-ended count would run for minutes.
BENCHMARK(BM_AddEvent)->Iterations(1000)->UseManualTime();

// Loading the file, and the floor: the same text, already decoded, set into the same area. Then
// loading it again over itself, which compares and leaves the area untouched.
void BM_Load(benchmark::State &state)
{
    const LargeFixture &fixture = LargeFixture::get();
    const auto window = shownWindow();
    ListDocument &list = window->eventsList();
    Timings timings(state, {"load", "setPlainText", "reload"}, 1e3, "_ms", true);
    for (auto _ : state) {
        list.clear();
        settle();
        std::optional<QString> error;
        timings.time(0, [&] { error = list.load(fixture.path); });
        settle();
        const int revision = list.document()->revision();
        timings.time(2, [&] { error = error ? error : list.load(fixture.path); });
        if (error || list.document()->revision() != revision)
            state.SkipWithError(error ? qPrintable(*error) : "the reload changed the list");
        list.clear();
        settle();
        timings.time(1, [&] { list.document()->setPlainText(fixture.text); });
        timings.endIteration();
    }
    timings.report();
    timings.reportRatio("ratio", 0, 1);
    timings.reportRatio("ratio_reload", 2, 0);
}
BENCHMARK(BM_Load)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

// What a load does with the bytes of the file as the editor saves it (CR LF) and as other tools
// write it (LF) before the document takes them: the check (strict UTF-8, characters a list
// cannot hold, lines and length), then the decoding a piece at a time. The document turns the
// line breaks into its blocks itself, as setPlainText() does.
void BM_DecodeNormalize(benchmark::State &state)
{
    QByteArray bytes = LargeFixture::get().bytes;
    if (state.range(0) == 0)
        bytes.replace("\r\n", "\n");
    for (auto _ : state) {
        const ListTextSurvey survey = surveyListText(bytes);
        qsizetype decoded = 0;
        for (ListTextPieces pieces(bytes); pieces.next();)
            decoded += pieces.piece().size();
        benchmark::DoNotOptimize(decoded);
        if (survey.verdict != ListTextSurvey::Verdict::Holdable)
            state.SkipWithError("the fixture is refused");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeNormalize)
    ->ArgName("crlf")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floors: the same bytes, already encoded, written from a buffer in one write; either
// plainly, or as durably as a save writes them (a temporary file, flushed to the disk, renamed
// over the target).
bool writePrepared(const QString &path, const QByteArray &bytes, bool durable)
{
    if (!durable) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
            && file.write(bytes) == bytes.size();
    }
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && file.write(bytes) == bytes.size() && file.commit();
}

void BM_Save(benchmark::State &state)
{
    const LargeFixture &fixture = LargeFixture::get();
    const auto window = shownWindow();
    ListDocument &list = window->eventsList();
    list.document()->setPlainText(fixture.text);
    settle();
    const QString saved = fixture.dir.filePath(QStringLiteral("saved.txt"));
    const QString plain = fixture.dir.filePath(QStringLiteral("plain.txt"));
    const QString durable = fixture.dir.filePath(QStringLiteral("durable.txt"));
    // Beside the floors, what no save can skip: taking the text out of the document, which
    // gives it only as copies, here block by block as the save takes it; and whole, in one copy
    // (toRawText()), the fewest instructions but as many new pages as the text.
    Timings timings(state, {"save", "plain_write", "durable_write", "read_blocks", "raw_text"}, 1e3,
                    "_ms", true);
    for (auto _ : state) {
        timings.time(3, [&] {
            qsizetype characters = 0;
            for (QTextBlock block = list.document()->begin(); block.isValid(); block = block.next())
                characters += block.text().size();
            benchmark::DoNotOptimize(characters);
        });
        timings.time(4, [&] { benchmark::DoNotOptimize(list.document()->toRawText().size()); });
        std::optional<QString> error;
        timings.time(0, [&] { error = list.save(saved); });
        bool written = true;
        timings.time(1, [&] { written = writePrepared(plain, fixture.bytes, false); });
        timings.time(2, [&] { written = writePrepared(durable, fixture.bytes, true) && written; });
        if (error || !written)
            state.SkipWithError("a write failed");
        timings.endIteration();
    }
    timings.report();
    timings.reportRatio("ratio_plain", 0, 1);
    timings.reportRatio("ratio_durable", 0, 2);
    timings.reportRatio("read_blocks_per_durable", 3, 2);
    timings.reportRatio("raw_text_per_durable", 4, 2);
}
BENCHMARK(BM_Save)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

// The huge list, as large as the one the text editors were compared on (100 MiB), loaded as the
// user loads it (a file dropped on the list, with its progress) until the list is shown; and its
// floor, the same text already decoded and given to the area by setPlainText(), shown. Each in a
// window of its own, made anew, the order swapped every iteration so that neither always finds
// the memory the other gave back.
void BM_Load100(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.txt"));
    qsizetype lines = 0;
    QString text;
    {
        const QByteArray bytes = fixtureFile(hugeFixtureBytes);
        writeAtRest(path, bytes);
        lines = bytes.count('\n');
        text = QString::fromUtf8(bytes);
    }
    Timings timings(state, {"load", "setPlainText"}, 1e3, "_ms", true);
    bool loadFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool load = (turn == 0) == loadFirst;
            auto window = shownWindow();
            if (load) {
                timings.time(0, [&] {
                    emit window->listResults->fileDropped(path);
                    settle();
                });
            } else {
                timings.time(1, [&] {
                    // The numbers' column made as wide as the load makes it before its lines
                    // go in: widened after them, it would lay every line out again.
                    window->listResults->expectLines(lines + 1);
                    window->listResults->setPlainText(text);
                    window->listResults->expectLines(0);
                    settle();
                });
            }
            if (window->eventsList().count() != lines)
                state.SkipWithError("the file did not load whole");
        }
        loadFirst = !loadFirst;
        timings.endIteration();
    }
    timings.report();
    // Not a goal of its own, so that the goals' summary shows it among the figures.
    timings.reportRatio("load_per_floor", 0, 1);
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_Load100)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

// A list opened as the user opens it (the command line's files, a drop and the dialog all load
// through the page, with its progress), from the command to the list shown; beside it the bare
// load, the same file into a document of the same layout with no window and no progress, and the
// same load into the shown window without progress. Each in a window or document of its own,
// made anew, the order turning every iteration and every repetition.
void BM_LoadOpen(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.txt"));
    const QByteArray bytes = fixtureFile(qsizetype(state.range(0)) * 1024 * 1024);
    writeAtRest(path, bytes);
    const qsizetype lines = bytes.count('\n');
    Timings timings(state, {"open", "bare", "in_window"}, 1e3, "_ms", true);
    static int turn = 0;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            const int kind = (turn + k) % 3;
            qsizetype loaded = 0;
            givePagesBack();
            if (kind == 1) {
                QTextDocument document;
                document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
                ListDocument list(&document);
                std::optional<QString> error;
                timings.time(1, [&] { error = list.load(path); });
                loaded = error ? -1 : list.count();
            } else {
                const auto window = shownWindow();
                ListDocument &list = window->eventsList();
                timings.time(size_t(kind), [&] {
                    if (kind == 0) {
                        window->openFiles({path});
                    } else {
                        // As the page's own load does before the lines go in.
                        window->listResults->expectLines(lines + 1);
                        const bool failed = list.load(path).has_value();
                        window->listResults->expectLines(0);
                        if (failed)
                            return;
                    }
                    settle();
                });
                loaded = list.count();
            }
            if (loaded != lines)
                state.SkipWithError("the file did not load whole");
        }
        ++turn;
        timings.endIteration();
    }
    timings.report();
    timings.reportRatio("ratio", 0, 1);
    timings.reportRatio("in_window_per_bare", 2, 1);
}
BENCHMARK(BM_LoadOpen)
    ->ArgName("mib")
    ->Arg(10)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// Some seconds a load: one of each kind a repetition, the order turning from one to the next.
BENCHMARK(BM_LoadOpen)
    ->ArgName("mib")
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

const bool registered
    = addTarget({"1. add event at 100,000 lines / at 0 lines", "BM_AddEvent", "ratio_100000", 1.5})
    && addTarget({"   add event at 1,000 lines / at 0 lines", "BM_AddEvent", "ratio_1000", 1.5})
    && addTarget({"3. load 10 MiB / setPlainText of the decoded text", "BM_Load", "ratio", 1.3})
    && addTarget(
          {"   load 10 MiB again over itself / its first load", "BM_Load", "ratio_reload", 1.0})
    && addTarget({"13. 10 MiB list opened as the user opens it / its bare load", "BM_LoadOpen/mib:10",
                  "ratio", 1.1})
    && addTarget({"    100 MiB list opened as the user opens it / its bare load",
                  "BM_LoadOpen/mib:100", "ratio", 1.1})
    && addTarget({"   decode and normalise, CR LF file", "BM_DecodeNormalize/crlf:1",
                  "bytes_per_second", 500, Goal::AtLeastMBps})
    && addTarget({"   decode and normalise, LF file", "BM_DecodeNormalize/crlf:0",
                  "bytes_per_second", 500, Goal::AtLeastMBps})
    && addTarget({"4. save 10 MiB / plain write of the same bytes", "BM_Save", "ratio_plain", 2.0})
    && addTarget(
          {"   save 10 MiB / durable write of the same bytes", "BM_Save", "ratio_durable", 2.0})
    // Within 1.5 times the fastest of the editors compared, 1.27 s for a list of 100 MiB.
    && addTarget({"12. 100 MiB list ready, loaded as the user does", "BM_Load100", "load_ms",
                  1.5 * 1270, Goal::AtMost, "ms"})
    && addTarget({"    its floor: setPlainText of the decoded text, shown", "BM_Load100",
                  "setPlainText_ms", 1.5 * 1270, Goal::AtMost, "ms"})
#ifdef Q_OS_LINUX
    && addTarget({"   peak memory loading the largest list file", "BM_LoadLargest", "peak_mib",
                  peakMibOfLargest, Goal::AtMost, "MiB"})
    && addTarget({"9. longest gap between 10 ms ticks loading the largest file",
                  "BM_LoadGap/line:126", "gap_ms", 100.0, Goal::AtMost, "ms"})
    && addTarget({"   peak memory loading it as the user does", "BM_LoadGap/line:126", "peak_mib",
                  peakMibOfLargest, Goal::AtMost, "MiB"})
    && addTarget({"   longest gap loading the largest file of longest lines",
                  "BM_LoadGap/line:16384", "gap_ms", 100.0, Goal::AtMost, "ms"})
    && addTarget({"   peak memory loading it", "BM_LoadGap/line:16384", "peak_mib",
                  peakMibOfLargest, Goal::AtMost, "MiB"})
#endif
    ;
} // namespace
