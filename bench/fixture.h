#pragma once

#include <QByteArray>
#include <QString>

// Large, deterministic events lists for the benchmarks: lines of every trigger kind, titles and
// phrases in Russian and English, as the editor itself writes them.

// The line with the given number; the same number always gives the same line.
QString fixtureLine(qsizetype index);

// The first `lines` lines, each ending with CR LF.
QString fixtureText(qsizetype lines);

// An events file as the editor saves it (UTF-8, no mark, CR LF) of at least `minBytes` bytes.
QByteArray fixtureFile(qsizetype minBytes);

// The size of the large fixture: 10 MiB, about 100,000 lines.
inline constexpr qsizetype largeFixtureBytes = qsizetype(10) * 1024 * 1024;
// The size of the huge one, as large as the lists that the text editors were compared on: 100 MiB,
// about 960,000 lines.
inline constexpr qsizetype hugeFixtureBytes = qsizetype(100) * 1024 * 1024;
