#pragma once
// The host side of the Fuji and Toshiba cameras' serial protocol.
//
// Link: the host sends a command packet (DLE STX, payload with every 10
// doubled, DLE ETX, XOR checksum) and reads one answer byte (ACK: accepted);
// the camera then sends reply packets (DLE STX, body with 10 as escape,
// DLE ETB while more follow, DLE ETX for the last, XOR checksum), each
// answered with ACK or NAK and sent again after a NAK, three tries in all.
// The first four body bytes of a packet are a header the host drops.
// Transfers run at the fast speed; between operations the link idles at
// 9600 baud. Failures raise ecameracommerror, which puts the port back to
// 9600 baud, on the device the port name maps to then.

#include "editions/fuji/camera/camintbase.h"
#include "platform/error.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace lumvane {

inline constexpr const char* CameraCommErrorText = "Camera communication error -- check and reset";
inline constexpr const char* CameraReplyErrorText = "Camera communication error -- incorrect reply";
inline constexpr const char* NoSoftwareShutterText = "This camera cannot take pictures under software control";

// A failed exchange with the camera. Making one puts the engine's port back
// to 9600 baud (the device closed, and the one the port name maps to now
// opened); nothing is sent to the camera. When the port cannot be opened for
// a reason the user can mend, the message says that reason instead.
class ecameracommerror : public Error {
public:
    ecameracommerror(const char* message, tCameraProtocolEngine* engine);
};

class tfujiCameraProtocolEngine : public tCameraProtocolEngine {
public:
    // Control bytes.
    static constexpr uint8_t ENQ = 0x05;
    static constexpr uint8_t ACK = 0x06;
    static constexpr uint8_t NAK = 0x15;
    static constexpr uint8_t EOT = 0x04;
    static constexpr uint8_t DLE = 0x10;
    static constexpr uint8_t STX = 0x02;
    static constexpr uint8_t ETX = 0x03;
    static constexpr uint8_t ETB = 0x17;

    // Results of SendCommand, WaitPacketStart, ReceivePacket and ReceiveReply.
    enum Result {
        resOk = 1,
        resNoByte = 2,       // a byte did not come within the read time-out
        resChecksum = 4,     // a packet's checksum did not match
        resWriteShort = 8,   // a byte was not written
        resNotAccepted = 12, // the answer to a command was not ACK
        resTooLong = 16,     // the camera kept sending past the reply limits
    };

    // The most a reply may bring: its data, and its packets (a camera sends
    // at most 512 data bytes a packet; the count bounds also packets that
    // carry little or nothing). No camera picture comes near either.
    static constexpr qsizetype MaxReplySize = qsizetype(16) << 20;
    static constexpr int MaxReplyPackets = 1 << 17;
    // Rounds of the prepare command before a camera that never reports ready
    // is given up.
    static constexpr int MaxPrepareRounds = 40;

    // Opens portName (its first 5 characters) at 9600 baud, even parity, one
    // stop bit, 8 data bits. A port that cannot be opened stays closed: every
    // later exchange tries to open it again and fails while it cannot; an
    // exchange also opens the port anew when the port map names another
    // device by then. A Ping that gets no answer closes the device and opens
    // the one the port name maps to now.
    tfujiCameraProtocolEngine(const QString& portName, bool slowMode, uint8_t fastSpeedIndex);
    ~tfujiCameraProtocolEngine() override;

    // Link layer.

    // One command packet, then its answer byte. A Result.
    int SendCommand(const QByteArray& payload);
    // XOR of all bytes (0 for none).
    static uint8_t PacketChecksum(QByteArrayView text);
    bool Ping() override;
    // Skips to the next DLE STX. resOk or resNoByte (resTooLong after
    // MaxReplySize bytes of noise).
    int WaitPacketStart();
    // One packet: body unescaped, its end byte (ETX or ETB) last; last is set
    // for ETX. resOk, resNoByte, resChecksum or resTooLong (a body longer
    // than bodyLimit bytes).
    int ReceivePacket(QByteArray& body, bool& last, qsizetype bodyLimit = MaxReplySize + 5);
    // A whole reply; the packets' data is appended to stream when given.
    // A Result: the failing packet's code after its third bad try.
    int ReceiveReply(QByteArray* stream);
    void SetSpeed(uint8_t index) override;
    void ResetSpeed() override;
    int TestConnection(QString& text, int& osError) override;

    // Camera operations.
    int GetPictureCount() override;
    void DownloadThumbnail(int n, QByteArray& stream) override;
    void GetThumbnailBitmap(int n, QImage& bitmap, bool resetAfter) override;
    void DownloadPicture(int n, QByteArray& stream) override;
    void StreamToJpeg(const QByteArray& stream, JpegImage& jpeg) override;
    void GetPictureJpeg(int n, JpegImage& jpeg) override;
    void DeletePicture(int n) override;
    void TakePicture(int& result) override;
    void GetPictureName(int n, tcampicinfo& info);
    void GetCameraModel(QString& model);

    // The position handed to OnProgress; -1 (advance) from the start of every reply.
    int ProgressStep = -1;
    // The bounds of ReceiveReply (MaxReplySize, MaxReplyPackets; tests lower them).
    qsizetype ReplyLimit = MaxReplySize;
    int ReplyPacketLimit = MaxReplyPackets;

private:
    bool writeByte(uint8_t b);
    // One byte, or -1 when none came (or the read failed).
    int readByte();
    // One byte of a packet: a DLE makes the byte after it an escaped one.
    // False when a byte did not come.
    bool readSymbol(int& b, bool& escaped);
    // SendCommand, raising unless it gives resOk.
    void command(const QByteArray& payload);
    // ReceiveReply, raising unless it gives resOk.
    void reply(QByteArray* stream);
    // Ping, raising when the camera does not answer.
    void requirePing();
};

// Camera data are outside input: both refuse a picture taller than the
// edition's row limit ("Bitmap too big for this operation") before any
// pixels are made.
// Draws thumbnail data over the bitmap: an embedded JPEG, else the last 9600
// bytes of longer data as a raw 80 x 60 picture, else nothing.
void DrawCameraThumbnail(const QByteArray& data, QImage& bitmap);
// Loads a picture file into the JPEG object and decodes it at once.
void LoadCameraJpeg(const QByteArray& data, JpegImage& jpeg);

// A command payload: class, code, argument length (16 bits, low byte first), arguments.
QByteArray FujiPayload(uint8_t cls, uint8_t code, const QByteArray& args = {});
// A picture number argument: low byte, then high byte.
QByteArray FujiPictureNumber(int n);
// The camera's code for a speed index, or -1 when it has none.
int FujiSpeedCode(uint8_t speedIndex);

} // namespace lumvane
