// The camera operations of the QV engine: picture count, battery, showing a
// picture, thumbnails, downloads, deletes, taking a picture and the block
// size. The DCIM folder and file operations are in qvdcim.cpp.

#include "camera/qv/qvcommon.h"
#include "camera/qv/qvengine.h"
#include "library/camerapic/rawjpeg.h"
#include "library/camerapic/thumbnail.h"

#include <algorithm>

namespace lumvane {

namespace {

// The scope in GetPictureCount puts NormalReadTimeout back once the count is read, even when "MP"
// fails.
constexpr uint16_t kCountReadTimeout = 7000;   // "MP" takes its time
constexpr uint16_t kShotReadTimeout = 12000;   // "DR" answers when the picture is stored
constexpr uint16_t kNewerReadTimeout = 1000;   // downloads and thumbnails of newer cameras

// A classic camera's reading is clamped into this range; a newer camera's "BC" only picks an end:
// a nonzero byte gives 3.6, zero gives 5.5.
constexpr double kLowestVolts = 3.6;
constexpr double kHighestVolts = 5.5;
constexpr double kDefaultLowVoltage = 4.0;

// With replyLength 4 the reply is ACK, checksum, high, low, so index 1 reads byte 3; the caller
// must ask for at least 3 + index bytes.
uint8_t dataByte(const QByteArray& reply, int index = 0)
{
    // The first data byte follows the handshake's ACK and the checksum.
    return static_cast<uint8_t>(reply.at(2 + index));
}

} // namespace

// DetectModel throws when its first ping fails, so modelUnknown arrives here only when a later
// ping fails.
uint8_t tqvProtocolEngine::requireModel()
{
    const uint8_t model = DetectModel();
    if (model == modelUnknown)
        throw tqvnotconnected(QvNotConnectedText, this);
    return model;
}

// Every result other than cmdOk, a checksum mismatch included, becomes tqvnotconnected, whose
// construction also resets the link through forgetLink.
QByteArray tqvProtocolEngine::command(const QByteArray& bytes, int replyLength)
{
    QByteArray reply;
    if (SendCommand(bytes, reply, replyLength) != cmdOk)
        throw tqvnotconnected(QvNotConnectedText, this);
    return reply;
}

int tqvProtocolEngine::GetPictureCount()
{
    const uint8_t model = requireModel();
    int count = 0;
    {
        qv::ReadTimeoutScope timeout(*Port, qv::NormalReadTimeout);
        if (model == modelClassic) {
            timeout.set(kCountReadTimeout);
            count = dataByte(command("MP", 3));
        } else if (DcimAccess) {
            QStringList files;
            ListDcimFiles(files);
            count = static_cast<int>(files.size());
        } else {
            const QByteArray reply = command("XP", 4);
            // Two bytes, high first: 0x01, 0x2C give 300.
            count = dataByte(reply, 0) << 8 | dataByte(reply, 1);
        }
    }
    // The check runs after the scope has closed, so the time-out is already restored when it
    // throws; 0x01, 0x2D gives 301 and raises QvNotCommunicatingText.
    if (count < 0 || count > MaxPictures)
        throw tqvnotconnected(QvNotCommunicatingText, this);
    return count;
}

double tqvProtocolEngine::GetBatteryVoltage()
{
    if (requireModel() == modelNewer)
        return dataByte(command("BC", 3)) != 0 ? kLowestVolts : kHighestVolts;
    // The byte counts sixteenths of a volt: 80 gives 5.0 V, and 40 gives 2.5 V, which is clamped
    // up to 3.6.
    const double volts = dataByte(command(QByteArray("RB\x05\xFF\xFE\xE6"), 3)) / 16.0;
    return std::clamp(volts, kLowestVolts, kHighestVolts);
}

void tqvProtocolEngine::CheckBattery()
{
    // A reading equal to LowVoltage counts as low; with the 4.0 default a newer camera's 3.6
    // always fails and its 5.5 always passes.
    if (GetBatteryVoltage() > LowVoltage)
        return;
    if (OnLowVoltage)
        OnLowVoltage(this);
    throw tqvlowvoltage();
}

// Only an exact zero selects the default.
void tqvProtocolEngine::SetLowVoltage(double volts) { LowVoltage = volts == 0 ? kDefaultLowVoltage : volts; }

void tqvProtocolEngine::ShowPictureOnCamera(int n)
{
    // The count is a full exchange with model detection, so CameraModel is current when it is
    // tested below.
    if (n < 1 || n > GetPictureCount())
        throw tqvbadpicnum();
    if (CameraModel == modelNewer)
        command(qv::withNumber("XA", n), 2);
    else
        command(qv::withByte("DA", n), 2);
}

// Only the 1..300 bound is checked, so no exchange precedes "DH".
void tqvProtocolEngine::SelectThumbnail(int n)
{
    if (n < 1 || n > MaxPictures)
        throw tqvbadpicnum();
    command(qv::withByte("DH", n), 2);
}

bool tqvProtocolEngine::IsFinePicture(int n)
{
    if (requireModel() == modelNewer)
        return false;
    return dataByte(command(qv::withByte("DY\x02", n), 3)) > 1;
}

// PacketSize is kept even when "PP" throws, while CameraBlockSize keeps the old value, so the next
// call sends "PP" again.
void tqvProtocolEngine::SetPacketSize(int32_t size)
{
    PacketSize = size;
    if (size == CameraBlockSize)
        return;
    command(qv::withNumber("PP", size), 2);
    CameraBlockSize = size;
}

void tqvProtocolEngine::DownloadThumbnail(int n, QByteArray& stream)
{
    const uint8_t model = requireModel();
    SetSpeed(FastSpeedIndex);
    // The size is set before the request because ReceiveData sizes its buffer from PacketSize.
    SetPacketSize(PacketSize);
    qv::ReadTimeoutScope timeout(*Port, qv::NormalReadTimeout);
    if (model == modelNewer) {
        timeout.set(kNewerReadTimeout);
        command(qv::withNumber("XT", n), 2);
    } else {
        SelectThumbnail(n);
        command("MK", 2);
    }
    ReceiveData(stream);
}

void tqvProtocolEngine::GetThumbnailBitmap(int n, QImage& bitmap, bool& fine, bool& movie)
{
    // Both flags are cleared first, so any early return or throw leaves them false.
    fine = false;
    movie = false;
    const uint8_t model = requireModel();
    if (model == modelNewer && DcimAccess) {
        GetDcimPreview(n, bitmap, movie);
        return;
    }
    if (model == modelClassic)
        fine = IsFinePicture(n);
    QByteArray data;
    DownloadThumbnail(n, data);
    DecodeThumbnail(data, bitmap);
}

void tqvProtocolEngine::DownloadPicture(int n, QByteArray& stream, uint8_t& kind)
{
    // The stream is cleared before anything can throw; kind is set only once the model is known.
    stream.clear();
    const uint8_t model = requireModel();
    kind = kindNone;
    // A low battery aborts before the speed changes.
    CheckBattery();
    SetSpeed(FastSpeedIndex);
    SetPacketSize(PacketSize);
    progress(-5);

    if (model == modelClassic) {
        ShowPictureOnCamera(n);
        const bool fine = IsFinePicture(n);
        kind = fine ? kindClassicFine : kindClassicStandard;
        // ReceiveData reports this value after each good block.
        ProgressStep = fine ? -2 : -5;
        progress(ProgressStep);
        command("DL", 2);
        command(fine ? "Mg" : "MG", 2);
        ReceiveData(stream);
        return;
    }

    // The classic branch returns before this scope is made, so its transfer keeps the port's
    // current time-out.
    qv::ReadTimeoutScope timeout(*Port, qv::NormalReadTimeout);
    timeout.set(kNewerReadTimeout);
    if (DcimAccess) {
        kind = kindDcimJpeg;
        QStringList files;
        ListDcimFiles(files);
        // The kind stays kindDcimJpeg and the stream stays empty.
        if (n < 1 || n > files.size())
            return; // no such file: nothing is fetched
        const QString name = files[n - 1];
        // The test ignores case: "P0001.avi" gives kindDcimMovie.
        kind = name.right(3).toUpper() == QLatin1String("AVI") ? kindDcimMovie : kindDcimJpeg;
        QByteArray reply;
        // The result is not checked; a failed "ZG" shows in ReceiveData.
        SendCommand(QByteArray("ZG") + name.toLatin1() + '\0', reply, 2);
    } else {
        command("XC", 3);
        const uint8_t answer = dataByte(command(qv::withNumber("XK", n), 3));
        // Any other answer leaves kindNone.
        if (answer == 2)
            kind = kindNewer2;
        else if (answer == 1)
            kind = kindNewer1;
        command(qv::withNumber("XG", n), 2);
    }
    ProgressStep = -1;
    ReceiveData(stream);
    progress(-1);
}

void tqvProtocolEngine::DeletePicture(int n)
{
    const uint8_t model = requireModel();
    if (model == modelNewer && DcimAccess)
        return; // the camera's files are not deleted over the serial link
    // A classic camera is checked only against 300, not against its count.
    if (n < 1 || n > MaxPictures)
        throw tqvbadpicnum();
    if (model == modelClassic) {
        command(qv::withByte("DF", n) + '\xFF', 2);
        return;
    }
    // A newer camera says nothing about a failed delete, so the count is
    // compared: a picture that is still there must not be reported gone.
    const int before = GetPictureCount();
    if (n > before)
        throw tqvbadpicnum();
    command(qv::withNumber(QByteArray("EY\0", 3), n), 2);
    command(qv::withNumber("XK", n), 3);
    command(qv::withNumber(QByteArray("XF\0\x01", 4), n), 2);
    // An unchanged or larger count means the picture is still there.
    if (GetPictureCount() >= before)
        throw tqvnotconnected(QvNotConnectedText, this);
}

void tqvProtocolEngine::DeleteAllPictures()
{
    if (requireModel() == modelNewer && DcimAccess)
        return;
    command("DD", 2);
}

void tqvProtocolEngine::TakePicture()
{
    if (requireModel() != modelClassic)
        throw Error("This type of camera cannot take a picture under program control");
    QByteArray reply;
    {
        // The previous time-out is the port's current one, not NormalReadTimeout.
        qv::ReadTimeoutScope timeout(*Port, Port->Params().ReadTimeout);
        timeout.set(kShotReadTimeout);
        reply = command("DR", 3);
    }
    // A NAK in the first data byte raises tqvplaypos.
    if (dataByte(reply) == NAK)
        throw tqvplaypos();
}

// The qualification is needed: an unqualified name here would find this member and call itself.
void tqvProtocolEngine::RawToJpeg(const QByteArray& raw, QByteArray& out) { lumvane::RawToJpeg(raw, out); }

void tqvProtocolEngine::DecodeThumbnail(const QByteArray& stream, QImage& bitmap)
{
    lumvane::DecodeThumbnail(stream, bitmap);
}

void tqvProtocolEngine::FixFirstRow(QImage& bitmap) { lumvane::FixFirstRow(bitmap); }

} // namespace lumvane
