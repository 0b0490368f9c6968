#include "ratios.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// Strings here are plain ASCII titles and counter names; quotes and backslashes are all that
// JSON asks to escape in them.
std::string jsonString(const std::string &text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string jsonNumber(double value)
{
    if (!std::isfinite(value))
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// One line of JSON a goal, appended to VTX_GOALS_FILE for scripts/bench.sh to sum up over runs:
// the ratio or rate, the limit, whether it was met and the measurements it was made from.
void writeGoal(std::FILE *file, const Target &t, const benchmark::UserCounters &counters,
               double value, bool met)
{
    std::fprintf(file,
                 "{\"goal\":%s,\"benchmark\":%s,\"value\":%s,\"limit\":%s,\"unit\":\"%s\","
                 "\"met\":%s",
                 jsonString(t.title).c_str(), jsonString(t.benchmark).c_str(),
                 jsonNumber(value).c_str(), jsonNumber(t.limit).c_str(),
                 t.goal == Goal::AtMost ? t.unit.c_str() : "MB/s", met ? "true" : "false");
    std::fprintf(file, ",\"figures\":{");
    const char *separator = "";
    for (const auto &[name, counter] : counters) {
        if (name == t.counter || name.starts_with("ratio"))
            continue; // the goal itself, and each ratio is a goal of its own
        std::fprintf(file, "%s%s:%s", separator, jsonString(name).c_str(),
                     jsonNumber(counter.value).c_str());
        separator = ",";
    }
    std::fprintf(file, "}}\n");
}

bool printTargets(const std::map<std::string, Measured> &measured, std::FILE *goalsFile)
{
    bool allMet = true;
    std::printf("\n%-58s %10s %8s %s\n", "goal", "measured", "limit", "");
    for (const Target &t : targets()) {
        const benchmark::UserCounters *counters = nullptr;
        const benchmark::Counter *counter = nullptr;
        if (const auto found = measured.find(t.benchmark); found != measured.end()) {
            counters = &found->second.counters;
            const auto named = counters->find(t.counter);
            if (named != counters->end())
                counter = &named->second;
        }
        if (!counter) {
            std::printf("%-58s %10s %8.2f not run\n", t.title.c_str(), "-", t.limit);
            continue; // a filtered run leaves goals out; not a failure
        }
        bool met;
        double value = counter->value;
        if (t.goal == Goal::AtMost) {
            met = value <= t.limit;
            const int width = int(t.unit.size());
            std::printf("%-58s %*.2f%s %*.2f%s %s\n", t.title.c_str(), 10 - width, value,
                        t.unit.c_str(), 8 - width, t.limit, t.unit.c_str(), met ? "met" : "MISSED");
        } else {
            value /= 1e6;
            met = value >= t.limit;
            std::printf("%-58s %6.0fMB/s %4.0fMB/s %s\n", t.title.c_str(), value, t.limit,
                        met ? "met" : "MISSED");
        }
        if (goalsFile)
            writeGoal(goalsFile, t, *counters, value, met);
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
    std::FILE *goalsFile = nullptr;
    if (const char *path = std::getenv("VTX_GOALS_FILE"); path && *path) {
        goalsFile = std::fopen(path, "a");
        if (!goalsFile) {
            std::perror(path);
            return 1;
        }
    }
    const bool allMet = printTargets(reporter.measured, goalsFile);
    if (goalsFile && std::fclose(goalsFile) != 0) {
        std::perror(std::getenv("VTX_GOALS_FILE"));
        return 1;
    }
    return allMet ? 0 : 1;
}
