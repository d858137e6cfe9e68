// The Fuji engine's link layer against the simulated camera: bytes on the
// wire, packet faults, speed changes, the connection test and port changes.

#include "tests/fujicamera/fixture.h"

#include "platform/ports.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/support/test_env.h"

#include <cerrno>
#include <thread>

using namespace lumvane;
using test::bytes;
using test::errorText;
using Engine = tfujiCameraProtocolEngine;

namespace {

class FujiLinkTest : public test::FujiCameraTest {
protected:
    // start() with no argument uses the simulator's default camera state; a test that needs other
    // state calls start again with a change, which builds a new engine.
    void SetUp() override { start(); }

    // Camera and host at 115200 baud, transcript cleared.
    void goFast()
    {
        // Index 12 is the 115200 rate that both asserts below expect. settle() runs before the
        // camera's baud is read, and clear() empties the transcript so later byte checks see only
        // what follows.
        engine->SetSpeed(12);
        sim->settle();
        // A fatal assert inside this void helper returns from goFast only, so the calling test
        // keeps running after a failure here.
        ASSERT_EQ(sim->cameraBaud(), 115200);
        ASSERT_EQ(sim->hostLine().baud, 115200);
        clear();
    }

    // After a finished or failed exchange, four things must agree: the engine's recorded index,
    // the port's parameters, the host line's rate, and the port still being open.
    void expectBackAt9600()
    {
        EXPECT_EQ(engine->CurrentSpeedIndex, 6);
        EXPECT_EQ(engine->Port->Params().SpeedIndex, 6);
        EXPECT_EQ(sim->hostLine().baud, 9600);
        EXPECT_TRUE(engine->Port->IsOpen());
    }
};

// The comm error text is turned into a QString once, so it compares directly with what errorText
// returns.
const QString kCommError = QString::fromLatin1(CameraCommErrorText);

} // namespace

TEST_F(FujiLinkTest, CreatedEngineRunsAt9600EvenParityWithRtsUp)
{
    EXPECT_EQ(engine->PortName, QStringLiteral("COM3:"));
    EXPECT_EQ(engine->CurrentSpeedIndex, 6);
    EXPECT_EQ(engine->FastSpeedIndex, 12);
    EXPECT_FALSE(engine->SlowMode);
    EXPECT_FALSE(engine->OnProgress);
    const tcommparams& p = engine->Port->Params();
    EXPECT_EQ(p.ParityIndex, 2);
    EXPECT_EQ(p.StopBitsIndex, 0);
    EXPECT_EQ(p.DataBitsIndex, 4);
    EXPECT_EQ(p.InQueueSize, 4500);
    EXPECT_EQ(p.OutQueueSize, 1024);
    EXPECT_EQ(p.ReadTimeout, 3000);
    EXPECT_EQ(p.WriteTimeout, 2000);
    EXPECT_FALSE(engine->Port->Dcb().dtr);
    EXPECT_TRUE(engine->Port->Dcb().rts);
    // The line as set up (a pseudo-terminal shows no parity).
    EXPECT_EQ(engine->Port->Dcb().line.parity, 2);
    EXPECT_EQ(engine->Port->Dcb().line.dataBits, 8);
    EXPECT_EQ(engine->Port->Dcb().line.stopBits, 0);
    const termline::LineState line = sim->hostLine();
    EXPECT_EQ(line.baud, 9600);
    EXPECT_TRUE(termline::isRaw8N1(line));
    // Only the first five characters name the port.
    Engine longName(QStringLiteral("COM3:xyz"), false, 9);
    EXPECT_EQ(longName.PortName, QStringLiteral("COM3:"));
    EXPECT_EQ(longName.FastSpeedIndex, 9);
}

TEST_F(FujiLinkTest, ConnectionStatusTextsAreIndexedByStatus)
{
    // Statuses 0 and 10 map to empty texts, and so does -1 below; statuses 1 to 9 each have their
    // own text.
    const char* texts[] = {"",         "Camera Connected", "Port not available", "Write error #1", "Write error #2",
                           "Read error #1", "Not a camera", "No response", "Reset error", "Model query error", ""};
    for (int status = 0; status <= 10; ++status)
        EXPECT_EQ(tCameraProtocolEngine::ConnectionStatusText(status), QString::fromLatin1(texts[status])) << status;
    EXPECT_TRUE(tCameraProtocolEngine::ConnectionStatusText(-1).isEmpty());
}

