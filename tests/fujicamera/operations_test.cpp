// The Fuji engine's camera operations against the simulated camera.

#include "tests/fujicamera/fixture.h"

#include "library/catalogue/thumbnails.h"
#include "library/pixel/jpeg.h"
#include "tools/camgen/camgen.h"

#include <cstdlib>

using namespace lumvane;
using test::bytes;
using test::errorText;
using Engine = tfujiCameraProtocolEngine;

namespace {

// The fixture starts each test with a fresh engine on the default simulated camera, which holds
// three pictures.
class FujiOperationsTest : public test::FujiCameraTest {
protected:
    void SetUp() override { start(); }
};

const QString kCommError = QString::fromLatin1(CameraCommErrorText);
const QString kReplyError = QString::fromLatin1(CameraReplyErrorText);
// This error is raised for a picture or thumbnail taller than 1800 rows.
const QString kTooBig = QStringLiteral("Bitmap too big for this operation");

// The payload helper builds a command payload with 0x00 as the first byte. The speed packet uses
// 0x01 instead (see the refresh test).
QByteArray payload(int code, const QByteArray& args = {}) { return FujiPayload(0x00, static_cast<uint8_t>(code), args); }

// The black 64 x 48 bitmap is both the drawing target and the reference for "nothing was drawn".
QImage blackBitmap()
{
    QImage b(64, 48, QImage::Format_BGR888);
    b.fill(Qt::black);
    return b;
}

} // namespace

TEST_F(FujiOperationsTest, PictureCountIsTwoBytesLowFirst)
{
    const struct {
        QByteArray reply;
        int count;
        QString error;
    } cases[] = {
        {bytes({0x10, 0x01}), 272, {}},
        {bytes({0x00, 0x00}), 0, {}},
        {bytes({0x03}), 0, kReplyError},
        {bytes({0x03, 0x00, 0x00}), 0, kReplyError},
    };
    EXPECT_EQ(engine->GetPictureCount(), 3);
    for (const auto& c : cases) {
        // replies[0x0B] replaces the camera's answer to the count query for this case.
        change([&](fujisim::CameraState& s) { s.replies[0x0B] = c.reply; });
        int count = -1;
        EXPECT_EQ(errorText([&] { count = engine->GetPictureCount(); }), c.error) << c.reply.toHex().constData();
        if (c.error.isEmpty()) {
            EXPECT_EQ(count, c.count);
        }
    }
    // A camera that does not answer the probe is not asked.
    change([](fujisim::CameraState& s) { s.replies.clear(); });
    // With the replies cleared and the first two probes answered with NAK, the engine gives up
    // before sending any command.
    sim->changeFaults([](fujisim::Faults& f) { f.nakEnquiries = 2; });
    clear();
    EXPECT_EQ(errorText([&] { engine->GetPictureCount(); }), kCommError);
    EXPECT_EQ(hostBytes(), bytes({0x05, 0x05}));
}

