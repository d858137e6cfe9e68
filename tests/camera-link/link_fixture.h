#pragma once
// Helpers of the camera link tests: the port map, a bare pseudo-terminal and
// a recorder for the link's waits.

#include "camera/serial/comwait.h"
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

// Records the link's waits instead of sleeping.
class WaitLog {
public:
    WaitLog();
    std::vector<int> waits;
    void clear() { waits.clear(); }

private:
    comwait::ScopedSleeper scope_;
};

} // namespace lumvane::test
