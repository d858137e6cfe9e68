/*
 * Drives the camera protocol engine against a simulated camera on a pseudo-terminal, covering
 * command handshakes, block transfers and their retries, speed changes, model detection,
 * connection tests, and recovery when the port's device goes away or is refused. The fixture maps
 * COM3: to the simulator's device before each engine is created. Its WaitLog records the engine's
 * sleeps, so tests can count them without waiting. Results are read back from the simulator after
 * settle(), which lets pending bytes arrive first.
 */
#include "camera/qv/qvengine.h"

#include "platform/ports.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/support/helpers.h"
#include "tests/support/test_env.h"
#include "tools/qvsim/qvsim.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>

using namespace lumvane;
using qvsim::BlockFault;
using qvsim::Direction;
using qvsim::Faults;
using qvsim::Simulator;
using test::BarePty;

namespace {

QByteArray pattern(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return data;
}

class QvLinkTest : public ::testing::Test {
protected:
    // May be called again inside a test to switch the model or slow mode, replacing both the
    // simulator and the engine. Its ASSERTs end only this call, not the calling test.
    void start(qvsim::ModelKind model = qvsim::ModelKind::Classic, bool slow = false)
    {
        Simulator::Options options;
        options.model = model;
        sim = std::make_unique<Simulator>(options);
        ASSERT_FALSE(sim->devicePath().isEmpty()) << qPrintable(sim->error());
        test::mapPort(QStringLiteral("COM3:"), sim->devicePath());
        engine = std::make_unique<tqvProtocolEngine>(QStringLiteral("COM3:"), slow, 12);
        ASSERT_TRUE(engine->Port->IsOpen());
    }
    void SetUp() override { start(); }
    void TearDown() override
    {
        engine.reset();
        sim.reset();
    }

    // Time-outs for the cases that must run into one.
    // Long enough for a simulator on a busy machine, short enough to keep the tests quick.
    void shortTimeouts() { engine->Port->SetReadTimeout(400); }

    QByteArray hostBytes()
    {
        // Waits until the simulator has taken everything sent, so the comparison sees the whole
        // exchange.
        sim->settle();
        return sim->bytesFrom(Direction::HostToCamera);
    }

    // Camera and host at 115200 baud.
    void goFast()
    {
        // Index 12 is 115200 baud; the asserts check that the engine, the simulated camera and the
        // host line all switched.
        engine->SetSpeed(12);
        ASSERT_EQ(engine->SpeedIndex, 12);
        sim->settle();
        ASSERT_EQ(sim->cameraBaud(), 115200);
        ASSERT_EQ(sim->hostLine().baud, 115200);
    }

    // Declared before sim and engine, so it is installed before they exist and removed only after
    // both are destroyed.
    test::WaitLog waits;
    std::unique_ptr<Simulator> sim;
    std::unique_ptr<tqvProtocolEngine> engine;
};

} // namespace

TEST_F(QvLinkTest, CreatedEngineRunsTheLinkAt9600With8N1)
{
    EXPECT_EQ(engine->PortName, QStringLiteral("COM3:"));
    EXPECT_EQ(engine->SpeedIndex, 6);
    EXPECT_EQ(engine->FastSpeedIndex, 6);
    EXPECT_EQ(engine->PacketSize, 128);
    EXPECT_EQ(engine->CameraBlockSize, 128);
    EXPECT_EQ(engine->JpegQuality, 85);
    EXPECT_EQ(engine->ColorRangeLevel, 10);
    EXPECT_DOUBLE_EQ(engine->LowVoltage, 4.0);
    EXPECT_EQ(engine->CameraModel, 0);
    EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);
    EXPECT_EQ(engine->Port->Params().WriteTimeout, 2000);
    const termline::LineState line = sim->hostLine();
    EXPECT_EQ(line.baud, 9600);
    EXPECT_TRUE(termline::isRaw8N1(line));
    // The port name is cut to five characters.
    tqvProtocolEngine longName(QStringLiteral("COM3:xyz"), false);
    EXPECT_EQ(longName.PortName, QStringLiteral("COM3:"));
}

TEST_F(QvLinkTest, CommandTransactionSendsLettersAndChecksumHandshake)
{
    QByteArray reply;
    EXPECT_EQ(engine->SendCommand("QR", reply, 2), 0);
    EXPECT_TRUE(reply.isEmpty());
    // The wire shows \x05, the two letters and \x06, and nothing else from the host; the empty
    // reply means no reply bytes were filled in.
    EXPECT_EQ(hostBytes(), QByteArray("\x05QR\x06"));
    ASSERT_EQ(sim->commands().size(), 1u);
    EXPECT_EQ(sim->commands()[0], QByteArray("QR"));
}

