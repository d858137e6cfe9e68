/*
 * Drives the whole main window against a simulated camera of each model: the menu command loads
 * all thumbnails, a double-click fetches, shows and saves a picture, and closing the form resets
 * the link and clears the cache. The MainRoad fixture maps the stored port to the simulator,
 * points the output at a fresh folder and turns JPEG and CAM saving on before the window shows;
 * each test then works through menu actions and grid clicks and checks files, labels and the
 * simulator's command log.
 */
#include <gtest/gtest.h>

#include "app/camera/campanel.h"
#include "app/plumvane.h"
#include "camera/qv/qvengine.h"
#include "camera/thumbmanager.h"
#include "library/pixel/jpegimage.h"
#include "library/ui/drawgrid1.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "tests/campanel/support.h"
#include "tests/support/helpers.h"
#include "tests/support/test_env.h"
#include "tools/qvsim/cameras.h"
#include "tools/qvsim/qvsim.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace lumvane {
namespace {

using qvsim::ModelKind;

// KX-Lumvane's main window on a simulated camera on its stored port "COM2:".
class MainRoad : public ::testing::TestWithParam<ModelKind> {
protected:
    void SetUp() override
    {
        qvsim::Simulator::Options options;
        // The model comes from the suite parameter, so each test body runs once per model.
        options.model = GetParam();
        sim = std::make_unique<qvsim::Simulator>(options);
        ASSERT_FALSE(sim->devicePath().isEmpty());
        qvsim::storeOf(*sim).with([](qvsim::CameraState& s) { s.timeScale = 4; });
        // The window opens the port stored in its settings, COM2:, which the mapping sends to the
        // simulator's device.
        test::mapPort(QStringLiteral("COM2:"), sim->devicePath());
        output = test::freshDir(QStringLiteral("pictures"));
        form = std::make_unique<TForm1>();
        form->InitMainWindow({});
        form->ConfigData.outputFolder.set(output);
        form->ConfigData.saveJpeg = 1;
        form->ConfigData.saveCam = 1;
        form->ConfigData.dailyFolder = 0;
        // SettingsToControls copies the settings changed above into the controls before the window
        // is shown.
        form->SettingsToControls();
        form->show();
    }
    void TearDown() override
    {
        // The window goes first, while the simulator it is connected to still exists.
        form.reset();
        sim.reset();
    }
    void trigger(const QString& caption)
    {
        // Matches the full caption, & mnemonic included; an unmatched caption fails the test but
        // does not stop it.
        for (QAction* a : form->findChildren<QAction*>())
            if (a->text() == caption) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
    }
    void doubleClick(int n)
    {
        TDrawGrid1* grid = form->CameraPanel->DrawGrid11;
        // Two cells per row: picture n is column (n-1)%2, row (n-1)/2, so picture 3 is column 0,
        // row 1.
        const QPoint at = grid->CellRect((n - 1) % 2, (n - 1) / 2).center();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QStringList written() const { return test::filesBelow(output); }

    TestClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0)), 4};
    ScriptedPrompts prompts;
    std::unique_ptr<qvsim::Simulator> sim;
    std::unique_ptr<TForm1> form;
    QString output;
};

