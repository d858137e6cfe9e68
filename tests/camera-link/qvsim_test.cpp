// The simulator's own duties: its transcript, its pacing and the standalone
// program.

#include "camera/qv/qvengine.h"

#include "tests/camera-link/link_fixture.h"
#include "tests/support/test_env.h"
#include "tools/qvsim/qvsim.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace lumvane;
using qvsim::Direction;
using qvsim::Simulator;

// With pacing on, the simulator keeps a transcript while the engine, opened under the mapped name
// COM3:, reads a 60-byte transfer. The test checks the transcript in memory, its timing and the
// file written from it.
TEST(QvSim, TranscriptRecordsDirectionTimeAndSpeedsAndPacesAtTheLineRate)
{
    test::WaitLog waits;
    Simulator::Options options;
    options.pace = true;
    options.transcriptFile = test::freshDir(QStringLiteral("qvsim")) + QStringLiteral("/transcript.txt");
    Simulator sim(options);
    test::mapPort(QStringLiteral("COM3:"), sim.devicePath());
    tqvProtocolEngine engine(QStringLiteral("COM3:"), false);
    const QByteArray data(60, 'd');
    sim.setPendingTransfer(data);
    QByteArray stream;
    engine.ReceiveData(stream);
    EXPECT_EQ(stream, data);
    sim.settle();

    const auto t = sim.transcript();
    ASSERT_GE(t.size(), 1u + 65 + 1 + 5 + 1);
    EXPECT_EQ(t.front().direction, Direction::HostToCamera);
    EXPECT_EQ(t.front().byte, 0x12);
    // The block's bytes follow each other one byte time (10 bits at 9600) apart.
    std::vector<double> times;
    for (const auto& e : t) {
        EXPECT_EQ(e.hostBaud, 9600);
        EXPECT_EQ(e.cameraBaud, 9600);
        EXPECT_FALSE(e.garbled);
        if (e.direction == Direction::CameraToHost)
            times.push_back(e.seconds);
    }
    ASSERT_GE(times.size(), 65u);
    // Pacing spaces the camera's bytes one byte time apart. That is 10 bits at 9600 baud, about
    // 1.042 ms, and each gap among the first 65 must match to within a microsecond.
    for (size_t i = 1; i < 65; ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 10.0 / 9600, 1e-6) << i;

    QFile file(options.transcriptFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), static_cast<qsizetype>(t.size()));
    // The file's lines follow the transcript's order, each with the direction, the byte in hex and
    // both speeds. The first is the host's 0x12 and the second the camera's 0x02.
    EXPECT_TRUE(lines[0].contains(" H>C 12 host=9600 camera=9600")) << lines[0].constData();
    EXPECT_TRUE(lines[1].contains(" C>H 02 host=9600 camera=9600")) << lines[1].constData();
}

// Started with a model name, the program first prints the device it serves on a line of its own.
// The engine then reaches the camera through that device under COM8:.
TEST(QvSim, StandaloneProgramPrintsItsDeviceAndServesTheCamera)
{
    QProcess program;
    program.start(QStringLiteral(QVSIM_PROGRAM), {QStringLiteral("--model"), QStringLiteral("newer")});
    ASSERT_TRUE(program.waitForReadyRead(30000));
    const QString device = QString::fromLocal8Bit(program.readLine()).trimmed();
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/"))) << qPrintable(device);
    test::mapPort(QStringLiteral("COM8:"), device);
    {
        test::WaitLog waits;
        // The engine lives in its own block, so it is destroyed while the program is still
        // running.
        tqvProtocolEngine engine(QStringLiteral("COM8:"), false);
        engine.Port->SetReadTimeout(1000);
        QString text;
        int code = -1;
        EXPECT_EQ(engine.TestConnection(text, code), 1);
        EXPECT_EQ(engine.DetectModel(), 2);
    }
    // A terminated program must exit with code 0. An unknown model name ends the program by itself
    // with code 2.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);

    QProcess wrong;
    wrong.start(QStringLiteral(QVSIM_PROGRAM), {QStringLiteral("--model"), QStringLiteral("fuji")});
    ASSERT_TRUE(wrong.waitForFinished(30000));
    EXPECT_EQ(wrong.exitCode(), 2);
}
