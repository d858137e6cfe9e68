#pragma once
// The clock service: the date and time, a monotonic clock for waits, plain
// sleeps and timer intervals all come from here, so tests can fix the start
// time and make time run faster.

#include <QDateTime>

#include <functional>

namespace lumvane {

class ClockService {
public:
    virtual ~ClockService() = default;
    // The local date and time.
    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that never goes back (not wall time).
    virtual qint64 monotonicMs() const = 0;
    // A plain sleep: no messages are processed.
    virtual void sleepMs(qint64 ms) = 0;
    // How many real milliseconds a timer must run for ms of this clock.
    virtual int timerMs(qint64 ms) const = 0;
};

ClockService& clockService();

// Has the C library read the local time zone once for the rest of the run.
// Left to itself it looks at the zone file again each time a time is made
// local (every file time a folder listing compares, say): thousands of looks
// a second beside a busy folder. A zone the user chose (TZ) is kept; a change
// of the system's zone shows from the next start on.
void readLocalZoneOnce();
// nullptr goes back to the system clock.
void setClockService(ClockService* clock);

// Processes pending messages at least once, then keeps processing them as
// they come until `stop` says so or ms have passed on the clock service's
// monotonic clock. Sleeps between messages (no busy loop).
void pumpMessagesFor(qint64 ms, const std::function<bool()>& stop);

// Test clock: starts at a chosen date and time and runs `speed` times as fast
// as real time; plain sleeps return at once and move the clock on; advance()
// jumps forward. Installs itself for its lifetime.
class TestClock : public ClockService {
public:
    explicit TestClock(const QDateTime& start, double speed = 1.0);
    ~TestClock() override;
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    QDateTime now() const override;
    qint64 monotonicMs() const override;
    void sleepMs(qint64 ms) override;
    int timerMs(qint64 ms) const override;

    void advance(qint64 ms) { offsetMs_ += ms; }
    qint64 sleptMs() const { return sleptMs_; }

private:
    ClockService* saved_;
    QDateTime start_;
    double speed_;
    qint64 realStartMs_;
    qint64 offsetMs_ = 0;
    qint64 sleptMs_ = 0;
};

} // namespace lumvane
