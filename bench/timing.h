#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#define VTX_BENCH_FAULTS 1
#endif

// Calls of several kinds timed within one benchmark, interleaved iteration by iteration, for
// benchmarks with ->UseManualTime(), each kind timed in every iteration. A kind's median time per
// iteration becomes a counter, and each iteration's time is the sum of its timed calls; what
// happens between the calls (undoing an add, repainting) is not timed. Medians, because on a busy
// machine a call now and then loses the processor for milliseconds, which would swing a mean of
// calls of some microseconds. The steady clock is read directly: pausing the library's timers
// reads the CPU clock too, a system call that costs as much as some of the calls measured here.
class Timings
{
public:
    // `unit` turns seconds into the counters' unit, named by `suffix`. With `countFaults`, each
    // kind's minor page faults are counted too (where the system tells them), outside the timed
    // part: on a virtual machine, memory touched for the first time can cost more than the work.
    Timings(benchmark::State &state, std::vector<std::string> kinds, double unit,
            std::string suffix, bool countFaults = false)
        : m_state(state), m_kinds(std::move(kinds)), m_current(m_kinds.size()),
          m_samples(m_kinds.size()), m_unit(unit), m_suffix(std::move(suffix)),
          m_faults(countFaults ? m_kinds.size() : 0)
    {
        for (std::vector<double> &samples : m_samples)
            samples.reserve(size_t(state.max_iterations));
    }

    template<typename Call> void time(size_t kind, Call &&call)
    {
        const long faultsBefore = m_faults.empty() ? 0 : minorFaults();
        const auto start = std::chrono::steady_clock::now();
        call();
        m_current[kind]
            += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!m_faults.empty())
            m_faults[kind].push_back(double(minorFaults() - faultsBefore));
    }

    void endIteration()
    {
        double iteration = 0;
        for (size_t kind = 0; kind < m_kinds.size(); ++kind) {
            iteration += m_current[kind];
            m_samples[kind].push_back(m_current[kind]);
            m_current[kind] = 0;
        }
        m_state.SetIterationTime(iteration);
    }

    // The medians of every kind, and the ratio of two kinds' medians under the given name.
    void report()
    {
        for (size_t kind = 0; kind < m_kinds.size(); ++kind)
            m_state.counters[m_kinds[kind] + m_suffix] = median(m_samples[kind]) * m_unit;
        for (size_t kind = 0; kind < m_faults.size(); ++kind)
            m_state.counters[m_kinds[kind] + "_faults"] = median(m_faults[kind]);
    }
    void reportRatio(const std::string &name, size_t numerator, size_t denominator)
    {
        m_state.counters[name] = median(m_samples[numerator]) / median(m_samples[denominator]);
    }

private:
    static long minorFaults()
    {
#ifdef VTX_BENCH_FAULTS
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
#else
        return 0;
#endif
    }

    static double median(std::vector<double> &samples)
    {
        if (samples.empty())
            return 0;
        const auto middle = samples.begin() + std::ptrdiff_t(samples.size() / 2);
        std::nth_element(samples.begin(), middle, samples.end());
        if (samples.size() % 2)
            return *middle;
        return (*middle + *std::max_element(samples.begin(), middle)) / 2;
    }

    benchmark::State &m_state;
    std::vector<std::string> m_kinds;
    std::vector<double> m_current; // this iteration's time of each kind
    std::vector<std::vector<double>> m_samples; // every iteration's time of each kind
    double m_unit;
    std::string m_suffix;
    std::vector<std::vector<double>> m_faults; // every timed call's faults, by kind, if counted
};
