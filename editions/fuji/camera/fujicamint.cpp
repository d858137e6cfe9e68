#include "editions/fuji/camera/fujicamint.h"

#include "platform/clock.h"

namespace lumvane {

namespace {

// The link's waits are plain sleeps of the clock service.
void sleepMs(int ms) { clockService().sleepMs(ms); }

constexpr int kPacketTries = 3;

} // namespace

namespace {

// Puts the engine's port back to 9600 baud: the device the failure happened
// on is closed and the one the port name maps to now is opened. The text
// says why that port cannot be opened, when that is something the user can
// mend; otherwise it is the message.
QString resetLink(const char* message, tCameraProtocolEngine* engine)
{
    if (!engine)
        return QString::fromLatin1(message);
    engine->CurrentSpeedIndex = LinkSpeedIndex;
    engine->SetBaudIndex(LinkSpeedIndex);
    return OpenProblemOr(*engine->Port, message);
}

} // namespace

ecameracommerror::ecameracommerror(const char* message, tCameraProtocolEngine* engine)
    : Error(resetLink(message, engine))
{
}

QByteArray FujiPayload(uint8_t cls, uint8_t code, const QByteArray& args)
{
    QByteArray p;
    p.append(static_cast<char>(cls));
    p.append(static_cast<char>(code));
    p.append(static_cast<char>(args.size() & 0xFF));
    p.append(static_cast<char>(args.size() >> 8 & 0xFF));
    p.append(args);
    return p;
}

QByteArray FujiPictureNumber(int n)
{
    QByteArray a;
    a.append(static_cast<char>(n & 0xFF));
    a.append(static_cast<char>(n >> 8 & 0xFF));
    return a;
}

int FujiSpeedCode(uint8_t speedIndex)
{
    switch (speedIndex) {
    case 8: return 4;  // 19200
    case 9: return 6;  // 38400
    case 11: return 7; // 57600
    case 12: return 8; // 115200
    default: return -1;
    }
}

tfujiCameraProtocolEngine::tfujiCameraProtocolEngine(const QString& portName, bool slowMode, uint8_t fastSpeedIndex)
{
    PortName = portName.left(5);
    tcommparams params;
    params.PortName = PortName;
    params.SpeedIndex = LinkSpeedIndex;
    params.ParityIndex = 2; // even
    params.StopBitsIndex = 0;
    params.DataBitsIndex = 4; // 8 bits
    params.InQueueSize = 4500;
    params.OutQueueSize = 1024;
    params.ReadTimeout = 2000;
    params.WriteTimeout = 2000;
    Port = std::make_unique<tcomport>(params);
    SlowMode = slowMode;
    Port->SetSlowMode(slowMode);
    FastSpeedIndex = fastSpeedIndex;
    CurrentSpeedIndex = LinkSpeedIndex;
    Port->SetReadTimeout(3000);
    Port->SetWriteTimeout(2000);
    Port->Open();
}

tfujiCameraProtocolEngine::~tfujiCameraProtocolEngine()
{
    if (Port)
        Port->Close();
}

bool tfujiCameraProtocolEngine::writeByte(uint8_t b) { return Port->WriteByte(b); }

int tfujiCameraProtocolEngine::readByte() { return Port->ReadByte(); }

bool tfujiCameraProtocolEngine::readSymbol(int& b, bool& escaped)
{
    b = readByte();
    escaped = b == DLE;
    if (escaped)
        b = readByte();
    return b >= 0;
}

uint8_t tfujiCameraProtocolEngine::PacketChecksum(QByteArrayView text)
{
    uint8_t sum = 0;
    for (char c : text)
        sum ^= static_cast<uint8_t>(c);
    return sum;
}

int tfujiCameraProtocolEngine::SendCommand(const QByteArray& payload)
{
    Port->EnsureOpen();
    Port->PurgeInput();
    Port->PurgeOutput();
    if (!writeByte(DLE) || !writeByte(STX))
        return resWriteShort;
    for (char c : payload) {
        const auto b = static_cast<uint8_t>(c);
        if (!writeByte(b))
            return resWriteShort;
        if (b == DLE)
            writeByte(DLE); // the copy's result does not count
    }
    if (!writeByte(DLE) || !writeByte(ETX))
        return resWriteShort;
    // The checksum goes once, even when it is DLE.
    if (!writeByte(static_cast<uint8_t>(PacketChecksum(payload) ^ ETX)))
        return resWriteShort;
    const int answer = readByte();
    if (answer < 0)
        return resNoByte;
    return answer == ACK ? resOk : resNotAccepted;
}

bool tfujiCameraProtocolEngine::Ping()
{
    Port->EnsureOpen();
    Port->PurgeInput();
    Port->PurgeOutput();
    const bool written = writeByte(ENQ);
    sleepMs(1);
    if (written && readByte() == ACK)
        return true;
    // The device is let go, and the one the port name maps to now opened at
    // the same speed.
    Port->Open();
    return false;
}

int tfujiCameraProtocolEngine::WaitPacketStart()
{
    // Line noise, or a DLE that starts nothing (its next byte is not looked
    // at again), is skipped.
    for (qsizetype skipped = 0; skipped <= ReplyLimit; ++skipped) {
        int b = 0;
        bool escaped = false;
        if (!readSymbol(b, escaped))
            return resNoByte;
        if (escaped && b == STX)
            return resOk;
    }
    return resTooLong;
}

int tfujiCameraProtocolEngine::ReceivePacket(QByteArray& body, bool& last, qsizetype bodyLimit)
{
    body.clear();
    const int start = WaitPacketStart();
    if (start != resOk)
        return start;
    for (;;) {
        int b = 0;
        bool escaped = false;
        if (!readSymbol(b, escaped))
            return resNoByte;
        body.append(static_cast<char>(b));
        if (escaped && (b == ETX || b == ETB)) {
            last = b == ETX;
            break;
        }
        if (body.size() > bodyLimit)
            return resTooLong;
    }
    const int checksum = readByte();
    if (checksum < 0)
        return resNoByte;
    return PacketChecksum(body) == checksum ? resOk : resChecksum;
}

int tfujiCameraProtocolEngine::ReceiveReply(QByteArray* stream)
{
    ProgressStep = -1;
    int counter = 0;
    int packets = 0;
    qsizetype data = 0;
    for (;;) {
        QByteArray body;
        bool last = false;
        int result = resNoByte;
        for (int attempt = 0; attempt < kPacketTries; ++attempt) {
            // Header (4 bytes) and end byte come on top of the data still allowed.
            result = ReceivePacket(body, last, ReplyLimit - data + 5);
            if (result == resTooLong)
                return result; // the camera keeps sending: no answer, no more reading
            writeByte(result == resOk ? ACK : NAK);
            if (result == resOk)
                break;
        }
        if (result != resOk)
            return result;
        if (++packets > ReplyPacketLimit)
            return resTooLong;
        const qsizetype n = body.size() - 5;
        if (n > 0) {
            data += n;
            if (stream)
                stream->append(body.constData() + 4, n);
        }
        if (OnProgress && ++counter == 9) {
            OnProgress(this, ProgressStep, QString(), 0);
            counter = 0;
        }
        if (last)
            return resOk;
    }
}

void tfujiCameraProtocolEngine::command(const QByteArray& payload)
{
    if (SendCommand(payload) != resOk)
        throw ecameracommerror(CameraCommErrorText, this);
}

void tfujiCameraProtocolEngine::reply(QByteArray* stream)
{
    if (ReceiveReply(stream) != resOk)
        throw ecameracommerror(CameraCommErrorText, this);
}

void tfujiCameraProtocolEngine::requirePing()
{
    if (!Ping())
        throw ecameracommerror(CameraCommErrorText, this);
}

void tfujiCameraProtocolEngine::SetSpeed(uint8_t index)
{
    if (index == CurrentSpeedIndex)
        return;
    CurrentSpeedIndex = index;
    const int code = FujiSpeedCode(index);
    if (code < 0)
        return;
    Ping();
    command(FujiPayload(0x01, 0x07, QByteArray(1, static_cast<char>(code))));
    reply(nullptr);
    writeByte(EOT);
    SetBaudIndex(index);
    Ping();
}

void tfujiCameraProtocolEngine::ResetSpeed()
{
    writeByte(EOT);
    sleepMs(10);
    Port->PurgeInput();
    SetBaudIndex(LinkSpeedIndex);
    CurrentSpeedIndex = LinkSpeedIndex;
}

int tfujiCameraProtocolEngine::TestConnection(QString& text, int& osError)
{
    osError = 0;
    text.clear();
    // A failed test lets the device go and opens the one the port name maps
    // to now.
    const auto failed = [&](int status) {
        osError = Port->LastError();
        if (Port->IsOpen())
            Port->Open();
        return status;
    };
    if (!Port->EnsureOpen())
        return failed(2);
    Port->PurgeInput();
    Port->PurgeOutput();
    const uint8_t enq = ENQ;
    int written = 0;
    if (Port->Write(&enq, 1, written) != 0)
        return failed(3);
    sleepMs(1);
    if (written < 1)
        return failed(4);
    uint8_t answer = 0;
    int got = 0;
    if (Port->Read(&answer, 1, got) != 0)
        return failed(5);
    if (got < 1)
        return failed(7);
    if (answer != ACK) {
        text = QString(QChar::fromLatin1(static_cast<char>(answer)));
        ResetSpeed();
        return failed(6);
    }
    try {
        QString model;
        GetCameraModel(model);
        text = model;
        return 1;
    } catch (const Error&) {
        text = QString(QChar::fromLatin1(static_cast<char>(ACK)));
        return 9;
    }
}

} // namespace lumvane