TEST_F(QvLinkTest, NakStormsUpToTenAreRiddenOut)
{
    const struct {
        int naks;
        int result;
    } cases[] = {{1, 0}, {10, 0}, {11, 12}};
    // Each NAK costs one 100 ms wait. With 1 or 10 NAKs the command still succeeds; 11 make it
    // fail with 12 after eleven waits. Faults are reset after settle(), so the next round starts
    // clean.
    for (const auto& c : cases) {
        sim->changeFaults([&](Faults& f) { f.nakHandshakes = c.naks; });
        waits.clear();
        QByteArray reply;
        EXPECT_EQ(engine->SendCommand("QR", reply, 2), c.result) << c.naks;
        EXPECT_EQ(std::count(waits.waits.begin(), waits.waits.end(), 100), std::min(c.naks, 11)) << c.naks;
        sim->settle();
        sim->changeFaults([](Faults& f) { f.nakHandshakes = 0; });
    }
    // The camera never saw a command after the eleventh NAK.
    EXPECT_EQ(sim->commands().size(), 2u);
}

TEST_F(QvLinkTest, ReplyLengthAbove20PutsNothingOnTheWire)
{
    QByteArray reply("old");
    // A reply length of 21 is refused with 10 before anything is written, and the reply buffer
    // keeps its old contents.
    EXPECT_EQ(engine->SendCommand("QR", reply, 21), 10);
    EXPECT_TRUE(hostBytes().isEmpty());
    EXPECT_EQ(reply, QByteArray("old"));
}

TEST_F(QvLinkTest, ChecksumMismatchStillReturnsTheReply)
{
    // Only the newer model answers XC; its reply is three bytes: \x06, the checksum and a zero.
    start(qvsim::ModelKind::Newer);
    QByteArray reply;
    EXPECT_EQ(engine->SendCommand("XC", reply, 3), 0);
    const char good = static_cast<char>(QvChecksum("XC"));
    EXPECT_EQ(reply, QByteArray("\x06", 1) + good + QByteArray(1, '\0'));

    sim->changeFaults([](Faults& f) { f.wrongChecksums = 1; });
    // One wrong checksum gives result 4, yet the reply is still filled in with the bad checksum.
    EXPECT_EQ(engine->SendCommand("XC", reply, 3), 4);
    ASSERT_EQ(reply.size(), 3);
    EXPECT_EQ(reply[0], '\x06');
    EXPECT_NE(reply[1], good);
    EXPECT_EQ(reply[2], '\0');
}

TEST_F(QvLinkTest, SilenceAndOtherAnswersFailTheCommand)
{
    shortTimeouts();
    QByteArray reply;
    // A missing checksum gives 2, a handshake answered with another byte gives 12, total silence
    // gives 2, and the classic camera's silence on XC also gives 2.
    sim->changeFaults([](Faults& f) { f.missingChecksums = 1; });
    EXPECT_EQ(engine->SendCommand("QR", reply, 2), 2);
    sim->changeFaults([](Faults& f) { f.answerHandshakeWith = 'x'; });
    EXPECT_EQ(engine->SendCommand("QR", reply, 2), 12);
    sim->changeFaults([](Faults& f) {
        f.answerHandshakeWith = -1;
        f.silent = true;
    });
    EXPECT_EQ(engine->SendCommand("QR", reply, 2), 2);
    // An unknown command is met with silence too.
    sim->changeFaults([](Faults& f) { f.silent = false; });
    EXPECT_EQ(engine->SendCommand("XC", reply, 3), 2);
}

TEST_F(QvLinkTest, BlockTransferCarriesTheDataAndReportsEveryBlock)
{
    goFast();
    const QByteArray data = pattern(1000);
    sim->setPendingTransfer(data);
    int calls = 0;
    // ProgressStep is passed through as the position while the count stays 0, so the handler
    // mainly counts calls.
    engine->ProgressStep = -5;
    engine->OnProgress = [&](tqvProtocolEngine* sender, int position, int count, const QString& text) {
        EXPECT_EQ(sender, engine.get());
        EXPECT_EQ(position, -5);
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(text.isEmpty());
        ++calls;
    };
    QByteArray stream("left over");
    // The stream's old content is replaced, not appended to. 1000 bytes make seven blocks of 128
    // and one of 104, then the end block: nine calls.
    engine->ReceiveData(stream);
    EXPECT_EQ(stream, data);
    EXPECT_EQ(calls, 8 + 1); // eight blocks of 128 and the end block
    // DC2 and one ACK a block.
    EXPECT_EQ(hostBytes().right(10), QByteArray("\x12") + QByteArray(9, '\x06'));
}

