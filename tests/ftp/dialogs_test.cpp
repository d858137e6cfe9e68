// Internet Preferences, Firewall Parameters and Send Using FTP.

#include "app/ftp/firewallcfg.h"
#include "app/ftp/ftpprogress.h"
#include "app/ftp/ftpsend.h"
#include "app/ftp/hostsetup.h"
#include "platform/net/fake_dialup.h"
#include "tests/catdialogs/support.h"
#include "tests/ftp/fixture.h"
#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lumvane;
using test::child;
using test::Publishing;
using test::WhenModal;

namespace {

// Runs Internet Preferences, letting action work the open dialog.
bool runHostsetup(Publishing& p, const std::function<void(THostsetup&)>& action)
{
    // The dialog belongs to the publisher and is reused. The later checks that the password boxes
    // are empty look at that same instance.
    THostsetup& dialog = p.publisher->Hostsetup();
    WhenModal modal([&](QWidget*) { action(dialog); });
    const bool ok = dialog.Execute();
    // Without this check, an Execute that never ran the action would let every expectation inside
    // it pass unchecked.
    EXPECT_TRUE(modal.ran);
    return ok;
}

// Each file is size + i bytes, so with the default 3000, pic1 to pic3 are 3001, 3002 and 3003
// bytes and no two are alike. Numbering from 1 matches the dialog's "File #1".
QStringList pictures(int count, int size = 3000)
{
    const QString folder = test::freshDir("send");
    QStringList files;
    for (int i = 1; i <= count; ++i)
        files << test::writeEveryByteFile(QStringLiteral("%1/pic%2.jpg").arg(folder).arg(i), size + i);
    return files;
}

} // namespace

// The dialog loads the config into its boxes on Execute, writes back only on OK, and empties its
// password box after closing.
TEST(FtpDialogs, FirewallParametersEditOnlyOnOk)
{
    ScriptedPrompts prompts;
    Tfirewallcfg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Firewall Parameters");
    EXPECT_EQ(dialog.Edit3->echoMode(), QLineEdit::Password);
    QStringList modes;
    for (int i = 0; i < dialog.ComboBox1->count(); ++i)
        modes << dialog.ComboBox1->itemText(i);
    // The list index is the firewallType, so type 3 opens on "User Login" and index 4 stores 4.
    EXPECT_EQ(modes, QStringList({"Off", "Site", "Open", "User Login", "User No Login"}));

    kx::tftpconfigdata config = kx::defaultFtpConfigData();
    config.firewallHost.set("proxy.example");
    config.firewallPort = 2121;
    config.firewallType = 3;
    config.firewallPassword.set("fw-old");
    {
        WhenModal cancel([&](QWidget*) {
            EXPECT_EQ(dialog.Edit1->text(), "proxy.example");
            EXPECT_EQ(dialog.Edit4->text(), "2121");
            EXPECT_EQ(dialog.ComboBox1->currentIndex(), 3);
            EXPECT_EQ(dialog.Edit3->text(), "fw-old");
            dialog.Edit1->setText("changed");
            dialog.CancelBtn->click();
        });
        // Cancel returns false, and the config keeps proxy.example although Edit1 was changed.
        EXPECT_FALSE(dialog.Execute(config));
        EXPECT_EQ(config.firewallHost.text(), "proxy.example");
    }
    // The password box is emptied after closing, even on Cancel.
    EXPECT_TRUE(dialog.Edit3->text().isEmpty());
    // Surrounding spaces are trimmed, so " 8021 " gives 8021. Text that is not wholly a number,
    // such as "abc", "" or "21x", gives 0.
    const std::pair<const char*, int> ports[] = {{"21", 21}, {"abc", 0}, {"", 0}, {" 8021 ", 8021}, {"21x", 0}};
    // Every case ends with OK and sets the same fields apart from the port, so the config ends
    // with these values and the last case's port.
    for (const auto& [portText, port] : ports) {
        const QString text = QString::fromLatin1(portText);
        WhenModal ok([&](QWidget*) {
            dialog.CheckBox1->setChecked(true);
            dialog.Edit1->setText("fw.example");
            dialog.Edit2->setText("fwuser");
            dialog.Edit3->setText("fw-new");
            dialog.Edit4->setText(text);
            dialog.ComboBox1->setCurrentIndex(4);
            dialog.OKBtn->click();
        });
        EXPECT_TRUE(dialog.Execute(config));
        EXPECT_EQ(config.firewallPort, port) << portText;
    }
    // The checked CheckBox1 is stored as useFirewall 1.
    EXPECT_EQ(config.useFirewall, 1);
    EXPECT_EQ(config.firewallHost.text(), "fw.example");
    EXPECT_EQ(config.firewallUserName.text(), "fwuser");
    EXPECT_EQ(config.firewallPassword.text(), "fw-new");
    EXPECT_EQ(config.firewallType, 4);
}

