/*
 * Every link wait goes through one process-wide sleeper function, falling back to a real thread
 * sleep when none is installed, so tests can replace it.
 */
#include "camera/serial/comwait.h"

#include <chrono>
#include <thread>

namespace lumvane::comwait {

namespace {
Sleeper& current()
{
    static Sleeper sleeper;
    return sleeper;
}
} // namespace

void sleepMs(int ms)
{
    if (ms <= 0)
        return;
    if (current())
        current()(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Sleeper setSleeper(Sleeper sleeper)
{
    Sleeper old = std::move(current());
    current() = std::move(sleeper);
    return old;
}

} // namespace lumvane::comwait
