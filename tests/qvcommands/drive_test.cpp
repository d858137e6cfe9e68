// The raw drive-mode letters: "M" then "m" switches a newer camera's USB
// drive on and off, "A", "a", "B", "b" make it shoot while the drive is off.

#include "tests/qvcommands/fixture.h"

#include "tests/camera-link/link_fixture.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QProcess>

#include <chrono>
#include <cstring>
#include <thread>

using namespace lumvane;
using namespace lumvane::test;
using qvsim::CameraState;
using qvsim::ModelKind;

namespace {

class QvDriveTest : public QvCameraTest {
protected:
    void startWithDrive(ModelKind kind)
    {
        // Each test gets a new, empty directory, which the simulator uses as the camera's USB
        // drive.
        drive = freshDir(QStringLiteral("drive"));
        start(kind, [&](CameraState& s) { s.driveFolder = drive; });
    }

    // Nothing answers the letters: wait until the camera has them all.
    void send(const char* letters)
    {
        // total is the count of host bytes the camera must have taken once every letter is in.
        // settleAfter waits for that count, since no reply marks the end.
        const long total = sim->hostBytesTaken() + static_cast<long>(std::strlen(letters));
        for (const char* l = letters; *l; ++l)
            engine->SendRawString(QByteArray(1, *l));
        ASSERT_TRUE(sim->settleAfter(total)) << letters;
    }

    QStringList driveFiles(const QString& folder = QStringLiteral("DCIM/100CASIO"))
    {
        // Files only, sorted by name, so expected lists compare in order.
        return QDir(drive + QLatin1Char('/') + folder).entryList(QDir::Files, QDir::Name);
    }

    QString drive;
};

} // namespace

TEST_F(QvDriveTest, LetterPairSwitchesTheDriveAndShotsCountOnlyWithTheDriveOff)
{
    startWithDrive(ModelKind::Newer);
    engine->Ping(); // letters that follow a probe count as well
    send("M");
    // The pause leaves a gap between M and m, checked below as at least 0.045 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    send("m");
    EXPECT_TRUE(state().driveOn);
    // With the drive on, the camera's three pictures appear as files of the picture folder.
    EXPECT_EQ(driveFiles(), (QStringList{"CIMG0001.JPG", "CIMG0002.JPG", "CIMG0003.JPG"}));

    send("AaBb"); // the drive is on: no picture
    EXPECT_EQ(state().pictures.size(), 3u);
    send("Mm");
    EXPECT_FALSE(state().driveOn);
    // Switching off removes the DCIM tree from the drive directory.
    EXPECT_FALSE(QDir(drive + QStringLiteral("/DCIM")).exists());

    send("AaBb");
    send("AaB"); // cut short: no picture
    send("Mm");
    const CameraState s = state();
    // Only the complete "AaBb" counts; the cut-short "AaB" adds nothing. That gives one shot, four
    // pictures and four files on the drive.
    EXPECT_EQ(s.shotsWhileDriveOff, 1);
    EXPECT_EQ(s.pictures.size(), 4u);
    EXPECT_EQ(driveFiles().size(), 4);

    // Every letter is logged with the time it came.
    const QByteArray expected = "MmAaBbMmAaBbAaBMm";
    ASSERT_EQ(s.rawLetters.size(), static_cast<size_t>(expected.size()));
    for (size_t i = 0; i < s.rawLetters.size(); ++i) {
        EXPECT_EQ(s.rawLetters[i].letter, expected[static_cast<qsizetype>(i)]) << i;
        if (i > 0) {
            EXPECT_GE(s.rawLetters[i].seconds, s.rawLetters[i - 1].seconds) << i;
        }
    }
    EXPECT_GE(s.rawLetters[1].seconds - s.rawLetters[0].seconds, 0.045);
    // Letters are not commands: nothing was answered but the probe.
    EXPECT_EQ(sim->bytesFrom(qvsim::Direction::CameraToHost), QByteArray(1, '\x06'));
}

TEST_F(QvDriveTest, DcimCameraShowsItsCardAndShootsIntoItsPictureFolder)
{
    startWithDrive(ModelKind::Dcim);
    send("AaBbMm");
    // CIMG0005.JPG is the new shot, stored beside the card's existing files.
    EXPECT_EQ(driveFiles(), (QStringList{"CIMG0001.JPG", "CIMG0002.AVI", "CIMG0005.JPG", "INFO.TXT", "cimg0003.jpg"}));
    EXPECT_EQ(driveFiles(QStringLiteral("DCIM/100CASIO/PREVIEW")).size(), 3);
    EXPECT_TRUE(QDir(drive + QStringLiteral("/DCIM/MISC")).exists());
}

TEST_F(QvDriveTest, ClassicCameraHasNoDrive)
{
    startWithDrive(ModelKind::Classic);
    send("MmAaBb");
    EXPECT_FALSE(QDir(drive + QStringLiteral("/DCIM")).exists());
    EXPECT_EQ(state().pictures.size(), 3u);
    // The classic camera still logs all six letters, though it acts on none.
    EXPECT_EQ(state().rawLetters.size(), 6u);
}

TEST(QvSimProgram, TakesTheCameraSettingsFromItsCommandLine)
{
    QProcess program;
    const QString drive = freshDir(QStringLiteral("programdrive"));
    program.start(QStringLiteral(QVSIM_PROGRAM),
                  {"--model", "classic", "--play", "--battery", "4.0", "--delay", "DR=100", "--drive", drive});
    ASSERT_TRUE(program.waitForReadyRead(30000));
    const QString device = QString::fromLocal8Bit(program.readLine()).trimmed();
    // The first line the program prints is its device, mapped to the port name the engine opens.
    mapPort(QStringLiteral("COM5:"), device);
    {
        TestClock clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0)), 4);
        // The engine lives in its own scope, so it is gone before the program is stopped.
        tqvProtocolEngine engine(QStringLiteral("COM5:"), false);
        // A 4.0 V battery counts as low, and play mode refuses the shot.
        EXPECT_THROW(engine.CheckBattery(), tqvlowvoltage);
        EXPECT_EQ(errorText([&] { engine.TakePicture(); }), "Camera must be in REC mode");
    }
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);

    QProcess wrong;
    wrong.start(QStringLiteral(QVSIM_PROGRAM), {"--delay", "DR"});
    ASSERT_TRUE(wrong.waitForFinished(30000));
    // --delay without a value makes the program exit with code 2.
    EXPECT_EQ(wrong.exitCode(), 2);
}
