#pragma once

// A mark that this editor runs, for the setup program and its uninstaller, which must not write
// over or remove a running program's files: on Windows a named mutex, held until the process
// ends, in the session's namespace and in the global one (an install for all users is made while
// other users' editors may run). Elsewhere nothing needs it, and nothing is made.
namespace runningMark {

// The mutex's name; the setup program asks for the same.
inline constexpr const wchar_t *name = L"VTXEventsRunning";

// Takes the mark for the rest of the run.
void hold();

// Whether some process holds the mark now; never where the system has no such mark.
bool isHeld();
bool isSupported();

} // namespace runningMark
