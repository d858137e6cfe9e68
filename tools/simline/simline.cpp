/*
 * Runs a simulated camera's serial line over a pseudo-terminal. A camera thread loops in run():
 * fill() moves host bytes from the kernel into an inbox, rx() hands them out one at a time, paced
 * and garbled on a speed mismatch, and tx() sends the camera's bytes the same way. Each byte goes
 * through record() into the transcript and line totals under lock_. The atomics busy_,
 * inboxCount_, handling_ and taken_ let settle() and settleAfter() watch the camera from another
 * thread. An unplug is only requested from outside; the camera thread closes the pseudo-terminal
 * itself in fill() or tx().
 */
#include "tools/simline/simline.h"

#include "platform/ports.h"
#include "platform/xdg.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lumvane::simline {

namespace {

using Clock = std::chrono::steady_clock;

// Ten bit times per byte, e.g. 9600 baud gives 10e9/9600 = 1,041,666 ns, about 1.04 ms; a speed of
// zero or less counts as 9600.
Clock::duration byteTime(int baud)
{
    // Start bit, eight data bits, stop bit.
    return std::chrono::nanoseconds(10'000'000'000LL / (baud > 0 ? baud : 9600));
}

// Returns at once when the time has already passed, so a late byte is never delayed further.
void sleepUntil(Clock::time_point t)
{
    const auto now = Clock::now();
    if (t > now)
        std::this_thread::sleep_for(t - now);
}

} // namespace

Line::Line(const Options& options) : options_(options)
{
    // The zero point for every seconds value in the transcript and lastRxSeconds().
    start_ = Clock::now();
    if (!options_.transcriptFile.isEmpty()) {
        transcriptFile_ = std::make_unique<QFile>(options_.transcriptFile);
        // A transcript file that cannot be opened is dropped without a word; record() then writes
        // only to memory.
        if (!transcriptFile_->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            transcriptFile_.reset();
    }
    pty_ = termline::openPseudoTerminal();
    // On failure devicePath_ stays empty, which mapPort() and announceAndWait() take as the sign
    // to print error(), and start() never starts a thread.
    if (pty_.master < 0) {
        error_ = pty_.error;
        return;
    }
    devicePath_ = pty_.path;
}

Line::~Line()
{
    // The thread is joined first, so it no longer uses the pseudo-terminal when it is closed.
    stop();
    doUnplug();
}

void Line::start()
{
    // Starts at most one thread, and none without a pseudo-terminal.
    if (pty_.master >= 0 && !thread_.joinable())
        thread_ = std::thread([this] { run(); });
}

void Line::stop()
{
    // rx() checks stop_ at least every 50 ms, so the join returns soon after the current byte is
    // dealt with.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void Line::run()
{
    while (!stop_) {
        // A quiet 50 ms wait calls idle(), except when it ended because of a stop.
        const auto b = rx(50, idleRx());
        if (b)
            received(*b);
        else if (!stop_)
            idle();
    }
}

void Line::doUnplug()
{
    termline::closePseudoTerminal(pty_);
    unplugged_ = true;
}

void Line::unplug()
{
    // Only a request: the camera thread carries it out in fill() or tx(). Without a running thread
    // this returns at once, and otherwise after at most 5 s, even when the cable is still in.
    unplugRequested_ = true;
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (!unplugged_ && thread_.joinable() && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

termline::LineState Line::hostLine() const
{
    termline::LineState s;
    if (pty_.master >= 0)
        termline::readLine(pty_.master, s);
    return s;
}

// On failure baud and ok keep their values; callers start them at 0 and false, so such bytes count
// as garbled and not 8N1.
bool Line::hostLineNow(int& baud, bool& ok) const
{
    termline::LineState s;
    if (pty_.master < 0 || !termline::readLine(pty_.master, s))
        return false;
    baud = s.baud;
    ok = termline::isRaw8N1(s);
    return true;
}

double Line::seconds(Clock::time_point at) const { return std::chrono::duration<double>(at - start_).count(); }

std::vector<TranscriptEntry> Line::transcript() const
{
    std::lock_guard g(lock_);
    return transcript_;
}

// Collects the bytes as sent, before any garbling.
QByteArray Line::bytesFrom(Direction direction) const
{
    std::lock_guard g(lock_);
    QByteArray out;
    for (const TranscriptEntry& e : transcript_)
        if (e.direction == direction)
            out.append(static_cast<char>(e.byte));
    return out;
}

std::vector<QByteArray> Line::commands() const
{
    std::lock_guard g(lock_);
    return commands_;
}

void Line::recordCommand(const QByteArray& command)
{
    std::lock_guard g(lock_);
    commands_.push_back(command);
}

void Line::clearTranscript()
{
    std::lock_guard g(lock_);
    transcript_.clear();
    commands_.clear();
}

double Line::lineSeconds() const
{
    std::lock_guard g(lock_);
    return lineSeconds_;
}

long Line::lineBytes() const
{
    std::lock_guard g(lock_);
    return lineBytes_;
}

// The line must stay quiet for a whole quiet span: any pending byte, send or handling starts the
// span over. With 20 ms and 2 ms checks that is about ten quiet checks in a row. It gives up after
// 5 s without telling.
void Line::settle(std::chrono::milliseconds quiet)
{
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    auto quietSince = Clock::now();
    while (Clock::now() < giveUp) {
        int waiting = 0;
        // FIONREAD counts host bytes still in the kernel's queue; if the call fails, waiting stays
        // 0.
        if (pty_.master >= 0)
            ::ioctl(pty_.master, FIONREAD, &waiting);
        if (waiting > 0 || busy_ || inboxCount_ > 0 || handling_)
            quietSince = Clock::now();
        else if (Clock::now() - quietSince >= quiet)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool Line::settleAfter(long total)
{
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    // taken_ counts every byte rx() returned, garbled ones included.
    while (taken_ < total && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    settle();
    return taken_ >= total;
}

void Line::record(Direction d, Clock::time_point at, unsigned char byte, int hostBaud, bool garbled, bool ok)
{
    const double when = seconds(at);
    std::lock_guard g(lock_);
    const int baud = cameraBaud_;
    // Charged at the camera's speed whatever the host's speed was, e.g. 10/9600 s, about 1.04 ms,
    // a byte.
    lineSeconds_ += 10.0 / (baud > 0 ? baud : 9600);
    ++lineBytes_;
    if (options_.keepTranscript)
        transcript_.push_back({d, when, byte, hostBaud, cameraBaud_, garbled, ok});
    if (transcriptFile_) {
        const QString line = QStringLiteral("%1 %2 %3 host=%4 camera=%5%6%7\n")
                                 .arg(when, 0, 'f', 6)
                                 .arg(d == Direction::HostToCamera ? QStringLiteral("H>C") : QStringLiteral("C>H"))
                                 .arg(byte, 2, 16, QLatin1Char('0'))
                                 .arg(hostBaud)
                                 .arg(cameraBaud_.load())
                                 .arg(garbled ? QStringLiteral(" garbled") : QString())
                                 .arg(ok ? QString()
                                         : QStringLiteral(" line-not-8N1-raw"));
        transcriptFile_->write(line.toLatin1());
        // Flushed for each byte so the file holds everything up to a crash or kill.
        transcriptFile_->flush();
    }
}

bool Line::fill(int timeoutMs)
{
    // The requested unplug happens here, on the camera thread.
    if (unplugRequested_ && !unplugged_)
        doUnplug();
    if (pty_.master < 0)
        return false;
    pollfd p{pty_.master, POLLIN, 0};
    // A timeout, an error or an event without POLLIN all count as no data; rx() just polls again.
    if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN))
        return false;
    // Busy from before the bytes leave the kernel's queue until they are
    // dealt with, so that settle() never sees them nowhere.
    const bool wasHandling = handling_;
    handling_ = true;
    unsigned char buf[4096];
    const ssize_t n = ::read(pty_.master, buf, sizeof buf);
    if (n <= 0) {
        handling_ = wasHandling;
        return false;
    }
    const auto at = Clock::now();
    int baud = 0;
    bool ok = false;
    // The host's settings are read once per read, so every byte of the chunk shares one speed and
    // one arrival time.
    hostLineNow(baud, ok);
    for (ssize_t i = 0; i < n; ++i)
        inbox_.push_back({buf[i], at, baud, ok});
    inboxCount_ = static_cast<int>(inbox_.size());
    return true;
}

std::optional<unsigned char> Line::rx(int timeoutMs, const RxOptions& o)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // With nothing waiting, handling_ is true only for an Answer wait, so settle() waits for the
    // host's reply; an Idle wait clears it.
    if (inbox_.empty())
        handling_ = o.wait == Wait::Answer;
    while (inbox_.empty()) {
        if (stop_ || unplugged_)
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        // Short polls keep stop and unplug requests prompt.
        fill(static_cast<int>(std::min<long long>(left, 50)));
    }
    // The byte is being dealt with from the moment it leaves the inbox.
    handling_ = true;
    Incoming in = inbox_.front();
    inbox_.pop_front();
    auto at = in.at;
    if (options_.pace) {
        // The byte is there once its last bit has come in at the camera's speed.
        at = std::max(at, rxFree_) + byteTime(cameraBaud_);
        rxFree_ = at;
        sleepUntil(at);
    }
    // A byte at altBaud is taken as clean, for any byte when altByte is -1, otherwise only for
    // that byte value.
    const bool alt = o.altBaud != 0 && in.hostBaud == o.altBaud && (o.altByte < 0 || o.altByte == in.byte);
    const bool garbled = in.hostBaud != cameraBaud_ && !alt;
    lastRxAt_ = at;
    record(Direction::HostToCamera, at, in.byte, in.hostBaud, garbled, in.hostLineOk);
    ++taken_;
    inboxCount_ = static_cast<int>(inbox_.size());
    return garbled ? GARBLED : in.byte;
}

void Line::writeOut(const QByteArray& chunk)
{
    // A host that does not read for a long time loses what the camera sends.
    qsizetype done = 0;
    const auto giveUp = Clock::now() + std::chrono::seconds(2);
    // Stops after 2 s in all, on stop or when the pseudo-terminal is gone; whatever is left
    // unwritten is lost.
    while (done < chunk.size() && pty_.master >= 0 && !stop_ && Clock::now() < giveUp) {
        const ssize_t n = ::write(pty_.master, chunk.constData() + done, static_cast<size_t>(chunk.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // Any other error abandons the rest of the chunk; on 0 or EAGAIN it waits up to 20 ms for
        // room.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{pty_.master, POLLOUT, 0};
        ::poll(&p, 1, 20);
    }
}

void Line::tx(const QByteArray& bytes)
{
    // While silent, nothing is sent or recorded.
    if (bytes.isEmpty() || pty_.master < 0 || silent())
        return;
    busy_ = true;
    int hostBaud = 0;
    bool ok = false;
    hostLineNow(hostBaud, ok);
    const int baud = cameraBaud_;
    // The speed check is made once for the whole call, with the host's settings at its start.
    const bool garbled = hostBaud != baud;
    const auto step = byteTime(baud);
    // Time the line spent idle is not banked, so bytes after a pause do not burst out at once.
    txFree_ = std::max(txFree_, Clock::now());
    QByteArray chunk;
    for (char c : bytes) {
        // unplugDue() counts down once per byte; once it fires, the remaining bytes are neither
        // sent nor recorded.
        if (unplugDue()) {
            unplugRequested_ = true;
            break;
        }
        auto at = Clock::now();
        if (options_.pace) {
            // A byte reaches the host when its last bit is on the line.
            txFree_ += step;
            at = txFree_;
            // What is ready goes out before the sleep, so the host sees each byte at its own time;
            // unpaced bytes all go out in the one write at the end.
            if (at > Clock::now()) {
                writeOut(chunk);
                chunk.clear();
                sleepUntil(at);
            }
        }
        record(Direction::CameraToHost, at, static_cast<unsigned char>(c), hostBaud, garbled, ok);
        chunk.append(garbled ? static_cast<char>(GARBLED) : c);
    }
    writeOut(chunk);
    // The bytes before the unplug are written first, then the cable is pulled.
    if (unplugRequested_ && !unplugged_)
        doUnplug();
    busy_ = false;
}

bool mapPort(const Line& line, const QString& portName, const char* program)
{
    if (line.devicePath().isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", program, qPrintable(line.error()));
        return false;
    }
    xdg::makePrivateDir(xdg::configDir());
    QFile map(ports::mapFile());
    // Truncated, so the map holds only this one line, portName=devicePath.
    if (!map.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || map.write((portName + QLatin1Char('=') + line.devicePath() + QLatin1Char('\n')).toUtf8()) < 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, qPrintable(ports::mapFile()));
        return false;
    }
    return true;
}

void blockStopSignals()
{
    // An ignored signal is dropped before sigwait could take it.
    for (const int stop : {SIGINT, SIGTERM})
        std::signal(stop, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads started after this inherit the blocked mask, so the signals stay pending for
    // sigwait() in announceAndWait().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
}

int announceAndWait(const Line& line, const char* program)
{
    if (line.devicePath().isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", program, qPrintable(line.error()));
        return 1;
    }
    // The path is alone on stdout and flushed at once, so a parent that reads it through a pipe
    // gets it straight away.
    std::printf("%s\n", qPrintable(line.devicePath()));
    std::fflush(stdout);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    int signal = 0;
    // Either signal ends the wait; the exit code is 0 whichever one came.
    sigwait(&stopSignals, &signal);
    return 0;
}

} // namespace lumvane::simline