TEST_F(FujiLinkTest, PictureCountGoesOnTheWireByteForByte)
{
    // The default simulated camera holds three pictures.
    EXPECT_EQ(engine->GetPictureCount(), 3);
    // Two probes, the command packet, the ACK of the one reply packet.
    EXPECT_EQ(hostBytes(), bytes({0x05, 0x05, 0x10, 0x02, 0x00, 0x0B, 0x00, 0x00, 0x10, 0x03, 0x08, 0x06}));
    // commands() holds the command payloads without their framing, so this one entry is the count
    // query alone.
    EXPECT_EQ(commands(), std::vector<QByteArray>{bytes({0x00, 0x0B, 0x00, 0x00})});
}

TEST_F(FujiLinkTest, PictureSixteenAndThumbnailSeventeenGoOnTheWireByteForByte)
{
    // Twenty pictures are loaded so that numbers 16 and 17 exist. Camera numbers start at 1, so
    // thumbnail 17 is pictures[16].
    start([](fujisim::CameraState& s) { s.pictures = test::smallPictures(20); });
    QByteArray thumbnail;
    engine->DownloadThumbnail(17, thumbnail);
    EXPECT_EQ(thumbnail, state().pictures[16].thumbnail);
    // No probe, no speed change; the checksum 10 goes once.
    EXPECT_EQ(hostBytes(), bytes({0x10, 0x02, 0x00, 0x00, 0x02, 0x00, 0x11, 0x00, 0x10, 0x03, 0x10, 0x06}));
    clear();

    QByteArray picture;
    engine->DownloadPicture(16, picture);
    EXPECT_EQ(picture, state().pictures[15].data);
    // A picture download first switches the camera to the fast speed with the same kind of packet
    // that SetSpeed sends. It then fetches, and one trailing byte brings both sides back to 9600
    // without a separate reset command.
    const QByteArray toFast = bytes({0x05, 0x10, 0x02, 0x01, 0x07, 0x01, 0x00, 0x08, 0x10, 0x03, 0x0C, 0x06, 0x04, 0x05});
    const QByteArray fetch = bytes({0x10, 0x02, 0x00, 0x02, 0x02, 0x00, 0x10, 0x10, 0x00, 0x10, 0x03, 0x13, 0x06});
    EXPECT_EQ(hostBytes(), toFast + fetch + bytes({0x04}));
    EXPECT_EQ(sim->cameraBaud(), 9600);
    expectBackAt9600();
}

TEST_F(FujiLinkTest, DataDlesAreDoubledByTheCameraAndSingleAgainAtTheHost)
{
    // The assert makes sure the pattern holds enough DLE bytes for the doubling check to mean
    // anything.
    const QByteArray data = test::pattern(3000);
    ASSERT_GT(data.count('\x10'), 10);
    change([&](fujisim::CameraState& s) { s.pictures[0].data = data; });
    QByteArray picture;
    engine->DownloadPicture(1, picture);
    EXPECT_EQ(picture, data);
    const QByteArray fromCamera = sim->bytesFrom(fujisim::Direction::CameraToHost);
    // This is GE rather than EQ because framing and other packet bytes may add doubled pairs
    // beyond the ones in the data.
    EXPECT_GE(fromCamera.count(QByteArray("\x10\x10", 2)), data.count('\x10'));
}

