/*
 * Sets and reads serial line settings through the TCGETS2/TCSETS2 ioctls, writing any speed
 * without a standard Bxxx code as BOTHER with an explicit baud. setLine builds a raw line from
 * scratch and then reads it back to confirm the speed, while setSpeed changes only the speed
 * fields. Devices open through a replaceable opener, and a pseudo-terminal pair can stand in for a
 * real port. Locking, flushing, modem-line and pending-output helpers complete what the port
 * needs, and errno values map to the Windows codes its texts use.
 */
#include "camera/serial/termline.h"

#include "platform/error.h"

// The kernel's own termios layout (termios2 with c_ispeed/c_ospeed); the C
// library's <termios.h> cannot be used beside it.
#include <asm/termbits.h>

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace lumvane::termline {

namespace {

struct SpeedCode {
    int baud;
    unsigned code;
};

// Speeds with a fixed Bxxx code; the port's 14400, 56000, 128000 and 256000 are absent and go out
// as BOTHER.
constexpr SpeedCode kStandardSpeeds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},     {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800},
};

void putSpeed(termios2& t, int baud)
{
    // Both the output and the input code fields are cleared; only the output code is set again,
    // and an input code of zero lets input run at the output speed.
    t.c_cflag &= ~CBAUD;
    t.c_cflag &= ~(CBAUD << IBSHIFT);
    unsigned code = BOTHER;
    // Falls back to BOTHER when no entry matches, e.g. 14400 stays BOTHER with c_ospeed 14400.
    for (const SpeedCode& s : kStandardSpeeds)
        if (s.baud == baud)
            code = s.code;
    t.c_cflag |= code;
    // Input speed follows the output speed.
    t.c_ispeed = static_cast<speed_t>(baud);
    t.c_ospeed = static_cast<speed_t>(baud);
}

int speedOf(const termios2& t)
{
    const unsigned code = t.c_cflag & CBAUD;
    // BOTHER means the speed lives in c_ospeed; a code missing from the table also falls back to
    // c_ospeed.
    if (code == BOTHER)
        return static_cast<int>(t.c_ospeed);
    for (const SpeedCode& s : kStandardSpeeds)
        if (s.code == code)
            return s.baud;
    return static_cast<int>(t.c_ospeed);
}

bool getTermios(int fd, termios2& t) { return ::ioctl(fd, TCGETS2, &t) == 0; }
bool putTermios(int fd, const termios2& t) { return ::ioctl(fd, TCSETS2, &t) == 0; }

DeviceOpener& installedOpener()
{
    // Empty until setDeviceOpener installs one, which makes openDevice use the system open.
    static DeviceOpener opener;
    return opener;
}

} // namespace

DeviceOpener setDeviceOpener(DeviceOpener opener)
{
    DeviceOpener replaced = std::move(installedOpener());
    installedOpener() = std::move(opener);
    return replaced;
}