TEST_F(QvLinkTest, EmptyTransferIsJustTheEndBlock)
{
    // Even with no data the end block is sent, which gives one progress call.
    sim->setPendingTransfer(QByteArray());
    int calls = 0;
    engine->OnProgress = [&](tqvProtocolEngine*, int, int, const QString&) { ++calls; };
    QByteArray stream;
    engine->ReceiveData(stream);
    EXPECT_TRUE(stream.isEmpty());
    EXPECT_EQ(calls, 1);
}

TEST_F(QvLinkTest, BadBlocksAreRetriedTwice)
{
    shortTimeouts();
    // 500 bytes are four blocks (three of 128 and one of 116). Each fault hits its block twice and
    // the third try succeeds, so the host sends two NAKs and five ACKs.
    const QByteArray data = pattern(500);
    const struct {
        BlockFault::Kind kind;
        int block;
    } cases[] = {
        {BlockFault::Corrupt, 1}, {BlockFault::Short, 1}, {BlockFault::OverLong, 2}, {BlockFault::Corrupt, 3},
    };
    for (const auto& c : cases) {
        sim->setPendingTransfer(data);
        sim->changeFaults([&](Faults& f) { f.blocks = {{c.block, c.kind, 2}}; });
        QByteArray stream;
        // ASSERT_NO_THROW ends the whole test on the first kind that throws; clearTranscript keeps
        // one round's NAKs out of the next round's count.
        ASSERT_NO_THROW(engine->ReceiveData(stream)) << c.kind;
        EXPECT_EQ(stream, data) << c.kind;
        // DC2, five ACKs (four blocks and the end block) and two NAKs.
        const QByteArray answers = hostBytes();
        EXPECT_EQ(answers.count('\x15'), 2) << c.kind;
        EXPECT_EQ(answers.count('\x06'), 5) << c.kind;
        sim->clearTranscript();
    }
}

TEST_F(QvLinkTest, ThirdBadBlockEndsTheLinkAt9600)
{
    shortTimeouts();
    goFast();
    const struct {
        BlockFault::Kind kind;
    } cases[] = {{BlockFault::Corrupt}, {BlockFault::Short}, {BlockFault::OverLong}};
    for (const auto& c : cases) {
        // Each round rebuilds the fast state by hand (engine fields, port baud and camera baud)
        // without sending a speed code, because the previous round dropped everything back to
        // 9600.
        engine->CameraModel = 1;
        engine->SpeedIndex = 12;
        engine->SetBaudIndex(12);
        sim->setCameraBaud(115200);
        sim->setPendingTransfer(pattern(300));
        // Three bad copies of block 1 exceed the two retries, so ReceiveData throws and the link
        // is reset to index 6, model 0 and no DCIM access.
        sim->changeFaults([&](Faults& f) { f.blocks = {{1, c.kind, 3}}; });
        QByteArray stream;
        try {
            engine->ReceiveData(stream);
            ADD_FAILURE() << "no exception for kind " << c.kind;
        } catch (const tqvnotconnected& e) {
            EXPECT_STREQ(e.what(), QvNotConnectedText);
        }
        EXPECT_EQ(engine->SpeedIndex, 6);
        EXPECT_EQ(engine->CameraModel, 0);
        EXPECT_FALSE(engine->DcimAccess);
        EXPECT_EQ(engine->Port->Params().SpeedIndex, 6);
        EXPECT_EQ(sim->hostLine().baud, 9600);
        sim->settle();
    }
}

TEST_F(QvLinkTest, TransferPastItsLimitEndsTheLinkWithoutAcknowledgingTheBlock)
{
    EXPECT_EQ(engine->TransferLimit, tqvProtocolEngine::MaxTransferSize);
    engine->TransferLimit = 1000;
    // Exactly the limit arrives whole.
    sim->setPendingTransfer(pattern(1000));
    QByteArray stream;
    engine->ReceiveData(stream);
    EXPECT_EQ(stream, pattern(1000));
    sim->settle();

    // One byte more: seven blocks of 128 fit, the eighth would pass the limit.
    goFast();
    sim->clearTranscript();
    sim->setPendingTransfer(pattern(1001));
    EXPECT_THROW(engine->ReceiveData(stream), tqvnotconnected);
    EXPECT_LE(stream.size(), 1000);
    EXPECT_EQ(engine->SpeedIndex, 6);
    EXPECT_EQ(engine->Port->Params().SpeedIndex, 6);
    EXPECT_EQ(sim->hostLine().baud, 9600);
    // The camera took each ACK before it sent the next block: DC2 and seven ACKs, no answer to the eighth.
    EXPECT_EQ(sim->bytesFrom(Direction::HostToCamera), QByteArray("\x12") + QByteArray(7, '\x06'));
}