TEST_F(FujiLinkTest, BadChecksumIsAnsweredWithNakAndTheResentPacketCounts)
{
    // With 32-byte packets the picture arrives in exactly six data packets.
    const QByteArray data = test::pattern(6 * 32);
    change([&](fujisim::CameraState& s) {
        s.pictures[0].data = data;
        s.packetSize = 32;
    });
    // The fault damages packet 3 of the reply to command 0x02 once, so the resend arrives intact.
    sim->changeFaults([](fujisim::Faults& f) { f.packets = {{3, fujisim::PacketFault::BadChecksum, 1, {}, 0x02}}; });
    QByteArray picture;
    engine->DownloadPicture(1, picture);
    EXPECT_EQ(picture, data);
    // Each good packet is ACKed. The damaged one gets a NAK, its resend and the remaining packets
    // are ACKed, and the exchange ends with EOT.
    EXPECT_TRUE(hostBytes().endsWith(bytes({0x06, 0x06, 0x06, 0x15, 0x06, 0x06, 0x06, 0x04})));
}

TEST_F(FujiLinkTest, ThreeBadTriesFailTheTransferAndLeaveThePortAt9600)
{
    change([](fujisim::CameraState& s) {
        s.pictures[0].data = test::pattern(6 * 32);
        s.packetSize = 32;
        // With idleResetMs the simulated camera drops back to 9600 by itself after 150 ms of
        // quiet, which is well inside the 400 ms wait below.
        s.idleResetMs = 150;
    });
    // The same fault now repeats three times, so every try of packet 3 fails.
    sim->changeFaults([](fujisim::Faults& f) { f.packets = {{3, fujisim::PacketFault::BadChecksum, 3, {}, 0x02}}; });
    QByteArray picture;
    EXPECT_EQ(errorText([&] { engine->DownloadPicture(1, picture); }), kCommError);
    // No EOT after the failure: the camera is left at its fast speed ...
    EXPECT_TRUE(hostBytes().endsWith(bytes({0x06, 0x06, 0x06, 0x15, 0x15, 0x15})));
    expectBackAt9600();
    // ... until it falls back by itself after a quiet while.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(sim->cameraBaud(), 9600);
    // Once both sides are at 9600 again, the link works without any reset from the host.
    EXPECT_TRUE(engine->Ping());
}

TEST_F(FujiLinkTest, SetSpeedSendsTheSpeedPacketThenEotAndTheNextProbeRunsFast)
{
    engine->SetSpeed(11);
    EXPECT_EQ(engine->CurrentSpeedIndex, 11);
    // Code 7 for 57600; checksum 01^07^01^00^07^03.
    EXPECT_EQ(hostBytes(), bytes({0x05, 0x10, 0x02, 0x01, 0x07, 0x01, 0x00, 0x07, 0x10, 0x03, 0x03, 0x06, 0x04, 0x05}));
    EXPECT_EQ(sim->hostLine().baud, 57600);
    EXPECT_EQ(engine->Port->Params().SpeedIndex, 11);
    EXPECT_EQ(sim->cameraBaud(), 57600);
    const auto t = sim->transcript();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back().direction, fujisim::Direction::CameraToHost);
    EXPECT_EQ(t.back().byte, 0x06); // the last probe was answered ...
    EXPECT_FALSE(t.back().garbled); // ... at the new speed
    EXPECT_TRUE(engine->Ping());

    clear();
    // Going back to 9600 needs only the EOT byte, with no speed packet.
    engine->ResetSpeed();
    EXPECT_EQ(hostBytes(), bytes({0x04}));
    EXPECT_EQ(engine->CurrentSpeedIndex, 6);
    EXPECT_EQ(sim->cameraBaud(), 9600);
    expectBackAt9600();
    EXPECT_TRUE(engine->Ping());
}

TEST_F(FujiLinkTest, SpeedsWithoutACodeOrAlreadyInForceSendNothing)
{
    // The test starts at 115200 so it can show that index 6 is only recorded and does not move the
    // line.
    goFast();
    // 9600 has no code: recorded, nothing sent, the port stays fast.
    engine->SetSpeed(6);
    EXPECT_EQ(engine->CurrentSpeedIndex, 6);
    EXPECT_EQ(sim->hostLine().baud, 115200);
    // A repeated SetSpeed(6) and the ResetSpeed bring the port back to 9600. Their bytes are
    // cleared and not checked.
    engine->SetSpeed(6);
    engine->ResetSpeed();
    clear();
    // 14400 has no code either: the index is recorded, but nothing goes on the wire and the line
    // stays at 9600.
    engine->SetSpeed(7); // 14400
    EXPECT_EQ(engine->CurrentSpeedIndex, 7);
    engine->SetSpeed(7);
    EXPECT_TRUE(hostBytes().isEmpty());
    EXPECT_EQ(sim->hostLine().baud, 9600);
}

