// The Fuji engine's packets against bytes written by hand: the test plays the
// camera on a bare pseudo-terminal.

#include "editions/fuji/camera/fujicamint.h"

#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/ports.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/support/helpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

using namespace lumvane;
using test::bytes;
using Engine = tfujiCameraProtocolEngine;

namespace {

// A reply packet as a camera sends it: DLE STX, a 4-byte header, the data
// with every DLE doubled, DLE and the end byte, the checksum.
QByteArray camPacket(const QByteArray& data, bool last = true, int checksumFlip = 0)
{
    const QByteArray body = QByteArray(4, '\0') + data + QByteArray(1, last ? '\x03' : '\x17');
    QByteArray wire("\x10\x02", 2);
    for (qsizetype i = 0; i + 1 < body.size(); ++i) {
        wire.append(body[i]);
        if (body[i] == '\x10')
            wire.append(body[i]);
    }
    wire.append('\x10');
    wire.append(body.back());
    wire.append(static_cast<char>(Engine::PacketChecksum(body) ^ checksumFlip));
    return wire;
}

class FujiPacketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::mapPort(QStringLiteral("COM5:"), pty.path());
        engine = std::make_unique<Engine>(QStringLiteral("COM5:"), false, 12);
        ASSERT_TRUE(engine->Port->IsOpen());
    }

    // Answers the host's next `count` bytes with `answer` (nothing when empty);
    // returns what the host sent.
    QByteArray exchange(int count, const QByteArray& answer, const std::function<void()>& host)
    {
        QByteArray got;
        std::thread camera([&] {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (got.size() < count && std::chrono::steady_clock::now() < giveUp)
                got += pty.takeFromHost();
            if (!answer.isEmpty())
                pty.sendToHost(answer);
        });
        host();
        camera.join();
        return got + pty.takeFromHost();
    }

    ScopedEdition edition{EditionId::FN};
    TestClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0)), 4};
    test::BarePty pty;
    std::unique_ptr<Engine> engine;
};

} // namespace

TEST_F(FujiPacketTest, CommandPacketDoublesDataDlesButNotTheChecksum)
{
    // Thumbnail 17: its checksum is 10 and goes once.
    const QByteArray thumbnail17 = FujiPayload(0x00, 0x00, FujiPictureNumber(17));
    EXPECT_EQ(thumbnail17, bytes({0x00, 0x00, 0x02, 0x00, 0x11, 0x00}));
    EXPECT_EQ(Engine::PacketChecksum(thumbnail17) ^ 0x03, 0x10);
    int result = 0;
    QByteArray sent = exchange(11, bytes({0x06}), [&] { result = engine->SendCommand(thumbnail17); });
    EXPECT_EQ(result, Engine::resOk);
    EXPECT_EQ(sent, bytes({0x10, 0x02, 0x00, 0x00, 0x02, 0x00, 0x11, 0x00, 0x10, 0x03, 0x10}));

    // Picture 16: the number's 10 goes twice, the checksum is over one.
    sent = exchange(12, bytes({0x06}), [&] { result = engine->SendCommand(FujiPayload(0x00, 0x02, FujiPictureNumber(16))); });
    EXPECT_EQ(result, Engine::resOk);
    EXPECT_EQ(sent, bytes({0x10, 0x02, 0x00, 0x02, 0x02, 0x00, 0x10, 0x10, 0x00, 0x10, 0x03, 0x13}));
    // 4112 = 10 10 is doubled twice.
    EXPECT_EQ(FujiPictureNumber(4112), bytes({0x10, 0x10}));
    EXPECT_EQ(FujiPictureNumber(272), bytes({0x10, 0x01}));
}

