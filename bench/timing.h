#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// Times one call by the steady clock and reports it as the iteration's time, for benchmarks with
// ->UseManualTime(). Pausing the library's timers instead would read the process's CPU clock
// twice an iteration, a system call that costs as much as some of the calls measured here.
template<typename Call> void timeCall(benchmark::State &state, Call &&call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
}