TEST_F(QvLinkTest, SpeedChangesTellTheCameraFirst)
{
    const struct {
        uint8_t index;
        int baud;
        char code;
    } cases[] = {{12, 115200, 3}, {11, 57600, 7}, {9, 38400, 11}, {8, 19200, 22}, {6, 9600, 46}};
    for (const auto& c : cases) {
        sim->clearTranscript();
        engine->SetSpeed(c.index);
        EXPECT_EQ(engine->SpeedIndex, c.index);
        EXPECT_EQ(hostBytes(), QByteArray("\x05" "CB") + c.code + '\x06') << c.baud;
        EXPECT_EQ(sim->cameraBaud(), c.baud);
        EXPECT_EQ(sim->hostLine().baud, c.baud);
        EXPECT_TRUE(engine->Ping()) << c.baud;
    }
    // Nothing arrived garbled and the line was 8N1 raw throughout.
    for (const qvsim::TranscriptEntry& e : sim->transcript()) {
        EXPECT_FALSE(e.garbled);
        EXPECT_TRUE(e.hostLineOk);
    }
    // The same index again sends nothing.
    sim->clearTranscript();
    // The loop ended at index 6, so asking for 6 again is a no-op.
    engine->SetSpeed(6);
    EXPECT_TRUE(hostBytes().isEmpty());
}

TEST_F(QvLinkTest, SpeedWithoutACameraCodeChangesNothingOnTheWire)
{
    // Index 10 has no code in the table above: the engine records it, but neither the port nor the
    // camera changes.
    engine->SetSpeed(10);
    EXPECT_EQ(engine->SpeedIndex, 10);
    EXPECT_TRUE(hostBytes().isEmpty());
    EXPECT_EQ(engine->Port->Params().SpeedIndex, 6);
    EXPECT_EQ(sim->hostLine().baud, 9600);
}

TEST_F(QvLinkTest, SlowModeNeverSendsTheSpeedCode)
{
    start(qvsim::ModelKind::Classic, true);
    waits.clear();
    // Slow mode records index 12 but leaves the camera and the line at 9600.
    engine->SetSpeed(12);
    EXPECT_EQ(engine->SpeedIndex, 12);
    EXPECT_TRUE(hostBytes().isEmpty());
    EXPECT_EQ(sim->hostLine().baud, 9600);

    // Reset in slow mode: "QR", then the port is closed and reopened after 250 ms.
    waits.clear();
    engine->ResetSpeed();
    EXPECT_EQ(hostBytes(), QByteArray("\x05QR\x06"));
    // Exactly one 250 ms wait, followed by 1000, 100, 100, 100 and 1000 ms for reopening the port;
    // waits before it are not checked.
    EXPECT_EQ(std::count(waits.waits.begin(), waits.waits.end(), 250), 1);
    const auto at250 = std::find(waits.waits.begin(), waits.waits.end(), 250);
    EXPECT_EQ(std::vector<int>(at250 + 1, waits.waits.end()), (std::vector<int>{1000, 100, 100, 100, 1000}));
    EXPECT_TRUE(engine->Port->IsOpen());
    EXPECT_EQ(sim->hostLine().baud, 9600);
    EXPECT_EQ(engine->SpeedIndex, 12); // slow mode keeps it
}

TEST_F(QvLinkTest, ResetAndPowerOffReturnToTheLinkSpeed)
{
    goFast();
    // ResetSpeed restores the block size to 128 as well as the speed; PowerOff restores only the
    // speed and leaves 4096.
    engine->CameraBlockSize = 4096;
    engine->ResetSpeed();
    EXPECT_EQ(engine->SpeedIndex, 6);
    EXPECT_EQ(engine->CameraBlockSize, 128);
    sim->settle();
    EXPECT_EQ(sim->cameraBaud(), 9600);
    EXPECT_EQ(sim->hostLine().baud, 9600);

    goFast();
    engine->CameraBlockSize = 4096;
    engine->PowerOff();
    EXPECT_EQ(engine->SpeedIndex, 6);
    EXPECT_EQ(engine->CameraBlockSize, 4096);
    sim->settle();
    EXPECT_FALSE(sim->poweredOn());
    EXPECT_EQ(sim->hostLine().baud, 9600);

    // A camera that is off does not answer: power-off fails as a link failure.
    shortTimeouts();
    EXPECT_THROW(engine->PowerOff(), tqvnotconnected);
}

TEST_F(QvLinkTest, PingRetriesNaksAndForgetsTheLinkOnFailure)
{
    // Ping rides out five NAKs with a 500 ms wait each. Six make it fail and reset the speed,
    // model and DCIM flag, even from 115200.
    sim->changeFaults([](Faults& f) { f.nakHandshakes = 5; });
    EXPECT_TRUE(engine->Ping());
    EXPECT_EQ(std::count(waits.waits.begin(), waits.waits.end(), 500), 5);

    goFast();
    engine->CameraModel = 2;
    engine->DcimAccess = true;
    sim->changeFaults([](Faults& f) { f.nakHandshakes = 6; });
    EXPECT_FALSE(engine->Ping());
    EXPECT_EQ(engine->SpeedIndex, 6);
    EXPECT_EQ(engine->CameraModel, 0);
    EXPECT_FALSE(engine->DcimAccess);
    EXPECT_EQ(sim->hostLine().baud, 9600);
}

