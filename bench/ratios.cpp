#include "ratios.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {
std::vector<Target> &targets()
{
    static std::vector<Target> all;
    return all;
}

struct Measured
{
    benchmark::UserCounters counters;
    bool median = false;
};

// The function and its arguments, without the run's settings (iterations, time kind).
std::string nameOf(const benchmark::BenchmarkReporter::Run &run)
{
    return run.run_name.args.empty() ? run.run_name.function_name
                                     : run.run_name.function_name + '/' + run.run_name.args;
}

// Prints as usual and keeps each benchmark's median (or its only run) for the goals.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool isMedian
                = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !isMedian)
                continue;
            Measured &m = measured[nameOf(run)];
            if (m.median && !isMedian)
                continue;
            m.counters = run.counters;
            m.median = isMedian;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, Measured> measured;
};

bool printTargets(const std::map<std::string, Measured> &measured)
{
    bool allMet = true;
    std::printf("\n%-58s %10s %8s %s\n", "goal", "measured", "limit", "");
    for (const Target &t : targets()) {
        const benchmark::Counter *counter = nullptr;
        if (const auto found = measured.find(t.benchmark); found != measured.end()) {
            const auto named = found->second.counters.find(t.counter);
            if (named != found->second.counters.end())
                counter = &named->second;
        }
        if (!counter) {
            std::printf("%-58s %10s %8.2f not run\n", t.title.c_str(), "-", t.limit);
            continue; // a filtered run leaves goals out; not a failure
        }
        const double value = counter->value;
        bool met;
        if (t.goal == Goal::AtMost) {
            met = value <= t.limit;
            std::printf("%-58s %9.2fx %7.2fx %s\n", t.title.c_str(), value, t.limit,
                        met ? "met" : "MISSED");
        } else {
            met = value / 1e6 >= t.limit;
            std::printf("%-58s %6.0fMB/s %4.0fMB/s %s\n", t.title.c_str(), value / 1e6, t.limit,
                        met ? "met" : "MISSED");
        }
        allMet = allMet && met;
    }
    return allMet;
}
} // namespace

bool addTarget(Target target)
{
    targets().push_back(std::move(target));
    return true;
}

int runBenchmarksAndTargets(int argc, char **argv)
{
    // The offscreen platform says so each time a window's size hints change: thousands of lines.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &msg) {
            if (!msg.contains(u"does not support propagateSizeHints"))
                previous(type, context, msg);
        });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return printTargets(reporter.measured) ? 0 : 1;
}