TEST_F(FujiOperationsTest, PictureNamesGiveTheirFileNumbers)
{
    change([](fujisim::CameraState& s) {
        s.pictures[0].name = QStringLiteral("DSCF0067.JPG");
        s.pictures[1].name = QStringLiteral("DSCF12AB.JPG");
        s.pictures[2].name = QStringLiteral("PICT.JPG");
    });
    const struct {
        QString name;
        int number;
    } expected[] = {{QStringLiteral("DSCF0067.JPG"), 67}, {QStringLiteral("DSCF12AB.JPG"), 12}, {QStringLiteral("PICT.JPG"), 0}};
    // Camera numbers are 1-based, so the name for number n is at expected[n - 1].
    for (int n = 1; n <= 3; ++n) {
        tcampicinfo info;
        engine->GetPictureName(n, info);
        EXPECT_EQ(info.Name, expected[n - 1].name);
        EXPECT_EQ(info.Number, expected[n - 1].number);
        EXPECT_EQ(info.CameraIndex, n);
    }
    // The number comes from up to four characters after the first four, read while they are
    // digits. "00678" gives 67 from "0067", "12AB" gives 12, and a name too short or without
    // digits gives 0.
    EXPECT_EQ(CameraFileNumber(QStringLiteral("DSCF00678")), 67);
    EXPECT_EQ(CameraFileNumber(QStringLiteral("DSC")), 0);
    // The last command is the name query 0x0A, with picture 3 as two bytes, low byte first.
    EXPECT_EQ(commands().back(), payload(0x0A, bytes({3, 0})));

    // A reply that fails half-way still fills the record from what came, then raises.
    change([](fujisim::CameraState& s) { s.packetSize = 4; });
    sim->changeFaults([](fujisim::Faults& f) { f.packets = {{1, fujisim::PacketFault::BadChecksum, 3, {}, 0x0A}}; });
    tcampicinfo info;
    EXPECT_EQ(errorText([&] { engine->GetPictureName(2, info); }), kCommError);
    EXPECT_EQ(info.Name, QStringLiteral("DSCF"));
    EXPECT_EQ(info.Number, 0);
    EXPECT_EQ(info.CameraIndex, 2);
    // A number the camera does not have is refused before anything is filled.
    tcampicinfo untouched;
    EXPECT_EQ(errorText([&] { engine->GetPictureName(9, untouched); }), kCommError);
    EXPECT_EQ(untouched.CameraIndex, 0);
}

TEST_F(FujiOperationsTest, ModelTextLosesItsLeadingVersion)
{
    const struct {
        QByteArray reply;
        QString model;
    } cases[] = {
        {"1.02,DS-7", QStringLiteral("DS-7")},
        {" 1.0 . ,MX-700", QStringLiteral("MX-700")},
        {"DI-5", QStringLiteral("DI-5")},
        {"12.5", QString()},
        {"", QString()},
        {"9" + QByteArray(150, 'A'), QString(99, QLatin1Char('A'))},
    };
    for (const auto& c : cases) {
        change([&](fujisim::CameraState& s) { s.replies[0x09] = c.reply; });
        QString model("old");
        engine->GetCameraModel(model);
        EXPECT_EQ(model, c.model) << c.reply.constData();
    }
}

TEST_F(FujiOperationsTest, DownloadedPictureIsTheCameraFileAtTheFastSpeed)
{
    const QByteArray file = state().pictures[1].data;
    ASSERT_GT(file.size(), 10000);
    QByteArray picture;
    engine->DownloadPicture(2, picture);
    EXPECT_EQ(picture, file);
    // The data came at 115200 on both sides, the link is back at 9600.
    int fast = 0;
    for (const auto& e : sim->transcript()) {
        EXPECT_FALSE(e.garbled);
        EXPECT_TRUE(e.hostLineOk);
        if (e.direction == fujisim::Direction::CameraToHost && e.cameraBaud == 115200 && e.hostBaud == 115200)
            ++fast;
    }
    // More bytes came fast from the camera than the file holds, because framing and doubled DLEs
    // add bytes on top of the data.
    EXPECT_GT(fast, file.size());
    EXPECT_EQ(engine->CurrentSpeedIndex, 6);
    EXPECT_EQ(sim->hostLine().baud, 9600);

    JpegImage jpeg;
    // GetPictureJpeg both fetches and decodes. The generator's pictures are 640 x 480, and the
    // stored data stays the file as sent.
    engine->GetPictureJpeg(3, jpeg);
    EXPECT_EQ(jpeg.size(), QSize(640, 480));
    EXPECT_EQ(jpeg.data(), state().pictures[2].data);
    EXPECT_EQ(jpeg.bitmap(), jpeg::decode(jpeg::bytes(state().pictures[2].data)));
}

