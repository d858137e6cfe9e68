/*
 * Drives a serial port for the camera engines. Open maps the port name to a device, then opens and
 * locks it, flushes it and applies the line format from the parameter record. When the device
 * cannot be opened, locked or set up, the port stays closed and keeps the errno and its Windows
 * code. Reads and writes loop over non-blocking system calls and wait in poll() until a deadline
 * taken from the record's time-outs. They return 0 even when that deadline cuts them short, so
 * callers compare the count done. Slow mode changes the modem lines and adds settling waits, and
 * the edition policy fixed at construction decides which lines, waits and speed changes apply.
 */
#include "camera/serial/comport.h"

#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/ports.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace lumvane {

namespace {

using Clock = std::chrono::steady_clock;

// The line settings were refused; carries the errno for the port's last error.
class LineSettingsError : public Error {
public:
    LineSettingsError(const char* message, int err) : Error(message), err(err) {}
    int err;
};

// Milliseconds until the deadline, clamped to 0 once it has passed so poll() never gets a negative
// (endless) wait; 0 is what ends the transfer loops.
int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

// Value-initialised, so it holds the defaults written beside the fields.
const tcommparams DefaultCommParams{};

tcomportpolicy tcomportpolicy::forEdition()
{
    tcomportpolicy p;
    // Only the FN edition overrides the struct's initialisers; every other edition keeps them.
    if (Edition::isFN()) {
        p.dtrInNormalMode = false;
        p.rtsInNormalMode = true;
        p.settleWaits = false;
        p.reprogramInSlowMode = true;
        p.slowModeAllowed = false;
    }
    return p;
}

tcomport::tcomport(const tcommparams& params, const tcomportpolicy& policy)
    : params_(params), policy_(policy)
{
}

tcomport::~tcomport() { Close(); }

QString tcomport::DevicePath() const { return ports::devicePath(params_.PortName); }

QString tcomport::OpenProblem() const
{
    // Empty while the port is open or after a successful Open (openErrno_ 0); otherwise
    // ports::openProblem builds the text from the port name, the device tried and the errno.
    if (IsOpen() || openErrno_ == 0)
        return {};
    return ports::openProblem(params_.PortName, openedDevice_, openErrno_);
}

QString WithOpenProblem(const tcomport& port, const QString& text)
{
    const QString problem = port.OpenProblem();
    return problem.isEmpty() ? text : problem + QStringLiteral("\n\n") + text;
}

QString OpenProblemOr(const tcomport& port, const char* text)
{
    const QString problem = port.OpenProblem();
    return problem.isEmpty() ? QString::fromLatin1(text) : problem;
}

void tcomport::settle(int ms) const
{
    // Waits happen only in slow mode and only when the policy asks; with the FN policy settleWaits
    // is false, so never.
    if (slow_ && policy_.settleWaits)
        clockService().sleepMs(ms);
}

void tcomport::keepError(int err)
{
    lastErrno_ = err;
    lastError_ = termline::windowsError(err);
}

int tcomport::fail(int err)
{
    keepError(err);
    return -1;
}

void tcomport::Open()
{
    Close();
    openedDevice_ = DevicePath();
    int fd = termline::openDevice(openedDevice_);
    // errno is taken at once, before another call can overwrite it; after a failed lock the lock's
    // errno replaces it, read before close().
    int err = errno;
    if (fd >= 0 && !termline::lockExclusive(fd)) {
        err = errno;
        ::close(fd);
        fd = -1;
    }
    // In slow mode the one-second wait comes whether or not the open worked.
    if (slow_)
        clockService().sleepMs(1000);
    if (fd < 0) {
        openErrno_ = err;
        keepError(err);
        return;
    }
    // Success clears openErrno_, so OpenProblem turns empty; lastError_ keeps whatever was last
    // kept.
    openErrno_ = 0;
    fd_ = fd;
    try {
        // Nothing from before this open is wanted (the driver queues have
        // their own sizes on Linux; the record's sizes are kept only).
        termline::flush(fd_, true, true);
        setparams();
        if (slow_)
            clockService().sleepMs(1000);
    } catch (const LineSettingsError& e) {
        // The caller sees a closed port; the code says why.
        openErrno_ = e.err;
        keepError(e.err);
        // Closing releases the lock and the descriptor, so IsOpen is false and no caller uses a
        // half-set line.
        Close();
    }
}

bool tcomport::EnsureOpen()
{
    // DevicePath reads the port map again, so a name that now maps elsewhere forces a reopen.
    if (!IsOpen() || DevicePath() != openedDevice_)
        Open();
    return IsOpen();
}

void tcomport::Close()
{
    if (fd_ < 0)
        return;
    termline::unlockExclusive(fd_);
    ::close(fd_);
    fd_ = -1;
}

void tcomport::setparams()
{
    // An index past the table's 15 entries is refused as EINVAL before the table is indexed.
    if (params_.SpeedIndex >= SpeedTable.size())
        throw LineSettingsError("Error setting comm state in setparams", EINVAL);
    dcb_.line.baud = SpeedTable[params_.SpeedIndex];
    dcb_.line.parity = params_.ParityIndex;
    dcb_.line.stopBits = params_.StopBitsIndex;
    // DataBitsIndex 0..4 gives 4..8 bits, e.g. the default 4 gives 8; index 0 gives 4, which
    // setLine refuses with EINVAL.
    dcb_.line.dataBits = 4 + params_.DataBitsIndex;
    SetLineControl(dcb_);
    settle(100);
    // When either call fails, the exception carries the errno that failure left.
    if (!termline::setLine(fd_, dcb_.line) || !termline::setModemLines(fd_, dcb_.dtr, dcb_.rts))
        throw LineSettingsError("Error setting comm state in setparams", errno);
    settle(100);
    ApplyTimeouts();
}

void tcomport::SetLineControl(tcomdcb& dcb) const
{
    // Raw transfer without any flow control comes with the line settings;
    // here only the modem lines are chosen.
    dcb.dtr = slow_ ? true : policy_.dtrInNormalMode;
    dcb.rts = slow_ ? true : policy_.rtsInNormalMode;
}

void tcomport::ApplyTimeouts()
{
    // Reads and writes take their deadlines from the record on every call.
    settle(100);
}

void tcomport::SetReadTimeout(uint16_t ms)
{
    // An unchanged value skips the settling wait.
    if (ms == params_.ReadTimeout)
        return;
    params_.ReadTimeout = ms;
    ApplyTimeouts();
}

void tcomport::SetWriteTimeout(uint16_t ms)
{
    if (ms == params_.WriteTimeout)
        return;
    params_.WriteTimeout = ms;
    ApplyTimeouts();
}

void tcomport::SetBaudIndex(uint8_t index)
{
    // The index is stored even when the port is closed or the index is out of range, so the next
    // Open's setparams uses it and throws for a bad one.
    params_.SpeedIndex = index;
    if (fd_ < 0 || (slow_ && !policy_.reprogramInSlowMode) || index >= SpeedTable.size())
        return;
    // Both queues are dropped before the speed changes, so no bytes cross the change; dcb_ follows
    // so Dcb() reports the new speed.
    termline::flush(fd_, true, true);
    dcb_.line.baud = SpeedTable[index];
    termline::setSpeed(fd_, dcb_.line.baud);
}

void tcomport::PurgeInput()
{
    if (fd_ >= 0)
        termline::flush(fd_, true, false);
}

void tcomport::PurgeOutput()
{
    if (fd_ >= 0)
        termline::flush(fd_, false, true);
}

void tcomport::SetSlowMode(bool slow)
{
    // No change, or slow mode asked for where the policy forbids it, leaves the port alone.
    if (slow == slow_ || (slow && !policy_.slowModeAllowed))
        return;
    slow_ = slow;
    if (fd_ < 0)
        return;
    // An open port is reopened after a one-second pause so the new modem lines and waits apply
    // from the start; a closed port keeps the flag for its next Open.
    Close();
    clockService().sleepMs(1000);
    Open();
}

int tcomport::Write(const void* buffer, int count, int& written)
{
    written = 0;
    if (fd_ < 0)
        return fail(EBADF);
    // One deadline covers the whole write, e.g. 2000 ms with the default record, however many
    // partial writes it takes.
    const auto deadline = Clock::now() + std::chrono::milliseconds(params_.WriteTimeout);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    while (written < count) {
        const ssize_t n = ::write(fd_, bytes + written, static_cast<size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN (a full driver queue) and a zero-byte write both fall through to waiting for
        // room.
        if (n < 0 && errno != EAGAIN)
            return fail(errno);
        const int left = msLeft(deadline);
        // Time-out: 0 with written short of count.
        if (left == 0)
            return 0;
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, left);
    }
    // A synchronous write ends when the bytes have left the driver, so that a
    // speed change that follows cannot catch them.
    while (termline::outputPending(fd_) > 0 && msLeft(deadline) > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return 0;
}

int tcomport::Read(void* buffer, int count, int& read) { return readFor(buffer, count, read, false); }

int tcomport::ReadUntilSilent(void* buffer, int count, int& read) { return readFor(buffer, count, read, true); }

int tcomport::readFor(void* buffer, int count, int& read, bool endOnSilence)
{
    read = 0;
    if (fd_ < 0)
        return fail(EBADF);
    // The time-out runs on the clock service's time, so a test clock that
    // speeds time up shortens it too.
    const auto deadline = Clock::now()
        + std::chrono::milliseconds(clockService().timerMs(params_.ReadTimeout + (count > 0 ? count : 0)));
    const auto silence = std::chrono::milliseconds(clockService().timerMs(params_.ReadTimeout));
    // Moved forward on every chunk that arrives, so silence counts only from the last byte.
    auto quietUntil = Clock::now() + silence;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (read < count) {
        const ssize_t n = ::read(fd_, bytes + read, static_cast<size_t>(count - read));
        if (n > 0) {
            read += static_cast<int>(n);
            quietUntil = Clock::now() + silence;
            continue;
        }
        if (n == 0)
            return fail(EIO); // the device has gone (a hung-up line reads as end of file)
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return fail(errno);
        // A plain read waits out the whole deadline; a silence-ending read stops at whichever
        // comes first.
        const int left = endOnSilence ? std::min(msLeft(deadline), msLeft(quietUntil)) : msLeft(deadline);
        if (left == 0)
            return 0;
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, left);
    }
    return 0;
}

bool tcomport::WriteByte(uint8_t b)
{
    int written = 0;
    Write(&b, 1, written);
    return written == 1;
}

int tcomport::ReadByte()
{
    uint8_t b = 0;
    int got = 0;
    Read(&b, 1, got);
    // -1 stands for both a time-out and a failed read.
    return got == 1 ? b : -1;
}

} // namespace lumvane
