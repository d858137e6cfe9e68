// The timed-capture cycle in KX-Lumvane's main window against a simulated
// QV camera on a pseudo-terminal, on a test clock.

#include <gtest/gtest.h>

#include "app/ftp/ftppublisher.h"
#include "app/plumvane.h"
#include "app/regconfig.h"
#include "app/timedcapture/cyclerules.h"
#include "app/timedcapture/lumvaneconf.h"
#include "app/widgets/roundled.h"
#include "camera/qv/qvengine.h"
#include "library/pixel/jpegimage.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/sound.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/support/helpers.h"
#include "tests/support/test_env.h"
#include "tools/qvsim/cameras.h"
#include "tools/ftpserver/ftprig.h"
#include "tools/qvsim/qvsim.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QThread>
#include <QTimer>

#include <memory>

namespace lumvane {
namespace {

using qvsim::ModelKind;

// The FTP server listens on port 21 of a private network namespace, entered
// while the program still has one thread: before main.
const bool g_privateNetwork = ftprig::privateNetwork(nullptr);

// Fraction of a day, the form datetime uses for a time: 22:00 gives 1320 / 1440 = 0.9167, and 6:00
// gives 0.25.
datetime timeOfDay(int hour, int minute) { return (hour * 60 + minute) / 1440.0; }

TEST(QuietPeriod, SpanningMidnightAndWithinADay)
{
    kx::tcapdata cap{};
    cap.quietPeriod = 1;
    cap.quietStart = 36526 + timeOfDay(22, 0); // a date part is not looked at
    cap.quietEnd = timeOfDay(6, 0);
    // 22:00 to 6:00 wraps past midnight: 23:30 and 5:59 are inside, while the end 6:00 and, in
    // this wrapped span, the start 22:00 are outside.
    EXPECT_TRUE(InQuietPeriod(cap, QTime(23, 30)));
    EXPECT_TRUE(InQuietPeriod(cap, QTime(5, 59)));
    EXPECT_FALSE(InQuietPeriod(cap, QTime(6, 0)));
    EXPECT_FALSE(InQuietPeriod(cap, QTime(22, 0)));
    EXPECT_FALSE(InQuietPeriod(cap, QTime(12, 0)));
    cap.quietStart = timeOfDay(12, 0);
    cap.quietEnd = timeOfDay(13, 0);
    // Within one day both ends count: 12:00 and 13:00 are inside, one second past 13:00 is not.
    EXPECT_TRUE(InQuietPeriod(cap, QTime(12, 0)));
    EXPECT_TRUE(InQuietPeriod(cap, QTime(13, 0)));
    EXPECT_FALSE(InQuietPeriod(cap, QTime(13, 0, 1)));
    // Equal start and end make an empty period.
    cap.quietEnd = cap.quietStart;
    EXPECT_FALSE(InQuietPeriod(cap, QTime(12, 0)));
    cap.quietEnd = timeOfDay(13, 0);
    // With quietPeriod off, no time is quiet.
    cap.quietPeriod = 0;
    EXPECT_FALSE(InQuietPeriod(cap, QTime(12, 30)));
}

TEST(CaptureCommand, PictureIsOneArgument)
{
    const QString folder = test::freshDir(QStringLiteral("cmd dir"));
    const QString script = folder + QStringLiteral("/log it.sh");
    test::writeFile(script, "#!/bin/sh\n");
    // A program path with spaces is kept whole, and the picture path is added as one argument.
    EXPECT_EQ(CaptureCommandLine(script, QStringLiteral("/a b/c d.jpg")),
              (QStringList{script, QStringLiteral("/a b/c d.jpg")}));
    // A command with arguments is split on spaces, with the quotes keeping "50 %" together; the
    // picture still comes last.
    EXPECT_EQ(CaptureCommandLine(QStringLiteral("convert -resize \"50 %\""), QStringLiteral("/x y.jpg")),
              (QStringList{QStringLiteral("convert"), QStringLiteral("-resize"), QStringLiteral("50 %"),
                           QStringLiteral("/x y.jpg")}));
    // No program gives an empty command line.
    EXPECT_TRUE(CaptureCommandLine(QString(), QStringLiteral("/x.jpg")).isEmpty());
}

// KX-Lumvane's window on a simulated camera on its stored port "COM2:", with
// timed capture in manual mode started (as Start does) and a clock fixed at
// 5 January 2001, 10:00.
class TimedCycle : public ::testing::Test {
protected:
    void SetUp() override {}
    // The form goes before the simulator it talks to, and the drive map file is removed so no test
    // sees another test's mapping.
    void TearDown() override
    {
        form.reset();
        sim.reset();
        QFile::remove(drives::mapFile());
    }

