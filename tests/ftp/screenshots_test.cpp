// Pictures of the FTP windows as a user sees them, for a look under a real
// display: run with LUMVANE_SCREENSHOTS=<folder> and QT_QPA_PLATFORM=xcb
// under Xvfb. Skipped otherwise.

#include "app/ftp/firewallcfg.h"
#include "app/ftp/ftpprogress.h"
#include "app/ftp/ftppublisher.h"
#include "app/ftp/hostsetup.h"
#include "app/plumvane.h"
#include "app/timedcapture/lumvaneconf.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/net/fake_dialup.h"
#include "tests/catdialogs/support.h"
#include "tests/ftp/fixture.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

using namespace lumvane;
using test::child;
using test::WhenModal;

namespace {

// Each picture goes to LUMVANE_SCREENSHOTS/<name>.png; the test makes that folder before the first
// shot.
QString shotFile(const QString& name) { return qEnvironmentVariable("LUMVANE_SCREENSHOTS") + "/" + name + ".png"; }

void shoot(QWidget* w, const QString& name)
{
    // Pending events are handled first so the widget is laid out and painted before grab(); a
    // false from save() fails the check with the picture's name.
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(shotFile(name))) << name.toStdString();
}

// The whole screen, as a window system shows it.
void shootScreen(const QString& name)
{
    QApplication::processEvents();
    // The root window is captured by the external import program; its exit code is not checked, so
    // a missing tool leaves no picture but fails nothing.
    QProcess::execute("import", {"-window", "root", shotFile(name)});
}

} // namespace

TEST(FtpScreenshots, InternetPreferencesFirewallProgressAndSendUsingFtp)
{
    if (qEnvironmentVariableIsEmpty("LUMVANE_SCREENSHOTS"))
        GTEST_SKIP() << "set LUMVANE_SCREENSHOTS to a folder to take them";
    QDir().mkpath(qEnvironmentVariable("LUMVANE_SCREENSHOTS"));
    LUMVANE_FTP_SERVER(server);
    QDir(server.root()).mkpath("pub/cam");
    ScriptedPrompts prompts;
    ScopedFakeDialUp dialUp;
    // The fake dial-up list gives the Internet preferences dialog three named entries to show.
    dialUp.script().entries = {"Mobile broadband", "Office DSL", "Hotel PPPoE"};

    const QString folder = test::freshDir("Holiday");
    // Three 640x480 JPEGs, CIMG0001.JPG to CIMG0003.JPG: the number is padded to four digits with
    // zeros, so i = 0 gives 0001.
    for (int i = 0; i < 3; ++i)
        test::writeJpeg(QStringLiteral("%1/CIMG%2.JPG").arg(folder).arg(i + 1, 4, 10, QLatin1Char('0')), 640, 480);

    TForm1 form;
    form.InitMainWindow({});
    form.ContactData.dialUpEntry = 1;
    form.ExtraData.dialWithStoredLogin = 1;
    form.FtpConfigData.dialUpUserName.set("jsmith");
    form.FtpConfigData.dialUpPassword.set("isp-secret");
    form.FtpConfigData.showFtpProgress = 1;
    // Uploads take host, folder and login from the LumvaneManager settings; /pub/cam was made on
    // the server above.
    tlumvanesettings& s = form.LumvaneManager->Settings;
    s.ftpHost.set("127.0.0.1");
    s.ftpFolder.set("/pub/cam");
    s.ftpUserName.set("bob");
    s.ftpPassword.set("secret");
    form.show();
    form.DiskManager->SetDirectory(folder + "/");
    form.PageControl2->setCurrentWidget(form.TabSheet12);

    {
        // WhenModal runs the callback when the next modal dialog opens, which the trigger below
        // causes; each block's scope ends its WhenModal before the next dialog.
        WhenModal modal([&](QWidget* d) {
            shoot(d, "internet-preferences");
            shootScreen("internet-preferences-screen");
            // The network connection for the uploads below.
            child<QRadioButton>(d, "RadioButton1")->click();
            child<QPushButton>(d, "OKBtn")->click();
        });
        form.findChild<QAction*>("InternetSettings1")->trigger();
    }
    {
        // These firewall values are only shown in the dialog, which is cancelled.
        form.FtpConfigData.firewallHost.set("proxy.example.net");
        form.FtpConfigData.firewallPort = 2121;
        form.FtpConfigData.firewallType = 3;
        form.FtpConfigData.firewallUserName.set("fwuser");
        form.FtpConfigData.firewallPassword.set("fw-secret");
        WhenModal modal([&](QWidget* d) {
            shoot(d, "firewall-parameters");
            child<QPushButton>(d, "CancelBtn")->click();
        });
        form.Ftp->Firewallcfg().Execute(form.FtpConfigData);
    }
    {
        // All three pictures are selected so the send dialog lists them; after Button1 the dialog,
        // the FTP progress window and the screen are captured again.
        form.DiskManager->SelectAll();
        WhenModal modal([&](QWidget* d) {
            shoot(d, "send-using-ftp");
            child<QPushButton>(d, "Button1")->click();
            shoot(d, "send-using-ftp-after-one");
            shoot(&form.Ftp->Progress(), "ftp-progress");
            shootScreen("send-using-ftp-screen");
            child<QPushButton>(d, "cancelbtn")->click();
        });
        form.findChild<QAction*>("SendSelectedFilesusingFTP1")->trigger();
    }
    // The first picture must have reached pub/cam, and no prompt came up at any point.
    EXPECT_TRUE(QFile::exists(server.root() + "/pub/cam/CIMG0001.JPG"));
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
}
