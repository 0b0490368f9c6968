#pragma once

#include <string>

// Each goal is a ratio of two measurements taken by one benchmark, interleaved iteration by
// iteration, so that whatever else the machine does meanwhile falls on both alike. The benchmark
// reports the ratio as a counter; the shared main prints the goals after the results, from the
// medians when the run has repetitions.

enum class Goal {
    AtMost, // the counter, a ratio or a measure in its unit, must not exceed the limit
    AtLeastMBps, // the counter, in bytes per second, must reach the limit in MB/s
};

struct Target
{
    std::string title;
    std::string benchmark; // function and arguments, as in "BM_AddEvent" or "BM_Decode/crlf:1"
    std::string counter;
    double limit;
    Goal goal = Goal::AtMost;
    std::string unit = "x"; // of an AtMost goal: "x" for a ratio, else the counter's own
};

// Registers a goal at static initialisation: `const bool registered = addTarget({...});`.
bool addTarget(Target target);

// QApplication on the offscreen platform unless one is chosen, then every benchmark, then the
// goals; with VTX_GOALS_FILE set, each goal is appended to that file too, as a line of JSON.
// Gives 1 when a goal is missed, so that scripts can tell.
int runBenchmarksAndTargets(int argc, char **argv);