    void start(ModelKind kind, const std::function<void(qvsim::CameraState&)>& setup)
    {
        qvsim::Simulator::Options options;
        options.model = kind;
        sim = std::make_unique<qvsim::Simulator>(options);
        ASSERT_FALSE(sim->devicePath().isEmpty());
        qvsim::storeOf(*sim).with([&](qvsim::CameraState& s) {
            // The same factor 8 is given to the test clock below.
            s.timeScale = 8;
            setup(s);
        });
        test::mapPort(QStringLiteral("COM2:"), sim->devicePath());
        // A test that sets output before calling start keeps its own folder.
        if (output.isEmpty())
            output = test::freshDir(QStringLiteral("out"));
        form = std::make_unique<TForm1>();
        form->InitMainWindow({});
        // JPEG only, in daily folders under the test's folder; SettingsToControls makes the window
        // show these settings.
        form->ConfigData.outputFolder.set(output);
        form->ConfigData.saveJpeg = 1;
        form->ConfigData.saveCam = 0;
        form->ConfigData.dailyFolder = 1;
        form->SettingsToControls();
    }
    // A run in manual mode, begun as the Start button begins it.
    void beginRun(int interval = -1)
    {
        // Activity 4 must be free; the tests later expect ActivityFlags[4] to be cleared when a
        // run ends.
        ASSERT_TRUE(form->SetBusy(4));
        // The default -1 is manual mode: Timer1 stays off and a cycle runs only when LumvaneTick
        // is called.
        form->LumvaneManager->SetInterval(interval);
        form->LumvaneManagerToControls(); // the page shows the mode, as the user chose it
        form->LumvaneManager->StartStop(true);
        form->SetLumvaneState(0);
    }
    // Settles, returns and clears the transcript, so each call sees only the commands since the
    // previous one.
    std::vector<QByteArray> takeCommands()
    {
        sim->settle();
        std::vector<QByteArray> commands = sim->commands();
        sim->clearTranscript();
        return commands;
    }
    // The commands among these names, in order.
    static QList<QByteArray> only(const std::vector<QByteArray>& commands, const QList<QByteArray>& names)
    {
        // Each command is kept at most once, matched by prefix, in the camera's order.
        QList<QByteArray> out;
        for (const QByteArray& c : commands)
            for (const QByteArray& name : names)
                if (c.startsWith(name)) {
                    out << c;
                    break;
                }
        return out;
    }
    QStringList written() const { return test::filesBelow(output); }
    // n indexes RoundLeds directly.
    bool lampOn(int n) const { return form->RoundLeds[static_cast<size_t>(n)]->LedStatus() == TLedStatus::lsOn; }

