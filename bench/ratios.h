#pragma once

#include <string>

// The goals are ratios of two benchmarks measured in the same run, so that the machine's speed
// cancels out. Each benchmark file declares its goals; the shared main prints them after the
// results, from the medians when the run has repetitions.

enum class Goal {
    AtMost, // numerator time / denominator time must not exceed the limit
    AtLeastMBps, // numerator's bytes per second, in MB/s, must reach the limit
};

struct Target
{
    std::string title;
    std::string numerator; // full benchmark names, as printed
    std::string denominator; // empty for a throughput
    double limit;
    Goal goal = Goal::AtMost;
};

// Registers a goal at static initialisation: `static const bool x = addTarget({...});`.
bool addTarget(Target target);

// QApplication on the offscreen platform unless one is chosen, then every benchmark, then the
// goals. Gives 1 when a goal is missed or a benchmark is missing, so scripts can tell.
int runBenchmarksAndTargets(int argc, char **argv);
