/*
 * Serves the camera side of the serial protocol on the simulator's own thread. received sorts
 * incoming bytes: ENQ goes to enquiry, EOT to endOfTransmission, and DLE STX to commandPacket.
 * commandPacket unescapes and checks a command, and run carries it out against the CameraState
 * while holding the store's lock, with shutterStep following the shutter sequence. The command is
 * answered with ACK or NAK, and sendReply then sends the data in packets built by packet. A speed
 * command only leaves pendingBaud_ set, and the next EOT applies it; idle falls back to 9600 once
 * the host has been silent too long.
 */
#include "tools/fujisim/fujisim.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace lumvane::fujisim {

namespace {

constexpr unsigned char ENQ = 0x05;
constexpr unsigned char ACK = 0x06;
constexpr unsigned char NAK = 0x15;
constexpr unsigned char EOT = 0x04;
constexpr unsigned char DLE = 0x10;
constexpr unsigned char STX = 0x02;
constexpr unsigned char ETX = 0x03;
constexpr unsigned char ETB = 0x17;

// The speed the camera starts at and returns to after reset, after an EOT with no speed pending,
// or after an idle timeout.
constexpr int kLinkBaud = 9600;
// How long the camera waits for the host inside an exchange.
constexpr int kByteWaitMs = 1000;
// How long sendReply waits after each packet for the host's ACK or NAK.
constexpr int kAnswerWaitMs = 3000;
// Each packet is sent at most this many times in all: the first send plus one resend after each of
// the first two NAKs.
constexpr int kPacketTries = 3;
// Payloads longer than this, counted after unescaping, make commandPacket drop the packet without
// any answer.
constexpr int kLongestCommand = 1024;

// Command codes of class 00.
constexpr uint8_t kThumbnail = 0x00;
constexpr uint8_t kPicture = 0x02;
constexpr uint8_t kModel = 0x09;
constexpr uint8_t kName = 0x0A;
constexpr uint8_t kCount = 0x0B;
constexpr uint8_t kStep0C = 0x0C;
constexpr uint8_t kDelete = 0x19;
constexpr uint8_t kTake = 0x27;
constexpr uint8_t kStep29 = 0x29;
constexpr uint8_t kPrepare = 0x34;
// Class 01.
constexpr uint8_t kSpeed = 0x07;

// The checksum is this XOR taken over the unescaped bytes and then XORed with the closing ETX or
// ETB; for example, payload 00 0B 00 00 gives 0x0B, and 0x0B ^ 0x03 = 0x08.
uint8_t xorOf(const QByteArray& bytes)
{
    uint8_t sum = 0;
    for (char c : bytes)
        sum ^= static_cast<uint8_t>(c);
    return sum;
}

bool contains(const std::vector<int>& codes, int code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

// Reads a little-endian 16-bit number from the first two argument bytes, so 03 01 gives 0x0103 =
// 259. It returns -1 when there are fewer than two bytes, which matches no picture number and no
// shutter value.
int argNumber(const QByteArray& args)
{
    return args.size() < 2 ? -1 : static_cast<uint8_t>(args[0]) | static_cast<uint8_t>(args[1]) << 8;
}

} // namespace

// Returns 0 for any code other than 4, 6, 7 or 8, and run refuses the speed command in that case.
int baudForSpeedCode(int code)
{
    switch (code) {
    case 4: return 19200;
    case 6: return 38400;
    case 7: return 57600;
    case 8: return 115200;
    default: return 0;
    }
}

Simulator::Simulator() : Simulator(Options{}) {}

// The camera state is copied into the store before start(), so the camera thread sees it from its
// first byte; the idle timeout is counted from construction.
Simulator::Simulator(const Options& options) : FaultyLine(options)
{
    store_.with([&](CameraState& s) { s = options.camera; });
    lastUnderstood_ = Clock::now();
    start();
}

Simulator::~Simulator() { stop(); }

void Simulator::reset()
{
    setCameraBaud(kLinkBaud);
    pendingBaud_ = 0;
}

void Simulator::understood() { lastUnderstood_ = Clock::now(); }

// Returns empty options at 9600 when no speed is pending; otherwise it gives the pending speed, or
// 9600 when the line is running fast.
simline::RxOptions Simulator::idleRx() const
{
    // An EOT may still be on its way when the host has already switched its
    // line to the speed it announces: a pseudo-terminal cannot say when a
    // byte left.
    const int pending = pendingBaud_;
    if (pending != 0)
        return {pending, EOT, simline::Wait::Idle};
    if (cameraBaud() != kLinkBaud)
        return {kLinkBaud, EOT, simline::Wait::Idle};
    return {};
}

// Does nothing at 9600 when no speed is pending. An idleResetMs of zero or less turns the fallback
// off entirely.
void Simulator::idle()
{
    if (cameraBaud() == kLinkBaud && pendingBaud_ == 0)
        return;
    const int ms = store_.with([](const CameraState& s) { return s.idleResetMs; });
    if (ms > 0 && Clock::now() - lastUnderstood_ > std::chrono::milliseconds(ms))
        reset();
}

// The silent fault ignores every byte, ENQ included. A DLE that is not followed by STX within a
// second is dropped.
void Simulator::received(unsigned char byte)
{
    if (faults().silent)
        return;
    switch (byte) {
    case ENQ: enquiry(); break;
    case EOT: endOfTransmission(); break;
    case DLE: {
        const auto next = rx(kByteWaitMs);
        if (next && *next == STX)
            commandPacket();
        break;
    }
    default: break; // line noise
    }
}

// answerEnquiryWith takes precedence over nakEnquiries and leaves that count untouched; each NAK
// sent uses up one from the count.
void Simulator::enquiry()
{
    understood();
    int answer = ACK;
    changeFaults([&](Faults& f) {
        if (f.answerEnquiryWith >= 0) {
            answer = f.answerEnquiryWith;
        } else if (f.nakEnquiries > 0) {
            --f.nakEnquiries;
            answer = NAK;
        }
    });
    tx(QByteArray(1, static_cast<char>(answer)));
}

void Simulator::endOfTransmission()
{
    understood();
    // exchange(0) reads and clears the pending speed in a single step, so an announced speed
    // applies at one EOT only.
    const int pending = pendingBaud_.exchange(0);
    setCameraBaud(pending != 0 ? pending : kLinkBaud);
}

// A DLE followed by any byte other than ETX adds that byte, so DLE DLE becomes a single DLE. A
// timeout at any point drops the packet without an answer.
void Simulator::commandPacket()
{
    QByteArray payload;
    for (;;) {
        auto b = rx(kByteWaitMs);
        if (!b)
            return;
        if (*b == DLE) {
            b = rx(kByteWaitMs);
            if (!b)
                return;
            if (*b == ETX)
                break;
        }
        payload.append(static_cast<char>(*b));
        if (payload.size() > kLongestCommand)
            return; // no command is that long: noise
    }
    const auto checksum = rx(kByteWaitMs, {0, -1, simline::Wait::Answer});
    if (!checksum)
        return;
    // Any complete packet keeps the line alive, even one whose checksum is wrong.
    understood();
    // A payload shorter than four bytes has no class, code and length, so it is refused.
    if (*checksum != (xorOf(payload) ^ ETX) || payload.size() < 4) {
        tx(QByteArray(1, static_cast<char>(NAK)));
        return;
    }
    recordCommand(payload);
    const auto cls = static_cast<uint8_t>(payload[0]);
    const auto code = static_cast<uint8_t>(payload[1]);
    // The length is little-endian; for example, 00 02 02 00 01 00 gives length 2 with args 01 00,
    // which is picture 1.
    const int length = static_cast<uint8_t>(payload[2]) | static_cast<uint8_t>(payload[3]) << 8;
    const QByteArray args = payload.mid(4);
    bool refused = length != args.size();
    bool unanswered = false;
    // nakCommands is used up even for a packet that has already been refused for its length.
    changeFaults([&](Faults& f) {
        if (f.nakCommands > 0) {
            --f.nakCommands;
            refused = true;
        }
        refused = refused || contains(f.refusedCodes, code);
        unanswered = contains(f.unansweredCodes, code);
    });
    // A refused command never reaches run, so the camera state stays unchanged.
    const Outcome outcome = refused ? Outcome{} : run(cls, code, args);
    if (!outcome.accepted) {
        tx(QByteArray(1, static_cast<char>(NAK)));
        return;
    }
    tx(QByteArray(1, static_cast<char>(ACK)));
    // An unanswered command still gets its ACK and still takes effect; only the reply packets are
    // left out.
    if (!unanswered)
        sendReply(cls, code, outcome.data);
}

Simulator::Outcome Simulator::run(uint8_t cls, uint8_t code, const QByteArray& args)
{
    // The speed command only records the new speed. Its empty reply still goes out at the current
    // speed, and the switch happens at the host's next EOT.
    if (cls == 0x01 && code == kSpeed && args.size() == 1) {
        const int baud = baudForSpeedCode(static_cast<uint8_t>(args[0]));
        if (baud == 0)
            return {};
        pendingBaud_ = baud;
        return {true, {}};
    }
    if (cls != 0x00)
        return {};
    // The whole command runs under the store's lock, shutter steps included, so the test sees no
    // half-done change.
    return store_.with([&](CameraState& s) -> Outcome {
        const auto canned = s.replies.find(code);
        const int n = argNumber(args);
        const bool valid = n >= 1 && n <= static_cast<int>(s.pictures.size());
        Outcome out{true, {}};
        switch (code) {
        case kCount: {
            const auto count = s.pictures.size();
            // The count is sent low byte first, so 272 pictures give 10 01.
            out.data = QByteArray(1, static_cast<char>(count & 0xFF)) + QByteArray(1, static_cast<char>(count >> 8 & 0xFF));
            break;
        }
        // The version text comes first and the model follows it, for example "1.02,DS-7".
        case kModel: out.data = (s.version + s.model).toLatin1(); break;
        case kName:
        case kThumbnail:
        case kPicture:
        case kDelete: {
            // A picture number of 0, a number above the count, or a missing number refuses name,
            // thumbnail, picture and delete alike.
            if (!valid)
                return {};
            Picture& p = s.pictures[static_cast<size_t>(n - 1)];
            if (code == kName)
                out.data = p.name.toLatin1();
            else if (code == kThumbnail)
                out.data = p.thumbnail;
            else if (code == kPicture)
                out.data = p.data;
            else
                s.pictures.erase(s.pictures.begin() + (n - 1)); // the rest are numbered anew
            break;
        }
        case kPrepare:
        case kStep29:
        case kStep0C:
        case kTake: out = shutterStep(s, code, argNumber(args)); break;
        // Unknown codes of class 00 are refused.
        default: return {};
        }
        // A canned reply replaces only the data of an accepted command: refusals are still sent,
        // and side effects such as a deletion still take place.
        if (out.accepted && canned != s.replies.end())
            out.data = canned->second;
        return out;
    });
}

// Polled sequence with busyRounds 2: prepare 10 answers 01, then 01 again, then 00 (step 1); step
// 0C moves to step 2; take then shoots. Sequence: prepare 200 gives step 1, 29 gives 2, 0C gives
// 3, 0C gives 4, and take needs step 4.
Simulator::Outcome Simulator::shutterStep(CameraState& s, uint8_t code, int value)
{
    if (s.shutter == Shutter::None)
        return {};
    // Each step must follow the one before it; a step out of place starts over.
    const int step = shutterStep_;
    // The step is cleared before the command is matched, so any command that does not fit, a take
    // included, leaves the sequence at 0.
    shutterStep_ = 0;
    if (s.shutter == Shutter::Polled) {
        if (code == kPrepare && value == 10 && (step == 0 || step == 1)) {
            // The busy count builds up over repeated prepares and is only cleared when a step
            // falls out of place or a take is tried.
            if (busyAnswers_ < s.busyRounds) {
                ++busyAnswers_;
                return {true, QByteArray(1, '\x01')};
            }
            shutterStep_ = 1;
            return {true, QByteArray(1, '\0')};
        }
        if (code == kStep0C && step == 1)
            shutterStep_ = 2;
    } else {
        if (code == kPrepare && value == 200)
            shutterStep_ = 1;
        else if (code == kStep29 && step == 1)
            shutterStep_ = 2;
        else if (code == kStep0C && (step == 2 || step == 3))
            shutterStep_ = step + 1;
    }
    // Steps other than take are always accepted with 00, even out of place; only a take at the
    // wrong step is refused.
    if (code != kTake) {
        if (shutterStep_ == 0)
            busyAnswers_ = 0;
        return {true, QByteArray(1, '\0')};
    }
    busyAnswers_ = 0;
    const int armed = s.shutter == Shutter::Polled ? 2 : 4;
    if (step != armed)
        return {};
    // Every shot is a generated test picture with a JPEG thumbnail, named from nextFileNumber; the
    // reply carries the new count's low byte.
    Picture shot = testPicture(s.nextFileNumber);
    shot.name = fileName(s.nextFileNumber++);
    s.pictures.push_back(shot);
    ++s.shots;
    return {true, QByteArray(1, static_cast<char>(s.pictures.size() & 0xFF))};
}

// The body is class, code, little-endian data length and then the data. Only the output doubles
// DLE bytes, and the checksum covers the unescaped body together with ETX for the last packet or
// ETB for the others.
QByteArray Simulator::packet(uint8_t cls, uint8_t code, const QByteArray& data, bool last) const
{
    QByteArray body;
    body.append(static_cast<char>(cls));
    body.append(static_cast<char>(code));
    body.append(static_cast<char>(data.size() & 0xFF));
    body.append(static_cast<char>(data.size() >> 8 & 0xFF));
    body.append(data);
    QByteArray out;
    out.reserve(body.size() + body.size() / 64 + 6);
    out.append(static_cast<char>(DLE));
    out.append(static_cast<char>(STX));
    for (char c : body) {
        out.append(c);
        if (static_cast<uint8_t>(c) == DLE)
            out.append(c);
    }
    const auto end = static_cast<char>(last ? ETX : ETB);
    out.append(static_cast<char>(DLE));
    out.append(end);
    out.append(static_cast<char>(xorOf(body) ^ static_cast<uint8_t>(end)));
    return out;
}

bool Simulator::sendReply(uint8_t cls, uint8_t code, const QByteArray& data)
{
    // A packet size below 1 is treated as 1.
    const int size = std::max(1, store_.with([](const CameraState& s) { return s.packetSize; }));
    std::vector<PacketFault> packetFaults;
    bool endless = false;
    bool endlessPacket = false;
    changeFaults([&](Faults& f) {
        // The faults of this reply leave the list; the others wait for theirs.
        const auto mine = [&](const PacketFault& fault) { return fault.code < 0 || fault.code == code; };
        std::copy_if(f.packets.begin(), f.packets.end(), std::back_inserter(packetFaults), mine);
        f.packets.erase(std::remove_if(f.packets.begin(), f.packets.end(), mine), f.packets.end());
        // Both endless flags work once and are cleared when they are read.
        endless = std::exchange(f.endlessReply, false);
        endlessPacket = std::exchange(f.endlessPacket, false);
    });
    if (endlessPacket) {
        // A packet start and then data without end, as long as the line lasts.
        tx(QByteArray("\x10\x02", 2));
        const QByteArray filler(256, '\x55');
        while (!stopping())
            tx(filler);
        // Returns only after the line stops.
        return false;
    }
    // The host's answer to a packet may come at the speed it goes to next: a
    // pseudo-terminal cannot say when a byte left, and the host changes its
    // line as soon as it has written its answer. After the answer to the
    // speed command that is the announced speed; at a fast speed it is 9600,
    // as after the last packet's ACK and the EOT that follows it, or after
    // the NAK with which the host gives up.
    const int pending = pendingBaud_;
    // Set to 0 when the line is at 9600 and no speed is pending, which gives no second speed.
    const int altBaud = pending != 0 ? pending : cameraBaud() != kLinkBaud ? kLinkBaud : 0;
    // There is always at least one packet, so empty data still sends an empty packet. For example,
    // 1200 bytes with a size of 512 give packets of 512, 512 and 176 bytes.
    const qsizetype count = std::max<qsizetype>(1, (data.size() + size - 1) / size);
    for (qsizetype index = 0; endless || index < count; ++index) {
        // In an endless reply, index % count repeats the data in a cycle and never marks a packet
        // as the last.
        const QByteArray chunk = data.mid(index % count * size, size);
        QByteArray out = packet(cls, code, chunk, !endless && index == count - 1);
        for (int tries = 0;;) {
            QByteArray sent = out;
            // Every fault for this packet index is applied, in list order, on each send while its
            // times last; a resend after a NAK uses up the next time.
            for (PacketFault& fault : packetFaults) {
                if (fault.packet != index || fault.times <= 0)
                    continue;
                --fault.times;
                switch (fault.kind) {
                case PacketFault::BadChecksum: sent[sent.size() - 1] = static_cast<char>(sent.back() ^ 0x5A); break;
                case PacketFault::Cut: sent.truncate(sent.size() / 2); break;
                case PacketFault::Noise: sent.prepend(fault.noise); break;
                }
            }
            tx(sent);
            const auto answer = rx(kAnswerWaitMs, {altBaud, -1, simline::Wait::Answer});
            if (answer)
                understood();
            if (answer && *answer == ACK)
                break;
            // Silence, another byte or the host's last NAK: it has given up.
            if (!answer || *answer != NAK || ++tries >= kPacketTries || stopping())
                return false;
        }
    }
    // Reached only after the host has ACKed every packet.
    return true;
}

} // namespace lumvane::fujisim