TEST_F(FujiLinkTest, RefusedSpeedCommandRaisesAndStaysAt9600)
{
    // The camera refuses command code 0x07, the speed command, so the switch fails and the engine
    // restores 9600 before raising.
    sim->changeFaults([](fujisim::Faults& f) { f.refusedCodes = {0x07}; });
    EXPECT_EQ(errorText([&] { engine->SetSpeed(12); }), kCommError);
    expectBackAt9600();
    EXPECT_EQ(sim->cameraBaud(), 9600);
}

TEST_F(FujiLinkTest, ProgressIsCalledAfterEveryNinthPacketOfAReply)
{
    // recordProgress collects each OnProgress call's value into progress.
    recordProgress();
    change([](fujisim::CameraState& s) {
        s.packetSize = 16;
        s.pictures[0].data = test::pattern(18 * 16);
        s.pictures[1].data = test::pattern(8 * 16);
    });
    QByteArray picture;
    engine->DownloadPicture(1, picture);
    // A reply of 18 packets triggers the callback after packets 9 and 18, each time with -1. The
    // 8-packet reply below never reaches nine and reports nothing.
    EXPECT_EQ(progress, (std::vector<int>{-1, -1}));
    progress.clear();
    engine->DownloadPicture(2, picture);
    EXPECT_TRUE(progress.empty());
}

TEST_F(FujiLinkTest, ConnectionTestStatuses)
{
    const struct {
        const char* name;
        std::function<void(fujisim::Faults&)> fault;
        int status;
        QString text;
    } cases[] = {
        {"camera", [](fujisim::Faults&) {}, 1, QStringLiteral("DS-7")},
        {"silence", [](fujisim::Faults& f) { f.silent = true; }, 7, QString()},
        {"not a camera", [](fujisim::Faults& f) { f.answerEnquiryWith = 'X'; }, 6, QStringLiteral("X")},
        {"no model", [](fujisim::Faults& f) { f.refusedCodes = {0x09}; }, 9, QStringLiteral("\x06")},
    };
    for (const auto& c : cases) {
        sim->changeFaults([&](fujisim::Faults& f) {
            // The faults are reset for each case, so one case's faults never carry into the next.
            f = fujisim::Faults{};
            c.fault(f);
        });
        clear();
        // text and osError are preset to other values to show that every status overwrites both.
        // osError comes back 0 even for the failing statuses.
        QString text("old");
        int osError = -1;
        EXPECT_EQ(engine->TestConnection(text, osError), c.status) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(osError, 0) << c.name;
        EXPECT_TRUE(hostBytes().startsWith(bytes({0x05}))) << c.name;
        if (c.status == 6) {
            EXPECT_EQ(hostBytes(), bytes({0x05, 0x04})) << c.name; // then the speed is reset
        }
        expectBackAt9600();
    }
}

TEST_F(FujiLinkTest, RepliesThatNeverEndFailAtTheirLimits)
{
    goFast();
    // The packet limit is lowered to 50 so that a reply which never ends fails quickly.
    engine->ReplyPacketLimit = 50;
    sim->changeFaults([](fujisim::Faults& f) { f.endlessReply = true; });
    QByteArray picture;
    EXPECT_EQ(errorText([&] { engine->DownloadPicture(1, picture); }), kCommError);
    expectBackAt9600();

    sim->reset();
    // The packet limit is restored, and ReplyLimit is capped at 4096 so that a single packet which
    // never ends also fails.
    engine->ReplyPacketLimit = Engine::MaxReplyPackets;
    engine->ReplyLimit = 4096;
    sim->changeFaults([](fujisim::Faults& f) { f.endlessPacket = true; });
    EXPECT_EQ(errorText([&] { engine->GetPictureCount(); }), kCommError);
    expectBackAt9600();
}

