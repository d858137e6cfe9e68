/*
 * Runs the link layer of the QV engine. Every command passes through SendCommand: an ENQ/ACK
 * handshake, the command bytes written one at a time, the camera's checksum byte, the host's ACK,
 * then the data. Block data comes through ReceiveData, which opens with DC2 and acknowledges or
 * rejects each block. A link failure raises tqvnotconnected, whose constructor calls forgetLink;
 * this puts the speed back at LinkSpeedIndex and clears CameraModel and DcimAccess, so the next
 * DetectModel asks the camera again. Speed changes tell the camera with "CB" and then reopen the
 * port; ResetSpeed, PowerOff and TestConnection return to the link speed, and SlowMode skips every
 * baud change.
 */
#include "camera/qv/qvengine.h"

#include "camera/connectionstatus.h"
#include "platform/clock.h"

namespace lumvane {

namespace {

// The link's waits are plain sleeps of the clock service.
void sleepMs(int ms) { clockService().sleepMs(ms); }

// SendCommand rejects longer replies before it touches the port.
constexpr int kMaxReplyLength = 20;
// ENQ is repeated while the camera answers NAK; the eleventh NAK ends the handshake.
constexpr int kNakLimit = 10;
// Counts consecutive bad blocks only; each good block resets the count.
constexpr int kBlockTries = 3;
// probe stops early on any answer other than NAK, a missing byte included.
constexpr int kPingAttempts = 6;

} // namespace

tqvnotconnected::tqvnotconnected(const char* message, tqvProtocolEngine* engine) : Error(resetLink(message, engine)) {}

// The text is worked out while the Error base is built, so constructing the exception is what
// resets the link; a null engine gives only the message.
QString tqvnotconnected::resetLink(const char* message, tqvProtocolEngine* engine)
{
    if (!engine)
        return QString::fromLatin1(message);
    engine->forgetLink();
    return OpenProblemOr(*engine->Port, message);
}

// The sum wraps at 8 bits: 'M' 0x4D plus 'P' 0x50 gives 0x9D, complemented to 0x62.
uint8_t QvChecksum(QByteArrayView bytes)
{
    uint8_t sum = 0;
    for (char c : bytes)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    return static_cast<uint8_t>(~sum);
}

int QvSpeedCode(uint8_t speedIndex)
{
    switch (speedIndex) {
    case 6: return 46;  // 9600
    case 8: return 22;  // 19200
    case 9: return 11;  // 38400
    case 11: return 7;  // 57600
    case 12: return 3;  // 115200
    // SetSpeed then records the index but tells neither the camera nor the port.
    default: return -1;
    }
}

QString tqvProtocolEngine::ConnectionStatusText(int status)
{
    // Status 1 maps to entry 0; anything outside 1..8 gives an empty string.
    if (status < 1 || status > static_cast<int>(ConnectionStatusTexts.size()))
        return {};
    return QString::fromLatin1(ConnectionStatusTexts[static_cast<size_t>(status - 1)]);
}

// Both speed indexes start from DefaultCommParams; the result of Open is not checked here.
tqvProtocolEngine::tqvProtocolEngine(const QString& portName, bool slowMode, uint8_t /*speedIndex*/)
{
    SlowMode = slowMode;
    PortName = portName.left(5);
    tcommparams params = DefaultCommParams;
    params.PortName = PortName;
    SpeedIndex = params.SpeedIndex;
    FastSpeedIndex = params.SpeedIndex;
    Port = std::make_unique<tcomport>(params);
    Port->SetSlowMode(SlowMode);
    Port->SetReadTimeout(3000);
    Port->SetWriteTimeout(2000);
    Port->Open();
}

tqvProtocolEngine::~tqvProtocolEngine() = default;

bool tqvProtocolEngine::writeByte(uint8_t b) { return Port->WriteByte(b); }

int tqvProtocolEngine::readByte() { return Port->ReadByte(); }

void tqvProtocolEngine::progress(int position)
{
    if (OnProgress)
        OnProgress(this, position, 0, QString());
}

void tqvProtocolEngine::forgetLink(bool letGo)
{
    SpeedIndex = LinkSpeedIndex;
    if (letGo) {
        // The device the failure happened on is let go, and the one the port
        // name maps to now is opened at the link speed (a serial adapter
        // plugged in again is found).
        Port->Close();
        Port->SetBaudIndex(LinkSpeedIndex);
        Port->Open();
    } else {
        // SetBaudIndex does nothing in SlowMode or when the port already runs at this speed.
        SetBaudIndex(LinkSpeedIndex);
    }
    CameraModel = modelUnknown;
    DcimAccess = false;
}

int tqvProtocolEngine::SendCommand(const QByteArray& command, QByteArray& reply, int replyLength)
{
    if (replyLength > kMaxReplyLength)
        return cmdReplyTooLong;
    reply.clear();
    Port->EnsureOpen();
    Port->PurgeOutput();

    for (int naks = 0;;) {
        // The input is purged before every ENQ, so a stale byte cannot be read as the ACK.
        Port->PurgeInput();
        if (!writeByte(ENQ))
            return cmdWriteShort;
        sleepMs(1);
        const int answer = readByte();
        if (answer < 0)
            return cmdReadShort;
        if (answer == ACK)
            break;
        if (answer != NAK)
            return cmdNotAcknowledged;
        sleepMs(100);
        if (++naks > kNakLimit)
            return cmdNotAcknowledged;
    }

    for (char c : command) {
        sleepMs(1);
        if (!writeByte(static_cast<uint8_t>(c)))
            return cmdWriteShort;
        sleepMs(1);
    }
    // The camera answers the command bytes with one checksum byte, which is acknowledged before
    // the data is read.
    const int checksum = readByte();
    if (checksum < 0)
        return cmdReadShort;
    if (!writeByte(ACK))
        return cmdWriteShort;
    // With replyLength 2 the reply stays empty even on success.
    if (replyLength > 2) {
        QByteArray data(replyLength - 2, '\0');
        int got = 0;
        Port->Read(data.data(), static_cast<int>(data.size()), got);
        if (got < data.size())
            return cmdReadShort;
        reply.append(static_cast<char>(ACK));
        reply.append(static_cast<char>(checksum));
        reply.append(data);
    }
    // The comparison comes after the data has been read, so a mismatch still leaves the line
    // drained.
    if (checksum != QvChecksum(command))
        return cmdChecksum;
    return cmdOk;
}

int tqvProtocolEngine::ReceiveBlock(QByteArray& buffer, int& length)
{
    length = 0;
    uint8_t header[3];
    int got = 0;
    Port->Read(header, 3, got);
    if (got < 3)
        return blockShort;
    // Header bytes 1 and 2 give n high first: 0x00, 0x80 give 128, and 130 bytes are then read.
    const int n = header[1] << 8 | header[2];
    if (n == 0) {
        uint8_t tail[2];
        Port->Read(tail, 2, got);
        // The end block's two trailing bytes are read but not checked.
        return blockOk;
    }
    // A block read ends when the line goes silent: a garbled header may
    // announce far more than the camera sends.
    if (n + 2 > buffer.size()) {
        // Longer than asked for: take it off the line in one read and fail it.
        QByteArray discard(n + 2, '\0');
        Port->ReadUntilSilent(discard.data(), n + 2, got);
        return blockBad;
    }
    // The buffer holds PacketSize + 6 bytes, so a 128-byte block needs 130 of 134.
    Port->ReadUntilSilent(buffer.data(), n + 2, got);
    if (got < n + 2)
        return blockShort;
    // The sum covers header bytes 1 and 2 and the first n + 1 buffer bytes, and is compared with
    // the last byte.
    QByteArray summed(reinterpret_cast<const char*>(header) + 1, 2);
    summed.append(buffer.constData(), n + 1);
    if (QvChecksum(summed) != static_cast<uint8_t>(buffer[n + 1]))
        return blockBad;
    length = n;
    return blockOk;
}

void tqvProtocolEngine::ReceiveData(QByteArray& stream)
{
    stream.clear();
    // std::max keeps a negative PacketSize from making a negative size.
    QByteArray buffer(std::max(PacketSize, 0) + 6, '\0');
    writeByte(DC2);
    sleepMs(10);
    for (int failures = 0;;) {
        int length = 0;
        if (ReceiveBlock(buffer, length) != blockOk) {
            // The NAK asks for the block again; the loop then reads the resend.
            writeByte(NAK);
            if (++failures >= kBlockTries)
                throw tqvnotconnected(QvNotConnectedText, this);
            continue;
        }
        // stream.size() never exceeds TransferLimit: with a limit of 1000 and 990 bytes held, a
        // 20-byte block throws before it is acknowledged.
        if (length > TransferLimit - stream.size())
            throw tqvnotconnected(QvNotConnectedText, this); // no camera sends that much
        writeByte(ACK);
        failures = 0;
        if (length > 0)
            stream.append(buffer.constData(), length);
        // Progress is also reported for the end block.
        progress(ProgressStep);
        if (length == 0)
            return;
    }
}

bool tqvProtocolEngine::probe()
{
    for (int attempt = 1; attempt <= kPingAttempts; ++attempt) {
        Port->PurgeInput();
        Port->PurgeOutput();
        sleepMs(100);
        const bool written = writeByte(ENQ);
        sleepMs(100);
        if (!written)
            break;
        const int answer = readByte();
        sleepMs(100);
        if (answer == ACK)
            return true;
        if (answer != NAK)
            break;
        sleepMs(500);
    }
    return false;
}

bool tqvProtocolEngine::Ping()
{
    Port->EnsureOpen();
    if (probe())
        return true;
    // A failed ping closes and reopens the device at the link speed.
    forgetLink();
    return false;
}

void tqvProtocolEngine::SetSpeed(uint8_t index)
{
    if (index == SpeedIndex)
        return;
    // The index is recorded even without a speed code, so a repeat call with it returns at once.
    SpeedIndex = index;
    const int code = QvSpeedCode(index);
    if (code < 0)
        return;
    if (!SlowMode) {
        QByteArray reply;
        // The result is not checked; the port switches speed either way.
        SendCommand(QByteArray("CB") + static_cast<char>(code), reply, 2);
    }
    SetBaudIndex(SpeedIndex);
}

void tqvProtocolEngine::SetBaudIndex(uint8_t index)
{
    if (SlowMode || Port->Params().SpeedIndex == index)
        return;
    Port->Close();
    Port->SetBaudIndex(index);
    Port->Open();
}

void tqvProtocolEngine::backToLinkSpeed()
{
    // In SlowMode the port is only closed for 250 ms and reopened, and SpeedIndex is left as it
    // is.
    if (SlowMode) {
        Port->Close();
        sleepMs(250);
        Port->Open();
        return;
    }
    SpeedIndex = LinkSpeedIndex;
    SetBaudIndex(LinkSpeedIndex);
}

void tqvProtocolEngine::ResetSpeed()
{
    QByteArray reply;
    SendCommand("QR", reply, 2);
    CameraBlockSize = 128;
    backToLinkSpeed();
}

void tqvProtocolEngine::PowerOff()
{
    QByteArray reply;
    // A failure throws before the speed is restored; the exception's link reset does that instead.
    if (SendCommand("QX", reply, 2) != cmdOk)
        throw tqvnotconnected(QvNotConnectedText, this);
    backToLinkSpeed();
}

int tqvProtocolEngine::TestConnection(QString& text, int& errorCode)
{
    errorCode = 0;
    text.clear();
    int status = 0;
    // Status n names entry n - 1: 2 port not opened, 3 write failed, 4 short write, 5 read failed,
    // 7 no byte, 6 not ACK, 8 "QR" failed, 1 success.
    if (!Port->EnsureOpen()) {
        status = 2;
    } else {
        // The probe's result does not count; the enquiry below tells, on the
        // same device.
        if (!probe())
            forgetLink(false);
        Port->PurgeInput();
        Port->PurgeOutput();
        const uint8_t enq = ENQ;
        int written = 0;
        if (Port->Write(&enq, 1, written) != 0) {
            status = 3;
        } else if (written < 1) {
            status = 4;
        } else {
            sleepMs(100);
            uint8_t answer = 0;
            int got = 0;
            const int rc = Port->Read(&answer, 1, got);
            sleepMs(100);
            if (rc != 0) {
                status = 5;
            } else if (got < 1) {
                status = 7;
            } else {
                text = QString(QChar(answer));
                if (answer != ACK) {
                    status = 6;
                } else {
                    QByteArray reply;
                    status = SendCommand("QR", reply, 2) == cmdOk ? 1 : 8;
                    // "QR" asks for 2 bytes, so the reply, and with it text, stays empty for
                    // statuses 1 and 8.
                    text = QString::fromLatin1(reply);
                    if (!SlowMode) {
                        SpeedIndex = LinkSpeedIndex;
                        SetBaudIndex(LinkSpeedIndex);
                    }
                    CameraBlockSize = 128;
                }
            }
        }
    }
    if (status != 1) {
        // A failure at status 2 keeps the device, which was never opened.
        errorCode = Port->LastError();
        // A port that could not be opened has no device to let go.
        if (status != 2)
            forgetLink();
    }
    return status;
}

uint8_t tqvProtocolEngine::DetectModel()
{
    if (!Ping())
        throw tqvnotconnected(QvNotConnectedText, this);
    // A known model is returned after the ping alone, with no further exchange.
    if (CameraModel != modelUnknown)
        return CameraModel;
    DcimAccess = false;
    if (!Ping())
        return modelUnknown;
    QByteArray reply;
    const uint16_t kept = Port->Params().ReadTimeout;
    // "XC" gets a 1 s read time-out; the old value is restored before the result is examined.
    Port->SetReadTimeout(1000);
    const int probe = SendCommand("XC", reply, 3);
    Port->SetReadTimeout(kept);
    if (probe != cmdOk) {
        // "XC" failed: a camera that still answers a ping counts as classic; a failed ping also
        // resets the link.
        CameraModel = Ping() ? modelClassic : modelUnknown;
    } else {
        CameraModel = modelNewer;
        // A newer camera counts as DCIM when "ZD" succeeds.
        DcimAccess = SendCommand("ZD", reply, 3) == cmdOk;
    }
    return CameraModel;
}

bool tqvProtocolEngine::IsDcimCamera()
{
    if (!Ping())
        throw tqvnotconnected(QvNotConnectedText, this);
    DetectModel();
    // The answer comes from the DcimAccess that DetectModel leaves.
    return DcimAccess;
}

void tqvProtocolEngine::ChangePort(const QString& portName)
{
    tcommparams params = Port->Params();
    PortName = portName.left(5);
    params.PortName = PortName;
    params.SpeedIndex = LinkSpeedIndex;
    Port->Close();
    if (SlowMode)
        sleepMs(100);
    // The old port object is destroyed before the new one opens the device; its copied settings
    // carry over, but the speed becomes the link speed.
    Port.reset();
    Port = std::make_unique<tcomport>(params);
    Port->SetSlowMode(SlowMode);
    Port->Open();
    if (SlowMode)
        sleepMs(100);
}

void tqvProtocolEngine::SetSlowMode(bool slow)
{
    // The port is told only when the mode changes.
    if (slow == SlowMode)
        return;
    SlowMode = slow;
    Port->SetSlowMode(slow);
}

void tqvProtocolEngine::SendRawString(const QByteArray& text)
{
    Port->EnsureOpen();
    SetBaudIndex(LinkSpeedIndex);
    int written = 0;
    // The write's result is not checked.
    Port->Write(text.constData(), static_cast<int>(text.size()), written);
}

} // namespace lumvane
