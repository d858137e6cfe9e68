// FN-Lumvane's timed capture against the simulated Fuji camera, on a test
// clock: one cycle's camera commands for the number the take returned, the
// resized and turned picture, the names it is saved under, the quiet period
// and the idle ticks without camera traffic, a silent camera ending the run,
// and the page's own buttons.

#include "editions/fuji/main/fnform.h"

#include "app/timedcapture/lumvaneconf.h"
#include "library/camerapic/conversion.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/prompt.h"
#include "platform/sound.h"
#include "platform/xdg.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/catdialogs/support.h"
#include "tests/support/helpers.h"
#include "tests/support/test_env.h"
#include "tools/fujisim/fujisim.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QSpinBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

using namespace lumvane;
using lumvane::test::child;
using lumvane::test::readFile;
using lumvane::test::writeFile;

namespace {

// Command codes as read from byte 1 of a class-0 command.
constexpr uint8_t kThumbnail = 0x00, kPicture = 0x02, kCount = 0x0B, kDelete = 0x19, kTake = 0x27;

// The settings records go here. The constructor removes the folder so no earlier run's records
// remain.
QString keyFolder() { return xdg::configDir() + "/FNLumvane"; }

// Four small pictures on the camera; the next one taken is number 5.
std::vector<fujisim::Picture> fourPictures()
{
    // Only the red channel varies: 40 times the picture's position, so picture 4 is 160.
    std::vector<fujisim::Picture> pictures;
    for (int i = 1; i <= 4; ++i) {
        QImage image(16, 12, QImage::Format_RGB888);
        image.fill(QColor(40 * i, 90, 30));
        pictures.push_back(fujisim::makePicture(fujisim::fileName(i), image, false));
    }
    return pictures;
}

class FnTimedCapture : public ::testing::Test {
protected:
    ScopedEdition edition{EditionId::FN};
    ScriptedPrompts prompts;
    SilentSound sound;
    // The clock starts at 12:00, and the quiet-period test moves it on to 23:30 from there.
    TestClock clock{QDateTime(QDate(2001, 1, 5), QTime(12, 0)), 4};
    QString work = test::freshDir("fntimed");
    QString out = work + "/out/";
    // Default records, which a test edits before start() writes them out.
    fn::tconfigdata config = fn::defaultConfigData();
    fn::tcontactdata contact = fn::defaultContactData();
    std::unique_ptr<fujisim::Simulator> sim;
    std::unique_ptr<fn::TForm1> form;

    // Pictures are saved into out, with daily folders and saveJpeg off. The camera holds four
    // pictures and numbers its next one 5, and COM3: is mapped to the simulator's device.
    FnTimedCapture()
    {
        QDir(keyFolder()).removeRecursively();
        QDir().mkpath(out);
        config.portName.set(QStringLiteral("COM3:"));
        config.outputFolder.set(out);
        config.dailyFolder = 0;
        config.saveJpeg = 0;
        fujisim::Simulator::Options options;
        options.camera.pictures = fourPictures();
        options.camera.nextFileNumber = 5;
        sim = std::make_unique<fujisim::Simulator>(options);
        test::mapPort(QStringLiteral("COM3:"), sim->devicePath());
    }
    // Both timers stop and the form closes before it is destroyed, and the simulator goes last,
    // after the form.
    ~FnTimedCapture() override
    {
        if (form) {
            form->Timer1->stop();
            form->Timer3->stop();
            form->close();
        }
        form.reset();
        sim.reset();
    }

    // The records are written before the form is made, so it reads them at startup. Timer3 is
    // stopped and side page 6 is shown, so only the test drives what follows.
    void start()
    {
        writeFile(keyFolder() + "/CONFIG.bin", recordBytes(config));
        writeFile(keyFolder() + "/CONTACT.bin", recordBytes(contact));
        QDir::setCurrent(work);
        form = std::make_unique<fn::TForm1>();
        form->InitMainWindow({QStringLiteral("-NOAUTO")});
        form->show();
        form->Timer3->stop();
        form->ShowSidePageEnter(form->SidePage(6));
    }

    // The run's settings, such as running, outputFile and nextPictureNumber.
    tlumvanesettings& settings() { return form->LumvaneManager->Settings; }
    // One second's tick of the page's timer, as the timer gives it.
    void tick() { ASSERT_TRUE(QMetaObject::invokeMethod(form->Timer1, "timeout", Qt::DirectConnection)); }

