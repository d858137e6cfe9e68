// Classic cameras: one-byte picture numbers, "MP" counts, "RB" battery
// readings, standard and fine pictures and taking pictures by command.

#include "tests/qvcommands/fixture.h"

#include "library/camerapic/thumbnail.h"

using namespace lumvane;
using namespace lumvane::test;
using qvsim::CameraState;
using qvsim::ModelKind;

namespace {

// Each test runs against a new simulated camera of the classic model. Tests that need a detected
// link call detect() themselves.
class QvClassicTest : public QvCameraTest {
protected:
    void SetUp() override { start(ModelKind::Classic); }
};

// Time runs faster here, so that the camera's ten seconds for a picture stay
// short, yet the 2 s between the camera's answer and the engine's time-out
// stay 400 ms of real time for a busy machine.
class QvClassicShotTest : public QvCameraTest {
protected:
    // The factor 5 goes to the test clock and to the simulator's time scale alike.
    QvClassicShotTest() : QvCameraTest(5) {}
    void SetUp() override
    {
        // Every "DR" is answered after 10000 ms of scaled time. detect() then runs model detection
        // and drops its commands.
        start(ModelKind::Classic, [](CameraState& s) { s.delays["DR"] = 10000; });
        detect();
    }
};

} // namespace

TEST_F(QvClassicTest, DownloadAsksBatterySpeedBlockSizeCountThenFetchesThePictureOfItsKind)
{
    // Picture 1 on the simulated camera is a standard picture and picture 2 a fine one, as the
    // kind and size checks below expect.
    const struct {
        int n;
        bool fine;
    } cases[] = {{1, false}, {2, true}};
    // A copy of the state taken before any download, used as the reference for the received bytes.
    const CameraState camera = state();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        engine->ResetSpeed(); // back to 9600 baud and 128-byte blocks
        // Detection runs again after the reset so each case starts from the same link, and its
        // commands are cleared before the download's are recorded.
        detect();
        progress.clear();
        QByteArray stream;
        uint8_t kind = 99;
        engine->DownloadPicture(c.n, stream, kind);

        sim->settle();
        const QByteArray host = sim->bytesFrom(qvsim::Direction::HostToCamera);
        // The last 0x12 byte the host sent must come after the last picture command of the right
        // kind.
        EXPECT_GT(host.lastIndexOf('\x12'), host.lastIndexOf(c.fine ? "Mg" : "MG")); // then the transfer
        EXPECT_EQ(kind, c.fine ? 2 : 1);
        // Pictures are numbered from 1, so number n is element n-1 of the simulator's list.
        EXPECT_EQ(stream, camera.pictures[static_cast<size_t>(c.n - 1)].data);
        // A full download: the battery check comes first, then block size 4096 (0x10 0x00), the
        // count and the two commands carrying n in their last byte, with the kind's command last.
        const std::vector<QByteArray> expected = {
            bytes({'R', 'B', 0x05, 0xFF, 0xFE, 0xE6}), bytes({'C', 'B', 3}), bytes({'P', 'P', 0x10, 0x00}),
            "MP", bytes({'D', 'A', c.n}), bytes({'D', 'Y', 2, c.n}), "DL", c.fine ? "Mg" : "MG"};
        EXPECT_EQ(takeCommands(), expected);
        // The speed stays up for the next transfer.
        EXPECT_EQ(engine->SpeedIndex, 12);
        // The simulator's own baud rate shows that the change reached the camera, not only the
        // engine's index.
        EXPECT_EQ(sim->cameraBaud(), 115200);
        EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);
        // -5 before the picture is chosen, then the picture's step for the
        // step call and after every block.
        const int step = c.fine ? -2 : -5;
        ASSERT_GE(progress.size(), 4u);
        EXPECT_EQ(progress[0], -5);
        for (size_t i = 1; i < progress.size(); ++i)
            EXPECT_EQ(progress[i], step) << i;
        // For a 10000-byte picture, (10000+4095)/4096 = 3 blocks, so 2 + 3 + 1 = 6 progress
        // entries: the -5, the step call, one per block and one more.
        EXPECT_EQ(progress.size(), 2 + (stream.size() + 4095) / 4096 + 1);

        // What came is the camera's raw picture, ready for conversion.
        JpegImage picture;
        engine->StreamToJpeg(stream, picture);
        // Fine pictures convert to 640x480 and standard ones to 320x240.
        EXPECT_EQ(picture.size(), c.fine ? QSize(640, 480) : QSize(320, 240));
    }
}