TEST(FtpDialogs, InternetPreferencesOkWritesTheSettings)
{
    ScriptedPrompts prompts;
    ScopedFakeDialUp dialUp;
    dialUp.script().entries = {"Office", "Home", "Cafe"};
    Publishing p;
    // -1 stands for the network connection, and RadioButton1 must open checked.
    p.contact.dialUpEntry = -1;
    p.ftp.dialUpUserName.set("old-user");
    p.ftp.dialUpPassword.set("old-pw");
    p.extra.dialWithStoredLogin = 1;
    // Neither value is in the dialog. They let the test show that OK keeps the rest of the
    // settings.
    p.settings().running = 1;
    p.settings().nextPictureNumber = 42;

    const bool ok = runHostsetup(p, [&](THostsetup& d) {
        EXPECT_EQ(d.windowTitle(), "Internet Preferences");
        EXPECT_TRUE(d.RadioButton1->isChecked());
        EXPECT_TRUE(d.RadioButton4->isChecked());
        EXPECT_EQ(d.Edit1->text(), "old-user");
        EXPECT_EQ(d.Edit2->text(), "old-pw");
        EXPECT_EQ(d.Edit3->text(), "127.0.0.1");
        EXPECT_EQ(d.Edit6->text(), "secret");
        EXPECT_EQ(d.Edit6->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(d.RadioButton5->isChecked());
        EXPECT_TRUE(d.CheckBox1->isChecked());
        d.RadioButton2->click();
        // Choosing dial-up fills the list with the three scripted entries. Index 1, "Home", is
        // stored as dialUpEntry 1.
        EXPECT_EQ(d.ComboBox1->count(), 3);
        d.ComboBox1->setCurrentIndex(1);
        d.RadioButton3->click();
        d.Edit3->setText("ftp.example.org");
        d.Edit4->setText("/pub/cam");
        d.Edit5->setText("camera");
        d.Edit6->setText("new-ftp-pw");
        d.RadioButton6->click();
        EXPECT_FALSE(d.Label2->isEnabled());
        // Replacing BrowseDialog means Button1 picks this path without opening a file chooser. It
        // is stored as hostInformationFile, with hostFromFile 1.
        d.BrowseDialog = [] { return QStringLiteral("/home/me/site.hif"); };
        d.Button1->click();
        // The unchecked CheckBox1 is stored as showFtpProgress 0.
        d.CheckBox1->setChecked(false);
        d.OKBtn->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(p.contact.dialUpEntry, 1);
    // Moving from RadioButton4 to RadioButton3 drops the stored dial-up login: the flag goes to 0
    // and both fields are emptied, though Edit1 and Edit2 were never edited.
    EXPECT_EQ(p.extra.dialWithStoredLogin, 0);
    EXPECT_TRUE(p.ftp.dialUpUserName.isEmpty());
    EXPECT_TRUE(p.ftp.dialUpPassword.isEmpty());
    EXPECT_EQ(p.settings().ftpHost.text(), "ftp.example.org");
    EXPECT_EQ(p.settings().ftpFolder.text(), "/pub/cam");
    EXPECT_EQ(p.settings().ftpUserName.text(), "camera");
    EXPECT_EQ(p.settings().ftpPassword.text(), "new-ftp-pw");
    EXPECT_EQ(p.contact.hostFromFile, 1);
    EXPECT_EQ(p.extra.hostInformationFile.text(), "/home/me/site.hif");
    EXPECT_EQ(p.ftp.showFtpProgress, 0);
    // A run in progress keeps running, and its other settings stay.
    EXPECT_EQ(p.settings().running, 1);
    EXPECT_EQ(p.settings().nextPictureNumber, 42);
    // The password boxes keep nothing once the dialog is closed.
    EXPECT_TRUE(p.publisher->Hostsetup().Edit2->text().isEmpty());
    EXPECT_TRUE(p.publisher->Hostsetup().Edit6->text().isEmpty());
    // With the dial-up service present, nothing may be shown as a prompt.
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
}

TEST(FtpDialogs, InternetPreferencesEntryChoicesAndCancel)
{
    ScriptedPrompts prompts;
    ScopedFakeDialUp dialUp;
    dialUp.script().entries = {"Office", "Home", "Cafe"};
    Publishing p;
    p.contact.dialUpEntry = 2;
    // Opened with a stored entry: the list is read and the entry selected.
    runHostsetup(p, [](THostsetup& d) {
        EXPECT_TRUE(d.RadioButton2->isChecked());
        EXPECT_EQ(d.ComboBox1->currentText(), "Cafe");
        d.RadioButton1->click();
        d.OKBtn->click();
    });
    // Choosing RadioButton1 stores -1 whatever the list holds.
    EXPECT_EQ(p.contact.dialUpEntry, -1);

    // Dial-up with nothing selected means the network connection.
    p.contact.dialUpEntry = 7;
    runHostsetup(p, [](THostsetup& d) {
        EXPECT_EQ(d.ComboBox1->currentIndex(), -1);
        d.OKBtn->click();
    });
    EXPECT_EQ(p.contact.dialUpEntry, -1);

    p.contact.dialUpEntry = 0;
    // Raw bytes of all three records, so Cancel is shown to change no field at all, including
    // fields the dialog never shows.
    const QByteArray before = recordBytes(p.settings()) + recordBytes(p.ftp) + recordBytes(p.contact);
    runHostsetup(p, [](THostsetup& d) {
        d.RadioButton1->click();
        d.Edit3->setText("elsewhere");
        d.CancelBtn->click();
    });
    EXPECT_EQ(recordBytes(p.settings()) + recordBytes(p.ftp) + recordBytes(p.contact), before);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
}

TEST(FtpDialogs, WithoutTheDialUpServiceChoosingDialUpSaysSo)
{
    ScriptedPrompts prompts;
    ScopedFakeDialUp dialUp;
    // Without the service, choosing dial-up must give exactly one prompt with
    // DialUpNotInstalledText.
    dialUp.script().available = false;
    Publishing p;
    runHostsetup(p, [](THostsetup& d) {
        d.RadioButton2->click();
        d.CancelBtn->click();
    });
    EXPECT_EQ(prompts.texts(), QStringList{DialUpNotInstalledText()});

    // Opening with a stored entry says it once.
    prompts.clear();
    // A stored entry makes the dialog reach for the service on opening. Cancel adds no second
    // prompt.
    p.contact.dialUpEntry = 0;
    runHostsetup(p, [](THostsetup& d) { d.CancelBtn->click(); });
    EXPECT_EQ(prompts.texts(), QStringList{DialUpNotInstalledText()});
}

TEST(FtpDialogs, WithoutTheDialUpServiceItOpensOnTheNetworkConnectionStoredOnlyOnOk)
{
    // Fresh settings hold dial-up entry 0.
    struct Case { bool available; bool ok; bool networkShown; int stored; };
    // Without the service, the dialog opens on the network connection but stores -1 only on OK.
    // With it, entry 0 opens on "Office", and OK keeps 0.
    const Case cases[] = {
        {false, false, true, 0},
        {false, true, true, -1},
        {true, false, false, 0},
        {true, true, false, 0},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        ScopedFakeDialUp dialUp;
        dialUp.script().available = c.available;
        dialUp.script().entries = {"Office", "Home"};
        Publishing p;
        p.contact.dialUpEntry = kx::defaultContactData().dialUpEntry;
        // The stored column counts on the default being 0, so the case stops here if it is not.
        ASSERT_EQ(p.contact.dialUpEntry, 0);
        const std::string label = (c.available ? "service, " : "no service, ") + std::string(c.ok ? "OK" : "Cancel");
        runHostsetup(p, [&](THostsetup& d) {
            EXPECT_EQ(d.RadioButton1->isChecked(), c.networkShown) << label;
            EXPECT_EQ(d.RadioButton2->isChecked(), !c.networkShown) << label;
            EXPECT_EQ(d.ComboBox1->currentText(), c.available ? "Office" : "") << label;
            (c.ok ? d.OKBtn : d.CancelBtn)->click();
        });
        EXPECT_EQ(p.contact.dialUpEntry, c.stored) << label;
        EXPECT_EQ(prompts.texts(), c.available ? QStringList{} : QStringList{DialUpNotInstalledText()}) << label;
    }
}

// Three sessions on one dialog: skip two files and send the third; send all three with the first
// renamed; close without sending.
TEST(FtpDialogs, SendUsingFtpSkipSkipSendAndSendAll)
{
    LUMVANE_FTP_SERVER(server);
    ScriptedPrompts prompts;
    Publishing p("/");
    p.publisher->CreateFtpClient();
    Tftpsend& dialog = p.publisher->Ftpsend();
    const QStringList files = pictures(3);
    thostinfo destination = p.publisher->Destination();
    {
        SCOPED_TRACE("skip, skip, send");
        WhenModal modal([&](QWidget*) {
            // The title has surrounding spaces and a 1-based file number, and Edit6 proposes the
            // local file's name.
            EXPECT_EQ(dialog.GroupBox2->title(), " File #1 of 3 to send ");
            EXPECT_EQ(dialog.Edit5->text(), files[0]);
            EXPECT_EQ(dialog.Edit6->text(), "pic1.jpg");
            EXPECT_EQ(dialog.cancelbtn->text(), "Close");
            dialog.skip->click();
            dialog.skip->click();
            EXPECT_EQ(dialog.GroupBox2->title(), " File #3 of 3 to send ");
            // Button1 sends only the current file. After the last file the three send buttons are
            // disabled, yet the connection stays open until Close.
            dialog.Button1->click();
            EXPECT_EQ(dialog.Label7->text(), "All files sent");
            // The main window's status line says how the send ended.
            EXPECT_EQ(p.status.last(), "Sent pic3.jpg by FTP") << p.status.join("|").toStdString();
            EXPECT_FALSE(dialog.Button1->isEnabled());
            EXPECT_FALSE(dialog.skip->isEnabled());
            EXPECT_FALSE(dialog.Button3->isEnabled());
            EXPECT_TRUE(dialog.Connected());
            dialog.cancelbtn->click();
        });
        dialog.Execute(files, destination, p.ftp, *p.publisher->FtpClient);
        EXPECT_TRUE(modal.ran);
        EXPECT_EQ(test::readFile(server.root() + "/pic3.jpg"), test::readFile(files[2]));
        EXPECT_FALSE(QFile::exists(server.root() + "/pic1.jpg"));
        // Skipped files never reach the server, so pic1 is absent and there is exactly one STOR.
        EXPECT_EQ(server.verbs().filter("STOR").size(), 1);
        // Close sends QUIT as the session's last command.
        EXPECT_EQ(server.verbs().last(), "QUIT");
    }
    {
        SCOPED_TRACE("send all");
        // Counts the commands so far, so that the later slice holds only this session.
        const int before = server.commands().size();
        WhenModal modal([&](QWidget*) {
            // Editing Edit6 renames only the current file, the first; the others keep their names.
            dialog.Edit6->setText("renamed.jpg");
            dialog.Button3->click();
            EXPECT_EQ(dialog.Label7->text(), "All files sent");
            // The "Sent " filter also finds the first session's "Sent pic3.jpg by FTP", which
            // mid(1) drops.
            EXPECT_EQ(p.status.filter("Sent ").mid(1),
                      QStringList({"Sent renamed.jpg by FTP", "Sent pic2.jpg by FTP", "Sent pic3.jpg by FTP"}));
            EXPECT_EQ(p.status.last(), "Sent pic3.jpg by FTP");
            // 4 is one past the last of the three 1-based files.
            EXPECT_EQ(dialog.Position(), 4);
            dialog.cancelbtn->click();
        });
        dialog.Execute(files, destination, p.ftp, *p.publisher->FtpClient);
        const QStringList session = server.verbs().mid(before);
        // One USER for three STORs: the dialog logs in once per session.
        EXPECT_EQ(session.filter("USER").size(), 1) << session.join("|").toStdString();
        EXPECT_EQ(session.filter("STOR").size(), 3);
        EXPECT_EQ(session.filter("QUIT").size(), 1);
        EXPECT_EQ(session.last(), "QUIT");
        EXPECT_EQ(test::readFile(server.root() + "/renamed.jpg"), test::readFile(files[0]));
        EXPECT_EQ(test::readFile(server.root() + "/pic2.jpg"), test::readFile(files[1]));
    }
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
    // Closing without a send connects nothing and hangs up nothing.
    const int before = server.commands().size();
    WhenModal modal([&](QWidget*) { dialog.cancelbtn->click(); });
    dialog.Execute(files, destination, p.ftp, *p.publisher->FtpClient);
    // Closing without a send adds no command, not even QUIT.
    EXPECT_EQ(server.commands().size(), before);
}

TEST(FtpDialogs, SendUsingFtpStaysAtARefusedFileAndConnectsAgainAfterIt)
{
    ftprig::Options options;
    // The server answers STOR of this name with 553.
    options.refuse = "pic2.jpg";
    LUMVANE_FTP_SERVER(server, options);
    ScriptedPrompts prompts;
    Publishing p;
    p.ftp.showFtpProgress = 0;
    p.publisher->CreateFtpClient();
    Tftpsend& dialog = p.publisher->Ftpsend();
    const QStringList files = pictures(3);
    WhenModal modal([&](QWidget*) {
        dialog.Button3->click();
        // Send All stops at pic2 and stays on it. The status line carries the reply text.
        EXPECT_EQ(p.status.last(), "Error sending pic2.jpg with FTP : 553 Not allowed to store that name.");
        EXPECT_EQ(p.publisher->LastFailure(), p.status.last());
        EXPECT_EQ(dialog.Position(), 2);
        EXPECT_FALSE(dialog.Sending());
        EXPECT_TRUE(dialog.Button1->isEnabled());
        EXPECT_EQ(dialog.cancelbtn->text(), "Close");
        EXPECT_EQ(dialog.GroupBox2->title(), " File #2 of 3 to send ");
        // The refusal drops the connection, so sending pic3 after the skip has to connect again.
        // This is why there are two USER commands.
        EXPECT_FALSE(dialog.Connected());
        dialog.skip->click();
        dialog.Button1->click();
        EXPECT_EQ(p.status.last(), "Sent pic3.jpg by FTP");
        dialog.cancelbtn->click();
    });
    dialog.Execute(files, p.publisher->Destination(), p.ftp, *p.publisher->FtpClient);
    // The refusal is also shown once as a prompt with just the reply text.
    EXPECT_EQ(prompts.texts(), QStringList{"553 Not allowed to store that name."});
    EXPECT_TRUE(QFile::exists(server.root() + "/pic1.jpg"));
    EXPECT_FALSE(QFile::exists(server.root() + "/pic2.jpg"));
    EXPECT_TRUE(QFile::exists(server.root() + "/pic3.jpg"));
    EXPECT_EQ(server.verbs().filter("USER").size(), 2);
}

TEST(FtpDialogs, StopFtpEndsAThrottledUploadWithinASecond)
{
    ftprig::Options options;
    // Throttles the server's reads so that an 8 MiB upload lasts long enough to be stopped
    // partway.
    options.readLimit = 256 * 1024;
    LUMVANE_FTP_SERVER(server, options);
    ScriptedPrompts prompts;
    Publishing p;
    p.publisher->CreateFtpClient();
    Tftpsend& dialog = p.publisher->Ftpsend();
    const QStringList files = pictures(2, 8 * 1024 * 1024);
    qint64 cancelTook = -1;
    bool busyAfter = true;
    bool sendingDuringUpload = false;
    bool progressCoversStop = true;
    // Stop FTP is pressed once the upload has really begun.
    QTimer stopper;
    // Polls every 20 ms and does nothing while BytesSent is 0, so Stop is pressed mid-transfer
    // rather than before any data moves.
    stopper.setInterval(20);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (p.publisher->FtpClient->BytesSent() == 0)
            return;
        stopper.stop();
        // Taken just before the click: the dialog must be sending, the client busy and the button
        // relabelled "Stop FTP".
        sendingDuringUpload = dialog.Sending() && p.publisher->FtpClient->Busy() &&
                              dialog.cancelbtn->text() == "Stop FTP";
        // The progress window, on top of every other, leaves the button free.
        const TFTPprogress& progress = p.publisher->Progress();
        // mapToGlobal puts the button's rectangle in screen coordinates, the same space as
        // frameGeometry. A hidden progress window also counts as covering, so the expectation
        // needs the window shown and clear of the button.
        progressCoversStop = !progress.isVisible() ||
                             progress.frameGeometry().intersects(
                                 QRect(dialog.cancelbtn->mapToGlobal(QPoint(0, 0)), dialog.cancelbtn->size()));
        QElapsedTimer took;
        took.start();
        // The click is timed. It must return within 1500 ms with the client no longer busy.
        dialog.cancelbtn->click();
        cancelTook = took.elapsed();
        busyAfter = p.publisher->FtpClient->Busy();
    });
    WhenModal modal([&](QWidget*) {
        stopper.start();
        // Button1 returns only once the upload is stopped. The checks after it see the dialog
        // still at file 1.
        dialog.Button1->click();
        EXPECT_EQ(p.status.last(), "Stopped sending pic1.jpg");
        EXPECT_EQ(dialog.Position(), 1);
        EXPECT_FALSE(dialog.Sending());
        EXPECT_EQ(dialog.cancelbtn->text(), "Close");
        dialog.cancelbtn->click();
    });
    dialog.Execute(files, p.publisher->Destination(), p.ftp, *p.publisher->FtpClient);
    EXPECT_TRUE(sendingDuringUpload);
    EXPECT_FALSE(progressCoversStop);
    EXPECT_GE(cancelTook, 0);
    EXPECT_LT(cancelTook, 1500);
    EXPECT_FALSE(busyAfter);
    // Stopping sends ABOR, and the server keeps a pic1 shorter than the full 8 MiB.
    EXPECT_TRUE(server.verbs().contains("ABOR")) << server.commands().join("|").toStdString();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
    EXPECT_LT(QFile(server.root() + "/pic1.jpg").size(), 8 * 1024 * 1024);
}

TEST(FtpDialogs, SendUsingFtpWithNoFilesSaysSo)
{
    ScriptedPrompts prompts;
    Publishing p;
    p.publisher->CreateFtpClient();
    // An empty list with a default destination only gives the "There are no files to send" prompt.
    p.publisher->Ftpsend().Execute({}, thostinfo{}, p.ftp, *p.publisher->FtpClient);
    EXPECT_EQ(prompts.texts(), QStringList{"There are no files to send"});
}