TEST_F(FujiOperationsTest, PicturesAreCheckedBeforeTheyAreDecoded)
{
    // The picture is 1801 rows tall, one over the limit; the 1800-row copy below is accepted.
    const QImage tall = camgen::testPicture(8, 1801, 5);
    const QByteArray tallFile = jpeg::encode(tall);
    JpegImage jpeg;
    EXPECT_EQ(errorText([&] { engine->StreamToJpeg(tallFile, jpeg); }), kTooBig);
    engine->StreamToJpeg(jpeg::encode(tall.copy(0, 0, 8, 1800)), jpeg);
    EXPECT_EQ(jpeg.bitmap().height(), 1800);
    EXPECT_TRUE(errorText([&] { engine->StreamToJpeg(QByteArray("not a picture"), jpeg); }).startsWith(QStringLiteral("JPEG error")));

    // The picture taken from the camera goes through the same height check.
    change([&](fujisim::CameraState& s) { s.pictures[0].data = tallFile; });
    EXPECT_EQ(errorText([&] { engine->GetPictureJpeg(1, jpeg); }), kTooBig);
}

TEST_F(FujiOperationsTest, ThumbnailsAreDrawnFromTheirEmbeddedJpegOrRawData)
{
    for (int n : {1, 2}) {
        QImage expected = blackBitmap();
        DrawEmbeddedThumbnail(state().pictures[static_cast<size_t>(n - 1)].thumbnail, expected);
        // This assert makes sure the reference drawing really changed the bitmap, so the
        // comparison below can fail.
        ASSERT_NE(expected, blackBitmap()) << n;
        QImage bitmap = blackBitmap();
        clear();
        // With true the speed is reset afterwards, which shows as a final EOT and the line back at
        // 9600.
        engine->GetThumbnailBitmap(n, bitmap, true);
        EXPECT_EQ(bitmap, expected) << n;
        EXPECT_TRUE(hostBytes().endsWith(bytes({0x04}))) << n;
        EXPECT_EQ(engine->CurrentSpeedIndex, 6);
        EXPECT_EQ(sim->hostLine().baud, 9600);
    }
    // The raw data is the generator's 80 x 60 thumbnail of the picture: drawn
    // at that size it comes close to the picture scaled down.
    QImage raw(80, 60, QImage::Format_BGR888);
    raw.fill(Qt::black);
    engine->GetThumbnailBitmap(2, raw, true);
    const QImage source = camgen::testPicture(640, 480, 2)
                              .scaled(80, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_BGR888);
    double difference = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80 * 3; ++x)
            difference += std::abs(raw.constScanLine(y)[x] - source.constScanLine(y)[x]);
    // The mean absolute difference per channel byte must stay below 12 out of 255.
    EXPECT_LT(difference / (80 * 60 * 3), 12);

    // Neither an embedded JPEG nor more than 9600 bytes: nothing is drawn.
    change([](fujisim::CameraState& s) { s.pictures[0].thumbnail = QByteArray(9600, '\x55'); });
    QImage bitmap = blackBitmap();
    engine->GetThumbnailBitmap(1, bitmap, true);
    EXPECT_EQ(bitmap, blackBitmap());
}

TEST_F(FujiOperationsTest, ThumbnailsOfARefreshKeepTheFastSpeed)
{
    QImage bitmap = blackBitmap();
    // With false the speed is not reset between calls, so the refresh pays for one switch only.
    engine->GetThumbnailBitmap(1, bitmap, false);
    engine->GetThumbnailBitmap(3, bitmap, false);
    EXPECT_EQ(engine->CurrentSpeedIndex, 12);
    EXPECT_EQ(sim->hostLine().baud, 115200);
    // One speed change for both, with its EOT, and none back.
    EXPECT_EQ(hostBytes().count('\x04'), 1);
    const auto sent = commands();
    // The speed packet, command code 0x07 with argument 8, is sent exactly once.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), FujiPayload(0x01, 0x07, bytes({8}))), 1);
    // This resets the speed so the failure case below starts at 9600.
    engine->ResetSpeed();

    // A failed thumbnail still resets when asked to; the bitmap stays as it was.
    sim->changeFaults([](fujisim::Faults& f) { f.refusedCodes = {0x00}; });
    clear();
    bitmap = blackBitmap();
    EXPECT_EQ(errorText([&] { engine->GetThumbnailBitmap(1, bitmap, true); }), kCommError);
    EXPECT_TRUE(hostBytes().endsWith(bytes({0x04})));
    EXPECT_EQ(bitmap, blackBitmap());
    EXPECT_EQ(sim->hostLine().baud, 9600);
}

