#include "lists/crashpoint.h"

#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
// An exit code of its own, so that a test tells the point's end from any other.
constexpr int crashedExitCode = 86;

struct Armed
{
    bool on = qEnvironmentVariableIsSet("VTX_CRASH_AT");
    int at = qEnvironmentVariableIntValue("VTX_CRASH_AT");
    std::atomic<int> passed = 0;
};

Armed &armed()
{
    static Armed state;
    return state;
}
} // namespace

int CrashPoint::passed()
{
    return armed().passed;
}

void crashPoint(const char *what)
{
    Armed &state = armed();
    if (!state.on)
        return;
    if (++state.passed == state.at) {
        std::fprintf(stderr, "crash point %d: %s\n", state.at, what);
        // As a kill: no buffer is flushed, no destructor runs.
        std::_Exit(crashedExitCode);
    }
}
