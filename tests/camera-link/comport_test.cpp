#include "camera/serial/comport.h"

#include "platform/edition.h"
#include "platform/ports.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <cerrno>

using namespace lumvane;
using test::BarePty;
using test::WaitLog;

namespace {

tcommparams paramsFor(const QString& portName)
{
    tcommparams p = DefaultCommParams;
    p.PortName = portName;
    return p;
}

termline::LineState lineOf(const BarePty& pty)
{
    termline::LineState s;
    termline::readLine(pty.master(), s);
    return s;
}

class ComPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(pty.path().isEmpty());
        test::mapPort(QStringLiteral("COM3:"), pty.path());
    }
    BarePty pty;
    WaitLog waits;
};

} // namespace

TEST_F(ComPortTest, DefaultRecordGivesA9600Baud8N1RawLine)
{
    EXPECT_EQ(DefaultCommParams.PortName, QStringLiteral("COM2:"));
    tcomport port(paramsFor(QStringLiteral("COM3:")));
    EXPECT_FALSE(port.IsOpen());
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    const termline::LineState s = lineOf(pty);
    EXPECT_EQ(s.baud, 9600);
    EXPECT_TRUE(termline::isRaw8N1(s));
    EXPECT_TRUE(port.Dcb().dtr);
    EXPECT_FALSE(port.Dcb().rts);
    EXPECT_EQ(port.LastError(), 0);
    EXPECT_TRUE(waits.waits.empty());
}

TEST_F(ComPortTest, EveryByteValuePassesUnchangedBothWays)
{
    tcomport port(paramsFor(QStringLiteral("COM3:")));
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    int written = 0;
    EXPECT_EQ(port.Write(all.constData(), 256, written), 0);
    EXPECT_EQ(written, 256);
    EXPECT_EQ(pty.takeFromHost(), all);

    pty.sendToHost(all);
    QByteArray back(256, '\0');
    int read = 0;
    EXPECT_EQ(port.Read(back.data(), 256, read), 0);
    EXPECT_EQ(read, 256);
    EXPECT_EQ(back, all);
}

TEST_F(ComPortTest, ReadRunningIntoTheTimeOutReturnsWhatCame)
{
    tcomport port(paramsFor(QStringLiteral("COM3:")));
    port.SetReadTimeout(30);
    port.Open();
    pty.sendToHost("abc");
    char buf[10];
    int read = -1;
    EXPECT_EQ(port.Read(buf, 10, read), 0);
    EXPECT_EQ(read, 3);
    EXPECT_EQ(QByteArray(buf, 3), QByteArray("abc"));
}

TEST_F(ComPortTest, PurgeDropsWhatWaits)
{
    tcomport port(paramsFor(QStringLiteral("COM3:")));
    port.SetReadTimeout(20);
    port.Open();
    pty.sendToHost("stale");
    port.PurgeInput();
    char c;
    int read = -1;
    EXPECT_EQ(port.Read(&c, 1, read), 0);
    EXPECT_EQ(read, 0);
}

TEST_F(ComPortTest, EverySpeedOfTheTableReachesTheLine)
{
    tcomport port(paramsFor(QStringLiteral("COM3:")));
    port.Open();
    for (uint8_t i = 0; i < SpeedTable.size(); ++i) {
        port.SetBaudIndex(i);
        EXPECT_EQ(lineOf(pty).baud, SpeedTable[i]) << int(i);
        EXPECT_EQ(port.Params().SpeedIndex, i);
    }
    // Opening at a non-standard speed works too.
    port.Close();
    port.SetBaudIndex(13);
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(lineOf(pty).baud, 128000);
}

TEST_F(ComPortTest, SpeedOfAClosedPortTakesEffectAtTheNextOpen)
{
    tcomport port(paramsFor(QStringLiteral("COM3:")));
    port.Open();
    port.Close();
    port.SetBaudIndex(12);
    EXPECT_EQ(lineOf(pty).baud, 9600);
    port.Open();
    EXPECT_EQ(lineOf(pty).baud, 115200);
}

