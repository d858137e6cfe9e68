#pragma once
// The serial line of a simulated camera: a pseudo-terminal whose other end a
// camera thread plays. Every camera simulator builds on it (tools/qvsim,
// tools/fujisim); this part knows nothing of a protocol.
//
// The camera keeps its own line speed. A byte that the host sends or receives
// while its line runs at another speed arrives garbled (as GARBLED), as on a
// real cable. The host's line settings are read from the pseudo-terminal with
// every byte. Bytes can be paced at the line rate in both directions. Two
// fault knobs belong to the line itself (silence, unplug); every byte goes
// into the transcript with its direction, time and speeds.

#include "camera/serial/termline.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lumvane::simline {

enum class Direction { HostToCamera, CameraToHost };

struct TranscriptEntry {
    Direction direction;
    double seconds;      // since the simulator started
    unsigned char byte;  // as sent (before any garbling)
    int hostBaud;        // the host's line speed at that moment
    int cameraBaud;
    bool garbled;        // the two speeds did not match
    // The host's line was 8 data bits, one stop bit, raw, without flow
    // control. Parity cannot be seen: a pseudo-terminal always runs without.
    bool hostLineOk;
};

// What a byte at a foreign speed turns into.
inline constexpr unsigned char GARBLED = 0xFF;

// The line's own fault knobs; a simulator's fault record derives from it.
struct LineFaults {
    bool silent = false;          // read everything, answer nothing
    long unplugAfterBytes = -1;   // unplug after this many more bytes to the host
};

// A value shared by the camera thread and a test: use with() to look at it or
// change it under its lock.
template <class T> class Guarded {
public:
    template <class F> auto with(F&& f)
    {
        std::lock_guard g(lock_);
        return f(value_);
    }
    template <class F> auto with(F&& f) const
    {
        std::lock_guard g(lock_);
        return f(static_cast<const T&>(value_));
    }

private:
    mutable std::mutex lock_;
    T value_;
};

// Whether the camera counts as busy while it waits for a byte: only where
// the host always sends one.
enum class Wait { Idle, Answer };

// How the camera takes its next byte.
struct RxOptions {
    int altBaud = 0;   // a second host speed accepted ...
    int altByte = -1;  // ... for this byte only (-1: for any byte)
    Wait wait = Wait::Idle;
};

class Line {
public:
    struct Options {
        bool pace = false;           // bytes take their line time
        QString transcriptFile;      // also write the transcript there, a line a byte
        bool keepTranscript = true;  // keep it in memory for transcript()
    };

    virtual ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    // The device the host opens, e.g. /dev/pts/7. Empty when the
    // pseudo-terminal could not be made (then error() says why).
    QString devicePath() const { return devicePath_; }
    QString error() const { return error_; }

    // The host's line settings right now.
    termline::LineState hostLine() const;
    int cameraBaud() const { return cameraBaud_; }
    void setCameraBaud(int baud) { cameraBaud_ = baud; }

    // Pulls the cable now (returns when done): the pseudo-terminal goes away.
    void unplug();
    bool unplugged() const { return unplugged_; }
    // True once the simulator is being shut down or unplugged.
    bool stopping() const { return stop_ || unplugged_; }

    // What happened so far.
    std::vector<TranscriptEntry> transcript() const;
    QByteArray bytesFrom(Direction direction) const;
    std::vector<QByteArray> commands() const; // every command the camera read, as the protocol shows it
    void clearTranscript();
    // The least time the bytes so far needed on the line: 10 bits a byte at
    // the camera's speed (kept also without a transcript).
    double lineSeconds() const;
    // Bytes that went over the line so far, both directions.
    long lineBytes() const;

    // Waits until the camera has dealt with everything the host sent and has
    // sent all it had to say. The camera counts as busy also while it waits
    // for an answer that the host always sends: a byte still on its way
    // through the pseudo-terminal is waited for.
    void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(20));
    // How many host bytes the camera has taken in since it started.
    long hostBytesTaken() const { return taken_; }
    // Waits (up to 10 s) until the camera has taken in this many host bytes
    // in all, then settles. False when they did not come.
    bool settleAfter(long total);

