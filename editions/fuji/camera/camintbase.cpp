/*
 * Gives every camera operation a default that raises "Abstract Error", so a concrete engine
 * overrides only what its camera supports. Also reopens the owned port with new settings, maps
 * connection-test statuses to texts, and reads a picture number from a camera file name.
 */
#include "editions/fuji/camera/camintbase.h"

#include "camera/connectionstatus.h"
#include "platform/error.h"

namespace lumvane {

namespace {

[[noreturn]] void abstractCall() { throw Error("Abstract Error"); }

// Status 9: the camera answered the enquiry, then its model could not be read.
constexpr const char* kModelQueryText = "Model query error";

} // namespace

int32_t CameraFileNumber(const QString& name)
{
    int32_t value = 0;
    // A name shorter than five characters yields no characters and gives 0; "DSCF12AB" gives 12,
    // since the loop stops at the first non-digit.
    for (const QChar c : name.mid(4, 4)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // At most four digits are read, so the value never exceeds 9999.
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

tCameraProtocolEngine::~tCameraProtocolEngine() = default;

// abstractCall is marked noreturn, so these functions need no return value.
int tCameraProtocolEngine::GetPictureCount() { abstractCall(); }
void tCameraProtocolEngine::SetSpeed(uint8_t) { abstractCall(); }
bool tCameraProtocolEngine::Ping() { abstractCall(); }
int tCameraProtocolEngine::TestConnection(QString&, int&) { abstractCall(); }
void tCameraProtocolEngine::ResetSpeed() { abstractCall(); }
void tCameraProtocolEngine::ShowPictureOnCamera(int) { abstractCall(); }
void tCameraProtocolEngine::GetThumbnailBitmap(int, QImage&, bool) { abstractCall(); }
void tCameraProtocolEngine::DeletePicture(int) { abstractCall(); }
void tCameraProtocolEngine::TakePicture(int&) { abstractCall(); }
void tCameraProtocolEngine::DownloadPicture(int, QByteArray&) { abstractCall(); }
void tCameraProtocolEngine::DownloadThumbnail(int, QByteArray&) { abstractCall(); }
void tCameraProtocolEngine::StreamToJpeg(const QByteArray&, JpegImage&) { abstractCall(); }
void tCameraProtocolEngine::GetPictureJpeg(int, JpegImage&) { abstractCall(); }
void tCameraProtocolEngine::CamToJpeg(const QByteArray&, JpegImage&) { abstractCall(); }

void tCameraProtocolEngine::ChangePort(const QString& name)
{
    if (name == PortName)
        return;
    // The old settings are copied before Close, so the new port keeps them except for name and
    // speed, which is set back to the link speed.
    tcommparams params = Port->Params();
    PortName = name.left(5);
    params.PortName = PortName;
    params.SpeedIndex = LinkSpeedIndex;
    Port->Close();
    // The old port's policy is read while it still exists, before the assignment frees it.
    Port = std::make_unique<tcomport>(params, Port->Policy());
    Port->SetSlowMode(SlowMode);
    Port->Open();
}

void tCameraProtocolEngine::SetBaudIndex(uint8_t index)
{
    Port->Close();
    Port->SetBaudIndex(index);
    Port->Open();
}

QString tCameraProtocolEngine::ConnectionStatusText(int status)
{
    // Status 9 is answered before the table lookup, so the table need not hold it.
    if (status == 9)
        return QString::fromLatin1(kModelQueryText);
    if (status < 1 || status > static_cast<int>(ConnectionStatusTexts.size()))
        return {};
    // Statuses are 1-based: status 3 reads element 2.
    return QString::fromLatin1(ConnectionStatusTexts[static_cast<size_t>(status - 1)]);
}

} // namespace lumvane
