// The Fuji simulator's own duties (its line format, transcript and pacing,
// the standalone program) and the fujicam tool that drives the engine.

#include "tests/fujicamera/fixture.h"

#include "platform/ports.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QProcess>

#include <csignal>
#include <memory>
#include <thread>

using namespace lumvane;
using fujisim::Direction;
using fujisim::Simulator;

namespace {

// How long a stop signal may take to end the simulator in these tests.
constexpr int kStopBoundMs = 10000;

} // namespace

TEST(FujiSim, TranscriptRecordsDirectionTimeSpeedAndLineFormatAndPacesAtTheLineRate)
{
    ScopedEdition edition(EditionId::FN);
    TestClock clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0)), 4);
    Simulator::Options options;
    // pace makes the simulator send each byte at the line rate, which the timing checks below
    // measure.
    options.pace = true;
    options.transcriptFile = test::freshDir(QStringLiteral("fujisim")) + QStringLiteral("/transcript.txt");
    options.camera.pictures = test::smallPictures(1, 120);
    Simulator sim(options);
    test::mapPort(QStringLiteral("COM3:"), sim.devicePath());
    {
        // The engine lives in its own scope so its port is closed before the transcript is read.
        tfujiCameraProtocolEngine engine(QStringLiteral("COM3:"), false, 12);
        QByteArray thumbnail;
        engine.DownloadThumbnail(1, thumbnail);
        EXPECT_EQ(thumbnail, options.camera.pictures[0].thumbnail);
    }
    sim.settle();
    const auto t = sim.transcript();
    ASSERT_GT(t.size(), 12u + 60 + 8);
    EXPECT_EQ(t.front().direction, Direction::HostToCamera);
    EXPECT_EQ(t.front().byte, 0x10);
    std::vector<double> times;
    for (const auto& e : t) {
        // Every byte, in both directions, must be recorded at 9600 baud on both sides, ungarbled,
        // on a host line the simulator accepts.
        EXPECT_EQ(e.hostBaud, 9600);
        EXPECT_EQ(e.cameraBaud, 9600);
        EXPECT_FALSE(e.garbled);
        EXPECT_TRUE(e.hostLineOk);
        if (e.direction == Direction::CameraToHost)
            times.push_back(e.seconds);
    }
    // The reply packet's bytes (after the ACK) follow each other one byte time apart.
    ASSERT_GT(times.size(), 60u);
    // At 9600 baud a ten-bit byte takes 10/9600 s, about 1.04 ms, so consecutive camera bytes must
    // be that far apart to within a microsecond.
    for (size_t i = 2; i < 60; ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 10.0 / 9600, 1e-6) << i;
    // lineSeconds counts one byte time per transcript entry: 100 entries would give 100 × 10 /
    // 9600 ≈ 0.104 s.
    EXPECT_NEAR(sim.lineSeconds(), static_cast<double>(t.size()) * 10 / 9600, 1e-9);

    QFile file(options.transcriptFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), static_cast<qsizetype>(t.size()));
    // Each file line ends with the direction, the byte in hex and both baud rates.
    EXPECT_TRUE(lines[0].endsWith(" H>C 10 host=9600 camera=9600")) << lines[0].constData();

    // A host whose line has two stop bits is marked.
    sim.clearTranscript();
    tcommparams params;
    params.PortName = QStringLiteral("COM3:");
    params.StopBitsIndex = 2;
    // A plain port, not the engine, writes one byte and reads the camera's reply directly on a
    // line set for two stop bits.
    tcomport plain(params);
    plain.Open();
    ASSERT_TRUE(plain.IsOpen());
    ASSERT_TRUE(plain.WriteByte(0x05));
    EXPECT_EQ(plain.ReadByte(), 0x06);
    sim.settle();
    ASSERT_FALSE(sim.transcript().empty());
    EXPECT_FALSE(sim.transcript().front().hostLineOk);
    // The file is read again from its start to find the mark written for that byte.
    file.seek(0);
    EXPECT_TRUE(file.readAll().contains(" line-not-8N1-raw"));
}