TEST_F(FujiLinkTest, UnpluggedCameraFailsTheTransferAndThePortStaysClosed)
{
    // An unplugged device's node is gone. The pseudo-terminal's number may be
    // handed to another test's simulator at once, so the port name is mapped
    // to a path that cannot come back.
    test::mapPort(QStringLiteral("COM3:"), test::tempRoot() + QStringLiteral("/unplugged-device"));
    // The camera disappears after 300 bytes, in the middle of the transfer.
    sim->changeFaults([](fujisim::Faults& f) { f.unplugAfterBytes = 300; });
    QByteArray picture;
    // The device is gone: the failure names it and the map file.
    EXPECT_EQ(errorText([&] { engine->DownloadPicture(1, picture); }),
              QStringLiteral("COM3: is mapped to %1, which does not exist - map it in %2")
                  .arg(test::tempRoot() + QStringLiteral("/unplugged-device"), ports::mapFile()));
    // The engine does not reopen the vanished device. The connection test then reports status 2,
    // "Port not available", with a nonzero OS error.
    EXPECT_FALSE(engine->Port->IsOpen());
    QString text;
    int osError = 0;
    EXPECT_EQ(engine->TestConnection(text, osError), 2);
    EXPECT_NE(osError, 0);
}

TEST_F(FujiLinkTest, ChangePortReopensOnlyForAnotherName)
{
    // A second simulator stands behind COM4: to be the other port.
    fujisim::Simulator other;
    test::mapPort(QStringLiteral("COM4:"), other.devicePath());
    goFast();
    const tcomport* before = engine->Port.get();
    // The same name keeps the same port object, still open and still at 115200.
    engine->ChangePort(QStringLiteral("COM3:"));
    EXPECT_EQ(engine->Port.get(), before);
    EXPECT_TRUE(engine->Port->IsOpen());
    EXPECT_EQ(sim->hostLine().baud, 115200);

    // Another port opens at 9600 with the line format and time-outs of the old one.
    engine->Port->SetReadTimeout(1234);
    engine->ChangePort(QStringLiteral("COM4:xyz"));
    // The new name is cut to five characters, and the port object is replaced.
    EXPECT_EQ(engine->PortName, QStringLiteral("COM4:"));
    EXPECT_NE(engine->Port.get(), before);
    EXPECT_TRUE(engine->Port->IsOpen());
    // ChangePort leaves the engine's recorded fast index at 12, while the new port itself opens at
    // index 6.
    EXPECT_EQ(engine->CurrentSpeedIndex, 12);
    EXPECT_EQ(engine->Port->Params().SpeedIndex, 6);
    EXPECT_EQ(engine->Port->Params().ParityIndex, 2);
    EXPECT_EQ(engine->Port->Params().ReadTimeout, 1234);
    EXPECT_EQ(other.hostLine().baud, 9600);
    EXPECT_EQ(engine->Port->Dcb().line.parity, 2);
    EXPECT_FALSE(engine->Port->Dcb().dtr);
    // The whole argument is compared with the five characters kept.
    const tcomport* second = engine->Port.get();
    // "COM4:xyz" differs from the kept "COM4:", so the port is reopened. The plain "COM4:" below
    // matches and keeps the port.
    engine->ChangePort(QStringLiteral("COM4:xyz"));
    EXPECT_NE(engine->Port.get(), second);
    const tcomport* third = engine->Port.get();
    engine->ChangePort(QStringLiteral("COM4:"));
    EXPECT_EQ(engine->Port.get(), third);
    EXPECT_TRUE(engine->Ping());
}

