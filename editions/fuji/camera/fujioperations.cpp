// The camera operations of the Fuji engine: each is one or more command
// transactions of the link layer.

#include "editions/fuji/camera/fujicamint.h"

#include "library/catalogue/thumbnails.h"
#include "library/pixel/fastbm.h"
#include "library/pixel/jpeg.h"
#include "platform/clock.h"

namespace lumvane {

namespace {

// Command codes (class 00).
constexpr uint8_t kThumbnail = 0x00;
// kPicture asks for a whole picture by number; DownloadPicture sends it at the fast speed.
constexpr uint8_t kPicture = 0x02;
constexpr uint8_t kModel = 0x09;
constexpr uint8_t kName = 0x0A;
constexpr uint8_t kCount = 0x0B;
// kStep0C and kStep29 are sent only as steps of TakePicture's shutter sequence.
constexpr uint8_t kStep0C = 0x0C;
constexpr uint8_t kDelete = 0x19;
constexpr uint8_t kTake = 0x27;
constexpr uint8_t kStep29 = 0x29;
constexpr uint8_t kPrepare = 0x34;

// Builds the class-00 request that carries a picture number; the thumbnail, picture, delete and
// name requests all use it.
QByteArray pictureCommand(uint8_t code, int n) { return FujiPayload(0x00, code, FujiPictureNumber(n)); }

QByteArray prepareCommand(int value)
{
    // One value byte, then a zero byte; the char cast keeps only the low 8 bits, and the values
    // TakePicture sends (10 and 200) fit.
    return FujiPayload(0x00, kPrepare, QByteArray(1, static_cast<char>(value)) + QByteArray(1, '\0'));
}

// Camera data are outside input: a picture taller than the pixel tools take
// is refused before any pixels are made.
void checkRows(int rows)
{
    if (rows > tfastbm::RowCapacity())
        throw Error("Bitmap too big for this operation");
}

bool refusesSoftwareShutter(const QString& model)
{
    // Whole, case-sensitive matches against the model text that GetCameraModel returns;
    // TakePicture refuses these before it sends any shutter step.
    return model == QLatin1String("MX-600Z") || model == QLatin1String("MX-2700") || model == QLatin1String("MX-2900");
}

// Cameras that are polled until ready before they shoot.
bool polledShutter(const QString& model)
{
    if (model.isEmpty())
        return false;
    if (model[0] == QLatin1Char('Q'))
        return true;
    // "Q…" and a lone "D" or "DX…" are polled; "DI…" and every other first letter are not.
    return model[0] == QLatin1Char('D') && (model.size() < 2 || model[1] != QLatin1Char('I'));
}

bool versionCharacter(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('.') || c.isDigit(); }

// Sets the port's read time-out for the life of a scope and puts the old one back.
class ReadTimeoutScope {
public:
    // The current time-out is read before the new one is set, so restore() can put it back.
    ReadTimeoutScope(tCameraProtocolEngine& engine, uint16_t ms) : engine_(engine), kept_(engine.Port->Params().ReadTimeout)
    {
        engine_.Port->SetReadTimeout(ms);
    }
    ~ReadTimeoutScope() { restore(); }
    ReadTimeoutScope(const ReadTimeoutScope&) = delete;
    ReadTimeoutScope& operator=(const ReadTimeoutScope&) = delete;
    // Can run before the scope ends, as TakePicture does; the destructor then sets the same kept
    // value a second time.
    void restore() { engine_.Port->SetReadTimeout(kept_); }

private:
    tCameraProtocolEngine& engine_;
    uint16_t kept_;
};

} // namespace

void DrawCameraThumbnail(const QByteArray& data, QImage& bitmap)
{
    const qsizetype at = EmbeddedJpegAt(data);
    // A negative position means no embedded JPEG, so no row check is made before drawing.
    if (at >= 0) {
        jpeg::Info info;
        try {
            info = jpeg::readInfo(jpeg::bytes(data).subspan(static_cast<size_t>(at)));
        } catch (const jpeg::JpegError&) {
            // A damaged picture is not drawn: the drawing swallows it.
        }
        // If readInfo threw, info keeps its default-constructed value and the check judges that.
        checkRows(info.height);
    }
    DrawEmbeddedThumbnail(data, bitmap);
}

void LoadCameraJpeg(const QByteArray& data, JpegImage& jpeg)
{
    jpeg.loadFromData(data);
    // Only the header is loaded at this point, so a refused size never reaches decode().
    checkRows(jpeg.height());
    jpeg.decode();
}

int tfujiCameraProtocolEngine::GetPictureCount()
{
    Ping();
    requirePing();
    command(FujiPayload(0x00, kCount));
    QByteArray data;
    reply(&data);
    if (data.size() != 2)
        throw ecameracommerror(CameraReplyErrorText, this);
    // The count is little-endian: bytes 0x2C 0x01 give 44 + 256 = 300.
    return static_cast<uint8_t>(data[0]) + 256 * static_cast<uint8_t>(data[1]);
}

void tfujiCameraProtocolEngine::DownloadThumbnail(int n, QByteArray& stream)
{
    command(pictureCommand(kThumbnail, n));
    reply(&stream);
}

void tfujiCameraProtocolEngine::GetThumbnailBitmap(int n, QImage& bitmap, bool resetAfter)
{
    // When resetAfter is set, the speed is reset on both the normal and the failing path, and the
    // rethrow keeps the original exception.
    try {
        SetSpeed(FastSpeedIndex);
        QByteArray data;
        DownloadThumbnail(n, data);
        DrawCameraThumbnail(data, bitmap);
    } catch (...) {
        if (resetAfter)
            ResetSpeed();
        throw;
    }
    if (resetAfter)
        ResetSpeed();
}

void tfujiCameraProtocolEngine::DownloadPicture(int n, QByteArray& stream)
{
    SetSpeed(FastSpeedIndex);
    command(pictureCommand(kPicture, n));
    reply(&stream);
    ResetSpeed();
}

void tfujiCameraProtocolEngine::StreamToJpeg(const QByteArray& stream, JpegImage& jpeg) { LoadCameraJpeg(stream, jpeg); }

void tfujiCameraProtocolEngine::GetPictureJpeg(int n, JpegImage& jpeg)
{
    QByteArray data;
    DownloadPicture(n, data);
    StreamToJpeg(data, jpeg);
}

void tfujiCameraProtocolEngine::DeletePicture(int n)
{
    Ping();
    command(pictureCommand(kDelete, n));
    // The camera confirms the delete with its reply.
    reply(nullptr);
}

void tfujiCameraProtocolEngine::GetPictureName(int n, tcampicinfo& info)
{
    Ping();
    command(pictureCommand(kName, n));
    QByteArray data;
    // ReceiveReply reports failure as a result instead of throwing. The name fields are filled
    // from whatever arrived before the result is checked.
    const int result = ReceiveReply(&data);
    info.Name = QString::fromLatin1(data);
    info.Number = CameraFileNumber(info.Name);
    info.CameraIndex = n;
    if (result != resOk)
        throw ecameracommerror(CameraCommErrorText, this);
}

void tfujiCameraProtocolEngine::GetCameraModel(QString& model)
{
    Ping();
    requirePing();
    command(FujiPayload(0x00, kModel));
    QByteArray data;
    reply(&data);
    QString text = QString::fromLatin1(data);
    // Strips the leading spaces, commas, dots and digits: "1.02, MX-1200" becomes "MX-1200".
    while (!text.isEmpty() && versionCharacter(text[0]))
        text = text.mid(1, 99);
    model = text;
}

void tfujiCameraProtocolEngine::TakePicture(int& result)
{
    Ping();
    result = 0;
    ReadTimeoutScope slowReads(*this, 20000);
    QString model;
    GetCameraModel(model);
    if (refusesSoftwareShutter(model))
        throw Error(NoSoftwareShutterText);
    if (polledShutter(model)) {
        // A first reply byte of zero means ready. Each round waits 500 ms after its reply, and the
        // loop gives up after MaxPrepareRounds rounds.
        for (int round = 1;; ++round) {
            command(prepareCommand(10));
            QByteArray ready;
            ReceiveReply(&ready);
            clockService().sleepMs(500);
            if (!ready.isEmpty() && ready[0] == '\0')
                break;
            if (round >= MaxPrepareRounds)
                throw ecameracommerror(CameraCommErrorText, this);
        }
        command(FujiPayload(0x00, kStep0C));
        ReceiveReply(nullptr);
        clockService().sleepMs(500);
    } else {
        // The unpolled sequence: prepare(200), step 29, step 0C, a 500 ms pause, then step 0C
        // again.
        command(prepareCommand(200));
        ReceiveReply(nullptr);
        command(FujiPayload(0x00, kStep29));
        ReceiveReply(nullptr);
        command(FujiPayload(0x00, kStep0C));
        ReceiveReply(nullptr);
        clockService().sleepMs(500);
        command(FujiPayload(0x00, kStep0C));
        ReceiveReply(nullptr);
    }
    command(FujiPayload(0x00, kTake));
    QByteArray taken;
    ReceiveReply(&taken);
    // Puts the normal time-out back so the count query below does not wait up to 20 s.
    slowReads.restore();
    if (taken.isEmpty())
        throw ecameracommerror(CameraReplyErrorText, this);
    // The reply holds the new picture's number modulo 256; the newest picture
    // with that remainder is the one just taken.
    const int low = static_cast<uint8_t>(taken[0]);
    const int count = GetPictureCount();
    // Adds whole 256-steps up to the count. With low 44: a count of 300 gives 300, 299 gives 44,
    // and 10 gives 0, which throws.
    const int n = count >= low ? low + (count - low) / 256 * 256 : 0;
    if (n < 1)
        throw ecameracommerror(CameraReplyErrorText, this);
    result = n;
}

} // namespace lumvane