    // Fixed at 5 January 2001, 10:00, so the daily folder is 05Jan01; declared before form, so it
    // is destroyed after the window.
    TestClock clock{QDateTime(QDate(2001, 1, 5), QTime(10, 0)), 8};
    ScriptedPrompts prompts;
    SilentSound sound;
    std::unique_ptr<qvsim::Simulator> sim;
    std::unique_ptr<TForm1> form;
    QString output;
};

// Five standard pictures plus the picture the next shot will produce.
void fiveClassicPictures(qvsim::CameraState& s)
{
    s.pictures.clear();
    for (int i = 0; i < 5; ++i)
        s.pictures.push_back(qvsim::classicPicture(false, 10 + i));
    s.nextShot = qvsim::classicPicture(false, 99);
}

TEST_F(TimedCycle, ClassicShotIsFetchedSavedDeletedAndTheNextOneNumbered)
{
    start(ModelKind::Classic, fiveClassicPictures);
    beginRun();
    // Drops the commands sent while starting, so only the tick's commands are checked.
    takeCommands();

    form->LumvaneTick();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const std::vector<QByteArray> commands = takeCommands();
    // The download checks the battery and the count again on its own.
    const QList<QByteArray> steps = only(commands, {"MP", "RB", "QR", "DR", "DF"});
    // At least MP, RB, QR and DR at the start and DF and QR at the end.
    ASSERT_GE(steps.size(), 6);
    // RB is compared on its first two letters only; its remaining bytes are copied from the
    // command itself.
    EXPECT_EQ(steps.mid(0, 4), (QList<QByteArray>{"MP", QByteArray("RB", 2) + steps.value(1).mid(2), "QR", "DR"}));
    // The delete names picture 6, the new shot on a five-picture camera, and a reset follows it.
    EXPECT_EQ(steps.mid(steps.size() - 2), (QList<QByteArray>{QByteArray("DF\x06\xFF", 4), "QR"}));
    // The thumbnail and the picture of number 6 come between the shot and the delete.
    int shot = -1, del = -1, fetched = 0;
    // Counts three-byte commands ending in picture number 6 that come after DR and before DF.
    for (int i = 0; i < static_cast<int>(commands.size()); ++i) {
        const QByteArray& c = commands[static_cast<size_t>(i)];
        if (c == "DR")
            shot = i;
        else if (c.startsWith("DF"))
            del = i;
        else if (shot >= 0 && del < 0 && c.size() == 3 && c.at(2) == '\x06')
            ++fetched;
    }
    EXPECT_GE(fetched, 2);

    // The first shot is number 0, saved under the lumvane prefix in today's folder.
    EXPECT_EQ(written(), QStringList{QStringLiteral("05Jan01/lumvane000.jpg")});
    JpegImage saved;
    saved.loadFromFile(output + QStringLiteral("/05Jan01/lumvane000.jpg"));
    saved.decode();
    EXPECT_EQ(saved.size(), form->CurrentJpeg.size());
    EXPECT_EQ(form->Label12->text(), QStringLiteral("Waiting"));
    // Only lamp 1 is lit after the cycle.
    EXPECT_TRUE(lampOn(1));
    for (int n = 2; n <= 6; ++n)
        EXPECT_FALSE(lampOn(n)) << n;
    EXPECT_EQ(form->Label9->text(), QStringLiteral("Showing Lumvane picture #0"));
    EXPECT_FALSE(form->Image2->pixmap().isNull());
    // The counter has moved past the saved number.
    EXPECT_EQ(form->LumvaneManager->Settings.nextPictureNumber, 1);
    EXPECT_TRUE(form->ActivityFlags[4]);
    EXPECT_FALSE(form->Timer1->isActive()); // manual mode

    form->LumvaneTick();
    // The second tick saves number 1 beside the first.
    EXPECT_EQ(written(), (QStringList{QStringLiteral("05Jan01/lumvane000.jpg"), QStringLiteral("05Jan01/lumvane001.jpg")}));

    // Once stopped, Save As offers the name of the picture on display.
    form->SpeedButton7Click();
    EXPECT_EQ(form->Label12->text(), QStringLiteral("Inactive"));
    QString offered;
    form->SaveAsDialog = [&](const QString&, const QString& name, int*) {
        offered = name;
        return QString();
    };
    form->Other1Click();
    // The name offered is that of the last picture shown, number 1, capitalised and without
    // extension.
    EXPECT_EQ(offered, QStringLiteral("Lumvane001"));
}

TEST_F(TimedCycle, FullCameraEndsTheRunBeforeTheShot)
{
    // 300 pictures fill the camera.
    start(ModelKind::Newer, [](qvsim::CameraState& s) { s.pictures.assign(300, qvsim::Picture{1, {}, {}}); });
    beginRun(0);
    takeCommands();
    EXPECT_EQ(test::errorText([&] { form->LumvaneTick(); }), QStringLiteral("Camera memory is full"));
    // Counted, battery checked, reset; no shot.
    const std::vector<QByteArray> commands = takeCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), QByteArray("QR"));
    EXPECT_TRUE(only(commands, {"DR"}).isEmpty());
    // The camera still holds all 300 pictures.
    EXPECT_EQ(qvsim::storeOf(*sim).with([](const qvsim::CameraState& c) { return c.pictures.size(); }), 300u);
    // The error stops the run: running off, activity freed, timer stopped.
    EXPECT_FALSE(form->LumvaneManager->Settings.running);
    EXPECT_FALSE(form->ActivityFlags[4]);
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->Label12->text(), QStringLiteral("Inactive"));
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(TimedCycle, FixedOutputNameIsReplacedOnEachShot)
{
    start(ModelKind::Classic, fiveClassicPictures);
    form->ConfigData.dailyFolder = 0;
    form->SettingsToControls();
    // A fixed output file replaces the numbered name; with the daily folder off it lands directly
    // in the output folder.
    form->LumvaneManager->Settings.outputFile.set(QStringLiteral("webcam.jpg"));
    beginRun();
    form->LumvaneTick();
    EXPECT_EQ(written(), QStringList{QStringLiteral("webcam.jpg")});
    const QByteArray first = test::readFile(output + QStringLiteral("/webcam.jpg"));
    // A fine shot with other contents, so the second file must differ from the first.
    qvsim::storeOf(*sim).with([](qvsim::CameraState& s) { s.nextShot = qvsim::classicPicture(true, 7); });
    form->LumvaneTick();
    EXPECT_EQ(written(), QStringList{QStringLiteral("webcam.jpg")});
    EXPECT_NE(test::readFile(output + QStringLiteral("/webcam.jpg")), first);
    // The number still advances with each shot, though the name does not use it.
    EXPECT_EQ(form->LumvaneManager->Settings.nextPictureNumber, 2);
}