TEST_F(QvClassicTest, DownloadOfAMissingPictureIsRefusedAfterTheCount)
{
    // With no pictures, number 1 is out of range. The engine only learns this from the "MP" count,
    // which is why "MP" is the last command sent.
    change([](CameraState& s) { s.pictures.clear(); });
    detect();
    QByteArray stream("old");
    uint8_t kind = 9;
    EXPECT_EQ(errorText([&] { engine->DownloadPicture(1, stream, kind); }), "Illegal Picture Number");
    const std::vector<QByteArray> commands = takeCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "MP");
    // The refused download still empties the stream it was handed.
    EXPECT_TRUE(stream.isEmpty());

    // Numbers below 1 are refused before the camera is asked.
    EXPECT_THROW(engine->ShowPictureOnCamera(0), tqvbadpicnum);
    EXPECT_TRUE(takeCommands().empty());
}

TEST_F(QvClassicTest, BatteryReadingIsSixteenthsOfAVoltLimitedTo36And55)
{
    // A reading is sixteenths of a volt, limited to 3.6 to 5.5 V. For example, 0x41 = 65 gives
    // 4.0625 V, 0x60 = 96 gives 6.0 V and is cut to 5.5 V, and 0x30 = 48 gives 3.0 V and is raised
    // to 3.6 V. A reading of exactly 4.0 V already counts as low.
    const struct {
        int reading;
        double volts;
        bool low;
    } cases[] = {{0x50, 5.0, false}, {0x58, 5.5, false}, {0x60, 5.5, false}, {0x41, 4.0625, false},
                 {0x40, 4.0, true},  {0x30, 3.6, true},  {0x00, 3.6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading);
        // The simulator is given reading/16 volts, so it reports the reading byte of the case.
        change([&](CameraState& s) { s.batteryVolts = c.reading / 16.0; });
        EXPECT_DOUBLE_EQ(engine->GetBatteryVoltage(), c.volts);
        int lowCalls = 0;
        // The handler is replaced in each case, so lowCalls counts only this case's check, and it
        // must receive the engine itself as sender.
        engine->OnLowVoltage = [&](tqvProtocolEngine* sender) {
            EXPECT_EQ(sender, engine.get());
            ++lowCalls;
        };
        if (c.low)
            EXPECT_EQ(errorText([&] { engine->CheckBattery(); }), "Battery Voltage is low; change batteries now");
        else
            EXPECT_NO_THROW(engine->CheckBattery());
        EXPECT_EQ(lowCalls, c.low ? 1 : 0);
    }
}

TEST_F(QvClassicTest, LowBatteryIsReportedBeforeItsExceptionAndStopsADownloadBeforeAnyTransfer)
{
    // 3.0 V lies below the low limit, so the battery check that opens a download fails.
    change([](CameraState& s) { s.batteryVolts = 3.0; });
    detect();
    std::vector<QString> events;
    engine->OnLowVoltage = [&](tqvProtocolEngine*) { events.push_back(QStringLiteral("call")); };
    QByteArray stream;
    uint8_t kind = 0;
    try {
        engine->DownloadPicture(1, stream, kind);
    } catch (const tqvlowvoltage&) {
        events.push_back(QStringLiteral("exception"));
    }
    // "call" before "exception" proves that OnLowVoltage runs before tqvlowvoltage is thrown.
    EXPECT_EQ(events, (std::vector<QString>{"call", "exception"}));
    // Only the battery command went out, and no 0x12 byte reached the camera.
    EXPECT_EQ(takeCommands(), (std::vector<QByteArray>{bytes({'R', 'B', 0x05, 0xFF, 0xFE, 0xE6})}));
    EXPECT_FALSE(sim->bytesFrom(qvsim::Direction::HostToCamera).contains('\x12'));

    // The threshold: 0 stands for 4.0 V; below the reading nothing is raised.
    engine->SetLowVoltage(3.0);
    EXPECT_DOUBLE_EQ(engine->LowVoltage, 3.0);
    // The limited reading is at least 3.6 V, above a 3.0 V threshold, so nothing is raised.
    EXPECT_NO_THROW(engine->CheckBattery());
    engine->SetLowVoltage(0);
    EXPECT_DOUBLE_EQ(engine->LowVoltage, 4.0);
}

