#pragma once

// Numbered points around the file calls of a write, for tests that kill the write at each in
// turn. Armed only by the environment of a test's child: VTX_CRASH_AT=<n> ends the process at
// once, as a kill would, at the n-th point it passes; VTX_CRASH_AT=0 only counts them. Unarmed,
// a point costs one test of a flag.
namespace CrashPoint {
// The points passed so far in this process.
int passed();
} // namespace CrashPoint

void crashPoint(const char *what);