TEST_F(TimedCycle, QuietPeriodOnlyResetsTheCamera)
{
    // 10:00 plus 13.5 hours is 23:30, inside the 22:00 to 6:00 period.
    clock.advance(13 * 3600 * 1000 + 30 * 60 * 1000); // 23:30
    start(ModelKind::Classic, fiveClassicPictures);
    form->CapData.quietPeriod = 1;
    form->CapData.quietStart = timeOfDay(22, 0);
    form->CapData.quietEnd = timeOfDay(6, 0);
    beginRun(60);
    takeCommands();
    form->LumvaneTick();
    // Only a reset goes to the camera; with interval 60 the timer keeps running.
    EXPECT_EQ(takeCommands(), std::vector<QByteArray>{"QR"});
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(form->LumvaneManager->Settings.nextPictureNumber, 0);
    EXPECT_EQ(form->Label12->text(), QStringLiteral("Waiting"));
    EXPECT_TRUE(form->Timer1->isActive());
}

TEST_F(TimedCycle, CaptureCommandGetsTheFullPathAsOneArgument)
{
    // The output path holds a space, to check that the picture path is passed whole.
    output = test::freshDir(QStringLiteral("web cam"));
    const QString log = output + QStringLiteral("/../args.log");
    const QString script = test::freshDir(QStringLiteral("tools")) + QStringLiteral("/log-args.sh");
    // The script writes its argument count and then each argument on its own line to a temporary
    // file and renames it, so the log appears only when complete.
    test::writeFile(script, QStringLiteral("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"%1.tmp\"\n"
                                           "mv \"%1.tmp\" \"%1\"\n")
                                .arg(log)
                                .toUtf8());
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    start(ModelKind::Classic, fiveClassicPictures);
    form->LumvaneManager->Settings.runProgram = 1;
    form->LumvaneManager->Settings.program.set(script);
    beginRun();
    form->LumvaneTick();

    QElapsedTimer waited;
    waited.start();
    // The program runs apart from the test, so wait up to 10 s for its log.
    while (!QFile::exists(log) && waited.elapsed() < 10000)
        QThread::msleep(20);
    const QString expected = output + QStringLiteral("/05Jan01/lumvane000.jpg");
    // One argument: the full path of the saved picture.
    EXPECT_EQ(QString::fromUtf8(test::readFile(log)), QStringLiteral("1\n") + expected + QLatin1Char('\n'));
    EXPECT_TRUE(QFile::exists(expected));
}

TEST_F(TimedCycle, RestartOnTheSameDayContinuesAfterTheExistingNumbers)
{
    output = test::freshDir(QStringLiteral("out"));
    // Numbers 0, 1 and 2 already exist in today's folder, in differing case and one with a th
    // prefix.
    test::writeFile(output + QStringLiteral("/05Jan01/lumvane000.jpg"), "earlier");
    test::writeFile(output + QStringLiteral("/05Jan01/LUMVANE001.JPG"), "earlier");
    test::writeFile(output + QStringLiteral("/05Jan01/thlumvane002.jpg"), "earlier");
    start(ModelKind::Classic, fiveClassicPictures);
    // The stored number is still 0 before the run.
    EXPECT_EQ(form->LumvaneManager->Settings.nextPictureNumber, 0);
    beginRun();
    form->LumvaneTick();
    EXPECT_EQ(test::readFile(output + QStringLiteral("/05Jan01/lumvane000.jpg")), QByteArray("earlier"));
    EXPECT_EQ(test::readFile(output + QStringLiteral("/05Jan01/LUMVANE001.JPG")), QByteArray("earlier"));
    // The shot takes the number after the highest existing one, counting the upper-case and
    // th-prefixed names, so it is saved as 003 and the counter moves to 4.
    EXPECT_TRUE(QFile::exists(output + QStringLiteral("/05Jan01/lumvane003.jpg")));
    EXPECT_EQ(form->LumvaneManager->Settings.nextPictureNumber, 4);
}

