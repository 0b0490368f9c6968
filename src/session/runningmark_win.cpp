#include "session/runningmark.h"

#include <string>

#include <windows.h>

namespace runningMark {
namespace {
std::wstring globalName()
{
    return std::wstring(L"Global\\") + name;
}
} // namespace

void hold()
{
    // Never closed: the system lets go of them as the process ends, however it ends. The global
    // one may be refused (a service account, a locked-down session); the local one still marks.
    CreateMutexW(nullptr, FALSE, name);
    CreateMutexW(nullptr, FALSE, globalName().c_str());
}

bool isHeld()
{
    for (const std::wstring &each : {std::wstring(name), globalName()}) {
        if (HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, each.c_str())) {
            CloseHandle(mutex);
            return true;
        }
    }
    return false;
}

bool isSupported()
{
    return true;
}

} // namespace runningMark
