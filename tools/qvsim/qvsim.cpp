/*
 * Serves the camera side of the protocol on the line's thread: received sends an ENQ into a
 * command transaction, a DC2 into a block transfer of the pending data, and any other byte to the
 * model as a raw letter. A transaction runs handshake, two letters, the command's arguments,
 * checksum, the host's ACK and then the model's reply. The pending data and the fault knobs are
 * shared with the test under lock_, and a finished transfer clears the pending data.
 */
#include "tools/qvsim/qvsim.h"

#include "camera/qv/qvengine.h"

namespace lumvane::qvsim {

namespace {

constexpr unsigned char ENQ = 0x05;
constexpr unsigned char ACK = 0x06;
constexpr unsigned char DC2 = 0x12;
constexpr unsigned char NAK = 0x15;

constexpr unsigned char kBlockStart = 0x02;
constexpr unsigned char kTrailerMore = 0x17;
constexpr unsigned char kTrailerEnd = 0x03;

// How long the camera waits for the host inside a transaction.
constexpr int kByteWaitMs = 1000;
// The host gets ten times as long to answer a block as it gets for each byte inside a command.
constexpr int kBlockAnswerWaitMs = 10000;
// The most name bytes read before a missing 00 ends the transaction.
constexpr int kNameLimit = 64;
constexpr int kBlockTries = 3; // as the host: the third bad try of a block ends the transfer

QByteArray block(const QByteArray& data, unsigned char trailer, int claimedLength)
{
    // Layout: start byte, the claimed length high byte first (300 gives 0x01 0x2C), the data, the
    // trailer, then the checksum.
    QByteArray b;
    b.append(static_cast<char>(kBlockStart));
    b.append(static_cast<char>(claimedLength >> 8 & 0xFF));
    b.append(static_cast<char>(claimedLength & 0xFF));
    b.append(data);
    b.append(static_cast<char>(trailer));
    // The checksum covers the length bytes, data and trailer, but not the start byte.
    b.append(static_cast<char>(QvChecksum(QByteArrayView(b).sliced(1))));
    return b;
}

} // namespace

Simulator::Simulator() : Simulator(Options{}) {}

Simulator::Simulator(const Options& options) : FaultyLine(options), model_(makeModel(options.model)) { start(); }

Simulator::~Simulator() { stop(); }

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

void Simulator::handOverRaw(const QByteArray& bytes, const std::vector<double>& times)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // When fewer times than bytes are given, the rest take the last receive time; rawSeconds_
        // is set before each call so that rawByteSeconds reports it to the model.
        rawSeconds_ = static_cast<size_t>(i) < times.size() ? times[static_cast<size_t>(i)] : lastRxSeconds();
        model_->rawByte(*this, static_cast<unsigned char>(bytes[i]));
    }
}

void Simulator::reset()
{
    setCameraBaud(9600);
    blockSize_ = 128;
    std::lock_guard g(lock_);
    pending_.clear();
    hasPending_ = false;
}

void Simulator::received(unsigned char b)
{
    // While silent or powered off a byte is dropped entirely, not even handed to the model as a
    // raw letter.
    if (faults().silent || !powered_)
        return;
    if (b == ENQ)
        transaction();
    else if (b == DC2)
        transfer();
    else
        handOverRaw(QByteArray(1, static_cast<char>(b)), {lastRxSeconds()});
}