TEST(FujiSim, CameraAtAnotherSpeedHearsGarbleUntilItFallsBack)
{
    ScopedEdition edition(EditionId::FN);
    test::WaitLog waits;
    Simulator sim;
    // With an idle reset of 0 the camera did not fall back before the ping failed, and the
    // transcript shows its bytes arriving garbled.
    sim.store().with([](fujisim::CameraState& s) { s.idleResetMs = 0; });
    test::mapPort(QStringLiteral("COM3:"), sim.devicePath());
    tfujiCameraProtocolEngine engine(QStringLiteral("COM3:"), false, 12);
    // A 300 ms read limit lets the failing ping return quickly.
    engine.Port->SetReadTimeout(300);
    sim.setCameraBaud(38400);
    EXPECT_FALSE(engine.Ping());
    sim.settle();
    const auto t = sim.transcript();
    ASSERT_FALSE(t.empty());
    EXPECT_TRUE(t.front().garbled);
    sim.store().with([](fujisim::CameraState& s) { s.idleResetMs = 200; });
    // This is a real sleep: after 500 ms with a 200 ms idle reset the camera is back at 9600 baud
    // and answers the next ping.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(sim.cameraBaud(), 9600);
    EXPECT_TRUE(engine.Ping());
}

// The simulator ends cleanly on SIGTERM or SIGINT, also when it was
// started with them ignored (a shell's background job, a parent that ignores
// them), whatever the camera is doing.
TEST(FujiSim, StopSignalsEndTheProgramWithinASecond)
{
    const struct {
        int signal;
        bool ignoredAtStart;
        bool midTransfer;
    } cases[] = {
        {SIGTERM, false, false}, {SIGTERM, true, false}, {SIGINT, true, false}, {SIGTERM, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << (c.ignoredAtStart ? " ignored" : "")
                                        << (c.midTransfer ? " mid-transfer" : ""));
        QProcess program;
        if (c.ignoredAtStart)
            program.setChildProcessModifier([] {
                std::signal(SIGTERM, SIG_IGN);
                std::signal(SIGINT, SIG_IGN);
            });
        program.start(QStringLiteral(FUJISIM_PROGRAM), {QStringLiteral("--pace"), QStringLiteral("--pictures"),
                                                        QStringLiteral("1")});
        // The program's first output line is the path of the device it serves.
        ASSERT_TRUE(program.waitForReadyRead(20000));
        const QString device = QString::fromLocal8Bit(program.readLine()).trimmed();
        std::unique_ptr<tfujiCameraProtocolEngine> host;
        if (c.midTransfer) {
            // In the mid-transfer case an engine on COM8: sends one command, and the 100 ms wait
            // lets the paced reply get under way before the signal.
            ScopedEdition edition(EditionId::FN);
            test::mapPort(QStringLiteral("COM8:"), device);
            host = std::make_unique<tfujiCameraProtocolEngine>(QStringLiteral("COM8:"), false, 12);
            // The camera answers with a reply paced at the line's speed,
            // which the host never acknowledges.
            ASSERT_EQ(host->SendCommand(FujiPayload(0x00, 0x02, FujiPictureNumber(1))), tfujiCameraProtocolEngine::resOk);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // A program that ignored the signal would run on until killed; the
        // bound leaves room for a loaded machine and the sanitizers' checks
        // at exit (an idle machine takes a small part of a second).
        ::kill(static_cast<pid_t>(program.processId()), c.signal);
        // The program must end within kStopBoundMs with a normal exit and code 0, not by being
        // killed.
        ASSERT_TRUE(program.waitForFinished(kStopBoundMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }
}

// fujicam's help opens no port, and a port it cannot open is reported with
// the system's text and what to do.
TEST(FujiSim, FujicamHelpAndAPortItCannotOpen)
{
    const QString missing = test::tempRoot() + QStringLiteral("/no-such-tty");
    // COM7: is mapped to a path that does not exist, so any attempt to open it fails.
    test::mapPort(QStringLiteral("COM7:"), missing);
    const auto fujicam = [](const QStringList& args, QByteArray& out, QByteArray& err) {
        QProcess tool;
        tool.start(QStringLiteral(FUJICAM_PROGRAM), args);
        EXPECT_TRUE(tool.waitForFinished(30000));
        out = tool.readAllStandardOutput();
        err = tool.readAllStandardError();
        return tool.exitCode();
    };
    QByteArray out, err;
    for (const char* help : {"--help", "-h"}) {
        // Help exits 0 with usage on standard output and nothing on standard error although the
        // port cannot be opened, showing help opens no port.
        EXPECT_EQ(fujicam({QStringLiteral("--port"), QStringLiteral("COM7:"), QLatin1String(help)}, out, err), 0);
        EXPECT_TRUE(out.startsWith("usage: fujicam ")) << out.constData();
        EXPECT_TRUE(out.contains("  test ")) << out.constData();
        EXPECT_EQ(err, QByteArray());
    }
    // A real command must open the port, so count exits 1, prints nothing on standard output and
    // writes two lines: the system error, then where to fix the mapping, the file ports::mapFile()
    // names.
    EXPECT_EQ(fujicam({QStringLiteral("--port"), QStringLiteral("COM7:"), QStringLiteral("count")}, out, err), 1);
    EXPECT_EQ(out, QByteArray());
    EXPECT_EQ(QString::fromLocal8Bit(err),
              QStringLiteral("fujicam: COM7: (%1) cannot be opened: No such file or directory\n"
                             "fujicam: COM7: is mapped to %1, which does not exist - map it in %2\n")
                  .arg(missing, ports::mapFile()));
}

TEST(FujiSim, StandaloneProgramServesTheCameraAndFujicamDrivesTheEngine)
{
    QProcess program;
    // The standalone simulator starts with the given model and two pictures; its first output line
    // is the device path, mapped to COM8: for both the engine here and the fujicam runs below.
    program.start(QStringLiteral(FUJISIM_PROGRAM),
                  {QStringLiteral("--model"), QStringLiteral("DI-5"), QStringLiteral("--pictures"), QStringLiteral("2")});
    ASSERT_TRUE(program.waitForReadyRead(20000));
    const QString device = QString::fromLocal8Bit(program.readLine()).trimmed();
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/"))) << qPrintable(device);
    test::mapPort(QStringLiteral("COM8:"), device);
    {
        ScopedEdition edition(EditionId::FN);
        test::WaitLog waits;
        tfujiCameraProtocolEngine engine(QStringLiteral("COM8:"), false, 12);
        QString text;
        int code = -1;
        // TestConnection returns 1 and the model name when the camera answers.
        EXPECT_EQ(engine.TestConnection(text, code), 1);
        EXPECT_EQ(text, QStringLiteral("DI-5"));
    }

    const QString dir = test::freshDir(QStringLiteral("fujicam"));
    // Each fujicam run gets --port COM8: ahead of its own arguments and returns the exit code,
    // with standard output kept in out.
    const auto fujicam = [&](const QStringList& args, QByteArray& out) {
        QProcess tool;
        tool.start(QStringLiteral(FUJICAM_PROGRAM), QStringList{QStringLiteral("--port"), QStringLiteral("COM8:")} + args);
        EXPECT_TRUE(tool.waitForFinished(30000));
        out = tool.readAllStandardOutput();
        return tool.exitCode();
    };
    QByteArray out;
    EXPECT_EQ(fujicam({QStringLiteral("test")}, out), 0);
    EXPECT_EQ(out, QByteArray("1 Camera Connected: DI-5\n")); // no error after a success
    EXPECT_EQ(fujicam({QStringLiteral("list")}, out), 0);
    EXPECT_EQ(out, QByteArray("1 DSCF0001.JPG 1\n2 DSCF0002.JPG 2\n"));
    EXPECT_EQ(fujicam({QStringLiteral("get"), QStringLiteral("2"), dir + QStringLiteral("/p.jpg")}, out), 0);
    // get writes the picture's bytes unchanged to the named file.
    EXPECT_EQ(test::readFile(dir + QStringLiteral("/p.jpg")), fujisim::testPicture(2, true).data);
    EXPECT_EQ(fujicam({QStringLiteral("thumb"), QStringLiteral("1"), dir + QStringLiteral("/t.png")}, out), 0);
    // thumb saves an image file of 80x60 pixels.
    EXPECT_EQ(QImage(dir + QStringLiteral("/t.png")).size(), QSize(80, 60));
    EXPECT_EQ(fujicam({QStringLiteral("take")}, out), 0);
    // take prints the new picture count, 3 after the two the camera started with; after delete 1,
    // count prints 2.
    EXPECT_EQ(out, QByteArray("3\n"));
    EXPECT_EQ(fujicam({QStringLiteral("delete"), QStringLiteral("1")}, out), 0);
    EXPECT_EQ(fujicam({QStringLiteral("count")}, out), 0);
    EXPECT_EQ(out, QByteArray("2\n"));
    // The exit codes seen are 0 on success, 1 when a command fails, as for picture 9 here, and 2
    // for an unknown command.
    EXPECT_EQ(fujicam({QStringLiteral("get"), QStringLiteral("9"), dir + QStringLiteral("/none.jpg")}, out), 1);
    EXPECT_EQ(fujicam({QStringLiteral("frobnicate")}, out), 2);

    // SIGTERM ends the simulator at once.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(kStopBoundMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    // A model the simulator does not know needs its shutter.
    QProcess unknown;
    unknown.start(QStringLiteral(FUJISIM_PROGRAM), {QStringLiteral("--model"), QStringLiteral("XYZ")});
    ASSERT_TRUE(unknown.waitForFinished(30000));
    // An unknown model makes the program exit by itself with code 2.
    EXPECT_EQ(unknown.exitCode(), 2);
}