TEST_F(TimedCycle, FortyIdleTicksResetTheCameraOnceAndAScheduleMakesAShotDue)
{
    start(ModelKind::Classic, fiveClassicPictures);
    const QString schedule = output + QStringLiteral("/../times.sch");
    // Due an hour from now (whatever time setting up took) and in the evening.
    const QTime due = clock.now().time().addSecs(3600);
    // The schedule file holds one time per line.
    test::writeFile(schedule, (due.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("\n23:00\n")).toUtf8());
    form->LumvaneManager->Settings.scheduleFile.set(schedule);
    // Interval -2 with the schedule file set; the ticks are driven through Timer1Timer.
    beginRun(-2);
    takeCommands();
    // The first tick of a new day starts the numbers again.
    form->LumvanePreviousTick = clock.now().addDays(-1);
    form->LumvaneManager->Settings.nextPictureNumber = 3;
    form->Timer1Timer();
    // A tick whose previous tick was yesterday resets the number to 0 and makes today's folder.
    EXPECT_EQ(form->LumvaneManager->Settings.nextPictureNumber, 0);
    EXPECT_TRUE(QFileInfo(output + QStringLiteral("/05Jan01")).isDir());
    // The first tick plus 38 more makes 39 ticks that send nothing; the 40th sends a single reset.
    for (int tick = 1; tick < 39; ++tick)
        form->Timer1Timer();
    EXPECT_TRUE(takeCommands().empty());
    form->Timer1Timer();
    EXPECT_EQ(takeCommands(), std::vector<QByteArray>{"QR"});
    EXPECT_TRUE(written().isEmpty());

    // One hour later the scheduled time has come, so the tick saves a shot and IsDue is false
    // afterwards.
    clock.advance(3600 * 1000);
    form->Timer1Timer();
    EXPECT_EQ(written(), QStringList{QStringLiteral("05Jan01/lumvane000.jpg")});
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_FALSE(form->LumvaneManager->IsDue());
}

