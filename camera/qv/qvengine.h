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
#include "library/camerapic/conversion.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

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
    // Picture kinds reported by DownloadPicture (and kept after the data in
    // the download cache).
    enum PictureKind : uint8_t {
        kindNone = 0,            // a newer camera's "XK" answered neither 1 nor 2
        kindClassicStandard = 1,
        kindClassicFine = 2,
        kindNewer1 = 3,
        kindNewer2 = 4,
        kindDcimJpeg = 5,
        kindDcimMovie = 6,
    };
    // The most pictures a camera holds.
    static constexpr int MaxPictures = 300;
    // The most data one block transfer may bring. The link runs at 115200
    // baud at the most, so this much takes more than six hours; the cameras'
    // largest files (multi-megapixel pictures, short movies) are a small part
    // of it. A camera or a line that sends blocks without end cannot make the
    // program hold more.
    static constexpr qsizetype MaxTransferSize = qsizetype(256) << 20;

    using ProgressEvent = std::function<void(tqvProtocolEngine* sender, int position, int count, const QString& text)>;
    using NotifyEvent = std::function<void(tqvProtocolEngine* sender)>;

    // Opens the port at the link speed. A port that cannot be opened is not
    // an error here: every later exchange tries to open it again and fails
    // with tqvnotconnected while it cannot. The speed index argument is not used.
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
    // length = its count (0 for the end block). Returns a BlockResult. The
    // block's data may take a millisecond a byte beyond the read time-out,
    // but the read ends once the line stays silent for the read time-out.
    int ReceiveBlock(QByteArray& buffer, int& length);
    // One block transfer; raises tqvnotconnected when a block fails three
    // times or the data would grow past TransferLimit.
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

    // Camera commands. Each raises tqvnotconnected on a link failure unless
    // said otherwise; picture numbers run from 1.

    // 0..300. An impossible count raises tqvnotconnected (QvNotCommunicatingText).
    int GetPictureCount();
    // Volts, 3.6 .. 5.5.
    double GetBatteryVoltage();
    // Calls OnLowVoltage and raises tqvlowvoltage at or below LowVoltage.
    void CheckBattery();
    // 0 means 4.0 V.
    void SetLowVoltage(double volts);
    // Raises tqvbadpicnum for a number outside 1..count.
    void ShowPictureOnCamera(int n);
    // Raises tqvbadpicnum outside 1..300.
    void SelectThumbnail(int n);
    // False for newer cameras, which are not asked.
    bool IsFinePicture(int n);
    // Tells the camera a new block size only when it differs from the last one.
    void SetPacketSize(int32_t size);
    // The camera's thumbnail data (2808 bytes from a classic or newer camera).
    void DownloadThumbnail(int n, QByteArray& stream);
    // The 52 x 36 thumbnail; a DCIM camera's comes from its preview picture.
    void GetThumbnailBitmap(int n, QImage& bitmap, bool& fine, bool& movie);
    // The picture's data with its PictureKind. Raises tqvlowvoltage before
    // anything is transferred when the battery is low.
    void DownloadPicture(int n, QByteArray& stream, uint8_t& kind);
    // A newer camera's delete is checked with a fresh count; nothing happens
    // on a DCIM camera.
    void DeletePicture(int n);
    void DeleteAllPictures();
    // Classic cameras only; tqvplaypos when the camera is not in REC mode.
    void TakePicture();

    // DCIM cameras: folders and files.

    // The numbered folders of the DCIM folder, in the camera's order.
    void ListDcimFolders(QStringList& list);
    // Moves the camera into DCIM/name; raises nothing when a step fails.
    void ChangeDcimFolder(const QString& name);
    // The ".JPG" and ".AVI" files of the camera's current folder.
    void ListDcimFiles(QStringList& list);
    // The preview picture of file n stretched over bitmap (made 52 x 36 when
    // it has no width); movie is set for an ".AVI" file. The camera is moved
    // back into DcimFolder afterwards.
    void GetDcimPreview(int n, QImage& bitmap, bool& movie);

    // Picture conversion, done by PictureOptions.
    static void RawToJpeg(const QByteArray& raw, QByteArray& out);
    static void DecodeThumbnail(const QByteArray& stream, QImage& bitmap);
    static void FixFirstRow(QImage& bitmap);
    void StreamToJpeg(const QByteArray& data, JpegImage& out) const { PictureOptions.StreamToJpeg(data, out); }
    void ProcessPicture(const JpegImage& picture, JpegImage& out) const { PictureOptions.ProcessPicture(picture, out); }
    void RecompressJpeg(JpegImage& picture) const { PictureOptions.RecompressJpeg(picture); }
    void ApplyJpegOptions(JpegImage& picture) const { PictureOptions.ApplyJpegOptions(picture); }
    void SetJpegQuality(int quality) { PictureOptions.SetJpegQuality(quality); }
    void SetOutputSize(uint8_t option) { PictureOptions.SetOutputSize(option); }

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
    // The bound of ReceiveData (MaxTransferSize; tests lower it).
    qsizetype TransferLimit = MaxTransferSize;

    // Battery.
    double LowVoltage = 4.0;
    NotifyEvent OnLowVoltage;

    // Picture options of converted pictures; the fields below are names for
    // those of PictureOptions.
    tcamerapictureoptions PictureOptions;
    int& JpegQuality = PictureOptions.JpegQuality;
    uint8_t& OutputSize = PictureOptions.OutputSize;
    bool& PlainResize = PictureOptions.PlainResize;
    bool& ColorRangeExpand = PictureOptions.ColorRangeExpand;
    int& ColorRangeLevel = PictureOptions.ColorRangeLevel;
    bool& Progressive = PictureOptions.Progressive;
    bool& ReencodeSameSize = PictureOptions.ReencodeSameSize;

private:
    friend class tqvnotconnected;

    // After a link failure: back to the link speed, model forgotten. letGo
    // also closes the device and opens the one the port name maps to now.
    void forgetLink(bool letGo = true);
    // Ping's enquiries, without the reset after a failure.
    bool probe();
    // After "QR" or "QX": the port back at the link speed.
    void backToLinkSpeed();
    bool writeByte(uint8_t b);
    // One byte, or -1 when none came (or the read failed).
    int readByte();
    void progress(int position);

    // Commands of the camera operations.
    // DetectModel; a camera that cannot be told raises tqvnotconnected.
    uint8_t requireModel();
    // A command whose failure raises tqvnotconnected; returns the reply.
    QByteArray command(const QByteArray& bytes, int replyLength);
    // Up to the camera's top folder with "ZD"; false when a "ZD" fails.
    // Raises tqvnotconnected when the camera never reports the top.
    bool toTopFolder();
    // "CD" name 00; true on success.
    bool enterFolder(const QByteArray& name);
    // The names of a name list that the command ("ZE", "ZH") sends.
    QStringList receiveNames(const QByteArray& command);
};

// Turns the data of a name list ("ZE", "ZH") into names: each name ends with
// a 00 byte (two 00 bytes give an empty name); bytes after the last 00 are
// dropped.
void SplitNameList(const QByteArray& stream, QStringList& list);

// The protocol's checksum: the bitwise complement of the 8-bit sum.
uint8_t QvChecksum(QByteArrayView bytes);

// The one-byte speed code of "CB" for a speed index, or -1 when the camera
// has none for it.
int QvSpeedCode(uint8_t speedIndex);

} // namespace lumvane