TEST_F(QvLinkTest, HostChangingSpeedBehindTheCamerasBackIsNotUnderstood)
{
    // The port alone goes fast; the camera still listens at 9600.
    engine->SetBaudIndex(12);
    EXPECT_EQ(sim->hostLine().baud, 115200);
    shortTimeouts();
    // The ping's bytes reach the camera at the wrong rate, so it fails; the first transcript entry
    // records both rates.
    EXPECT_FALSE(engine->Ping());
    sim->settle();
    const auto t = sim->transcript();
    ASSERT_FALSE(t.empty());
    EXPECT_TRUE(t.front().garbled);
    EXPECT_EQ(t.front().hostBaud, 115200);
    EXPECT_EQ(t.front().cameraBaud, 9600);
    // The failed probe brought the port back to 9600, where the camera answers.
    EXPECT_TRUE(engine->Ping());
}

TEST_F(QvLinkTest, ConnectionTestOnAWorkingCamera)
{
    goFast();
    QString text = QStringLiteral("x");
    int code = -1;
    // A working camera gives 1, clears the text and the code, and leaves both ends at 9600
    // although the link was at 115200 before.
    EXPECT_EQ(engine->TestConnection(text, code), 1);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(engine->SpeedIndex, 6);
    EXPECT_EQ(engine->Port->Params().SpeedIndex, 6);
    sim->settle();
    EXPECT_EQ(sim->hostLine().baud, 9600);
    EXPECT_EQ(sim->cameraBaud(), 9600);
    EXPECT_EQ(tqvProtocolEngine::ConnectionStatusText(1), QStringLiteral("Camera Connected"));
}

TEST_F(QvLinkTest, ConnectionTestFailures)
{
    shortTimeouts();
    QString text;
    int code = -1;

    // Another handshake byte gives 6 and is returned as the text; silence gives 7; a reset without
    // checksum gives 8; a write failure after unplugging gives 3 with code 31.
    sim->changeFaults([](Faults& f) { f.answerHandshakeWith = 'K'; });
    EXPECT_EQ(engine->TestConnection(text, code), 6);
    EXPECT_EQ(text, QStringLiteral("K"));

    sim->changeFaults([](Faults& f) {
        f.answerHandshakeWith = -1;
        f.silent = true;
    });
    EXPECT_EQ(engine->TestConnection(text, code), 7);
    EXPECT_TRUE(text.isEmpty());

    // ACK, but the reset fails: the camera answers "QR" without a checksum.
    sim->changeFaults([](Faults& f) {
        f.silent = false;
        f.missingChecksums = 1;
    });
    EXPECT_EQ(engine->TestConnection(text, code), 8);
    EXPECT_TRUE(text.isEmpty());

    // The cable pulled: writing fails.
    sim->unplug();
    EXPECT_EQ(engine->TestConnection(text, code), 3);
    EXPECT_EQ(code, 31);

    const char* texts[] = {"Camera Connected", "Port not available", "Write error #1", "Write error #2",
                           "Read error #1",    "Not a camera",       "No response",    "Reset error"};
    // Status texts are indexed from 1 to 8 against the array above.
    for (int status = 1; status <= 8; ++status)
        EXPECT_EQ(tqvProtocolEngine::ConnectionStatusText(status), QString::fromLatin1(texts[status - 1]));
}

TEST_F(QvLinkTest, ConnectionTestOnAMissingPort)
{
    test::mapPort(QStringLiteral("COM7:"), QStringLiteral("/nonexistent/ttyQV"));
    // The device does not exist, so the engine is created with a closed port instead of failing.
    tqvProtocolEngine missing(QStringLiteral("COM7:"), false);
    EXPECT_FALSE(missing.Port->IsOpen());
    QString text;
    int code = -1;
    // A port that never opened reports status 2 with code 2; Ping then returns false while
    // DetectModel throws.
    EXPECT_EQ(missing.TestConnection(text, code), 2);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(tqvProtocolEngine::ConnectionStatusText(2), QStringLiteral("Port not available"));
    // Every command of a port that could not be opened fails as a link failure.
    EXPECT_FALSE(missing.Ping());
    EXPECT_THROW(missing.DetectModel(), tqvnotconnected);
}

