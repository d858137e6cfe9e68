#pragma once
// A Casio QV camera on a pseudo-terminal: the camera side of the serial
// protocol, for tests (in-process, on a thread of its own) and as the
// standalone program qvsim, which prints its device path.
//
// The camera keeps its own line speed (9600 baud at power-on and after a
// reset, the speed of a "CB" code after that). A byte that the host sends or
// receives while its line runs at another speed arrives garbled, as on a real
// cable. The host's line settings are read from the pseudo-terminal with every
// byte. Bytes can be paced at the line rate in both directions. Fault knobs
// make the camera misbehave; every byte goes into the transcript.

#include "camera/serial/termline.h"
#include "tools/qvsim/models.h"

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

namespace lumvane::qvsim {

enum class Direction { HostToCamera, CameraToHost };

struct TranscriptEntry {
    Direction direction;
    double seconds;      // since the simulator started
    unsigned char byte;  // as sent (before any garbling)
    int hostBaud;        // the host's line speed at that moment
    int cameraBaud;
    bool garbled;        // the two speeds did not match
    bool hostLineOk;     // the host's line was 8N1, raw, without flow control
};

// What goes wrong with one block of a transfer (blocks count from 0; the end
// block is the last one).
struct BlockFault {
    enum Kind { Corrupt, Short, OverLong };
    int block = 0;
    Kind kind = Corrupt;
    int times = 1; // how many sends of that block go wrong
};

struct Faults {
    int nakHandshakes = 0;          // answer the next k ENQs with NAK
    int answerHandshakeWith = -1;   // answer every ENQ with this byte instead of ACK
    int wrongChecksums = 0;         // the next k commands get a wrong checksum
    int missingChecksums = 0;       // the next k commands get no checksum at all
    std::vector<BlockFault> blocks; // faults of the next transfer
    QByteArray garbageOnTransfer;   // answer the next DC2 with these bytes and nothing else
    bool silent = false;            // read everything, answer nothing
    long unplugAfterBytes = -1;     // unplug after this many more bytes to the host
};

class Simulator {
public:
    struct Options {
        ModelKind model = ModelKind::Classic;
        bool pace = false;           // bytes take their line time
        QString transcriptFile;      // also write the transcript there, a line a byte
        bool keepTranscript = true;  // keep it in memory for transcript()
    };

    explicit Simulator(const Options& options);
    Simulator();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // The device the host opens, e.g. /dev/pts/7. Empty when the
    // pseudo-terminal could not be made (then error() says why).
    QString devicePath() const { return devicePath_; }
    QString error() const { return error_; }

    // The host's line settings right now.
    termline::LineState hostLine() const;

    // Camera state.
    int cameraBaud() const { return cameraBaud_; }
    void setCameraBaud(int baud) { cameraBaud_ = baud; }
    int blockSize() const { return blockSize_; }
    void setBlockSize(int size) { blockSize_ = size; }
    bool poweredOn() const { return powered_; }
    void setPoweredOn(bool on) { powered_ = on; }
    // The data that the next block transfer (started by DC2) carries.
    void setPendingTransfer(const QByteArray& data);
    // Nothing to send: the next DC2 meets silence.
    void dropPendingTransfer();
    // Back to power-on state: 9600 baud, 128-byte blocks, nothing pending.
    void reset();

    // Fault knobs, changed under the simulator's lock.
    void changeFaults(const std::function<void(Faults&)>& change);
    Faults faults() const;
    // Pulls the cable now (returns when done): the pseudo-terminal goes away.
    void unplug();
    bool unplugged() const { return unplugged_; }

    // What happened so far.
    std::vector<TranscriptEntry> transcript() const;
    QByteArray bytesFrom(Direction direction) const;
    std::vector<QByteArray> commands() const; // letters and arguments of every command read
    void clearTranscript();
    // Waits until the camera has dealt with everything the host sent and has
    // sent all it had to say. The camera counts as busy also while it waits
    // for the host's answer to a checksum or a block, which the host always
    // sends: a byte still on its way through the pseudo-terminal is waited for.
    void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(20));
    // How many host bytes the camera has taken in since it started.
    long hostBytesTaken() const { return taken_; }
    // Waits (up to 10 s) until the camera has taken in this many host bytes
    // in all, then settles: for bytes nobody answers, such as the drive-mode
    // letters. False when they did not come.
    bool settleAfter(long total);

    CameraModel& model() { return *model_; }
    // True once the simulator is being shut down or unplugged.
    bool stopping() const { return stop_ || unplugged_; }
    // During CameraModel::rawByte: when that byte came in, in seconds since
    // the simulator started (the transcript's time base).
    double rawByteSeconds() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Incoming {
        unsigned char byte;
        Clock::time_point at;
        int hostBaud;
        bool hostLineOk;
    };

    void run();
    // Whether the camera counts as busy while it waits for a byte: only where
    // the host always sends one (its answer to a checksum or a block).
    enum class Wait { Idle, Answer };
    // The next host byte as the camera sees it (garbled at a foreign speed);
    // nothing after timeout, on stop or unplug. altBaud: a second speed that
    // is accepted for this byte.
    std::optional<unsigned char> rx(int timeoutMs, int altBaud = 0, Wait wait = Wait::Idle);
    void tx(const QByteArray& bytes);
    void writeOut(const QByteArray& chunk);
    bool unplugDue();
    bool fill(int timeoutMs);
    void record(Direction d, Clock::time_point at, unsigned char byte, int hostBaud, bool garbled, bool lineOk);
    void transaction();
    void transfer();
    // Bytes outside a command go to the model with their arrival times.
    void handOverRaw(const QByteArray& bytes, const std::vector<Clock::time_point>& times);
    void doUnplug();
    bool hostLineNow(int& baud, bool& ok) const;

    Options options_;
    std::unique_ptr<CameraModel> model_;
    termline::PseudoTerminal pty_; // closed once unplugged
    QString devicePath_;
    QString error_;
    Clock::time_point start_;

    std::atomic<int> cameraBaud_{9600};
    std::atomic<int> blockSize_{128};
    std::atomic<bool> powered_{true};
    std::atomic<bool> stop_{false};
    std::atomic<bool> unplugged_{false};
    std::atomic<bool> unplugRequested_{false};
    std::atomic<bool> busy_{false};    // sending
    std::atomic<int> inboxCount_{0};   // host bytes read but not yet dealt with
    std::atomic<bool> handling_{false}; // dealing with a host byte or awaiting the host's answer
    std::atomic<long> taken_{0};       // host bytes taken in so far

    std::deque<Incoming> inbox_; // sim thread only
    Clock::time_point rxFree_{};
    Clock::time_point lastRxAt_{}; // arrival of the byte rx returned last
    Clock::time_point rawAt_{};    // arrival of the byte handed to rawByte
    Clock::time_point txFree_{};

    mutable std::mutex lock_;
    Faults faults_;
    QByteArray pending_;
    bool hasPending_ = false;
    std::vector<TranscriptEntry> transcript_;
    std::vector<QByteArray> commands_;
    std::unique_ptr<QFile> transcriptFile_;

    std::thread thread_;
};

} // namespace lumvane::qvsim