TEST_F(QvClassicTest, CountOfSevenAndASlowCountWithinItsLongerTimeOut)
{
    change([](CameraState& s) {
        s.pictures = emptyPictures(7);
        s.delays["MP"] = 5000; // longer than the ordinary 3 s time-out
    });
    // The count arrives although "MP" is answered after 5 s, and the next check shows the ordinary
    // 3000 ms time-out is back afterwards.
    EXPECT_EQ(engine->GetPictureCount(), 7);
    EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);
}

TEST_F(QvClassicTest, ThumbnailBytesArriveUnchangedAndDecodeWithTheFineFlag)
{
    // Each byte holds its index modulo 256, so any change, reordering or loss of bytes shows in
    // the comparison.
    QByteArray every(camthumb::Size, '\0');
    for (int i = 0; i < every.size(); ++i)
        every[i] = static_cast<char>(i & 0xFF);
    change([&](CameraState& s) { s.pictures[1].thumbnail = every; });
    detect();

    QByteArray stream;
    engine->DownloadThumbnail(2, stream);
    EXPECT_EQ(stream, every);
    // A thumbnail download sends no battery check and no count: only the block size, "DH" with the
    // number, and "MK".
    EXPECT_EQ(takeCommands(), (std::vector<QByteArray>{bytes({'C', 'B', 3}), bytes({'P', 'P', 0x10, 0x00}),
                                                       bytes({'D', 'H', 2}), "MK"}));

    const struct {
        int n;
        bool fine;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        QImage bitmap;
        // Both flags start opposite to the expected values, so the call must set them.
        bool fine = !c.fine;
        bool movie = true;
        engine->GetThumbnailBitmap(c.n, bitmap, fine, movie);
        EXPECT_EQ(fine, c.fine) << c.n;
        EXPECT_FALSE(movie);
        QImage expected;
        // The expected image comes from the library's DecodeThumbnail on the same bytes, so the
        // bitmap must match it exactly.
        DecodeThumbnail(state().pictures[static_cast<size_t>(c.n - 1)].thumbnail, expected);
        EXPECT_EQ(bitmap, expected) << c.n;
    }
    EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);
}

TEST_F(QvClassicTest, ShowingAPictureAlsoSelectsItsThumbnail)
{
    detect();
    // "DA" n then "MK" sends thumbnail n, as "DH" n then "MK" does; the last
    // of the two selections counts.
    const struct {
        std::vector<int> shown, selected;
        int expected;
    } cases[] = {{{2}, {}, 2}, {{1}, {}, 1}, {{}, {2}, 2}, {{1}, {2}, 2}, {{}, {1, 2}, 2}};
    // The cases run one after another on one link, so a case's selection replaces whatever an
    // earlier case left.
    for (const auto& c : cases) {
        for (int n : c.shown)
            engine->ShowPictureOnCamera(n);
        for (int n : c.selected)
            engine->SelectThumbnail(n);
        QByteArray reply;
        // "MK" is sent by hand and its data read with ReceiveData, so only the selection left by
        // the calls above decides which thumbnail comes.
        ASSERT_EQ(engine->SendCommand("MK", reply, 0), tqvProtocolEngine::cmdOk);
        QByteArray stream;
        engine->ReceiveData(stream);
        EXPECT_EQ(stream, state().pictures[static_cast<size_t>(c.expected - 1)].thumbnail) << c.expected;
    }
}