TEST_F(ComPortTest, MissingDeviceStaysClosedWithCode2)
{
    test::mapPort(QStringLiteral("COM4:"), QStringLiteral("/nonexistent/ttyQV"));
    tcomport port(paramsFor(QStringLiteral("COM4:")));
    EXPECT_NO_THROW(port.Open());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.LastError(), 2);
    int n = 0;
    char c = 0;
    EXPECT_EQ(port.Write(&c, 1, n), -1);
    EXPECT_EQ(port.LastError(), 6);
}

TEST_F(ComPortTest, SecondOpenInThisProcessIsRefusedWithCode5)
{
    tcomport first(paramsFor(QStringLiteral("COM3:")));
    first.Open();
    ASSERT_TRUE(first.IsOpen());
    tcomport second(paramsFor(QStringLiteral("COM3:")));
    second.Open();
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.LastError(), 5);
    // Closing the first frees the device.
    first.Close();
    second.Open();
    EXPECT_TRUE(second.IsOpen());
}

TEST_F(ComPortTest, ExclusiveOpenHoldsAgainstAnotherProcess)
{
    tcomport port(paramsFor(QStringLiteral("COM3:")));
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    // Another process cannot take the device while the port has it ...
    EXPECT_NE(QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), pty.path(), QStringLiteral("true")}), 0);
    port.Close();
    EXPECT_EQ(QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), pty.path(), QStringLiteral("true")}), 0);

    // ... and the port cannot take a device that another process holds.
    QProcess holder;
    holder.start(QStringLiteral("flock"), {pty.path(), QStringLiteral("sh"), QStringLiteral("-c"),
                                           QStringLiteral("echo held; exec sleep 30")});
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    port.Open();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.LastError(), 5);
    holder.kill();
    holder.waitForFinished();
}

TEST_F(ComPortTest, RefusedLineSettingsCloseThePortAndKeepTheCode)
{
    tcommparams p = paramsFor(QStringLiteral("COM3:"));
    p.DataBitsIndex = 0; // four data bits: no serial device does that
    tcomport port(p);
    EXPECT_NO_THROW(port.Open());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.LastError(), 87);

    // A device that is not a serial line at all.
    const QString file = test::freshDir(QStringLiteral("notatty")) + QStringLiteral("/plain");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    test::mapPort(QStringLiteral("COM5:"), file);
    tcomport plain(paramsFor(QStringLiteral("COM5:")));
    plain.Open();
    EXPECT_FALSE(plain.IsOpen());
    EXPECT_EQ(plain.LastError(), 1);
}

