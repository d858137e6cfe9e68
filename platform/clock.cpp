#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

namespace lumvane {

namespace {

qint64 realMonotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

class SystemClock : public ClockService {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return realMonotonicMs(); }
    void sleepMs(qint64 ms) override
    {
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    }
    int timerMs(qint64 ms) const override { return static_cast<int>(std::clamp<qint64>(ms, 0, INT_MAX)); }
};

SystemClock g_system;
ClockService* g_clock = nullptr;

} // namespace

void readLocalZoneOnce()
{
    // The system's zone by name: the C library reads it once and then only
    // compares the name; Qt takes this name for the system's zone as well.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    tzset();
}

ClockService& clockService() { return g_clock ? *g_clock : g_system; }

void setClockService(ClockService* clock) { g_clock = clock; }

void pumpMessagesFor(qint64 ms, const std::function<bool()>& stop)
{
    ClockService& clock = clockService();
    const qint64 end = clock.monotonicMs() + std::max<qint64>(ms, 0);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QTimer wake;
    wake.setSingleShot(true);
    for (;;) {
        if (stop && stop())
            return;
        const qint64 left = end - clock.monotonicMs();
        if (left <= 0)
            return;
        // The timer wakes the wait at the end time; any message before that
        // ends the wait as well, and the conditions are looked at again.
        wake.start(std::max(1, clock.timerMs(left)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

TestClock::TestClock(const QDateTime& start, double speed)
    : saved_(g_clock), start_(start), speed_(speed > 0 ? speed : 1.0), realStartMs_(realMonotonicMs())
{
    g_clock = this;
}

TestClock::~TestClock() { g_clock = saved_; }

qint64 TestClock::monotonicMs() const
{
    return static_cast<qint64>(std::llround((realMonotonicMs() - realStartMs_) * speed_)) + offsetMs_;
}

QDateTime TestClock::now() const { return start_.addMSecs(monotonicMs()); }

void TestClock::sleepMs(qint64 ms)
{
    if (ms > 0) {
        offsetMs_ += ms;
        sleptMs_ += ms;
    }
}

int TestClock::timerMs(qint64 ms) const
{
    const double real = std::ceil(static_cast<double>(std::max<qint64>(ms, 0)) / speed_);
    return static_cast<int>(std::min<double>(real, INT_MAX));
}

} // namespace lumvane