    // Start pressed with the page's mode: manual (the test takes each shot).
    void startRun(QAbstractButton* mode = nullptr)
    {
        (mode ? mode : static_cast<QAbstractButton*>(form->RadioButton5))->click();
        // SpeedButton7 starts and stops the run. Stopping Timer1 leaves ticks to tick() alone, and
        // the transcript is cleared so commands() covers only the test.
        form->SpeedButton7->click();
        ASSERT_TRUE(settings().running);
        form->Timer1->stop();
        clearTranscript();
    }

    // The boxes of the page ("Fetch thumbnail" 0 .. "Delete from camera" 4)
    // ticked as given, by clicks.
    void check(std::initializer_list<size_t> on)
    {
        // Only boxes whose state differs from the wanted set are clicked, so each handler runs as
        // for a user.
        for (size_t i = 0; i < form->LumvaneChecks.size(); ++i)
            if (form->LumvaneChecks[i]->isChecked() != (std::find(on.begin(), on.end(), i) != on.end()))
                form->LumvaneChecks[i]->click();
    }

    void clearTranscript()
    {
        // The simulator settles first, so traffic already under way is not recorded after the
        // clear.
        sim->settle();
        sim->clearTranscript();
    }
    // The class-0 command codes the camera read, with the picture number
    // of the picture commands ("0x02:5").
    QStringList commands()
    {
        // The picture number is little-endian in bytes 4 and 5: bytes 5 and 0 give "0x02:5".
        sim->settle();
        QStringList out;
        for (const QByteArray& c : sim->commands()) {
            if (c.size() < 2 || c[0] != '\0')
                continue;
            const auto code = static_cast<uint8_t>(c[1]);
            QString text = QStringLiteral("0x%1").arg(code, 2, 16, QLatin1Char('0'));
            if (code == kThumbnail || code == kPicture || code == kDelete)
                text += QStringLiteral(":%1").arg(static_cast<uint8_t>(c.at(4)) + 256 * static_cast<uint8_t>(c.at(5)));
            out << text;
        }
        return out;
    }
    // Builds the same text as commands(), for comparing with what was sent.
    static QString code(uint8_t c, int n = -1)
    {
        QString text = QStringLiteral("0x%1").arg(c, 2, 16, QLatin1Char('0'));
        return n < 0 ? text : text + QStringLiteral(":%1").arg(n);
    }
    size_t cameraPictures()
    {
        return sim->store().with([](const fujisim::CameraState& s) { return s.pictures.size(); });
    }
    QStringList written() const { return test::filesBelow(out); }
    static QSize jpegSize(const QString& file)
    {
        JpegImage picture;
        picture.loadFromFile(file);
        return picture.size();
    }
};

} // namespace

TEST_F(FnTimedCapture, OneCycleFetchesThumbnailPictureAndDeleteOfTheNumberTheTakeReturned)
{
    contact.timedPictureSize = 7; // "Tiny (160x120)"
    start();
    form->Records.FtpConfigData.cameraOrientation = 1; // turned before it is made smaller
    // Puts the edited records into the page's controls before the run starts.
    form->SettingsToControls();
    check({0, 1, 2, 3, 4});
    startRun();
    form->SpeedButton10->click(); // Take Now
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|');

    // The take comes first, then thumbnail, picture and delete, all for number 5. No count
    // precedes the take, and nothing names pictures 4 or 6.
    const QStringList sent = commands();
    const qsizetype take = sent.indexOf(code(kTake));
    ASSERT_GE(take, 0) << sent.join(u' ');
    EXPECT_FALSE(sent.mid(0, take).contains(code(kCount))) << "no count before the take: " << sent.join(u' ');
    const qsizetype thumbnail = sent.indexOf(code(kThumbnail, 5));
    const qsizetype picture = sent.indexOf(code(kPicture, 5));
    const qsizetype removed = sent.indexOf(code(kDelete, 5));
    EXPECT_TRUE(take < thumbnail && thumbnail < picture && picture < removed) << sent.join(u' ');
    for (const QString& c : sent)
        EXPECT_FALSE(c.endsWith(QStringLiteral(":4")) || c.endsWith(QStringLiteral(":6"))) << c;
    EXPECT_EQ(cameraPictures(), 4u) << "the picture taken is deleted";

    // The numbered name starts at 000, and the thumbnail gets a TH prefix.
    EXPECT_EQ(written(), (QStringList{QStringLiteral("Lumvane000.JPG"), QStringLiteral("THLumvane000.JPG")}));
    // The 640 x 480 shot, turned upright, then made 160 pixels wide.
    const QSize expected = GetOutputSize(QSize(480, 640), 7);
    EXPECT_EQ(expected.width(), 160);
    EXPECT_EQ(jpegSize(out + "Lumvane000.JPG"), expected);
    EXPECT_EQ(form->CurrentJpeg.size(), expected);
    EXPECT_EQ(form->PictureKind(), fn::fpkTimedCapture);
    EXPECT_EQ(form->Label9->text(), QStringLiteral("Manual mode")) << "after the picture's name";
    EXPECT_EQ(form->Image2->pixmap().size(), QSize(72, 64));
    EXPECT_EQ(form->Image2->contentsRect().size(), QSize(72, 64)) << "the whole cell shows";
    EXPECT_EQ(form->Label12->text(), QStringLiteral("Waiting"));
    // The counter moved from 0 to 1 after the one saved picture.
    EXPECT_EQ(settings().nextPictureNumber, 1);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("  Lumvane Active"));

    form->SpeedButton7->click(); // Stop
    EXPECT_EQ(form->Label12->text(), QStringLiteral("Inactive"));
    EXPECT_FALSE(form->ActivityFlags[4]);
}

