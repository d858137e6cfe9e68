#pragma once
// Helpers of the camera link tests: the port map, a bare pseudo-terminal and
// a recorder for the link's waits.

#include "platform/clock.h"
#include "camera/serial/termline.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace lumvane::test {

// Maps a port name to a device in the private ports.conf (earlier mappings of
// other names stay).
void mapPort(const QString& portName, const QString& device);

// A pseudo-terminal without a camera: the test plays the other end.
class BarePty {
public:
    BarePty();
    ~BarePty();
    BarePty(const BarePty&) = delete;
    BarePty& operator=(const BarePty&) = delete;

    QString path() const { return pty_.path; }
    int master() const { return pty_.master; }
    // Everything the host sent so far (waits briefly for it).
    QByteArray takeFromHost();
    void sendToHost(const QByteArray& bytes);
    // Pulls the plug: closes the master.
    void hangUp();

private:
    termline::PseudoTerminal pty_;
};

// A clock service that records the plain sleeps instead of sleeping; the
// time of day and the monotonic clock stay real. Installed for its lifetime.
class WaitLog : public ClockService {
public:
    WaitLog();
    ~WaitLog() override;
    WaitLog(const WaitLog&) = delete;
    WaitLog& operator=(const WaitLog&) = delete;

    QDateTime now() const override { return saved_->now(); }
    qint64 monotonicMs() const override { return saved_->monotonicMs(); }
    void sleepMs(qint64 ms) override { waits.push_back(static_cast<int>(ms)); }
    int timerMs(qint64 ms) const override { return saved_->timerMs(ms); }

    std::vector<int> waits;
    void clear() { waits.clear(); }

private:
    ClockService* saved_;
};

} // namespace lumvane::test