void Simulator::transaction()
{
    QByteArray letters;
    std::vector<double> letterTimes;
    // An ENQ among the letters clears them, so the next pass answers the handshake again.
    while (letters.size() < 2) {
        if (letters.isEmpty()) {
            // The handshake. A probe is an ENQ alone, so an ENQ where a
            // letter should be starts over.
            Faults f = faults();
            // answerHandshakeWith wins over nakHandshakes and is never used up; nakHandshakes is
            // counted down once per ENQ.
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
        // A timeout hands the zero or one letters read so far to the model as raw letters with
        // their arrival times.
        if (!c) {
            markHandling();
            handOverRaw(letters, letterTimes); // a lone letter after a probe
            return;
        }
        if (*c == ENQ) {
            letters.clear();
            letterTimes.clear();
        } else {
            letters.append(static_cast<char>(*c));
            letterTimes.push_back(lastRxSeconds());
        }
    }
    const Command* command = model_->find(letters);
    QByteArray args;
    if (command) {
        while (args.size() < command->fixedArgs) {
            const auto c = rx(kByteWaitMs);
            // A timeout in the arguments ends the transaction with nothing recorded and no answer.
            if (!c)
                return;
            args.append(static_cast<char>(*c));
        }
        // Reads at least one name byte and stops after a 00; a name of up to 64 bytes plus its 00
        // is taken, a longer one ends the transaction silently.
        while (command->nameArg && (args.size() == command->fixedArgs || args.back() != '\0')) {
            const auto c = rx(kByteWaitMs);
            if (!c || args.size() > command->fixedArgs + kNameLimit)
                return;
            args.append(static_cast<char>(*c));
        }
    }
    // Known and unknown commands alike are recorded, before any checksum fault applies.
    recordCommand(letters + args);
    if (!command) {
        // An unknown command is met with silence; its letters may be raw
        // letters that followed a probe.
        handOverRaw(letters, letterTimes);
        return;
    }

    unsigned char checksum = QvChecksum(letters + args);
    {
        std::lock_guard g(lock_);
        // Each fault is used up by one command; a missing checksum takes precedence, and a wrong
        // one is the true checksum XORed with 0x5A.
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
    // The command's later speed goes with the ACK wait so that an ACK the host sends at that speed
    // can still be read (see Command::speedAfter).
    const int altBaud = command->speedAfter ? command->speedAfter(args) : 0;
    const auto ack = rx(kByteWaitMs, {altBaud, -1, Wait::Answer});
    // Without an ACK the command's run step is skipped, so it changes nothing.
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
        // Garbage is sent once, alone, and leaves the pending data for the next DC2.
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
        // With nothing pending the DC2 meets silence.
        if (!hasPending_)
            return;
        data = pending_;
        // The block faults belong to this transfer only; moving them out leaves the knob empty for
        // the next one.
        blockFaults = std::move(faults_.blocks);
        faults_.blocks.clear();
    }
    // The size is held to at least 1 to avoid dividing by zero; 300 bytes at 128 give three data
    // blocks (128, 128, 44) and then an empty end block, and empty data gives only the end block.
    const int size = std::max(1, blockSize_.load());
    const int dataBlocks = static_cast<int>((data.size() + size - 1) / size);
    for (int index = 0; index <= dataBlocks; ++index) {
        const bool end = index == dataBlocks;
        const QByteArray payload = end ? QByteArray() : data.mid(static_cast<qsizetype>(index) * size, size);
        for (int naks = 0;;) {
            QByteArray out = block(payload, end ? kTrailerEnd : kTrailerMore, static_cast<int>(payload.size()));
            // At most one fault applies to each send: the first one for this block that has sends
            // left.
            for (BlockFault& fault : blockFaults) {
                if (fault.block != index || fault.times <= 0)
                    continue;
                --fault.times;
                switch (fault.kind) {
                // Corrupt alters only the checksum byte; OverLong replaces the block with one
                // longer than the block size, marked as more to come.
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
            const auto answer = rx(kBlockAnswerWaitMs, {0, -1, Wait::Answer});
            if (answer && *answer == ACK)
                break;
            // Silence, another byte or the host's last NAK: it has given up.
            if (!answer || *answer != NAK || ++naks >= kBlockTries)
                return;
        }
    }
    // Only a transfer that ran to its end block clears the pending data; an abandoned one can be
    // asked for again.
    std::lock_guard g(lock_);
    hasPending_ = false;
    pending_.clear();
}

} // namespace lumvane::qvsim