TEST_F(FnTimedCapture, NumberedNamesNeverOverwriteAndAFixedNameIsReplacedWithoutATemporaryFileLeft)
{
    start();
    check({1, 3}); // fetch picture and save picture only
    startRun();

    form->SpeedButton10->click();
    EXPECT_EQ(written(), QStringList{QStringLiteral("Lumvane000.JPG")}) << "an empty output file: numbered names";

    // A file already at number 001 is kept: the shot goes to 002 and the counter then stands at 3.
    writeFile(out + "Lumvane001.JPG", "earlier");
    form->SpeedButton10->click();
    EXPECT_EQ(readFile(out + "Lumvane001.JPG"), QByteArray("earlier"));
    EXPECT_TRUE(QFile::exists(out + "Lumvane002.JPG"));
    EXPECT_EQ(settings().nextPictureNumber, 3);

    // With a fixed name, each shot replaces the file, and no other file is left beside it.
    settings().outputFile.set(QStringLiteral("webcam.jpg"));
    writeFile(out + "webcam.jpg", "the last one");
    for (int shot = 0; shot < 2; ++shot) {
        form->SpeedButton10->click();
        EXPECT_EQ(jpegSize(out + "webcam.jpg"), QSize(640, 480));
    }
    EXPECT_EQ(written(), (QStringList{QStringLiteral("Lumvane000.JPG"), QStringLiteral("Lumvane001.JPG"),
                                      QStringLiteral("Lumvane002.JPG"), QStringLiteral("webcam.jpg")}));
    // Delete is unticked, so the four shots add to the camera's four.
    EXPECT_EQ(cameraPictures(), 8u) << "nothing deleted";
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|');
}

TEST_F(FnTimedCapture, NoCameraFrameInTheQuietPeriodOrOnIdleTicks)
{
    // 11.5 hours after 12:00, inside the quiet period from 22:00 to 06:00, which is set as
    // fractions of a day.
    clock.advance((11 * 60 + 30) * 60 * 1000); // 23:30
    start();
    form->Records.CapData.quietPeriod = 1;
    form->Records.CapData.quietStart = 22.0 / 24;
    form->Records.CapData.quietEnd = 6.0 / 24;
    form->SettingsToControls();
    check({0, 1, 3, 4});
    form->SpinEdit2->setValue(60);
    startRun(form->RadioButton4);

    // A label set beforehand, so that the interval run can be seen to clear it.
    form->Label9->setText(QStringLiteral("Showing DSCF0001.JPG"));
    // Inside the quiet period, Take Now sends and saves nothing and leaves the counter at 0, yet
    // Timer1 keeps running.
    form->SpeedButton10->click();
    EXPECT_TRUE(commands().isEmpty()) << commands().join(u' ');
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(settings().nextPictureNumber, 0);
    EXPECT_EQ(form->Label12->text(), QStringLiteral("Waiting"));
    EXPECT_EQ(form->Label9->text(), QString()) << "an interval run";
    EXPECT_TRUE(form->Timer1->isActive());
    form->Timer1->stop();

    // Nothing due: fifty idle ticks rest three seconds, without the camera.
    clearTranscript();
    // The first 49 idle ticks sleep nothing, and the 50th sleeps 3000 ms; no byte reaches the
    // camera.
    const qint64 slept = clock.sleptMs();
    for (int n = 0; n < 49; ++n)
        tick();
    EXPECT_EQ(clock.sleptMs(), slept);
    tick();
    EXPECT_EQ(clock.sleptMs(), slept + 3000);
    sim->settle();
    EXPECT_TRUE(sim->bytesFrom(fujisim::Direction::HostToCamera).isEmpty());
}

