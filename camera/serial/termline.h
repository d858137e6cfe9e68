#pragma once
// The line settings of a serial device on Linux, through the kernel's
// termios2 interface so that every speed of the port's table works, the
// non-standard ones (14400, 56000, 128000, 256000) included. Used by the port
// and, from the other side of a pseudo-terminal, by the camera simulators.

#include <QString>

#include <functional>

namespace lumvane::termline {

// How a port wants its line: raw 8-bit transfer, no flow control.
struct LineSettings {
    int baud = 9600;
    int dataBits = 8; // 5..8 (anything else is refused with EINVAL)
    int parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stopBits = 0; // 0 one, 1 one and a half (sent as two), 2 two
};

// The settings a device runs with, as read back from it.
struct LineState {
    int baud = 0;            // output speed in baud
    int dataBits = 0;
    int parity = 0;          // as in LineSettings
    bool twoStopBits = false;
    bool hardwareFlow = false; // RTS/CTS
    bool softwareFlow = false; // XON/XOFF in either direction
    bool receiverOn = false;   // CREAD
    bool ignoresModem = false; // CLOCAL
    bool raw = false;          // no line editing, echo, signals or byte translation
};

// 8 data bits, no parity, one stop bit, no flow control, receiver on, raw:
// the line every camera link wants.
bool isRaw8N1(const LineState& state);

// A pseudo-terminal for a rig that plays a device: the master end
// (non-blocking), the slave end held open so that the line keeps its settings
// between the host's opens, and the path the host opens.
struct PseudoTerminal {
    int master = -1;
    int slave = -1;
    QString path;
    QString error; // why there is none
};
PseudoTerminal openPseudoTerminal();
// Closes both ends: for the host the device has gone.
void closePseudoTerminal(PseudoTerminal& pty);

// Opens a device for reading and writing without making it the controlling
// terminal, non-blocking (reads and writes wait through poll()). -1 and errno
// on failure.
int openDevice(const QString& path);

// What opens a device for openDevice: the system's open(), or a stand-in
// that a test puts in its place (one that refuses a device as the system
// would, setting errno). Returns -1 and errno, or the descriptor.
using DeviceOpener = std::function<int(const QString& path)>;
// Installs an opener (an empty one puts the system's back) and returns the
// one it replaces.
DeviceOpener setDeviceOpener(DeviceOpener opener);
// The system's open() as openDevice uses it.
int systemOpen(const QString& path);

// Puts the line into raw mode with the given format. false and errno when the
// device refuses (not a terminal, a format the device cannot do).
bool setLine(int fd, const LineSettings& settings);
// Changes only the speed. false and errno when refused.
bool setSpeed(int fd, int baud);
// Reads what the device (or, on a pseudo-terminal master, its other end) is set to.
bool readLine(int fd, LineState& state);

// Raises or drops DTR and RTS. A device without modem lines (a
// pseudo-terminal) is not an error.
bool setModemLines(int fd, bool dtr, bool rts);

// Exclusive use: the kernel's exclusive flag and an advisory lock, which also
// holds against a second opener that runs with privileges. false and errno
// (EWOULDBLOCK) when another open file already holds the lock.
bool lockExclusive(int fd);
// Clears the exclusive flag before the device is closed, so that it can be
// opened again.
void unlockExclusive(int fd);

// Drops what waits to be read and/or sent. On a pseudo-terminal the transmit
// side is left alone: what was written there has already left, as it has on a
// real line once a write is over.
void flush(int fd, bool input, bool output);
// Bytes still waiting in the driver to be sent (0 when unknown).
int outputPending(int fd);

// The Windows error code that the programs' texts expect for an errno:
// 2 for a missing device, 5 for a busy, locked or forbidden one, 31 for a
// device that stopped working, 6 for a port that is not open, 87 for a line format the device refuses, 1 for
// a file that is not a serial device.
int windowsError(int err);

} // namespace lumvane::termline
