// FN-Lumvane's main window with its wizards and dialogs against the
// simulated Fuji camera: the connection wizard from the menu, "Fetch All
// Camera Pictures and Save", and the Advanced dialog.

#include <gtest/gtest.h>

#include "app/timedcapture/lumvaneconf.h"
#include "editions/fuji/camera/fujicamint.h"
#include "editions/fuji/main/fnform.h"
#include "editions/fuji/minilab/fn_minilab.h"
#include "editions/fuji/ui/fn_connectionwiz.h"
#include "editions/fuji/ui/lumvaneadv.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/prompt.h"
#include "platform/xdg.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/catdialogs/support.h"
#include "tests/support/test_env.h"
#include "tools/fujisim/fujisim.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>

namespace lumvane {
namespace {

using test::WhenModal;

// start() writes the stored records under this folder before creating the form.
QString keyFolder() { return xdg::configDir() + "/FNLumvane"; }

void store(const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(keyFolder());
    QFile f(keyFolder() + "/" + name + ".bin");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Copies the object's raw bytes, so R must be a plain record whose bytes describe it completely.
template <class R>
QByteArray bytesOf(const R& r)
{
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

class FnWindowDialogs : public ::testing::Test {
protected:
    // Removes records stored by earlier runs, so only what start() writes is there.
    FnWindowDialogs()
    {
        QDir(keyFolder()).removeRecursively();
        config.portName.set(QStringLiteral("COM1:"));
        config.outputFolder.set(out);
        config.dailyFolder = 0;
        config.saveJpeg = 0;
        extra.browserFolder.set(work);
        extra.fileNameOption = fn::fnoDateIndex;
    }
    ~FnWindowDialogs() override
    {
        // Timer3 is stopped and the form closed before it is destroyed, and the form is destroyed
        // before the simulator.
        if (form) {
            form->Timer3->stop();
            form->close();
        }
        form.reset();
        sim.reset();
    }

    // The camera on COM3:; COM1: and COM2: lead nowhere.
    void start(int pictures)
    {
        fujisim::Simulator::Options options;
        options.camera.model = QStringLiteral("MX-700");
        options.camera.pictures.clear();
        // Each picture gets its own fill colour, so the pictures differ. For example, picture 3
        // has red 180.
        for (int i = 1; i <= pictures; ++i) {
            QImage image(16, 12, QImage::Format_RGB888);
            image.fill(QColor(i * 60, 90, 30));
            options.camera.pictures.push_back(fujisim::makePicture(fujisim::fileName(i), image, false));
        }
        sim = std::make_unique<fujisim::Simulator>(options);
        ASSERT_FALSE(sim->devicePath().isEmpty());
        // All eight ports first point to paths that do not exist, then COM3: is pointed at the
        // simulator.
        for (int k = 1; k <= 8; ++k)
            test::mapPort(QStringLiteral("COM%1:").arg(k), work + QStringLiteral("/no-port-%1").arg(k));
        test::mapPort(QStringLiteral("COM3:"), sim->devicePath());
        // Writes config and extra as they stand now, so changes a test makes before start() take
        // effect and later changes do not.
        store("CONFIG", bytesOf(config));
        store("EXTRA", bytesOf(extra));
        QDir::setCurrent(work);
        form = std::make_unique<fn::TForm1>();
        form->InitMainWindow({QStringLiteral("-NOAUTO")});
        form->show();
        form->Timer3->stop();
    }

    // Triggers the first action whose text matches exactly, mnemonic "&" included. The test fails
    // if there is none.
    void trigger(const QString& caption)
    {
        for (QAction* a : form->findChildren<QAction*>())
            if (a->text() == caption) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
    }

    ScopedEdition edition{EditionId::FN};
    ScriptedPrompts prompts;
    // 5 January 2001.
    TestClock clock{QDateTime(QDate(2001, 1, 5), QTime(12, 0)), 4};
    QString work = test::freshDir("fnwindialogs");
    QString out = work + "/out/";
    fn::tconfigdata config = fn::defaultConfigData();
    fn::textradata extra = fn::defaultExtraData();
    std::unique_ptr<fujisim::Simulator> sim;
    std::unique_ptr<fn::TForm1> form;
};

TEST_F(FnWindowDialogs, ConnectionWizardFromTheMenuStoresThePortFound)
{
    QDir().mkpath(out);
    start(1);
    QString line;
    WhenModal answer([&](QWidget* dialog) {
        auto* wiz = static_cast<fn::Tconnectionwiz*>(dialog);
        wiz->Button1->click();
        line = wiz->Label16->text();
        wiz->OKBtn->click();
    });
    trigger(QStringLiteral("Co&nnection Wizard..."));
    EXPECT_TRUE(answer.ran);
    EXPECT_EQ(line, QStringLiteral("MX-700 camera found on COM3:"));
    EXPECT_EQ(form->Records.ConfigData.portName.text(), QStringLiteral("COM3:"));
    // The port box is zero-based, so COM3: is entry 2.
    EXPECT_EQ(form->ComboBox2->currentIndex(), 2);
    EXPECT_EQ(form->CameraModel, QStringLiteral("MX-700"));
    EXPECT_EQ(form->FujiEngine->PortName, QStringLiteral("COM3:"));
}

// Every camera picture is fetched and saved though autosave is off; the
// settings are as before afterwards, but for the two default bytes.
TEST_F(FnWindowDialogs, FetchAllSavesWhateverTheAutosaveSetting)
{
    QDir().mkpath(out);
    config.minilab.fetchThumbnails = 0;
    config.minilab.print = 1;
    config.portName.set(QStringLiteral("COM3:"));
    start(3);
    trigger(QStringLiteral("Fetch All Camera Pictures and Save"));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join("|").toStdString();
    // The names come from fnoDateIndex and the clock's date, with the extension in upper case.
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
              (QStringList{"05Jan01001.JPG", "05Jan01002.JPG", "05Jan01003.JPG"}));
    // saveJpeg stays 0 although every picture was saved. fetchThumbnails goes from 0 to 1 and
    // print from 1 to 0.
    EXPECT_EQ(form->Records.ConfigData.saveJpeg, 0);
    EXPECT_EQ(form->Records.ConfigData.minilab.fetchThumbnails, 1);
    EXPECT_EQ(form->Records.ConfigData.minilab.print, 0);
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabSheet12);
    EXPECT_EQ(QDir::cleanPath(form->BrowserFolder), QDir::cleanPath(out));

    // The entry of the MiniLab button's menu is the same command.
    bool inButtonMenu = false;
    for (QAction* a : form->findChildren<QAction*>())
        inButtonMenu = inButtonMenu || a->text() == QLatin1String("Fetch All Pictures From Camera and Save");
    EXPECT_TRUE(inButtonMenu);
    // FnMiniLab must find the MiniLab part of this form.
    ASSERT_NE(fn::FnMiniLab(*form), nullptr);
}

TEST_F(FnWindowDialogs, AdvancedDialogEditsTheSchedulersSettings)
{
    QDir().mkpath(out);
    start(0);
    WhenModal answer([&](QWidget* dialog) {
        auto* adv = static_cast<fn::Tlumvaneadv*>(dialog);
        adv->Button1->click(); // "Now"
        adv->Edit2->setText(QStringLiteral("webcam.jpg"));
        adv->OKBtn->click();
    });
    trigger(QStringLiteral("&Advanced Lumvane..."));
    EXPECT_TRUE(answer.ran);
    tlumvanesettings s{};
    form->LumvaneManager->GetSettings(s);
    EXPECT_EQ(s.outputFile.text(), QStringLiteral("webcam.jpg"));
    // Pressing "Now" sets a first picture time, so it must be above 0 afterwards.
    EXPECT_GT(s.firstPictureTime, 0);
}

} // namespace
} // namespace lumvane