TEST_F(FujiPacketTest, CommandAnswersGiveTheirResults)
{
    const QByteArray count = FujiPayload(0x00, 0x0B);
    const struct {
        QByteArray answer;
        int result;
    } cases[] = {{bytes({0x06}), Engine::resOk}, {bytes({0x15}), Engine::resNotAccepted}, {"X", Engine::resNotAccepted},
                 {{}, Engine::resNoByte}};
    for (const auto& c : cases) {
        int result = 0;
        exchange(9, c.answer, [&] { result = engine->SendCommand(count); });
        EXPECT_EQ(result, c.result) << c.answer.toHex().constData();
    }
    EXPECT_EQ(Engine::PacketChecksum(QByteArray()), 0);
    EXPECT_EQ(Engine::PacketChecksum(bytes({0x01, 0x02, 0x10})), 0x13);
}

TEST_F(FujiPacketTest, PacketsAreUnescapedAndChecked)
{
    const struct {
        const char* name;
        QByteArray wire;
        int result;
        QByteArray body;
        bool last;
    } cases[] = {
        {"last packet", camPacket("AB"), Engine::resOk, bytes({0, 0, 0, 0, 'A', 'B', 0x03}), true},
        {"more to come", camPacket("AB", false), Engine::resOk, bytes({0, 0, 0, 0, 'A', 'B', 0x17}), false},
        // 10 10 is one 10; the checksum 10 comes once.
        {"doubled DLE", bytes({0x10, 0x02, 0, 0, 0, 0, 0x41, 0x10, 0x10, 0x42, 0x10, 0x03, 0x10}), Engine::resOk,
         bytes({0, 0, 0, 0, 0x41, 0x10, 0x42, 0x03}), true},
        // An escaped STX is data and the packet goes on; plain 03 and 17 are data.
        {"escaped STX", bytes({0x10, 0x02, 0, 0, 0, 0, 0x10, 0x02, 0x03, 0x17, 0x10, 0x03, 0x02 ^ 0x03 ^ 0x17 ^ 0x03}),
         Engine::resOk, bytes({0, 0, 0, 0, 0x02, 0x03, 0x17, 0x03}), true},
        // Noise, then a DLE whose next byte (a DLE) is not a start and not
        // looked at again, then 02 alone, then the packet.
        {"noise and a false start", bytes({0x55, 0x10, 0x10, 0x02, 0x41}) + camPacket("C"), Engine::resOk,
         bytes({0, 0, 0, 0, 'C', 0x03}), true},
        {"bad checksum", camPacket("AB", true, 0x5A), Engine::resChecksum, bytes({0, 0, 0, 0, 'A', 'B', 0x03}), true},
        {"cut short", camPacket("ABCDEF").left(8), Engine::resNoByte, {}, false},
        {"nothing", {}, Engine::resNoByte, {}, false},
    };
    for (const auto& c : cases) {
        engine->Port->PurgeInput();
        pty.sendToHost(c.wire);
        QByteArray body("old");
        bool last = false;
        EXPECT_EQ(engine->ReceivePacket(body, last), c.result) << c.name;
        if (c.result != Engine::resNoByte) {
            EXPECT_EQ(body, c.body) << c.name;
            EXPECT_EQ(last, c.last) << c.name;
        }
    }
}

TEST_F(FujiPacketTest, ReplyJoinsPacketDataAndAnswersEachPacket)
{
    // Two packets; the first comes damaged once. A body without data adds nothing.
    pty.sendToHost(camPacket("one-", false, 0x5A) + camPacket("one-", false) + camPacket("two") + camPacket({}));
    QByteArray stream("pre:");
    EXPECT_EQ(engine->ReceiveReply(&stream), Engine::resOk);
    EXPECT_EQ(stream, QByteArray("pre:one-two"));
    EXPECT_EQ(pty.takeFromHost(), bytes({0x15, 0x06, 0x06}));
    EXPECT_EQ(engine->ProgressStep, -1);

    // A header-only packet.
    engine->Port->PurgeInput();
    pty.sendToHost(bytes({0x10, 0x02, 0x00, 0x00, 0x10, 0x03, 0x03}));
    stream.clear();
    EXPECT_EQ(engine->ReceiveReply(&stream), Engine::resOk);
    EXPECT_TRUE(stream.isEmpty());
    pty.takeFromHost();

    // Three bad tries: the third is answered with NAK too, and the reply fails.
    engine->Port->PurgeInput();
    pty.sendToHost(camPacket("x", true, 1) + camPacket("x", true, 1) + camPacket("x", true, 1));
    EXPECT_EQ(engine->ReceiveReply(&stream), Engine::resChecksum);
    EXPECT_EQ(pty.takeFromHost(), bytes({0x15, 0x15, 0x15}));
}