TEST_F(FujiOperationsTest, ThumbnailTallerThanTheRowLimitIsRefused)
{
    const QByteArray tall = jpeg::encode(camgen::testPicture(4, 1801, 3));
    // The JPEG is found behind the leading bytes and is then refused by the row limit before
    // anything is drawn.
    change([&](fujisim::CameraState& s) { s.pictures[0].thumbnail = QByteArray("HEAD") + tall; });
    QImage bitmap = blackBitmap();
    EXPECT_EQ(errorText([&] { engine->GetThumbnailBitmap(1, bitmap, true); }), kTooBig);
    EXPECT_EQ(bitmap, blackBitmap());
    EXPECT_EQ(sim->hostLine().baud, 9600);
}

TEST_F(FujiOperationsTest, DeleteIsConfirmedByTheCamera)
{
    // After deleting picture 2, pictures 1 and 3 remain with their own names, so names are not
    // renumbered.
    engine->DeletePicture(2);
    const auto left = state().pictures;
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].name, QStringLiteral("DSCF0001.JPG"));
    EXPECT_EQ(left[1].name, QStringLiteral("DSCF0003.JPG"));
    EXPECT_EQ(hostBytes(), bytes({0x05, 0x10, 0x02, 0x00, 0x19, 0x02, 0x00, 0x02, 0x00, 0x10, 0x03, 0x1A, 0x06}));

    // Accepted but never confirmed, refused, or a number the camera does not have.
    const struct {
        std::function<void(fujisim::Faults&)> fault;
        int n;
    } cases[] = {
        {[](fujisim::Faults& f) { f.unansweredCodes = {0x19}; }, 1},
        {[](fujisim::Faults& f) { f.refusedCodes = {0x19}; }, 1},
        {[](fujisim::Faults&) {}, 5},
    };
    for (const auto& c : cases) {
        sim->changeFaults([&](fujisim::Faults& f) {
            f = fujisim::Faults{};
            c.fault(f);
        });
        EXPECT_EQ(errorText([&] { engine->DeletePicture(c.n); }), kCommError) << c.n;
    }
}

namespace {

const QByteArray kModelQuery = payload(0x09);
const QByteArray kCountQuery = payload(0x0B);
const QByteArray kPrepare10 = payload(0x34, bytes({10, 0}));
const QByteArray kPrepare200 = payload(0x34, bytes({200, 0}));
const QByteArray kStep29 = payload(0x29);
const QByteArray kStep0C = payload(0x0C);
const QByteArray kTake = payload(0x27);

// The commands of a polled shot after `busy` answers of "not ready", and of a shot in sequence.
std::vector<QByteArray> polledShot(int busy)
{
    std::vector<QByteArray> c{kModelQuery};
    // Each "not ready" answer repeats the prepare command, and one more prepare is the ready one.
    c.insert(c.end(), static_cast<size_t>(busy + 1), kPrepare10);
    c.insert(c.end(), {kStep0C, kTake, kCountQuery});
    return c;
}
const std::vector<QByteArray> kSequenceShot{kModelQuery, kPrepare200, kStep29, kStep0C, kStep0C, kTake, kCountQuery};

} // namespace