TEST_F(TimedCycle, DriveModeShootsByLettersAndTakesOnlyTheNewestFile)
{
    const QString drive = test::freshDir(QStringLiteral("drive"));
    start(ModelKind::Newer, [&](qvsim::CameraState& s) {
        s.pictures.clear();
        s.pictures.push_back(qvsim::newerPicture(1, 1));
        s.pictures.push_back(qvsim::newerPicture(1, 2));
        s.nextShot = qvsim::newerPicture(2, 3);
        // The simulated camera's card is kept in this folder.
        s.driveFolder = drive;
    });
    QDir().mkpath(QFileInfo(drives::mapFile()).path());
    // The drive map file names the folder as drive E:.
    test::writeFile(drives::mapFile(), QStringLiteral("E:=%1\n").arg(drive).toUtf8());
    form->AutoCaptureData.drive = 5;
    form->CapData.timedCaptureConnection = 1;
    beginRun();

    form->LumvaneTick();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const qvsim::CameraState s = qvsim::storeOf(*sim).with([](const qvsim::CameraState& c) { return c; });
    QByteArray letters;
    for (const qvsim::RawLetter& l : s.rawLetters)
        letters += l.letter;
    // The drive was off: the camera shoots and its drive is switched on.
    EXPECT_EQ(letters, QByteArray("AaBbMm"));
    // One shot was taken while the drive was off.
    EXPECT_EQ(s.shotsWhileDriveOff, 1);
    EXPECT_EQ(written(), QStringList{QStringLiteral("05Jan01/lumvane000.jpg")});
    JpegImage saved;
    saved.loadFromFile(output + QStringLiteral("/05Jan01/lumvane000.jpg"));
    JpegImage shot;
    shot.loadFromData(s.nextShot.data);
    // Only the newest file, the shot, was taken: its size matches the shot's.
    EXPECT_EQ(saved.size(), shot.size());
    // The shot is gone from the card; the two earlier pictures stay.
    QStringList card;
    QDirIterator it(drive + QStringLiteral("/DCIM"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        card << it.next();
    EXPECT_EQ(card.size(), 2) << card.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(form->Label12->text(), QStringLiteral("Waiting"));

    // The next cycle switches the drive off first.
    form->LumvaneTick();
    letters.clear();
    for (const qvsim::RawLetter& l : qvsim::storeOf(*sim).with([](const qvsim::CameraState& c) { return c.rawLetters; }))
        letters += l.letter;
    // The second cycle adds eight letters, "MmAaBbMm", after the first six.
    EXPECT_EQ(letters, QByteArray("AaBbMmMmAaBbMm"));
    EXPECT_EQ(written(), (QStringList{QStringLiteral("05Jan01/lumvane000.jpg"), QStringLiteral("05Jan01/lumvane001.jpg")}));
}

// Stops the run while the cycle sound plays, just before the shot.
class StopOnSound : public SoundService {
public:
    // Replaces the global sound service for its lifetime and puts the previous one back when
    // destroyed.
    explicit StopOnSound(tlumvanemanager& manager) : manager_(manager), saved_(&soundService()) { setSoundService(this); }
    ~StopOnSound() override { setSoundService(saved_ == this ? nullptr : saved_); }
    // Any sound stops the run.
    void play(const QString&) override { manager_.StartStop(false); }

private:
    tlumvanemanager& manager_;
    SoundService* saved_;
};

TEST_F(TimedCycle, StopNoticedAfterTheShotKeepsThePictureOnTheCamera)
{
    start(ModelKind::Classic, fiveClassicPictures);
    form->ContactData.playCycleSound = 1;
    form->ContactData.cycleSound.set(QStringLiteral("/usr/share/sounds/cycle.wav"));
    beginRun();
    takeCommands();
    StopOnSound stopper(*form->LumvaneManager);
    form->LumvaneTick();
    const std::vector<QByteArray> commands = takeCommands();
    // Reset, shot, reset: once the stop is noticed after the shot, no delete is sent.
    EXPECT_EQ(only(commands, {"DR", "DF", "QR"}), (QList<QByteArray>{"QR", "DR", "QR"}));
    // The shot stays on the camera, making six pictures.
    EXPECT_EQ(qvsim::storeOf(*sim).with([](const qvsim::CameraState& c) { return c.pictures.size(); }), 6u);
    EXPECT_TRUE(written().isEmpty());
    // The number still advanced to 1 although nothing was written.
    EXPECT_EQ(form->LumvaneManager->Settings.nextPictureNumber, 1);
    EXPECT_EQ(form->Label12->text(), QStringLiteral("Inactive"));
    EXPECT_FALSE(form->ActivityFlags[4]);
}

TEST_F(TimedCycle, FtpLoginFailureEndsTheRun)
{
    QString why;
    // Skips unless both the namespace entered before main and a later check succeed.
    if (!g_privateNetwork || !ftprig::privateNetwork(&why))
        GTEST_SKIP() << "no private network namespace for a server on port 21: " << why.toStdString();
    ftprig::Options options;
    options.root = test::freshDir(QStringLiteral("ftproot"));
    ftprig::Server server(options);
    if (!server.started())
        GTEST_SKIP() << "no loopback FTP server: " << server.error().toStdString();

    start(ModelKind::Classic, fiveClassicPictures);
    form->ContactData.dialUpEntry = -1;
    form->FtpConfigData.showFtpProgress = 0;
    form->Ftp->FtpTimeoutMs = 10000;
    tlumvanesettings& s = form->LumvaneManager->Settings;
    s.sendByFtp = 1;
    s.ftpHost.set(QStringLiteral("127.0.0.1"));
    s.ftpUserName.set(QStringLiteral("bob"));
    // The wrong password makes the login fail.
    s.ftpPassword.set(QStringLiteral("wrong"));
    beginRun(60);
    takeCommands();
    // The login failure comes out as an error from the tick.
    EXPECT_FALSE(test::errorText([&] { form->LumvaneTick(); }).isEmpty());
    // The saved picture stays; the camera keeps its picture.
    EXPECT_EQ(written(), QStringList{QStringLiteral("05Jan01/lumvane000.jpg")});
    EXPECT_TRUE(only(takeCommands(), {"DF"}).isEmpty());
    EXPECT_FALSE(form->LumvaneManager->Settings.running);
    EXPECT_FALSE(form->ActivityFlags[4]);
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->Label12->text(), QStringLiteral("Inactive"));
    // Nothing reached the server.
    EXPECT_TRUE(QDir(options.root).isEmpty());
}

TEST_F(TimedCycle, ClosingDuringARunStopsItAndIsRefusedOnce)
{
    start(ModelKind::Classic, fiveClassicPictures);
    beginRun(60);
    // The first close request is refused and stops the run; the second is accepted.
    EXPECT_FALSE(form->FormCloseQuery());
    EXPECT_FALSE(form->LumvaneManager->Settings.running);
    EXPECT_EQ(form->Label12->text(), QStringLiteral("Inactive"));
    EXPECT_FALSE(form->ActivityFlags[4]);
    EXPECT_TRUE(form->FormCloseQuery());

    // The scheduler's settings are stored at close, never as running.
    form->LumvaneManager->Settings.nextPictureNumber = 7;
    form->LumvaneManager->Settings.running = 1;
    // Stored with running 0 although the setting says 1; the number and the interval are kept.
    form->FormClose();
    kx::tconfigdata stored{};
    tregconfig().ReadConfig(stored);
    EXPECT_EQ(stored.lumvane.nextPictureNumber, 7);
    EXPECT_EQ(stored.lumvane.running, 0);
    EXPECT_EQ(stored.lumvane.interval, 60);

    // A new start begins at picture 0 and stopped.
    form = std::make_unique<TForm1>();
    // A fresh window reads the stored settings: interval 60 is kept, but the number starts at 0
    // and the run is stopped.
    form->InitMainWindow({});
    EXPECT_EQ(form->LumvaneManager->Settings.nextPictureNumber, 0);
    EXPECT_EQ(form->LumvaneManager->Settings.interval, 60);
    EXPECT_FALSE(form->LumvaneManager->Settings.running);
    EXPECT_FALSE(form->Timer1->isActive());
}

TEST_F(TimedCycle, PreparingADriveRunEmptiesTheCameraOnYesAndSwitchesItsDriveOff)
{
    const QString drive = test::freshDir(QStringLiteral("drive"));
    start(ModelKind::Newer, [&](qvsim::CameraState& s) {
        s.pictures = {qvsim::newerPicture(1, 1), qvsim::newerPicture(1, 2)};
        s.driveFolder = drive;
    });
    QDir().mkpath(QFileInfo(drives::mapFile()).path());
    test::writeFile(drives::mapFile(), QStringLiteral("E:=%1\n").arg(drive).toUtf8());
    form->AutoCaptureData.drive = 5;

    // The drive is off: it is switched on and the pictures found there.
    prompts.queue(OkButton);
    prompts.queue(OkButton);
    prompts.queue(NoButton);
    // Answering No makes the call fail and leaves the pictures on the card.
    EXPECT_FALSE(form->PrepareUsbLumvane());
    ASSERT_EQ(prompts.texts().size(), 3);
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("Make sure that the camera is connected")));
    EXPECT_EQ(prompts.texts()[1], QStringLiteral("Cannot find USB camera or card"));
    EXPECT_TRUE(prompts.texts()[2].startsWith(QStringLiteral("There are already some pictures on the camera.")));
    EXPECT_TRUE(QFileInfo(drive + QStringLiteral("/DCIM/100CASIO/CIMG0002.JPG")).isFile());

    prompts.clear();
    prompts.queue(YesButton);
    // Yes empties DCIM and the call succeeds, with CameraSwitchedToDrive false afterwards.
    EXPECT_TRUE(form->PrepareUsbLumvane());
    EXPECT_TRUE(QDir(drive + QStringLiteral("/DCIM")).isEmpty());
    EXPECT_FALSE(form->CameraSwitchedToDrive);

    // An empty camera: its drive goes off for the run.
    prompts.clear();
    // With the camera empty no prompt is shown; DCIM is gone and CameraSwitchedToDrive is true
    // afterwards.
    EXPECT_TRUE(form->PrepareUsbLumvane());
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(drive + QStringLiteral("/DCIM")));
    EXPECT_TRUE(form->CameraSwitchedToDrive);
}

} // namespace
} // namespace lumvane