// The port's device changes while the program runs: after a failed exchange
// every operation, the connection test and the probe run on the device the
// map names then; a device that is missing or that the user may not open is
// named with what to do.
TEST_F(FujiLinkTest, ARemappedPortIsOpenedAtItsNewDeviceByTheNextExchange)
{
    const QString map = ports::mapFile();
    const QString missing = QStringLiteral("/nonexistent/ttyUSB1");
    const QString forbidden = test::refusedDevicePath(QStringLiteral("ttyUSB0"));
    // For this scope, opening the forbidden path fails with EACCES.
    test::RefusedDevices system;
    system.refuse(forbidden, EACCES);
    const auto count = [](Engine& e) { EXPECT_EQ(e.GetPictureCount(), 3); };
    const auto ping = [](Engine& e) { EXPECT_TRUE(e.Ping()); };
    const auto testConnection = [](Engine& e) {
        QString text;
        int osError = -1;
        EXPECT_EQ(e.TestConnection(text, osError), 1);
        EXPECT_EQ(text, QStringLiteral("DS-7"));
    };
    const struct {
        const char* what;
        QString before; // empty: a device without a camera
        QString failure;
        std::function<void(Engine&)> next;
    } cases[] = {
        {"count after a silent device", QString(), kCommError, count},
        {"probe after a silent device", QString(), kCommError, ping},
        {"connection test after a missing device", missing,
         "COM3: is mapped to " + missing + ", which does not exist - map it in " + map, testConnection},
        {"count after a forbidden device", forbidden,
         "COM3: (" + forbidden + "): permission denied - add your user to the dialout group and log in again", count},
    };
    // Each case opens a new engine on COM3: mapped to a silent pseudo-terminal or a bad path. The
    // short read timeout makes the first exchange fail quickly with the case's text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::BarePty silent;
        test::mapPort(QStringLiteral("COM3:"), c.before.isEmpty() ? silent.path() : c.before);
        Engine moved(QStringLiteral("COM3:"), false, 12);
        moved.Port->SetReadTimeout(400);
        EXPECT_EQ(errorText([&] { moved.GetPictureCount(); }), c.failure);
        EXPECT_FALSE(moved.Ping());
        test::mapPort(QStringLiteral("COM3:"), sim->devicePath());
        // The fixture's engine holds the camera's device, so it is dropped before the moved engine
        // reopens at the remapped path.
        engine.reset(); // the camera's device is free for the moved engine
        c.next(moved);
        EXPECT_EQ(moved.Port->OpenedDevice(), sim->devicePath());
        moved.Port->Close();
        // A fresh fixture engine is made for the next case and for teardown.
        engine = std::make_unique<Engine>(QStringLiteral("COM3:"), false, 12);
    }
}

TEST(FujiEngineBase, OperationsAnEngineLacksRaiseAbstractError)
{
    // This is a plain TEST, so no fixture sets the edition; ScopedEdition does it for the test's
    // length.
    ScopedEdition edition(EditionId::FN);
    // Bare overrides nothing, so every call in the list must raise the base class's abstract
    // error.
    struct Bare : tCameraProtocolEngine {};
    Bare bare;
    QString text;
    int n = 0;
    QByteArray stream;
    QImage bitmap;
    JpegImage jpeg;
    const std::function<void()> calls[] = {
        [&] { bare.GetPictureCount(); },          [&] { bare.SetSpeed(12); },
        [&] { bare.Ping(); },                     [&] { bare.TestConnection(text, n); },
        [&] { bare.ResetSpeed(); },               [&] { bare.ShowPictureOnCamera(1); },
        [&] { bare.GetThumbnailBitmap(1, bitmap, true); }, [&] { bare.DeletePicture(1); },
        [&] { bare.TakePicture(n); },             [&] { bare.DownloadPicture(1, stream); },
        [&] { bare.DownloadThumbnail(1, stream); }, [&] { bare.StreamToJpeg(stream, jpeg); },
        [&] { bare.GetPictureJpeg(1, jpeg); },    [&] { bare.CamToJpeg(stream, jpeg); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(errorText(call), QStringLiteral("Abstract Error"));

    test::mapPort(QStringLiteral("COM7:"), QStringLiteral("/dev/nonexistent-fuji"));
    // Building the engine on a device that does not exist raises nothing; only the two operations
    // below are still the base class's.
    Engine fuji(QStringLiteral("COM7:"), false, 12);
    EXPECT_EQ(errorText([&] { fuji.ShowPictureOnCamera(1); }), QStringLiteral("Abstract Error"));
    EXPECT_EQ(errorText([&] { fuji.CamToJpeg(stream, jpeg); }), QStringLiteral("Abstract Error"));
}