TEST_F(QvLinkTest, ModelDetection)
{
    // A classic camera does not know "XC" (one probe time-out of 1000 ms).
    EXPECT_EQ(engine->DetectModel(), 1);
    EXPECT_FALSE(engine->IsDcimCamera());
    // The read timeout is back at 3000 ms after the probe.
    EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);

    start(qvsim::ModelKind::Newer);
    shortTimeouts(); // "ZD" finds no answer
    // The newer model answers XC but not ZD, so it is model 2 without DCIM access.
    EXPECT_EQ(engine->DetectModel(), 2);
    EXPECT_FALSE(engine->DcimAccess);

    start(qvsim::ModelKind::Dcim);
    EXPECT_TRUE(engine->IsDcimCamera());
    EXPECT_EQ(engine->CameraModel, 2);
    // Asked once per connection: the next detection only probes.
    sim->clearTranscript();
    // After the first detection only the \x05 probe is sent, because the model is remembered until
    // a link failure.
    EXPECT_EQ(engine->DetectModel(), 2);
    EXPECT_EQ(hostBytes(), QByteArray("\x05"));
    // A link failure forgets it.
    shortTimeouts();
    sim->changeFaults([](Faults& f) { f.silent = true; });
    EXPECT_THROW(engine->DetectModel(), tqvnotconnected);
    EXPECT_EQ(engine->CameraModel, 0);
    EXPECT_FALSE(engine->DcimAccess);
}

TEST_F(QvLinkTest, ChangePortOpensTheNewPortAtTheLinkSpeed)
{
    goFast();
    engine->CameraModel = 1;
    Simulator other;
    test::mapPort(QStringLiteral("COM4:"), other.devicePath());
    engine->Port->SetReadTimeout(777);
    // The name is cut to five characters. The new port takes link speed index 6 and keeps the read
    // timeout of 777, while the engine's own speed index and model stay as they were.
    engine->ChangePort(QStringLiteral("COM4:abc"));
    EXPECT_EQ(engine->PortName, QStringLiteral("COM4:"));
    EXPECT_EQ(engine->Port->Params().PortName, QStringLiteral("COM4:"));
    EXPECT_EQ(engine->Port->Params().SpeedIndex, 6);
    EXPECT_EQ(engine->Port->Params().ReadTimeout, 777);
    EXPECT_TRUE(engine->Port->IsOpen());
    EXPECT_EQ(other.hostLine().baud, 9600);
    EXPECT_EQ(engine->SpeedIndex, 12);
    EXPECT_EQ(engine->CameraModel, 1);
    EXPECT_TRUE(engine->Ping());
    // The old device is free again.
    tcommparams p = DefaultCommParams;
    p.PortName = QStringLiteral("COM3:");
    // Opening COM3: again with default parameters shows that ChangePort closed the old device.
    tcomport again(p);
    again.Open();
    EXPECT_TRUE(again.IsOpen());
}

TEST_F(QvLinkTest, RawLettersGoOutAtTheLinkSpeedAsTheyAre)
{
    goFast();
    sim->clearTranscript();
    // The camera is put at 9600 while the engine still holds index 12, so the letter arrives
    // ungarbled only if it goes out at link speed.
    sim->setCameraBaud(9600);
    // All host bytes the simulator has taken, plus the one letter; settleAfter waits for exactly
    // that byte, since no reply ends the exchange.
    const long total = sim->hostBytesTaken() + 1;
    engine->SendRawString("M");
    EXPECT_EQ(engine->SpeedIndex, 12);
    EXPECT_EQ(sim->hostLine().baud, 9600);
    ASSERT_TRUE(sim->settleAfter(total)); // nothing answers the letter
    EXPECT_EQ(hostBytes(), QByteArray("M"));
    EXPECT_FALSE(sim->transcript().front().garbled);
}

TEST_F(QvLinkTest, SlowModeSwitchReopensThePort)
{
    waits.clear();
    engine->SetSlowMode(true);
    EXPECT_TRUE(engine->SlowMode);
    EXPECT_TRUE(engine->Port->SlowMode());
    EXPECT_TRUE(engine->Port->IsOpen());
    // Switching reopens the port, recorded as waits of 1000, 1000, 100, 100, 100 and 1000 ms; the
    // same setting again does nothing.
    EXPECT_EQ(waits.waits, (std::vector<int>{1000, 1000, 100, 100, 100, 1000}));
    waits.clear();
    engine->SetSlowMode(true);
    EXPECT_TRUE(waits.waits.empty());
}

