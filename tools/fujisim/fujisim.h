#pragma once
// A Fuji or Toshiba serial camera on a pseudo-terminal: the camera side of
// the protocol, for tests (in-process, on a thread of its own) and as the
// standalone program fujisim, which prints its device path.
//
// The line (speeds, garbling, pacing, silence, unplug, transcript) is the
// simulators' shared one (tools/simline); the host's even parity cannot be
// seen through a pseudo-terminal. It answers ENQ with ACK, takes command
// packets (DLE STX, payload with every DLE doubled, DLE ETX, XOR checksum),
// answers each with ACK (or NAK when it refuses it) and sends the reply in
// packets of its packet size, each sent again after a NAK, three tries in all.
// A speed command takes effect at the host's next EOT; an EOT without one
// takes the camera back to 9600 baud, and so does a long silence at a fast
// speed. Fault knobs make the camera misbehave.

#include "tools/fujisim/fujicamera.h"
#include "tools/simline/simline.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <vector>

namespace lumvane::fujisim {

using simline::Direction;
using simline::TranscriptEntry;

// What goes wrong with one packet of a reply (packets count from 0).
struct PacketFault {
    enum Kind {
        BadChecksum, // the checksum byte is wrong
        Cut,         // the packet stops halfway
        Noise,       // noise goes before it (the packet itself is good)
    };
    int packet = 0;
    Kind kind = BadChecksum;
    int times = 1;    // how many sends of that packet go wrong
    QByteArray noise; // for Noise
    int code = -1;    // of the next reply to this command code (-1: of the next reply)
};

// Besides the line's own knobs (silent, unplugAfterBytes):
struct Faults : simline::LineFaults {
    int nakEnquiries = 0;              // answer the next k ENQs with NAK
    int answerEnquiryWith = -1;        // answer every ENQ with this byte instead of ACK
    int nakCommands = 0;               // refuse the next k command packets
    std::vector<int> refusedCodes;     // refuse every command with one of these codes
    std::vector<int> unansweredCodes;  // accept these commands, then send no reply
    std::vector<PacketFault> packets;  // faults of replies to come
    bool endlessReply = false;         // the next reply goes on packet after packet
    bool endlessPacket = false;        // the next reply's first packet never ends
};

class Simulator : public simline::FaultyLine<Faults> {
public:
    struct Options : simline::Line::Options {
        CameraState camera = defaultState();
    };

    explicit Simulator(const Options& options);
    Simulator();
    ~Simulator() override;

    CameraStore& store() { return store_; }
    // The speed a speed command has announced for the next EOT (0 when none).
    int pendingBaud() const { return pendingBaud_; }
    // Back to 9600 baud, no speed pending, no shot under way.
    void reset();

protected:
    void received(unsigned char byte) override;
    void idle() override;
    simline::RxOptions idleRx() const override;

private:
    struct Outcome {
        bool accepted = false;
        QByteArray data;
    };
    void enquiry();
    void endOfTransmission();
    void commandPacket();
    Outcome run(uint8_t cls, uint8_t code, const QByteArray& args);
    Outcome shutterStep(CameraState& s, uint8_t code, int value);
    // Sends the reply in packets; false when the host stopped answering.
    bool sendReply(uint8_t cls, uint8_t code, const QByteArray& data);
    QByteArray packet(uint8_t cls, uint8_t code, const QByteArray& data, bool last) const;
    void understood();

    CameraStore store_;
    std::atomic<int> pendingBaud_{0};
    // Camera thread only.
    int shutterStep_ = 0;  // how far the shot under way has come
    int busyAnswers_ = 0;  // "not ready" answers given to the shot under way
    simline::Line::Clock::time_point lastUnderstood_{};
};

// The line speed of a camera speed code, or 0 for a code the camera does not know.
int baudForSpeedCode(int code);

} // namespace lumvane::fujisim