TEST_F(FujiOperationsTest, TakePictureFollowsTheModelsWay)
{
    // The plain sleeps: one probe before the model, two each before the
    // model and the count, and the half-second pauses of the shot.
    const qint64 probes = 5;
    const struct {
        QString model;
        fujisim::Shutter shutter;
        std::vector<QByteArray> commands;
        qint64 pauses;
    } cases[] = {
        {QStringLiteral("DS-7"), fujisim::Shutter::Polled, polledShot(2), 4},
        {QStringLiteral("Q2"), fujisim::Shutter::Polled, polledShot(2), 4},
        {QStringLiteral("D"), fujisim::Shutter::Polled, polledShot(2), 4},
        {QStringLiteral("DI-5"), fujisim::Shutter::Sequence, kSequenceShot, 1},
        {QStringLiteral("MX-700"), fujisim::Shutter::Sequence, kSequenceShot, 1},
        // All version characters: the model text is empty.
        {QStringLiteral("3.0"), fujisim::Shutter::Sequence, kSequenceShot, 1},
    };
    for (const auto& c : cases) {
        // start builds a new engine and camera for each model, so the counts and sleeps begin
        // fresh.
        start([&](fujisim::CameraState& s) {
            s.model = c.model;
            s.shutter = c.shutter;
        });
        const qint64 slept = clock.sleptMs();
        int result = 0;
        engine->TakePicture(result);
        EXPECT_EQ(result, 4) << qPrintable(c.model);
        EXPECT_EQ(commands(), c.commands) << qPrintable(c.model);
        EXPECT_EQ(clock.sleptMs() - slept, c.pauses * 500 + probes) << qPrintable(c.model);
        EXPECT_EQ(state().pictures.size(), 4u);
        EXPECT_EQ(state().pictures.back().name, QStringLiteral("DSCF0004.JPG"));
        // The read timeout changed for the shot is back at 3000 afterwards.
        EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);
    }
}

TEST_F(FujiOperationsTest, CamerasWithoutSoftwareShutterAreRefusedBeforeAnyStep)
{
    for (const char* model : {"MX-600Z", "MX-2700", "MX-2900"}) {
        start([&](fujisim::CameraState& s) {
            s.model = QString::fromLatin1(model);
            s.shutter = fujisim::Shutter::None;
        });
        int result = -1;
        // Only the model query is sent before the refusal, and result is reset to 0.
        EXPECT_EQ(errorText([&] { engine->TakePicture(result); }), QString::fromLatin1(NoSoftwareShutterText));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(commands(), std::vector<QByteArray>{kModelQuery}) << model;
        EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);
    }
}

TEST_F(FujiOperationsTest, TakePictureGivesUpOnACameraThatNeverGetsReady)
{
    // 1000 busy rounds exceed MaxPrepareRounds, so the engine stops preparing, never sends the
    // take command, and the camera records no shot.
    change([](fujisim::CameraState& s) { s.busyRounds = 1000; });
    int result = -1;
    EXPECT_EQ(errorText([&] { engine->TakePicture(result); }), kCommError);
    const auto sent = commands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kPrepare10), Engine::MaxPrepareRounds);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kTake), 0);
    EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);
    EXPECT_EQ(state().shots, 0);
}

TEST_F(FujiOperationsTest, TakenPictureNumberIsFoundBeyond255)
{
    start([](fujisim::CameraState& s) { s.pictures = test::smallPictures(300); });
    int result = 0;
    engine->TakePicture(result);
    // Only the low byte comes back: 301 - 256 = 45. The engine recovers 301 from the picture count
    // that follows.
    EXPECT_EQ(result, 301); // the camera's reply says 45
    EXPECT_EQ(state().pictures.size(), 301u);

    // A number the camera cannot hold, or no number at all.
    for (const QByteArray& reply : {bytes({0x80}), QByteArray()}) {
        // A reply of 0x80 or an empty reply raises the reply error, and the read timeout is still
        // restored.
        start([&](fujisim::CameraState& s) { s.replies[0x27] = reply; });
        EXPECT_EQ(errorText([&] { engine->TakePicture(result); }), kReplyError) << reply.toHex().constData();
        EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);
    }
}