protected:
    using Clock = std::chrono::steady_clock;

    explicit Line(const Options& options);
    // Starts the camera thread; the simulator calls it once it is whole.
    void start();
    // Ends the camera thread; the simulator calls it first in its destructor.
    void stop();

    // The camera side.

    using Wait = simline::Wait;
    using RxOptions = simline::RxOptions;
    // The next host byte as the camera sees it (garbled at a foreign speed);
    // nothing after timeout, on stop or unplug.
    std::optional<unsigned char> rx(int timeoutMs, const RxOptions& options = {});
    // Sends bytes at the camera's speed (nothing while silent).
    void tx(const QByteArray& bytes);
    // Records a command the camera has read.
    void recordCommand(const QByteArray& command);
    // Arrival time of the byte rx returned last, in seconds since the start.
    double lastRxSeconds() const { return seconds(lastRxAt_); }
    double seconds(Clock::time_point at) const;
    void markHandling() { handling_ = true; }

    // A byte outside any exchange.
    virtual void received(unsigned char byte) = 0;
    // No byte came for a while.
    virtual void idle() {}
    // How an idle read accepts its byte.
    virtual RxOptions idleRx() const { return {}; }
    // The line's fault knobs, looked at for every byte sent.
    virtual bool silent() const = 0;
    // True once when the next byte to the host is to pull the cable.
    virtual bool unplugDue() = 0;

    mutable std::mutex lock_; // transcript, commands and the simulator's own shared state

private:
    struct Incoming {
        unsigned char byte;
        Clock::time_point at;
        int hostBaud;
        bool hostLineOk;
    };

    void run();
    void writeOut(const QByteArray& chunk);
    bool fill(int timeoutMs);
    void record(Direction d, Clock::time_point at, unsigned char byte, int hostBaud, bool garbled, bool lineOk);
    void doUnplug();
    bool hostLineNow(int& baud, bool& ok) const;

    Options options_;
    termline::PseudoTerminal pty_; // closed once unplugged
    QString devicePath_;
    QString error_;
    Clock::time_point start_;

    std::atomic<int> cameraBaud_{9600};
    std::atomic<bool> stop_{false};
    std::atomic<bool> unplugged_{false};
    std::atomic<bool> unplugRequested_{false};
    std::atomic<bool> busy_{false};     // sending
    std::atomic<int> inboxCount_{0};    // host bytes read but not yet dealt with
    std::atomic<bool> handling_{false}; // dealing with a host byte or awaiting the host's answer
    std::atomic<long> taken_{0};        // host bytes taken in so far

    std::deque<Incoming> inbox_; // camera thread only
    Clock::time_point rxFree_{};
    Clock::time_point lastRxAt_{};
    Clock::time_point txFree_{};

    std::vector<TranscriptEntry> transcript_;
    std::vector<QByteArray> commands_;
    double lineSeconds_ = 0;
    long lineBytes_ = 0;
    std::unique_ptr<QFile> transcriptFile_;

    std::thread thread_;
};

// A line with a simulator's fault record F (derived from LineFaults).
template <class F> class FaultyLine : public Line {
public:
    // Fault knobs, changed under the simulator's lock.
    void changeFaults(const std::function<void(F&)>& change)
    {
        std::lock_guard g(lock_);
        change(faults_);
    }
    F faults() const
    {
        std::lock_guard g(lock_);
        return faults_;
    }

protected:
    using Line::Line;
    bool silent() const override { return faults().silent; }
    bool unplugDue() override
    {
        std::lock_guard g(lock_);
        if (faults_.unplugAfterBytes == 0) {
            faults_.unplugAfterBytes = -1;
            return true;
        }
        if (faults_.unplugAfterBytes > 0)
            --faults_.unplugAfterBytes;
        return false;
    }

    F faults_; // under lock_
};

// For a program that plays the host itself (a benchmark): maps portName to
// the simulator's device in a port map of its own (the port map of the
// XDG_CONFIG_HOME in force, which must not be the user's). Prints why and
// returns false when it cannot.
bool mapPort(const Line& line, const QString& portName, const char* program);

// The standalone programs: blocks SIGINT and SIGTERM (first thing, before
// any thread starts, so that none takes them), and takes them also when the
// program was started with them ignored (as a shell starts a background job,
// or a parent that ignores them passes on) ...
void blockStopSignals();
// ... and, once the simulator runs, prints its device path and waits for one
// of them. Returns the program's exit code.
int announceAndWait(const Line& line, const char* program);

} // namespace lumvane::simline