TEST_P(MainRoad, ThumbnailsFetchShowSaveAndClose)
{
    ASSERT_TRUE(form->Engine);
    EXPECT_EQ(form->Engine->PortName, QStringLiteral("COM2:"));
    EXPECT_EQ(form->Engine->PacketSize, 4096);
    EXPECT_EQ(form->CameraPanel->ThumbnailPage->parentWidget(), form->SidePage(CameraThumbnailPage));
    EXPECT_EQ(form->CameraPanel->ControlPage->parentWidget(), form->SidePage(CameraControlPage));

    trigger(QStringLiteral("Camera &Thumbnails"));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const int count = form->CameraPictureCount;
    ASSERT_GE(count, 1);
    // Two thumbnails per row, so 5 pictures need 3 rows.
    EXPECT_EQ(form->CameraPanel->DrawGrid11->RowCount(), (count + 1) / 2);
    EXPECT_EQ(form->pagecontrol1->currentWidget(), form->SidePage(CameraThumbnailPage));
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" Ready"));
    for (int n = 1; n <= count; ++n)
        EXPECT_TRUE(form->ThumbManager->IsLoaded(n)) << n;

    // A double-click on a loaded thumbnail fetches, shows and saves the picture.
    doubleClick(1);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->CurrentCameraPicture, 1);
    EXPECT_EQ(form->PictureKind(), PictureKindCamera);
    // Only the JPG's file name is lower-cased; the CAM name keeps MakeFileName's case.
    const QString jpg = QFileInfo(form->MakeFileName(1, 0, QStringLiteral("JPG"))).fileName().toLower();
    const QString cam = QFileInfo(form->MakeFileName(1, 0, QStringLiteral("CAM"))).fileName();
    EXPECT_EQ(written(), (QStringList{cam, jpg}));
    JpegImage saved;
    saved.loadFromFile(output + QLatin1Char('/') + jpg);
    saved.decode();
    // The saved file decodes to the size of the picture on display.
    EXPECT_EQ(saved.size(), form->CurrentJpeg.size());
    EXPECT_TRUE(form->Label9->text().contains(QStringLiteral("picture #1")));

    // Closing resets the camera link and removes the cache files.
    const QString cacheFolder = form->ConfigData.cacheFolder.text();
    EXPECT_TRUE(QFile::exists(cacheFolder + QStringLiteral("1.rcd")));
    // Settling and clearing the transcript first leaves only what FormClose sent in commands().
    sim->settle();
    sim->clearTranscript();
    form->FormClose();
    sim->settle();
    bool reset = false;
    // A QR anywhere among those commands counts as the reset.
    for (const QByteArray& c : sim->commands())
        reset = reset || c == "QR";
    EXPECT_TRUE(reset);
    EXPECT_FALSE(form->Engine);
    EXPECT_FALSE(QFile::exists(cacheFolder + QStringLiteral("1.rcd")));
}

INSTANTIATE_TEST_SUITE_P(Cameras, MainRoad, ::testing::Values(ModelKind::Classic, ModelKind::Newer, ModelKind::Dcim),
                         [](const auto& info) {
                             return std::string(info.param == ModelKind::Classic ? "classic"
                                                : info.param == ModelKind::Newer ? "newer"
                                                                                 : "dcim");
                         });

using MainRoadDcim = MainRoad;

// A separate fixture name, so this test runs only on the Dcim model, whose picture 2 is a movie.
TEST_P(MainRoadDcim, MovieIsSavedAsAviAndTheSetupPageTests)
{
    trigger(QStringLiteral("Camera &Thumbnails"));
    ASSERT_TRUE(form->ThumbManager->IsMovie(2));
    doubleClick(2);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const QString avi = form->MakeFileName(2, 0, QStringLiteral("AVI"));
    // A movie writes only its AVI, with no CAM or JPG, and CurrentMovie holds all of the file's
    // bytes.
    EXPECT_EQ(written(), QStringList{QFileInfo(avi).fileName()});
    EXPECT_EQ(form->PictureKind(), PictureKindAvi);
    EXPECT_EQ(form->CurrentMovie.size(), QFileInfo(avi).size());

    // The Setup page's test button and its answer below it.
    form->Button5->click();
    QLabel* answer = form->SidePage(3)->findChild<QLabel*>(QStringLiteral("Label16"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text(), QStringLiteral("Camera is connected"));
}

INSTANTIATE_TEST_SUITE_P(Camera, MainRoadDcim, ::testing::Values(ModelKind::Dcim),
                         [](const auto&) { return std::string("dcim"); });

} // namespace
} // namespace lumvane
