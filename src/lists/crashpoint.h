#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>

// A numbered point before and after each file call of a save, at which a test's child process
// ends at once, as a kill would, once VTX_CRASH_AT=<n> names the point; VTX_CRASH_AT=0 counts
// the points without ending. Unarmed, each point costs one load of a flag.
namespace crashPointDetail {
inline int armedAt()
{
    static const int at = [] {
        const char *value = std::getenv("VTX_CRASH_AT");
        return value ? std::atoi(value) : -1;
    }();
    return at;
}
inline std::atomic_int passed {0};
} // namespace crashPointDetail

// How many points this process has passed; -1 where none are armed.
inline int crashPointsPassed()
{
    return crashPointDetail::armedAt() < 0 ? -1 : crashPointDetail::passed.load();
}

inline void crashPoint(const char *what)
{
    const int at = crashPointDetail::armedAt();
    if (at < 0)
        return;
    const int n = ++crashPointDetail::passed;
    if (at != n)
        return;
    std::fprintf(stderr, "crash point %d: %s\n", n, what);
    std::fflush(stderr);
    std::_Exit(86);
}