TEST_F(ComPortTest, AGoneDeviceFailsReadsAndWritesWithCode31)
{
    tcomport port(paramsFor(QStringLiteral("COM3:")));
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    pty.hangUp();
    char c = 0;
    int n = 0;
    EXPECT_EQ(port.Read(&c, 1, n), -1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(port.LastError(), 31);
    EXPECT_EQ(port.Write(&c, 1, n), -1);
    EXPECT_EQ(port.LastError(), 31);
}

TEST_F(ComPortTest, SlowModeWaitsAndRaisesBothModemLines)
{
    tcomport port(paramsFor(QStringLiteral("COM3:")));
    port.SetSlowMode(true);
    EXPECT_TRUE(waits.waits.empty()); // a closed port is not reopened
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(waits.waits, (std::vector<int>{1000, 100, 100, 100, 1000}));
    EXPECT_TRUE(port.Dcb().dtr);
    EXPECT_TRUE(port.Dcb().rts);

    // The same time-out again does not touch the port; another one does.
    waits.clear();
    port.SetReadTimeout(port.Params().ReadTimeout);
    EXPECT_TRUE(waits.waits.empty());
    port.SetReadTimeout(1234);
    EXPECT_EQ(waits.waits, std::vector<int>{100});

    // In slow mode a speed change waits for the next open.
    port.SetBaudIndex(12);
    EXPECT_EQ(lineOf(pty).baud, 9600);

    // Leaving slow mode reopens the port after a second, now at the new speed.
    waits.clear();
    port.SetSlowMode(false);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(waits.waits, std::vector<int>{1000});
    EXPECT_EQ(lineOf(pty).baud, 115200);
    EXPECT_TRUE(port.Dcb().dtr);
    EXPECT_FALSE(port.Dcb().rts);

    // A port that cannot be opened still takes its first wait.
    test::mapPort(QStringLiteral("COM4:"), QStringLiteral("/nonexistent/ttyQV"));
    tcomport missing(paramsFor(QStringLiteral("COM4:")));
    missing.SetSlowMode(true);
    waits.clear();
    missing.Open();
    EXPECT_EQ(waits.waits, std::vector<int>{1000});
}

TEST_F(ComPortTest, FujiEditionPortDiffers)
{
    ScopedEdition fn(EditionId::FN);
    const tcomportpolicy policy = tcomportpolicy::forEdition();
    EXPECT_FALSE(policy.dtrInNormalMode);
    EXPECT_TRUE(policy.rtsInNormalMode);
    EXPECT_FALSE(policy.settleWaits);
    EXPECT_TRUE(policy.reprogramInSlowMode);

    tcomport port(paramsFor(QStringLiteral("COM3:")));
    port.SetSlowMode(true); // never on in this edition
    EXPECT_FALSE(port.SlowMode());
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    EXPECT_FALSE(port.Dcb().dtr);
    EXPECT_TRUE(port.Dcb().rts);
    EXPECT_TRUE(waits.waits.empty());
}

// A port that cannot be opened keeps, besides its Windows code, what the
// user is told: for a device the user may not open and for a device that is
// not there, never for a busy one ("Already Open" is right there).
TEST_F(ComPortTest, RefusedOpensKeepTheReasonTheUserCanMend)
{
    test::RefusedDevices system;
    const QString forbidden = test::refusedDevicePath(QStringLiteral("ttyUSB0"));
    system.refuse(forbidden, EACCES);
    tcomport holder(paramsFor(QStringLiteral("COM3:")));
    holder.Open();
    ASSERT_TRUE(holder.IsOpen());
    const QString map = ports::mapFile();
    const struct {
        const char* port;
        QString device;
        int code;
        QString problem;
    } cases[] = {
        {"COM2:", forbidden, 5,
         "COM2: (" + forbidden + "): permission denied - add your user to the dialout group and log in again"},
        {"COM4:", QStringLiteral("/nonexistent/ttyS3"), 2,
         "COM4: is mapped to /nonexistent/ttyS3, which does not exist - map it in " + map},
        {"COM5:", pty.path(), 5, ""}, // held by the port above
    };
    for (const auto& c : cases) {
        test::mapPort(QLatin1String(c.port), c.device);
        tcomport port(paramsFor(QLatin1String(c.port)));
        port.Open();
        EXPECT_FALSE(port.IsOpen()) << c.port;
        EXPECT_EQ(port.LastError(), c.code) << c.port;
        EXPECT_EQ(port.OpenedDevice(), c.device) << c.port;
        EXPECT_EQ(port.OpenProblem(), c.problem) << c.port;
        EXPECT_EQ(WithOpenProblem(port, QStringLiteral("Question ?")),
                  c.problem.isEmpty() ? QStringLiteral("Question ?") : c.problem + QStringLiteral("\n\nQuestion ?"));
    }

    // Once the user may open the device, the problem is gone with the open.
    BarePty adapter;
    test::mapPort(QStringLiteral("COM2:"), adapter.path());
    tcomport port(paramsFor(QStringLiteral("COM2:")));
    system.refuse(adapter.path(), EACCES);
    port.Open();
    EXPECT_FALSE(port.OpenProblem().isEmpty());
    system.allow(adapter.path());
    port.Open();
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.OpenErrno(), 0);
    EXPECT_EQ(port.OpenProblem(), QString());
}

// Every Open looks the port name up in the map again: a port mapped anew
// between two opens is opened at its new device.
TEST_F(ComPortTest, EveryOpenLooksThePortUpAgain)
{
    tcomport port(paramsFor(QStringLiteral("COM3:")));
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    BarePty replugged;
    test::mapPort(QStringLiteral("COM3:"), replugged.path());
    EXPECT_TRUE(port.WriteByte(0x05)); // still the device it opened
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.OpenedDevice(), replugged.path());
    EXPECT_TRUE(port.WriteByte(0x06));
    EXPECT_EQ(pty.takeFromHost(), QByteArray("\x05"));
    EXPECT_EQ(replugged.takeFromHost(), QByteArray("\x06"));
}
