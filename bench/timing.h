#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

// Calls of several kinds timed within one benchmark, interleaved iteration by iteration, for
// benchmarks with ->UseManualTime(). Each kind's mean per iteration becomes a counter and each
// iteration's time is the sum of its timed calls; what happens between the calls (undoing an
// add, repainting) is not timed. The steady clock is read directly: pausing the library's timers
// reads the CPU clock too, a system call that costs as much as some of the calls measured here.
class Timings
{
public:
    // `unit` turns seconds into the counters' unit, named by `suffix`.
    Timings(benchmark::State &state, std::vector<std::string> kinds, double unit,
            std::string suffix)
        : m_state(state), m_kinds(std::move(kinds)), m_totals(m_kinds.size()), m_unit(unit),
          m_suffix(std::move(suffix))
    { }

    template<typename Call> void time(size_t kind, Call &&call)
    {
        const auto start = std::chrono::steady_clock::now();
        call();
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m_totals[kind] += seconds;
        m_iteration += seconds;
    }

    void endIteration()
    {
        m_state.SetIterationTime(m_iteration);
        m_iteration = 0;
    }

    // The means of every kind, and the ratio of two kinds' totals under the given name.
    void report() const
    {
        const double iterations = double(m_state.iterations());
        for (size_t kind = 0; kind < m_kinds.size(); ++kind)
            m_state.counters[m_kinds[kind] + m_suffix] = m_totals[kind] / iterations * m_unit;
    }
    void reportRatio(const std::string &name, size_t numerator, size_t denominator) const
    {
        m_state.counters[name] = m_totals[numerator] / m_totals[denominator];
    }

private:
    benchmark::State &m_state;
    std::vector<std::string> m_kinds;
    std::vector<double> m_totals;
    double m_unit;
    std::string m_suffix;
    double m_iteration = 0;
};
