#pragma once
// The camera engine as FN-Lumvane sees it: one abstract class with the camera
// operations under the names the Casio engine uses, the serial port it owns,
// and the two helpers every engine reopens its port with. Also the record of
// one picture in the camera and the texts of the connection test.
//
// Every operation blocks until its serial transfer ends or times out. An
// operation a concrete engine does not implement raises "Abstract Error".

#include "camera/serial/comport.h"
#include "library/pixel/jpegimage.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace lumvane {

// One picture in the camera.
struct tcampicinfo {
    QString Name;            // the picture's file name, as the camera reports it
    int32_t Number = 0;      // leading decimal digits of characters 5 to 8 of Name (0 when none)
    int32_t CameraIndex = 0; // the picture's 1-based number in the camera
};

// The most pictures the camera picture list holds.
inline constexpr int MaxCameraPictures = 1000;
// Picture i (1-based) is element i - 1.
using tcampicinfoarray = std::array<tcampicinfo, MaxCameraPictures>;

// The value of the leading decimal digits of characters 5 to 8 of a camera
// file name ("DSCF0067.JPG" gives 67), 0 when there are none.
int32_t CameraFileNumber(const QString& name);

class tCameraProtocolEngine {
public:
    // procedure(Sender; position; text; n): position >= 0 sets the progress
    // bar, a negative one advances it.
    using ProgressEvent = std::function<void(tCameraProtocolEngine* sender, int position, const QString& text, int n)>;

    virtual ~tCameraProtocolEngine();
    tCameraProtocolEngine(const tCameraProtocolEngine&) = delete;
    tCameraProtocolEngine& operator=(const tCameraProtocolEngine&) = delete;

    // The camera operations, in the order of their slots. Picture numbers are
    // the camera's own, from 1. Streams receive what the camera sends,
    // appended to what they hold.
    virtual int GetPictureCount();
    virtual void SetSpeed(uint8_t index);
    virtual bool Ping();
    // Status 1..9; text and osError as the status says.
    virtual int TestConnection(QString& text, int& osError);
    virtual void ResetSpeed();
    virtual void ShowPictureOnCamera(int n);
    virtual void GetThumbnailBitmap(int n, QImage& bitmap, bool resetAfter);
    virtual void DeletePicture(int n);
    virtual void TakePicture(int& result);
    virtual void DownloadPicture(int n, QByteArray& stream);
    virtual void DownloadThumbnail(int n, QByteArray& stream);
    virtual void StreamToJpeg(const QByteArray& stream, JpegImage& jpeg);
    virtual void GetPictureJpeg(int n, JpegImage& jpeg);
    virtual void CamToJpeg(const QByteArray& stream, JpegImage& jpeg);

    // Reopens the engine on another port at 9600 baud; nothing when the name
    // (compared whole, with case) is the one in use. The new port keeps the
    // old one's line format, queue sizes and time-outs.
    void ChangePort(const QString& name);
    // Closes the port, gives it the speed index and opens it again.
    // CurrentSpeedIndex is left alone.
    void SetBaudIndex(uint8_t index);

    // The text of a connection-test status (1..9); empty for any other.
    static QString ConnectionStatusText(int status);

    uint8_t CurrentSpeedIndex = LinkSpeedIndex; // the speed the port runs at now
    uint8_t FastSpeedIndex = LinkSpeedIndex;    // the speed of transfers
    std::unique_ptr<tcomport> Port;
    QString PortName;      // at most 5 characters
    bool SlowMode = false; // handed to every new port; never set in this edition
    ProgressEvent OnProgress;

protected:
    tCameraProtocolEngine() = default;
};

} // namespace lumvane
