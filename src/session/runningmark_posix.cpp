/*
 * Where the system has no such mark, holding does nothing and nothing is held.
 */
#include "session/runningmark.h"

namespace runningMark {

void hold() { }

bool isHeld()
{
    return false;
}

bool isSupported()
{
    return false;
}

} // namespace runningMark