TEST_F(FujiPacketTest, ProgressComesAfterEveryNinthPacket)
{
    for (int packets : {8, 9, 18, 26}) {
        std::vector<int> positions;
        engine->OnProgress = [&](tCameraProtocolEngine*, int position, const QString&, int) {
            positions.push_back(position);
        };
        engine->Port->PurgeInput();
        QByteArray wire;
        for (int i = 1; i <= packets; ++i)
            wire += camPacket("d", i == packets);
        pty.sendToHost(wire);
        EXPECT_EQ(engine->ReceiveReply(nullptr), Engine::resOk) << packets;
        EXPECT_EQ(positions, std::vector<int>(static_cast<size_t>(packets / 9), -1)) << packets;
        pty.takeFromHost();
    }
}

TEST_F(FujiPacketTest, RepliesPastTheirLimitsEndAtOnce)
{
    // Too many packets.
    engine->ReplyPacketLimit = 5;
    QByteArray wire;
    for (int i = 0; i < 8; ++i)
        wire += camPacket("p", false);
    pty.sendToHost(wire);
    EXPECT_EQ(engine->ReceiveReply(nullptr), Engine::resTooLong);
    EXPECT_EQ(pty.takeFromHost(), QByteArray(6, '\x06'));

    // Too much data: the packet that goes past the limit is not answered.
    engine->ReplyPacketLimit = Engine::MaxReplyPackets;
    engine->ReplyLimit = 100;
    engine->Port->PurgeInput();
    pty.sendToHost(camPacket(QByteArray(60, 'a'), false) + camPacket(QByteArray(60, 'b')));
    QByteArray stream;
    EXPECT_EQ(engine->ReceiveReply(&stream), Engine::resTooLong);
    EXPECT_EQ(stream, QByteArray(60, 'a'));
    EXPECT_EQ(pty.takeFromHost(), bytes({0x06}));

    // Noise without a packet start.
    engine->Port->PurgeInput();
    pty.sendToHost(QByteArray(200, '\x55'));
    EXPECT_EQ(engine->ReceiveReply(&stream), Engine::resTooLong);
}

TEST_F(FujiPacketTest, ClosedPortFailsEveryTransfer)
{
    test::mapPort(QStringLiteral("COM6:"), QStringLiteral("/dev/nonexistent-fuji"));
    Engine closed(QStringLiteral("COM6:"), false, 12);
    EXPECT_FALSE(closed.Port->IsOpen());
    EXPECT_EQ(closed.Port->LastError(), 2);
    QString text("old");
    int osError = -1;
    EXPECT_EQ(closed.TestConnection(text, osError), 2);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(osError, 2);
    EXPECT_FALSE(closed.Ping());
    EXPECT_EQ(closed.SendCommand(FujiPayload(0x00, 0x0B)), Engine::resWriteShort);
    // A missing device is named with the map file; a port held by another
    // program keeps the link failure's text.
    const QString missing = QStringLiteral("COM6: is mapped to /dev/nonexistent-fuji, which does not exist - map it in ")
                            + ports::mapFile();
    EXPECT_EQ(test::errorText([&] { closed.GetPictureCount(); }), missing);
    EXPECT_EQ(test::errorText([&] { closed.DeletePicture(1); }), missing);
    test::RefusedDevices system;
    system.refuse(QStringLiteral("/dev/nonexistent-fuji"), EBUSY);
    EXPECT_EQ(test::errorText([&] { closed.GetPictureCount(); }), QString::fromLatin1(CameraCommErrorText));
    EXPECT_EQ(test::errorText([&] { closed.DeletePicture(1); }), QString::fromLatin1(CameraCommErrorText));
    EXPECT_EQ(closed.Port->LastError(), 5);
}
