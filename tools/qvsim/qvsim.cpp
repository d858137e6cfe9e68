#include "tools/qvsim/qvsim.h"

#include "camera/qv/qvengine.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

namespace lumvane::qvsim {

namespace {

constexpr unsigned char ENQ = 0x05;
constexpr unsigned char ACK = 0x06;
constexpr unsigned char DC2 = 0x12;
constexpr unsigned char NAK = 0x15;
constexpr unsigned char GARBLED = 0xFF; // what a byte at a foreign speed turns into

constexpr unsigned char kBlockStart = 0x02;
constexpr unsigned char kTrailerMore = 0x17;
constexpr unsigned char kTrailerEnd = 0x03;

// How long the camera waits for the host inside a transaction.
constexpr int kByteWaitMs = 1000;
constexpr int kBlockAnswerWaitMs = 10000;
constexpr int kNameLimit = 64;
constexpr int kBlockTries = 3; // as the host: the third bad try of a block ends the transfer

using Clock = std::chrono::steady_clock;

Clock::duration byteTime(int baud)
{
    // Start bit, eight data bits, stop bit.
    return std::chrono::nanoseconds(10'000'000'000LL / (baud > 0 ? baud : 9600));
}

void sleepUntil(Clock::time_point t)
{
    const auto now = Clock::now();
    if (t > now)
        std::this_thread::sleep_for(t - now);
}

QByteArray block(const QByteArray& data, unsigned char trailer, int claimedLength)
{
    QByteArray b;
    b.append(static_cast<char>(kBlockStart));
    b.append(static_cast<char>(claimedLength >> 8 & 0xFF));
    b.append(static_cast<char>(claimedLength & 0xFF));
    b.append(data);
    b.append(static_cast<char>(trailer));
    b.append(static_cast<char>(QvChecksum(QByteArrayView(b).sliced(1))));
    return b;
}

} // namespace

Simulator::Simulator() : Simulator(Options{}) {}

Simulator::Simulator(const Options& options) : options_(options), model_(makeModel(options.model))
{
    start_ = Clock::now();
    if (!options_.transcriptFile.isEmpty()) {
        transcriptFile_ = std::make_unique<QFile>(options_.transcriptFile);
        if (!transcriptFile_->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            transcriptFile_.reset();
    }
    pty_ = termline::openPseudoTerminal();
    if (pty_.master < 0) {
        error_ = pty_.error;
        return;
    }
    devicePath_ = pty_.path;
    thread_ = std::thread([this] { run(); });
}

Simulator::~Simulator()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    doUnplug();
}

void Simulator::doUnplug()
{
    termline::closePseudoTerminal(pty_);
    unplugged_ = true;
}

void Simulator::unplug()
{
    unplugRequested_ = true;
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (!unplugged_ && thread_.joinable() && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

termline::LineState Simulator::hostLine() const
{
    termline::LineState s;
    if (pty_.master >= 0)
        termline::readLine(pty_.master, s);
    return s;
}

bool Simulator::hostLineNow(int& baud, bool& ok) const
{
    termline::LineState s;
    if (pty_.master < 0 || !termline::readLine(pty_.master, s))
        return false;
    baud = s.baud;
    ok = termline::isRaw8N1(s);
    return true;
}

void Simulator::setPendingTransfer(const QByteArray& data)
{
    std::lock_guard g(lock_);
    pending_ = data;
    hasPending_ = true;
}

void Simulator::dropPendingTransfer()
{
    std::lock_guard g(lock_);
    pending_.clear();
    hasPending_ = false;
}

double Simulator::rawByteSeconds() const { return std::chrono::duration<double>(rawAt_ - start_).count(); }

void Simulator::handOverRaw(const QByteArray& bytes, const std::vector<Clock::time_point>& times)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        rawAt_ = static_cast<size_t>(i) < times.size() ? times[static_cast<size_t>(i)] : Clock::now();
        model_->rawByte(*this, static_cast<unsigned char>(bytes[i]));
    }
}

void Simulator::reset()
{
    cameraBaud_ = 9600;
    blockSize_ = 128;
    std::lock_guard g(lock_);
    pending_.clear();
    hasPending_ = false;
}

void Simulator::changeFaults(const std::function<void(Faults&)>& change)
{
    std::lock_guard g(lock_);
    change(faults_);
}

Faults Simulator::faults() const
{
    std::lock_guard g(lock_);
    return faults_;
}

std::vector<TranscriptEntry> Simulator::transcript() const
{
    std::lock_guard g(lock_);
    return transcript_;
}

QByteArray Simulator::bytesFrom(Direction direction) const
{
    std::lock_guard g(lock_);
    QByteArray out;
    for (const TranscriptEntry& e : transcript_)
        if (e.direction == direction)
            out.append(static_cast<char>(e.byte));
    return out;
}

std::vector<QByteArray> Simulator::commands() const
{
    std::lock_guard g(lock_);
    return commands_;
}

void Simulator::clearTranscript()
{
    std::lock_guard g(lock_);
    transcript_.clear();
    commands_.clear();
}

void Simulator::settle(std::chrono::milliseconds quiet)
{
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    auto quietSince = Clock::now();
    while (Clock::now() < giveUp) {
        int waiting = 0;
        if (pty_.master >= 0)
            ::ioctl(pty_.master, FIONREAD, &waiting);
        if (waiting > 0 || busy_ || inboxCount_ > 0 || handling_)
            quietSince = Clock::now();
        else if (Clock::now() - quietSince >= quiet)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool Simulator::settleAfter(long total)
{
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (taken_ < total && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    settle();
    return taken_ >= total;
}

void Simulator::record(Direction d, Clock::time_point at, unsigned char byte, int hostBaud, bool garbled,
                       bool ok)
{
    const double seconds = std::chrono::duration<double>(at - start_).count();
    std::lock_guard g(lock_);
    if (options_.keepTranscript)
        transcript_.push_back({d, seconds, byte, hostBaud, cameraBaud_, garbled, ok});
    if (transcriptFile_) {
        const QString line = QStringLiteral("%1 %2 %3 host=%4 camera=%5%6%7\n")
                                 .arg(seconds, 0, 'f', 6)
                                 .arg(d == Direction::HostToCamera ? QStringLiteral("H>C") : QStringLiteral("C>H"))
                                 .arg(byte, 2, 16, QLatin1Char('0'))
                                 .arg(hostBaud)
                                 .arg(cameraBaud_.load())
                                 .arg(garbled ? QStringLiteral(" garbled") : QString())
                                 .arg(ok ? QString() : QStringLiteral(" line-not-8N1-raw"));
        transcriptFile_->write(line.toLatin1());
        transcriptFile_->flush();
    }
}

bool Simulator::fill(int timeoutMs)
{
    if (unplugRequested_ && !unplugged_)
        doUnplug();
    if (pty_.master < 0)
        return false;
    pollfd p{pty_.master, POLLIN, 0};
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
    hostLineNow(baud, ok);
    for (ssize_t i = 0; i < n; ++i)
        inbox_.push_back({buf[i], at, baud, ok});
    inboxCount_ = static_cast<int>(inbox_.size());
    return true;
}

std::optional<unsigned char> Simulator::rx(int timeoutMs, int altBaud, Wait wait)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (inbox_.empty())
        handling_ = wait == Wait::Answer;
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
    const bool garbled = in.hostBaud != cameraBaud_ && !(altBaud != 0 && in.hostBaud == altBaud);
    lastRxAt_ = at;
    record(Direction::HostToCamera, at, in.byte, in.hostBaud, garbled, in.hostLineOk);
    ++taken_;
    inboxCount_ = static_cast<int>(inbox_.size());
    return garbled ? GARBLED : in.byte;
}

void Simulator::writeOut(const QByteArray& chunk)
{
    // A host that does not read for a long time loses what the camera sends.
    qsizetype done = 0;
    const auto giveUp = Clock::now() + std::chrono::seconds(2);
    while (done < chunk.size() && pty_.master >= 0 && !stop_ && Clock::now() < giveUp) {
        const ssize_t n = ::write(pty_.master, chunk.constData() + done, static_cast<size_t>(chunk.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{pty_.master, POLLOUT, 0};
        ::poll(&p, 1, 20);
    }
}

bool Simulator::unplugDue()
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

void Simulator::tx(const QByteArray& bytes)
{
    if (bytes.isEmpty() || pty_.master < 0 || faults().silent)
        return;
    busy_ = true;
    int hostBaud = 0;
    bool ok = false;
    hostLineNow(hostBaud, ok);
    const int baud = cameraBaud_;
    const bool garbled = hostBaud != baud;
    const auto step = byteTime(baud);
    txFree_ = std::max(txFree_, Clock::now());
    QByteArray chunk;
    for (char c : bytes) {
        if (unplugDue()) {
            unplugRequested_ = true;
            break;
        }
        auto at = Clock::now();
        if (options_.pace) {
            // A byte reaches the host when its last bit is on the line.
            txFree_ += step;
            at = txFree_;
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
    if (unplugRequested_ && !unplugged_)
        doUnplug();
    busy_ = false;
}

void Simulator::run()
{
    while (!stop_) {
        const auto b = rx(50);
        if (!b)
            continue;
        const bool silent = faults().silent;
        if (!silent && powered_) {
            if (*b == ENQ)
                transaction();
            else if (*b == DC2)
                transfer();
            else
                handOverRaw(QByteArray(1, static_cast<char>(*b)), {lastRxAt_});
        }
    }
}

void Simulator::transaction()
{
    QByteArray letters;
    std::vector<Clock::time_point> letterTimes;
    while (letters.size() < 2) {
        if (letters.isEmpty()) {
            // The handshake. A probe is an ENQ alone, so an ENQ where a
            // letter should be starts over.
            Faults f = faults();
            if (f.answerHandshakeWith >= 0) {
                tx(QByteArray(1, static_cast<char>(f.answerHandshakeWith)));
                return;
            }
            if (f.nakHandshakes > 0) {
                changeFaults([](Faults& x) { --x.nakHandshakes; });
                tx(QByteArray(1, static_cast<char>(NAK)));
                return;
            }
            tx(QByteArray(1, static_cast<char>(ACK)));
        }
        const auto c = rx(kByteWaitMs);
        if (!c) {
            handling_ = true;
            handOverRaw(letters, letterTimes); // a lone letter after a probe
            return;
        }
        if (*c == ENQ) {
            letters.clear();
            letterTimes.clear();
        } else {
            letters.append(static_cast<char>(*c));
            letterTimes.push_back(lastRxAt_);
        }
    }
    const Command* command = model_->find(letters);
    QByteArray args;
    if (command) {
        while (args.size() < command->fixedArgs) {
            const auto c = rx(kByteWaitMs);
            if (!c)
                return;
            args.append(static_cast<char>(*c));
        }
        while (command->nameArg && (args.size() == command->fixedArgs || args.back() != '\0')) {
            const auto c = rx(kByteWaitMs);
            if (!c || args.size() > command->fixedArgs + kNameLimit)
                return;
            args.append(static_cast<char>(*c));
        }
    }
    {
        std::lock_guard g(lock_);
        commands_.push_back(letters + args);
    }
    if (!command) {
        // An unknown command is met with silence; its letters may be raw
        // letters that followed a probe.
        handOverRaw(letters, letterTimes);
        return;
    }

    unsigned char checksum = QvChecksum(letters + args);
    {
        std::lock_guard g(lock_);
        if (faults_.missingChecksums > 0) {
            --faults_.missingChecksums;
            return;
        }
        if (faults_.wrongChecksums > 0) {
            --faults_.wrongChecksums;
            checksum ^= 0x5A;
        }
    }
    tx(QByteArray(1, static_cast<char>(checksum)));
    const int altBaud = command->speedAfter ? command->speedAfter(args) : 0;
    const auto ack = rx(kByteWaitMs, altBaud, Wait::Answer);
    if (!ack || *ack != ACK)
        return;
    Reply reply = command->run ? command->run(*this, args) : Reply{};
    tx(reply.data);
    if (reply.then)
        reply.then();
}

void Simulator::transfer()
{
    QByteArray data;
    std::vector<BlockFault> blockFaults;
    {
        std::lock_guard g(lock_);
        if (!faults_.garbageOnTransfer.isEmpty()) {
            data = faults_.garbageOnTransfer;
            faults_.garbageOnTransfer.clear();
        }
    }
    if (!data.isEmpty()) {
        tx(data);
        return;
    }
    {
        std::lock_guard g(lock_);
        if (!hasPending_)
            return;
        data = pending_;
        blockFaults = std::move(faults_.blocks);
        faults_.blocks.clear();
    }
    const int size = std::max(1, blockSize_.load());
    const int dataBlocks = static_cast<int>((data.size() + size - 1) / size);
    for (int index = 0; index <= dataBlocks; ++index) {
        const bool end = index == dataBlocks;
        const QByteArray payload = end ? QByteArray() : data.mid(static_cast<qsizetype>(index) * size, size);
        for (int naks = 0;;) {
            QByteArray out = block(payload, end ? kTrailerEnd : kTrailerMore, static_cast<int>(payload.size()));
            for (BlockFault& fault : blockFaults) {
                if (fault.block != index || fault.times <= 0)
                    continue;
                --fault.times;
                switch (fault.kind) {
                case BlockFault::Corrupt: out[out.size() - 1] = static_cast<char>(out.back() ^ 0x5A); break;
                case BlockFault::Short: out.truncate(out.size() / 2); break;
                case BlockFault::OverLong: {
                    QByteArray longer = payload + QByteArray(size + 64, '\x55');
                    out = block(longer, kTrailerMore, static_cast<int>(longer.size()));
                    break;
                }
                }
                break;
            }
            tx(out);
            const auto answer = rx(kBlockAnswerWaitMs, 0, Wait::Answer);
            if (answer && *answer == ACK)
                break;
            // Silence, another byte or the host's last NAK: it has given up.
            if (!answer || *answer != NAK || ++naks >= kBlockTries)
                return;
        }
    }
    std::lock_guard g(lock_);
    hasPending_ = false;
    pending_.clear();
}

} // namespace lumvane::qvsim
