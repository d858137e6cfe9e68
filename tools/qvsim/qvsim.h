#pragma once
// A Casio QV camera on a pseudo-terminal: the camera side of the serial
// protocol, for tests (in-process, on a thread of its own) and as the
// standalone program qvsim, which prints its device path.
//
// The line (speeds, garbling, pacing, silence, unplug, transcript) is the
// simulators' shared one (tools/simline). The camera runs at 9600 baud at
// power-on and after a reset, at the speed of a "CB" code after that. Fault
// knobs make the camera misbehave.

#include "tools/qvsim/models.h"
#include "tools/simline/simline.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <vector>

namespace lumvane::qvsim {

using simline::Direction;
using simline::TranscriptEntry;

// What goes wrong with one block of a transfer (blocks count from 0; the end
// block is the last one).
struct BlockFault {
    enum Kind { Corrupt, Short, OverLong };
    int block = 0;
    Kind kind = Corrupt;
    int times = 1; // how many sends of that block go wrong
};

// Besides the line's own knobs (silent, unplugAfterBytes):
struct Faults : simline::LineFaults {
    int nakHandshakes = 0;          // answer the next k ENQs with NAK
    int answerHandshakeWith = -1;   // answer every ENQ with this byte instead of ACK
    int wrongChecksums = 0;         // the next k commands get a wrong checksum
    int missingChecksums = 0;       // the next k commands get no checksum at all
    std::vector<BlockFault> blocks; // faults of the next transfer
    QByteArray garbageOnTransfer;   // answer the next DC2 with these bytes and nothing else
};

class Simulator : public simline::FaultyLine<Faults> {
public:
    struct Options : simline::Line::Options {
        ModelKind model = ModelKind::Classic;
    };

    explicit Simulator(const Options& options);
    Simulator();
    ~Simulator() override;

    // Camera state.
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

    CameraModel& model() { return *model_; }
    // During CameraModel::rawByte: when that byte came in, in seconds since
    // the simulator started (the transcript's time base).
    double rawByteSeconds() const { return rawSeconds_; }

protected:
    void received(unsigned char byte) override;

private:
    void transaction();
    void transfer();
    // Bytes outside a command go to the model with their arrival times.
    void handOverRaw(const QByteArray& bytes, const std::vector<double>& times);

    std::unique_ptr<CameraModel> model_;
    std::atomic<int> blockSize_{128};
    std::atomic<bool> powered_{true};
    double rawSeconds_ = 0; // camera thread only

    // Under the line's lock.
    QByteArray pending_;
    bool hasPending_ = false;
};

} // namespace lumvane::qvsim