TEST_F(QvLinkTest, GarbageStopsAndUnplugsEndInALinkFailure)
{
    shortTimeouts();
    QByteArray garbage;
    // Lengths stay small, so that no single read waits long.
    for (int i = 0; i < 700; ++i)
        garbage.append(static_cast<char>((i * 37 + 11) % 3));
    sim->changeFaults([&](Faults& f) { f.garbageOnTransfer = garbage; });
    sim->setPendingTransfer(pattern(200));
    QByteArray stream;
    EXPECT_THROW(engine->ReceiveData(stream), tqvnotconnected);
    EXPECT_EQ(engine->SpeedIndex, 6);

    // Unplugged in the middle of a block.
    sim->settle();
    sim->setPendingTransfer(pattern(1000));
    // The simulator unplugs after 300 bytes while the host is at 115200; the failure still brings
    // both the engine and the port back to index 6.
    sim->changeFaults([](Faults& f) { f.unplugAfterBytes = 300; });
    goFast();
    EXPECT_THROW(engine->ReceiveData(stream), tqvnotconnected);
    EXPECT_EQ(engine->SpeedIndex, 6);
    EXPECT_EQ(engine->Port->Params().SpeedIndex, 6);
}

TEST_F(QvLinkTest, AClaimedLongBlockFollowedBySilenceEndsWithinTheReadTimeOut)
{
    shortTimeouts(); // 400 ms
    // Headers that announce 65000 bytes, one longer than the block buffer and
    // one within it, after which the line stays silent.
    const struct {
        const char* what;
        QByteArray garbage;
        int packetSize;
    } cases[] = {
        {"longer than the buffer", QByteArray("\x02\xFD\xE8", 3), 4096},
        {"within the buffer", QByteArray("\x02\xFD\xE8", 3) + QByteArray(100, 'x'), 65000},
    };
    for (const auto& c : cases) {
        engine->PacketSize = c.packetSize;
        sim->clearTranscript();
        sim->changeFaults([&](Faults& f) { f.garbageOnTransfer = c.garbage; });
        QByteArray stream;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_THROW(engine->ReceiveData(stream), tqvnotconnected) << c.what;
        const auto took = std::chrono::steady_clock::now() - started;
        // Three tries, each ending one read time-out after the last byte
        // (a millisecond a claimed byte would be more than a minute).
        EXPECT_LT(took, std::chrono::milliseconds(3 * 400 + 1500)) << c.what;
        sim->settle();
        // The host gave up on the first block one time-out after the line fell silent.
        double lastFromCamera = 0, firstNak = 0;
        // The first NAK ends the first try. Its gap to the last camera byte must lie between 0.35
        // s and 0.9 s, around the 400 ms time-out.
        for (const auto& e : sim->transcript()) {
            if (e.direction == Direction::CameraToHost)
                lastFromCamera = e.seconds;
            else if (e.byte == 0x15 && firstNak == 0)
                firstNak = e.seconds;
        }
        ASSERT_GT(firstNak, 0) << c.what;
        EXPECT_GE(firstNak - lastFromCamera, 0.35) << c.what;
        EXPECT_LT(firstNak - lastFromCamera, 0.4 + 0.5) << c.what;
    }
}

TEST(QvErrors, MessagesAndLinkReset)
{
    EXPECT_STREQ(tqvlowvoltage().what(), "Battery Voltage is low; change batteries now");
    EXPECT_STREQ(tqvplaypos().what(), "Camera must be in REC mode");
    EXPECT_STREQ(tqvbadpicnum().what(), "Illegal Picture Number");
    EXPECT_STREQ(QvNotConnectedText, "Camera is not connected or communicating properly; check and reset");
    EXPECT_STREQ(QvNotCommunicatingText, "Camera is not communicating properly;  check and reset");
    // Without an engine the exception carries only the message, which can be read through the base
    // Error.
    const tqvnotconnected noEngine(QvNotCommunicatingText, nullptr);
    const Error& general = noEngine;
    EXPECT_EQ(general.message(), QString::fromLatin1(QvNotCommunicatingText));

    test::mapPort(QStringLiteral("COM6:"), QStringLiteral("/nonexistent/ttyQV"));
    tqvProtocolEngine engine(QStringLiteral("COM6:"), false);
    engine.SpeedIndex = 12;
    engine.CameraModel = 2;
    engine.DcimAccess = true;
    engine.Port->SetBaudIndex(12);
    // Constructing the exception with an engine resets that engine: speed index 6 on both engine
    // and port, model 0 and no DCIM access. The port never opened, so only state changes.
    const tqvnotconnected e(QvNotConnectedText, &engine);
    EXPECT_EQ(engine.SpeedIndex, 6);
    EXPECT_EQ(engine.Port->Params().SpeedIndex, 6);
    EXPECT_EQ(engine.CameraModel, 0);
    EXPECT_FALSE(engine.DcimAccess);
}

