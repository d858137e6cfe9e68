#pragma once
// The plain waits of the camera links (settling times, pauses between
// protocol steps). They block the calling thread without pumping messages.
// Tests replace the sleeper to record the waits or to skip them.

#include <functional>

namespace lumvane::comwait {

using Sleeper = std::function<void(int ms)>;

// Waits ms milliseconds through the current sleeper (0 or less: no wait).
void sleepMs(int ms);

// Installs a sleeper and returns the one it replaces; an empty one puts the
// real sleep back.
Sleeper setSleeper(Sleeper sleeper);

// Installs a sleeper for the life of a scope.
class ScopedSleeper {
public:
    explicit ScopedSleeper(Sleeper sleeper) : saved_(setSleeper(std::move(sleeper))) {}
    ~ScopedSleeper() { setSleeper(std::move(saved_)); }
    ScopedSleeper(const ScopedSleeper&) = delete;
    ScopedSleeper& operator=(const ScopedSleeper&) = delete;

private:
    Sleeper saved_;
};

} // namespace lumvane::comwait
