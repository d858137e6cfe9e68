#pragma once
// Helpers of the camera link tests: the port map, a bare pseudo-terminal and
// a recorder for the link's waits.

#include "platform/clock.h"
#include "camera/serial/termline.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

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

// Devices the system refuses to open for their lifetime, each with its errno
// (EACCES: a device the user may not open); every other device opens as
// usual. Also records every device asked for.
class RefusedDevices {
public:
    RefusedDevices();
    ~RefusedDevices();
    RefusedDevices(const RefusedDevices&) = delete;
    RefusedDevices& operator=(const RefusedDevices&) = delete;

    void refuse(const QString& device, int err) { refused_[device] = err; }
    void allow(const QString& device) { refused_.remove(device); }
    QStringList asked;

private:
    QMap<QString, int> refused_;
    termline::DeviceOpener saved_;
};

// Gives a device to the root group, whose name the texts never give (they
// then name the dialout group), as a pseudo-terminal's own group may differ
// between machines. False when the group cannot be changed.
bool ownedByRootGroup(const QString& device);

// A device path that does not exist and whose group cannot be told (the
// texts then name the dialout group), for a stand-in to refuse.
QString refusedDevicePath(const QString& name);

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