int systemOpen(const QString& path)
{
    // Non-blocking so reads and writes wait only in poll(); O_NOCTTY keeps the device from
    // becoming the controlling terminal and O_CLOEXEC keeps it out of child processes.
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

int openDevice(const QString& path)
{
    // An empty path, e.g. from a port name the map does not know, fails as ENOENT (windowsError 2)
    // before any opener is called.
    if (path.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    // An installed opener replaces the system open entirely.
    if (const DeviceOpener& opener = installedOpener())
        return opener(path);
    return systemOpen(path);
}

bool setLine(int fd, const LineSettings& s)
{
    // Indexed by dataBits - 5, so 8 picks CS8; the range check below keeps the index within 0..3.
    static constexpr unsigned kSizes[] = {CS5, CS6, CS7, CS8};
    if (s.dataBits < 5 || s.dataBits > 8 || s.parity < 0 || s.parity > 4 || s.stopBits < 0
        || s.stopBits > 2 || s.baud <= 0) {
        errno = EINVAL;
        return false;
    }
    termios2 t{};
    if (!getTermios(fd, t))
        return false;
    // Every byte 00..FF passes unchanged in both directions.
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    // c_cflag is rebuilt, not edited, so earlier flow control (CRTSCTS) or character size is
    // dropped; CLOCAL ignores carrier detect.
    t.c_cflag = CREAD | CLOCAL | kSizes[s.dataBits - 5];
    if (s.parity != 0)
        t.c_cflag |= PARENB;
    // Odd (1) and mark (3) set PARODD; with CMSPAR, PARODD means mark and its absence means space
    // (4).
    if (s.parity == 1 || s.parity == 3)
        t.c_cflag |= PARODD;
    if (s.parity >= 3)
        t.c_cflag |= CMSPAR;
    // Both 1 (one and a half) and 2 map to CSTOPB, so one and a half goes out as two.
    if (s.stopBits != 0)
        t.c_cflag |= CSTOPB;
    for (cc_t& c : t.c_cc)
        c = 0;
    // Without VMIN a read with no data would look like end of file.
    t.c_cc[VMIN] = 1;
    putSpeed(t, s.baud);
    if (!putTermios(fd, t))
        return false;
    // Some drivers take what they can without an error: check the speed stuck.
    termios2 back{};
    // A failed read-back still counts as success; only a read-back showing another speed is
    // refused.
    if (getTermios(fd, back) && speedOf(back) != s.baud) {
        errno = EINVAL;
        return false;
    }
    return true;
}

bool setSpeed(int fd, int baud)
{
    termios2 t{};
    if (!getTermios(fd, t))
        return false;
    putSpeed(t, baud);
    return putTermios(fd, t);
}

bool readLine(int fd, LineState& state)
{
    termios2 t{};
    if (!getTermios(fd, t))
        return false;
    state.baud = speedOf(t);
    switch (t.c_cflag & CSIZE) {
    case CS5: state.dataBits = 5; break;
    case CS6: state.dataBits = 6; break;
    case CS7: state.dataBits = 7; break;
    default: state.dataBits = 8; break;
    }
    if (!(t.c_cflag & PARENB))
        state.parity = 0;
    else if (t.c_cflag & CMSPAR)
        state.parity = (t.c_cflag & PARODD) ? 3 : 4;
    else
        state.parity = (t.c_cflag & PARODD) ? 1 : 2;
    state.twoStopBits = (t.c_cflag & CSTOPB) != 0;
    state.hardwareFlow = (t.c_cflag & CRTSCTS) != 0;
    state.softwareFlow = (t.c_iflag & (IXON | IXOFF)) != 0;
    state.receiverOn = (t.c_cflag & CREAD) != 0;
    state.ignoresModem = (t.c_cflag & CLOCAL) != 0;
    // Raw means every byte passes unaltered: no line editing or signals, no output processing, no
    // input translation or stripping.
    state.raw = !(t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN))
                && !(t.c_oflag & OPOST)
                && !(t.c_iflag & (ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | PARMRK
                                  | INPCK | IUCLC | BRKINT));
    return true;
}

bool isRaw8N1(const LineState& s)
{
    return s.dataBits == 8 && s.parity == 0 && !s.twoStopBits && !s.hardwareFlow && !s.softwareFlow && s.raw
           && s.receiverOn;
}

PseudoTerminal openPseudoTerminal()
{
    PseudoTerminal pty;
    pty.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128] = {};
    // The chain stops at the first failing step; its errno becomes the text and the ends opened so
    // far are closed.
    if (pty.master < 0 || ::grantpt(pty.master) != 0 || ::unlockpt(pty.master) != 0
        || ::ptsname_r(pty.master, name, sizeof name) != 0) {
        pty.error = systemErrorText(errno);
        closePseudoTerminal(pty);
        return pty;
    }
    pty.path = QString::fromLocal8Bit(name);
    pty.slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    return pty;
}

void closePseudoTerminal(PseudoTerminal& pty)
{
    if (pty.slave >= 0)
        ::close(pty.slave);
    if (pty.master >= 0)
        ::close(pty.master);
    // Both set to -1 so that a second close does nothing.
    pty.slave = pty.master = -1;
}

bool setModemLines(int fd, bool dtr, bool rts)
{
    int up = 0;
    int down = 0;
    (dtr ? up : down) |= TIOCM_DTR;
    (rts ? up : down) |= TIOCM_RTS;
    for (auto [request, bits] : {std::pair{TIOCMBIS, up}, std::pair{TIOCMBIC, down}}) {
        if (bits == 0 || ::ioctl(fd, request, &bits) == 0)
            continue;
        if (errno == ENOTTY || errno == EINVAL)
            continue; // no modem lines on this device
        return false;
    }
    return true;
}

bool lockExclusive(int fd)
{
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK, which windowsError maps to 5.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    ::ioctl(fd, TIOCEXCL); // refused by non-terminals; the settings catch those
    return true;
}

void unlockExclusive(int fd) { ::ioctl(fd, TIOCNXCL); }

namespace {

// The other end of a pseudo-terminal reads what was written whenever it
// likes; flushing the transmit side would take back bytes that a real line
// has long sent.
bool isPseudoTerminalSlave(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned m = major(st.st_rdev);
    return m >= 136 && m <= 143; // Unix98 pseudo-terminal slaves
}

} // namespace

void flush(int fd, bool input, bool output)
{
    if (output && isPseudoTerminalSlave(fd))
        output = false;
    if (input && output)
        ::ioctl(fd, TCFLSH, TCIOFLUSH);
    else if (input)
        ::ioctl(fd, TCFLSH, TCIFLUSH);
    else if (output)
        ::ioctl(fd, TCFLSH, TCOFLUSH);
}

int outputPending(int fd)
{
    int pending = 0;
    // A failing ioctl reads as nothing pending, which ends the port's drain wait at once.
    if (::ioctl(fd, TIOCOUTQ, &pending) != 0)
        return 0;
    return pending;
}

int windowsError(int err)
{
    switch (err) {
    case 0: return 0;
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO: return 2; // file not found
    case EACCES:
    case EPERM:
    case EBUSY:
    // EWOULDBLOCK is what a lock held elsewhere gives.
    case EWOULDBLOCK: return 5; // access denied
    case EBADF: return 6;       // invalid handle (the port is not open)
    case ENOTTY: return 1;      // invalid function
    case EINVAL: return 87;     // invalid parameter
    default: return 31;         // a device attached to the system is not functioning
    }
}

} // namespace lumvane::termline
