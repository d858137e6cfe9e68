#include "bench/support/linkminimum.h"

#include <algorithm>

namespace lumvane::bench {

namespace {

constexpr unsigned char ENQ = 0x05, ACK = 0x06, DC2 = 0x12, NAK = 0x15;

using qvsim::Direction;
using qvsim::TranscriptEntry;

// The exchange played with a host that only waits where it must.
class Player {
public:
    explicit Player(const std::vector<TranscriptEntry>& t) : t_(t) {}

    LinkMinimum play()
    {
        while (i_ < t_.size()) {
            const TranscriptEntry& e = t_[i_];
            if (e.direction == Direction::HostToCamera && e.byte == ENQ)
                handshake();
            else if (e.direction == Direction::HostToCamera && e.byte == DC2)
                transfer();
            else
                stray();
        }
        result_.seconds = std::max({host_, toCamera_, toHost_});
        result_.overlapSeconds = result_.lineSeconds + result_.pauseSeconds - result_.seconds;
        return result_;
    }

private:
    static double byteTime(const TranscriptEntry& e)
    {
        const int baud = e.direction == Direction::HostToCamera ? e.hostBaud : e.cameraBaud;
        return 10.0 / std::max(baud, 1);
    }
    bool at(Direction d) const { return i_ < t_.size() && t_[i_].direction == d; }
    bool hostByte(unsigned char b) const { return at(Direction::HostToCamera) && t_[i_].byte == b; }

    void pause(double ms)
    {
        host_ += ms / 1000;
        result_.pauseSeconds += ms / 1000;
    }
    // The host's write returns at once; the byte follows the ones before it.
    void hostWrites()
    {
        const double start = std::max(host_, toCamera_);
        toCamera_ = start + byteTime(t_[i_]);
        cameraHas_ = toCamera_;
        result_.lineSeconds += byteTime(t_[i_]);
        ++i_;
    }
    // The camera answers once it has what the host sent; the host reads it.
    void cameraSends()
    {
        const double start = std::max(cameraHas_, toHost_);
        toHost_ = start + byteTime(t_[i_]);
        result_.lineSeconds += byteTime(t_[i_]);
        ++i_;
    }
    void hostReads() { host_ = std::max(host_, toHost_); }

    void handshake()
    {
        // A probe or a command: a command's letters follow the camera's ACK.
        const size_t k = i_ + 1;
        const bool answered = k < t_.size() && t_[k].direction == Direction::CameraToHost;
        if (answered && t_[k].byte == NAK) {
            // Refused: the host waits and asks again (a probe waits longer).
            hostWrites();
            cameraSends();
            hostReads();
            pause(100);
            return;
        }
        const bool command = answered && t_[k].byte == ACK && k + 1 < t_.size() &&
                             t_[k + 1].direction == Direction::HostToCamera && t_[k + 1].byte >= 'A' &&
                             t_[k + 1].byte <= 'z';
        if (!command) {
            ++result_.probes;
            pause(100);
            hostWrites();
            pause(100);
            if (at(Direction::CameraToHost)) {
                cameraSends();
                hostReads();
            }
            pause(100);
            return;
        }
        ++result_.commands;
        hostWrites();  // ENQ
        pause(1);
        cameraSends();  // ACK
        hostReads();
        while (at(Direction::HostToCamera)) {  // the letters and arguments
            pause(1);
            hostWrites();
            pause(1);
        }
        if (!at(Direction::CameraToHost))
            return;
        cameraSends();  // checksum
        hostReads();
        if (hostByte(ACK))
            hostWrites();
        while (at(Direction::CameraToHost))  // data bytes
            cameraSends();
        hostReads();
    }

    void transfer()
    {
        ++result_.transfers;
        hostWrites();  // DC2
        pause(10);
        for (;;) {
            // One block: header (mark, length high, length low), data, trailer, checksum.
            if (!at(Direction::CameraToHost))
                return;
            const size_t header = i_;
            int got = 0;
            int length = -1;
            while (at(Direction::CameraToHost)) {
                if (got == 3)
                    length = (t_[header + 1].byte << 8 | t_[header + 2].byte) + 5;
                if (length >= 0 && got >= length)
                    break;
                cameraSends();
                ++got;
            }
            hostReads();
            if (!(hostByte(ACK) || hostByte(NAK)))
                return;
            const bool endBlock = got == 5 && t_[header + 1].byte == 0 && t_[header + 2].byte == 0;
            const bool good = t_[i_].byte == ACK;
            hostWrites();
            if (endBlock && good)
                return;
        }
    }

    void stray()
    {
        ++result_.unmatchedBytes;
        if (at(Direction::HostToCamera)) {
            hostWrites();
        } else {
            cameraSends();
            hostReads();
        }
    }

    const std::vector<TranscriptEntry>& t_;
    size_t i_ = 0;
    double host_ = 0;       // the host's clock
    double toCamera_ = 0;   // when the line to the camera is free
    double toHost_ = 0;     // when the line to the host is free
    double cameraHas_ = 0;  // when the camera has the host's last byte
    LinkMinimum result_;
};

} // namespace

LinkMinimum leastLinkTime(const std::vector<qvsim::TranscriptEntry>& transcript)
{
    return Player(transcript).play();
}

} // namespace lumvane::bench