TEST_F(QvClassicTest, ThumbnailNumbersOutside1To300AreRefusedBeforeSending)
{
    detect();
    // 0, -1 and 301 lie just outside 1 to 300.
    for (int n : {0, -1, 301}) {
        EXPECT_EQ(errorText([&] { engine->SelectThumbnail(n); }), "Illegal Picture Number") << n;
        EXPECT_THROW(engine->DeletePicture(n), tqvbadpicnum) << n;
    }
    // Whatever else was sent, no "DH" select and no "DF" delete reached the camera.
    for (const QByteArray& c : takeCommands())
        EXPECT_FALSE(c.startsWith("DH") || c.startsWith("DF")) << c.constData();
}

TEST_F(QvClassicTest, EqualBlockSizesAreNegotiatedOnceAndAgainAfterAReset)
{
    detect();
    // The repeated call sends nothing, since 4096 is already what the camera was told.
    engine->SetPacketSize(4096);
    engine->SetPacketSize(4096);
    EXPECT_EQ(takeCommands(), (std::vector<QByteArray>{bytes({'P', 'P', 0x10, 0x00})}));
    EXPECT_EQ(engine->CameraBlockSize, 4096);
    EXPECT_EQ(sim->blockSize(), 4096);
    engine->SetPacketSize(128); // what the camera was told last is 4096
    EXPECT_EQ(engine->CameraBlockSize, 128);
    engine->ResetSpeed();
    EXPECT_EQ(engine->CameraBlockSize, 128);
    engine->SetPacketSize(4096);
    // After the reset, 4096 is sent again although the camera was told it before. 128 is 0x00 0x80
    // and 4096 is 0x10 0x00.
    EXPECT_EQ(takeCommands(),
              (std::vector<QByteArray>{bytes({'P', 'P', 0x00, 0x80}), "QR", bytes({'P', 'P', 0x10, 0x00})}));
}

TEST_F(QvClassicTest, DeletesOneOrAllPictures)
{
    const CameraState before = state();
    detect();
    engine->DeletePicture(2);
    // The delete carries the picture number followed by 0xFF.
    EXPECT_EQ(takeCommands(), (std::vector<QByteArray>{bytes({'D', 'F', 2, 0xFF})}));
    ASSERT_EQ(state().pictures.size(), 2u);
    // The later pictures move down: the old third picture is now the second.
    EXPECT_EQ(state().pictures[1].data, before.pictures[2].data);
    engine->DeleteAllPictures();
    EXPECT_EQ(takeCommands(), (std::vector<QByteArray>{"DD"}));
    EXPECT_EQ(engine->GetPictureCount(), 0);
}

TEST_F(QvClassicShotTest, PictureTakenWithinTheLongTimeOutWhichIsPutBackAsItWas)
{
    // A time-out other than the default shows that TakePicture restores the caller's value, not a
    // fixed one.
    engine->Port->SetReadTimeout(2500);
    const size_t before = state().pictures.size();
    engine->TakePicture(); // the camera answers after 10 s
    EXPECT_EQ(state().pictures.size(), before + 1);
    EXPECT_EQ(engine->Port->Params().ReadTimeout, 2500);
    EXPECT_EQ(takeCommands(), (std::vector<QByteArray>{"DR"}));
}

TEST_F(QvClassicShotTest, PlayModeAndASilentCameraFailTheShotAndPutTheTimeOutBack)
{
    change([](CameraState& s) {
        s.mode = qvsim::Mode::Play;
        // The camera answers at once, so the failure comes from play mode and not from a time-out.
        s.delays["DR"] = 0;
    });
    const size_t before = state().pictures.size();
    EXPECT_EQ(errorText([&] { engine->TakePicture(); }), "Camera must be in REC mode");
    EXPECT_EQ(state().pictures.size(), before);
    EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);

    change([](CameraState& s) {
        s.mode = qvsim::Mode::Rec;
        s.delays["DR"] = 13000; // past the engine's 12 s
    });
    // Another value, 2000 ms, again shows that the engine puts back whatever it found.
    engine->Port->SetReadTimeout(2000);
    // A 13 s answer exceeds the engine's long wait, so the shot fails as a lost connection.
    EXPECT_THROW(engine->TakePicture(), tqvnotconnected);
    EXPECT_EQ(engine->Port->Params().ReadTimeout, 2000);
    EXPECT_EQ(engine->CameraModel, 0); // the link was reset
}
