#pragma once
// The host side of the Casio QV cameras' serial protocol: the engine object
// and its link layer (command transaction with handshake and checksum, block
// transfer, probe, speed change, reset, power-off, connection test, model
// detection, port change, slow infrared mode and the raw drive-mode letters).
// The camera commands built on it live beside it; the conversion of fetched
// pictures is done by the camera picture helpers (library/camerapic), to
// which the picture options below are handed.
//
// Every operation blocks for its serial exchange; waits are plain sleeps.

#include "camera/qv/qverrors.h"
#include "camera/serial/comport.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace lumvane {

class tqvProtocolEngine {
public:
    // Control bytes of the protocol.
    static constexpr uint8_t ENQ = 0x05;
    static constexpr uint8_t ACK = 0x06;
    static constexpr uint8_t DC2 = 0x12;
    static constexpr uint8_t NAK = 0x15;

    // SendCommand results.
    enum CommandResult { cmdOk = 0, cmdReadShort = 2, cmdChecksum = 4, cmdWriteShort = 8,
                         cmdReplyTooLong = 10, cmdNotAcknowledged = 12 };
    // ReceiveBlock results.
    enum BlockResult { blockOk = 1, blockShort = 2, blockBad = 4 };
    // Camera models.
    enum Model : uint8_t { modelUnknown = 0, modelClassic = 1, modelNewer = 2 };

    using ProgressEvent = std::function<void(tqvProtocolEngine* sender, int position, int count, const QString& text)>;
    using NotifyEvent = std::function<void(tqvProtocolEngine* sender)>;

    // Opens the port at the link speed. A port that cannot be opened is not
    // an error here: every later command fails with tqvnotconnected. The
    // speed index argument is not used.
    tqvProtocolEngine(const QString& portName, bool slowMode, uint8_t speedIndex = LinkSpeedIndex);
    ~tqvProtocolEngine();
    tqvProtocolEngine(const tqvProtocolEngine&) = delete;
    tqvProtocolEngine& operator=(const tqvProtocolEngine&) = delete;

    // One command transaction: two letters and their argument bytes. The
    // reply length counts the handshake's ACK, the checksum and the data
    // bytes (2 = checksum only); on success the reply holds ACK, checksum and
    // data in that order. Returns a CommandResult.
    int SendCommand(const QByteArray& command, QByteArray& reply, int replyLength);
    // One block into buffer (whose size is the capacity): data at the front,
    // length = its count (0 for the end block). Returns a BlockResult.
    int ReceiveBlock(QByteArray& buffer, int& length);
    // One block transfer; raises tqvnotconnected when a block fails three times.
    void ReceiveData(QByteArray& stream);

    bool Ping();
    void SetFastSpeedIndex(uint8_t index) { FastSpeedIndex = index; }
    void SetSpeed(uint8_t index);
    void SetBaudIndex(uint8_t index);
    void ResetSpeed();
    void PowerOff();
    // Status 1..8 (see ConnectionStatusText); text is the byte that came
    // back, error code the port's last Windows error (not for status 1).
    int TestConnection(QString& text, int& errorCode);
    uint8_t DetectModel();
    bool IsDcimCamera();
    void ChangePort(const QString& portName);
    void SetSlowMode(bool slow);
    // Writes the bytes at the link speed without handshake or checksum
    // (the drive-mode letters).
    void SendRawString(const QByteArray& text);

    // The connection test's texts, status 1..8.
    static QString ConnectionStatusText(int status);

    // The serial port the engine owns.
    std::unique_ptr<tcomport> Port;

    // Link state.
    uint8_t SpeedIndex = LinkSpeedIndex;
    uint8_t FastSpeedIndex = LinkSpeedIndex;
    int32_t PacketSize = 128;
    int32_t CameraBlockSize = 128;
    uint8_t CameraModel = modelUnknown;
    bool DcimAccess = false;
    QString DcimFolder;
    QString PortName;
    bool SlowMode = false;

    // Transfer progress: called after each good block with ProgressStep.
    ProgressEvent OnProgress;
    int32_t ProgressStep = 0;

    // Battery.
    double LowVoltage = 4.0;
    NotifyEvent OnLowVoltage;

    // Picture options of converted pictures.
    int32_t JpegQuality = 85;
    uint8_t OutputSize = 0;
    bool PlainResize = false;
    bool ColorRangeExpand = false;
    int32_t ColorRangeLevel = 10;
    bool Progressive = false;
    bool ReencodeSameSize = false;

private:
    friend class tqvnotconnected;

    // After a link failure: back to the link speed, model forgotten.
    void forgetLink();
    // After "QR" or "QX": the port back at the link speed.
    void backToLinkSpeed();
    bool writeByte(uint8_t b);
    // One byte, or -1 when none came (or the read failed).
    int readByte();
    void progress(int position);
};

// The protocol's checksum: the bitwise complement of the 8-bit sum.
uint8_t QvChecksum(QByteArrayView bytes);

// The one-byte speed code of "CB" for a speed index, or -1 when the camera
// has none for it.
int QvSpeedCode(uint8_t speedIndex);

} // namespace lumvane