TEST_F(FnTimedCapture, ASilentCameraEndsTheRunWithItsMessage)
{
    start();
    // The camera's time-outs pass quickly.
    TestClock fast{clock.now(), 40};
    startRun(form->RadioButton3); // as fast as possible: due at the next tick
    // The camera goes silent only after the run has started, so the failure comes at the tick.
    sim->changeFaults([](fujisim::Faults& f) { f.silent = true; });
    tick();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Camera communication error -- check and reset")});
    EXPECT_FALSE(settings().running);
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->Label12->text(), QStringLiteral("Inactive"));
    EXPECT_EQ(form->SpeedButton7->text(), QStringLiteral("Start"));
    EXPECT_TRUE(form->SpeedButton7->isEnabled());
    EXPECT_FALSE(form->ActivityFlags[4]);
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(FnTimedCapture, APictureThatCouldNotBeSavedStaysOnTheCameraAndEndsTheRun)
{
    start();
    check({1, 3, 4});
    // The folder does not exist, so the save fails.
    settings().outputFile.set(work + "/missing/webcam.jpg");
    startRun();
    // The one prompt names the file. Picture 5 is not deleted, the camera keeps five pictures, and
    // the run ends.
    form->SpeedButton10->click();
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().front().contains(QStringLiteral("webcam.jpg"))) << prompts.texts().front();
    EXPECT_FALSE(commands().contains(code(kDelete, 5))) << commands().join(u' ');
    EXPECT_EQ(cameraPictures(), 5u);
    EXPECT_FALSE(settings().running);
    EXPECT_EQ(form->Label12->text(), QStringLiteral("Inactive"));
}

TEST_F(FnTimedCapture, ThePageEditsThisEditionsCaptionAndOpensItsAdvancedDialog)
{
    start();
    // The captions button on the timed-capture page.
    auto* captions = form->SidePage(6)->findChild<QAbstractButton*>(QStringLiteral("Button15"));
    ASSERT_NE(captions, nullptr);
    // Runs on the next modal dialog. Custom mode is stored as 2, with the typed template.
    test::WhenModal typed([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Captions on Automatic Camera Pictures"));
        child<QRadioButton>(d, "RadioButton4")->click(); // custom
        child<QLineEdit>(d, "Edit1")->setText(QStringLiteral("Gate <PICNUM>"));
        child<QPushButton>(d, "OKBtn")->click();
    });
    captions->click();
    ASSERT_TRUE(typed.ran);
    EXPECT_EQ(form->Records.CapData.timedCaption.mode, 2);
    EXPECT_EQ(form->Records.CapData.timedCaption.captionTemplate.text(), QStringLiteral("Gate <PICNUM>"));

    // The menu item opens the same dialog, and choosing standard stores mode 1.
    auto* menuItem = form->findChild<QAction*>(QStringLiteral("LumvaneCaptions1"));
    ASSERT_NE(menuItem, nullptr);
    test::WhenModal standard([](QWidget* d) {
        child<QRadioButton>(d, "RadioButton3")->click(); // standard picture information
        child<QPushButton>(d, "OKBtn")->click();
    });
    menuItem->trigger();
    ASSERT_TRUE(standard.ran);
    EXPECT_EQ(form->Records.CapData.timedCaption.mode, 1);
    EXPECT_FALSE(form->findChild<QAction*>(QStringLiteral("Captions1"))->isVisible()) << "no general caption";

    int advanced = 0;
    // The hook is replaced by a counter, so SpeedButton8 can be seen to call it once.
    form->AdvancedLumvane = [&] { ++advanced; };
    form->SpeedButton8->click();
    EXPECT_EQ(advanced, 1);
}
