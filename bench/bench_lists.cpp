// Adding, loading and saving on the events list, each against the text area's own floor.

#include "fixture.h"
#include "ratios.h"
#include "timing.h"
#include "window.h"

#include "lists/listdocument.h"
#include "lists/listfile.h"
#include "rules/eventline.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
// The large events file, made once per run and kept in a folder of its own.
struct LargeFixture
{
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    QString text; // decoded, as the text area receives it

    LargeFixture()
        : path(dir.filePath(QStringLiteral("events.txt"))), bytes(fixtureFile(largeFixtureBytes))
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture to %s", qPrintable(path));
        text = normalizeLineBreaks(*decodeListFile(bytes));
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

void BM_AddEvent(benchmark::State &state)
{
    const auto window = shownWindow();
    fillEditor(*window);
    QTextDocument *document = window->eventsList().document();
    document->setPlainText(fixtureText(state.range(0)));
    settle();
    const int end = document->characterCount() - 1;

    for (auto _ : state) {
        timeCall(state, [&] { window->btnAddEventClick(); });
        truncateDocument(document, end);
        settle();
    }
}
// Fixed counts: the untimed part of each iteration (undoing the add, repainting) costs more
// than the timed one, so an open-ended count would run for minutes.
BENCHMARK(BM_AddEvent)->Arg(0)->Arg(1000)->Arg(100000)->Iterations(1000)->UseManualTime();

void BM_LoadFile(benchmark::State &state)
{
    const LargeFixture &fixture = LargeFixture::get();
    const auto window = shownWindow();
    ListDocument &list = window->eventsList();
    for (auto _ : state) {
        list.clear();
        settle();
        std::optional<QString> error;
        timeCall(state, [&] { error = list.load(fixture.path); });
        if (error)
            state.SkipWithError(qPrintable(*error));
    }
    state.SetBytesProcessed(state.iterations() * fixture.bytes.size());
}
BENCHMARK(BM_LoadFile)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SetPlainText(benchmark::State &state)
{
    const LargeFixture &fixture = LargeFixture::get();
    const auto window = shownWindow();
    ListDocument &list = window->eventsList();
    for (auto _ : state) {
        list.clear();
        settle();
        timeCall(state, [&] { list.document()->setPlainText(fixture.text); });
    }
}
BENCHMARK(BM_SetPlainText)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

// Decoding and line-break normalisation of the file as the editor saves it (CR LF) and as other
// tools write it (LF, which has to grow by one character a line).
void BM_DecodeNormalize(benchmark::State &state)
{
    QByteArray bytes = LargeFixture::get().bytes;
    if (state.range(0) == 0)
        bytes.replace("\r\n", "\n");
    for (auto _ : state) {
        QString text = normalizeLineBreaks(*decodeListFile(bytes));
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeNormalize)
    ->ArgName("crlf")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SaveFile(benchmark::State &state)
{
    const LargeFixture &fixture = LargeFixture::get();
    const auto window = shownWindow();
    ListDocument &list = window->eventsList();
    list.document()->setPlainText(fixture.text);
    settle();
    const QString path = fixture.dir.filePath(QStringLiteral("saved.txt"));
    for (auto _ : state) {
        if (const auto error = list.save(path))
            state.SkipWithError(qPrintable(*error));
    }
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same bytes, already encoded, written from the buffer in one write; either
// plainly, or as durably as a save writes them (a temporary file, flushed to the disk, renamed
// over the target).
void BM_WritePrepared(benchmark::State &state)
{
    const LargeFixture &fixture = LargeFixture::get();
    const bool durable = state.range(0) != 0;
    const QString path = fixture.dir.filePath(QStringLiteral("prepared.txt"));
    for (auto _ : state) {
        std::unique_ptr<QFileDevice> file;
        if (durable)
            file = std::make_unique<QSaveFile>(path);
        else
            file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
            || file->write(fixture.bytes) != fixture.bytes.size()
            || (durable && !static_cast<QSaveFile &>(*file).commit()))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WritePrepared)
    ->ArgName("durable")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

const bool registered = addTarget({"1. add event at 100,000 lines / at 0 lines",
                                   "BM_AddEvent/100000", "BM_AddEvent/0", 1.5})
    && addTarget({"   add event at 1,000 lines / at 0 lines", "BM_AddEvent/1000", "BM_AddEvent/0",
                  1.5})
    && addTarget({"3. load 10 MiB / setPlainText of the decoded text", "BM_LoadFile",
                  "BM_SetPlainText", 1.3})
    && addTarget({"   decode and normalise, CR LF file", "BM_DecodeNormalize/crlf:1", "", 500,
                  Goal::AtLeastMBps})
    && addTarget({"   decode and normalise, LF file", "BM_DecodeNormalize/crlf:0", "", 500,
                  Goal::AtLeastMBps})
    && addTarget({"4. save 10 MiB / plain write of the same bytes", "BM_SaveFile",
                  "BM_WritePrepared/durable:0", 2.0})
    && addTarget({"   save 10 MiB / durable write of the same bytes", "BM_SaveFile",
                  "BM_WritePrepared/durable:1", 2.0});
} // namespace