// The port's device changes while the engine runs (the map mended, a serial
// adapter plugged in again): after a failed exchange the next one, whichever
// it is, runs on the device the map names then.
TEST_F(QvLinkTest, ARemappedPortIsOpenedAtItsNewDeviceByTheNextExchange)
{
    const QString map = ports::mapFile();
    const QString missing = QStringLiteral("/nonexistent/ttyUSB0");
    // The lambdas hold their own EXPECTs, so each case's follow-up checks its own success.
    const auto ping = [](tqvProtocolEngine& e) { EXPECT_TRUE(e.Ping()); };
    const auto count = [](tqvProtocolEngine& e) { EXPECT_NO_THROW(e.GetPictureCount()); };
    const auto testConnection = [](tqvProtocolEngine& e) {
        QString text;
        int code = -1;
        EXPECT_EQ(e.TestConnection(text, code), 1);
    };
    const struct {
        const char* what;
        bool missingFirst; // else a device without a camera
        QString failure;
        std::function<void(tqvProtocolEngine&)> next;
    } cases[] = {
        {"ping after a missing device", true,
         "COM3: is mapped to " + missing + ", which does not exist - map it in " + map, ping},
        {"command after a silent device", false, QString::fromLatin1(QvNotConnectedText), count},
        {"connection test after a silent device", false, QString::fromLatin1(QvNotConnectedText), testConnection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BarePty silent;
        // A fresh pty is made for each case; in the first case it goes unused and only the missing
        // path is mapped.
        test::mapPort(QStringLiteral("COM3:"), c.missingFirst ? missing : silent.path());
        tqvProtocolEngine moved(QStringLiteral("COM3:"), false);
        moved.Port->SetReadTimeout(400);
        // The first exchange fails with the open-problem text for a missing device, or the link
        // failure text for a silent one; Ping then fails too.
        EXPECT_EQ(test::errorText([&] { moved.GetPictureCount(); }), c.failure);
        EXPECT_FALSE(moved.Ping());
        // The camera's device is mapped, and free for the moved engine.
        test::mapPort(QStringLiteral("COM3:"), sim->devicePath());
        // The fixture engine holds the simulator's device open, so it is closed first to let the
        // moved engine open it.
        engine->Port->Close();
        c.next(moved);
        // OpenedDevice shows that the next exchange reopened the port at the remapped path.
        EXPECT_EQ(moved.Port->OpenedDevice(), sim->devicePath());
        moved.Port->Close();
    }
}

// An adapter pulled and plugged in again under the same name: the exchange
// that fails on the gone device lets it go, and the next runs on the new one.
TEST_F(QvLinkTest, AFailedExchangeLetsTheGoneDeviceGo)
{
    // The fixture engine is dropped so that the simulator's device is free when the link is
    // pointed at it.
    engine.reset();
    BarePty adapter;
    const QString link = test::freshDir(QStringLiteral("replug")) + QStringLiteral("/ttyUSB0");
    // The port is mapped to a symlink so that its target can be swapped later under the same name.
    ASSERT_TRUE(QFile::link(adapter.path(), link));
    test::mapPort(QStringLiteral("COM3:"), link);
    tqvProtocolEngine replugged(QStringLiteral("COM3:"), false);
    ASSERT_TRUE(replugged.Port->IsOpen());
    adapter.hangUp();
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(sim->devicePath(), link));
    // The first ping fails on the hung-up device and lets it go; the second opens the symlink's
    // new target and succeeds.
    EXPECT_FALSE(replugged.Ping());
    EXPECT_TRUE(replugged.Ping());
}

// A device the user may not open is named with what to do, in place of the
// link failure's text, until the user may.
TEST_F(QvLinkTest, ADeviceTheUserMayNotOpenIsNamedWithWhatToDo)
{
    // The fixture engine must not hold the device that is about to be refused.
    engine.reset();
    test::RefusedDevices system;
    system.refuse(sim->devicePath(), EACCES);
    // With the device in group 0 the text names the dialout group, as the expected string does.
    ASSERT_TRUE(test::ownedByRootGroup(sim->devicePath()));
    tqvProtocolEngine refused(QStringLiteral("COM3:"), false);
    EXPECT_FALSE(refused.Port->IsOpen());
    const QString text =
        QStringLiteral("COM3: (%1): permission denied - add your user to the dialout group and log in again")
            .arg(sim->devicePath());
    EXPECT_EQ(test::errorText([&] { refused.GetPictureCount(); }), text);
    QString reply;
    int code = -1;
    // The refused open reports status 2 with code 5, and OpenProblem keeps the same text.
    EXPECT_EQ(refused.TestConnection(reply, code), 2);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(refused.Port->OpenProblem(), text);
    system.allow(sim->devicePath());
    // Once the device is allowed, the next exchange opens it and clears the stored problem.
    EXPECT_TRUE(refused.Ping());
    EXPECT_EQ(refused.Port->OpenProblem(), QString());
}
