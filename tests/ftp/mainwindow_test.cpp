// The main window's FTP commands, slide shows sent by FTP, and passwords across a
// close and a new start.

#include "app/ftp/firewallcfg.h"
#include "app/ftp/ftppublisher.h"
#include "app/ftp/ftpsend.h"
#include "app/ftp/hostsetup.h"
#include "app/plumvane.h"
#include "app/printing/slideshow.h"
#include "app/timedcapture/lumvaneconf.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/dialogs/dialogkit.h"
#include "platform/clock.h"
#include "platform/net/fake_dialup.h"
#include "platform/xdg.h"
#include "tests/browser/fixture.h"
#include "tests/catdialogs/support.h"
#include "tests/ftp/fixture.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace lumvane;
using test::child;
using test::WhenModal;

namespace {

// The folder under the XDG config directory where the program keeps its records as NAME.bin files.
QString keyFolder() { return xdg::configDir() + "/Lumvane"; }

template <class R>
R storedRecord(const char* name)
{
    // The record starts value-initialised, and at most sizeof r bytes are copied, so a shorter
    // file leaves the rest of the record zero.
    R r{};
    const QByteArray b = test::readFile(keyFolder() + "/" + name + ".bin");
    std::memcpy(&r, b.constData(), std::min<size_t>(sizeof r, size_t(b.size())));
    return r;
}

// Every file under the folder that holds the text.
QStringList filesHolding(const QString& folder, const QByteArray& text)
{
    QStringList found;
    // Hidden files and subfolders are searched too. The match is on raw bytes, so any plain copy
    // of a password in any file is found.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (test::readFile(file).contains(text))
            found << file;
    }
    return found;
}

// Returns the action with that text from the menu of the BitBtn_12 tool button, or null when none
// matches.
QAction* setupButtonItem(TForm1& form, const QString& text)
{
    for (QAction* a : form.findChild<QToolButton*>("BitBtn_12")->findChild<QMenu*>()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

TEST(MainWindowFtp, InternetSettingsOpenFromMenusAndTheSetupPage)
{
    ScriptedPrompts prompts;
    TForm1 form;
    form.InitMainWindow({});
    form.ContactData.dialUpEntry = -1;
    // Three entry points to the same dialog, each given a different host (host1.example,
    // host2.example, host3.example), so every save is seen separately in the settings.
    const std::vector<std::function<void()>> openers = {
        [&] { form.findChild<QAction*>("InternetSettings1")->trigger(); },
        [&] { setupButtonItem(form, "Internet...")->trigger(); },
        [&] { form.findChild<QPushButton*>("Button10")->click(); },
    };
    int n = 0;
    for (const auto& open : openers) {
        const QString host = QStringLiteral("host%1.example").arg(++n);
        // The handler works on the dialog that open() shows; ran tells the test that the dialog
        // did appear.
        WhenModal modal([&](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), "Internet Preferences");
            child<QLineEdit>(d, "Edit3")->setText(host);
            child<QPushButton>(d, "OKBtn")->click();
        });
        open();
        EXPECT_TRUE(modal.ran);
        EXPECT_EQ(form.LumvaneManager->Settings.ftpHost.text(), host);
    }
    // None of the three paths may show a prompt.
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
}

TEST(MainWindowFtp, SendSelectedFilesNeedsASelectionAndAQuietProgram)
{
    ScriptedPrompts prompts;
    TForm1 form;
    form.InitMainWindow({});
    QAction* send = form.findChild<QAction*>("SendSelectedFilesusingFTP1");
    ASSERT_NE(send, nullptr);
    send->trigger();
    EXPECT_EQ(prompts.texts(), QStringList{"No files are selected"});
    prompts.clear();
    // While the program is busy, the second menu's send is refused with the busy prompt instead.
    form.SetBusy(8); // timed capture
    form.findChild<QAction*>("SendSelectedFilesusingFTP2")->trigger();
    EXPECT_EQ(prompts.texts(), QStringList{"KX-Lumvane is busy"});
    form.SetBusy(9);
}

TEST(MainWindowFtp, SendSelectedFilesSendsTheSelectedPicturesAndMoviesOnly)
{
    LUMVANE_FTP_SERVER(server);
    ScriptedPrompts prompts;
    const QString folder = test::freshDir("browse");
    for (const char* name : {"a.jpg", "b.CAM", "c.avi", "d.txt"})
        test::writeEveryByteFile(folder + "/" + name, 500);
    TForm1 form;
    form.InitMainWindow({});
    form.ContactData.dialUpEntry = -1;
    form.LumvaneManager->Settings.ftpHost.set("127.0.0.1");
    form.LumvaneManager->Settings.ftpUserName.set("bob");
    form.LumvaneManager->Settings.ftpPassword.set("secret");
    form.DiskManager->SetFilter(1 + 2 + 16);
    form.DiskManager->SetDirectory(folder + "/");
    form.DiskManager->SelectAll();
    WhenModal modal([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Send Using FTP");
        EXPECT_EQ(child<QLineEdit>(d, "Edit1")->text(), "127.0.0.1");
        // Button3 is clicked before cancelbtn; the STOR commands checked afterwards show that the
        // send ran while the dialog was open.
        child<QPushButton>(d, "Button3")->click();
        child<QPushButton>(d, "cancelbtn")->click();
    });
    form.findChild<QAction*>("SendSelectedFilesusingFTP1")->trigger();
    EXPECT_TRUE(modal.ran);
    QStringList stored = server.commands().filter("STOR");
    // Sorted because the order in which the files are uploaded is not part of the check.
    stored.sort();
    EXPECT_EQ(stored, QStringList({"STOR a.jpg", "STOR b.CAM", "STOR c.avi"}));
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
}

TEST(MainWindowFtp, ASlideShowWithFtpOnUploadsEachSlideAsItIsShown)
{
    LUMVANE_FTP_SERVER(server);
    QDir(server.root()).mkpath("pub/show");
    test::BrowserWindow w;
    // One second a slide on a clock five times as fast as real time (the
    // upload's one-minute time-out stays well above a loaded machine's delays).
    TestClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0)), 5};
    w.form.ContactData.dialUpEntry = -1;
    tlumvanesettings& settings = w.form.LumvaneManager->Settings;
    settings.ftpHost.set("127.0.0.1");
    settings.ftpUserName.set("bob");
    settings.ftpPassword.set("secret");
    settings.ftpFolder.set("/pub/show");
    w.form.CheckBoxSlideFtp->setChecked(true);
    w.form.TrackBar7->setValue(9);
    w.select({"a.jpg", "d.jpg"});

    // Stop is pressed once the third slide has been sent: the show has
    // started over with its first one.
    ASSERT_TRUE(w.form.FtpSendSlide);
    // The original sender is kept and called first, so every slide still uploads before the count
    // is checked.
    const auto send = w.form.FtpSendSlide;
    int sent = 0;
    w.form.FtpSendSlide = [&](const QString& file, const QString& remoteName) {
        send(file, remoteName);
        // Stop is pressed inside the third send, so exactly three slides go out: a, d, then a
        // again.
        if (++sent == 3)
            w.form.ToolButton4Click();
    };
    // The STOR count is noted before each show, so only that show's uploads are returned.
    const auto runShow = [&](const QString& remoteName) {
        w.form.Edit4->setText(remoteName);
        sent = 0;
        const int before = static_cast<int>(server.commands().filter("STOR").size());
        w.form.SlideShows->SelectedDiskPictures1Click();
        EXPECT_EQ(sent, 3);
        return server.commands().filter("STOR").mid(before);
    };

    // Without a remote name each slide keeps its own name.
    EXPECT_EQ(runShow(""), QStringList({"STOR a.jpg", "STOR d.jpg", "STOR a.jpg"}));
    for (const char* name : {"a.jpg", "d.jpg"})
        EXPECT_EQ(test::readFile(server.root() + "/pub/show/" + name), test::readFile(w.root + "/" + name)) << name;
    // The first seven verbs are the log-in, the change to the folder, the binary type and the
    // passive transfer that come before the first upload.
    EXPECT_EQ(server.verbs().mid(0, 7), QStringList({"USER", "PASS", "CWD", "PWD", "TYPE", "EPSV", "STOR"}));

    // With one, every slide replaces the same remote file (its folder part dropped).
    EXPECT_EQ(runShow("/shows/current.jpg"), QStringList(3, "STOR current.jpg"));
    // The third slide sent was a.jpg, so the shared remote file ends up holding a.jpg.
    EXPECT_EQ(test::readFile(server.root() + "/pub/show/current.jpg"), test::readFile(w.root + "/a.jpg"));
    EXPECT_FALSE(w.form.SlideShows->Running());
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
}

TEST(MainWindowFtp, PasswordsAreStoredOnlyProtectedAndStillLogInAfterANewStart)
{
    ScriptedPrompts prompts;
    ScopedFakeDialUp dialUp;
    dialUp.script().entries = {"Office"};
    // Distinct and recognisable passwords, so that the byte search below can tell which of them
    // leaked, if any did.
    const QByteArray ftpPassword = "ftp-pw-Q7x";
    const QByteArray ispPassword = "isp-pw-K2m";
    const QByteArray firewallPassword = "fw-pw-Z9c";
    {
        TForm1 form;
        form.InitMainWindow({});
        form.show();
        WhenModal modal([&](QWidget* d) {
            auto* dialog = static_cast<THostsetup*>(d);
            dialog->RadioButton1->click();
            dialog->RadioButton4->click();
            dialog->Edit1->setText("isp-user");
            dialog->Edit2->setText(QString::fromLatin1(ispPassword));
            dialog->Edit3->setText("127.0.0.1");
            dialog->Edit5->setText("bob");
            dialog->Edit6->setText(QString::fromLatin1(ftpPassword));
            dialog->OKBtn->click();
        });
        form.InternetSettings1Click();
        WhenModal firewall([&](QWidget* d) {
            auto* dialog = static_cast<Tfirewallcfg*>(d);
            dialog->Edit3->setText(QString::fromLatin1(firewallPassword));
            dialog->OKBtn->click();
        });
        // The firewall dialog is run directly on the form's FTP record.
        form.Ftp->Firewallcfg().Execute(form.FtpConfigData);
        form.close();
    }
    // The stored records keep every password field empty, while the dial-up user name is kept as
    // typed.
    EXPECT_TRUE(storedRecord<kx::tconfigdata>("CONFIGD5").lumvane.ftpPassword.isEmpty());
    EXPECT_TRUE(storedRecord<kx::tftpconfigdata>("FTPCONFIG").firewallPassword.isEmpty());
    EXPECT_TRUE(storedRecord<kx::tftpconfigdata>("FTPCONFIG").dialUpPassword.isEmpty());
    EXPECT_EQ(storedRecord<kx::tftpconfigdata>("FTPCONFIG").dialUpUserName.text(), "isp-user");
    // No file under the config or data folders may hold any password in plain bytes.
    for (const QByteArray& secret : {ftpPassword, ispPassword, firewallPassword}) {
        EXPECT_EQ(filesHolding(xdg::configDir(), secret), QStringList()) << secret.constData();
        EXPECT_EQ(filesHolding(xdg::dataDir(), secret), QStringList()) << secret.constData();
    }

    // A new window still recovers all three passwords, so they are stored in some form other than
    // plain text.
    TForm1 again;
    again.InitMainWindow({});
    EXPECT_EQ(again.LumvaneManager->Settings.ftpPassword.text(), QString::fromLatin1(ftpPassword));
    EXPECT_EQ(again.FtpConfigData.dialUpPassword.text(), QString::fromLatin1(ispPassword));
    EXPECT_EQ(again.FtpConfigData.firewallPassword.text(), QString::fromLatin1(firewallPassword));

    // The stored password logs in.
    QString why;
    // The upload check needs the private network. Returning here, rather than skipping, keeps the
    // checks above counted.
    if (!test::havePrivateNetwork(&why))
        return;
    ftprig::Options options;
    options.password = QString::fromLatin1(ftpPassword);
    // This server accepts only the stored FTP password, so the upload below shows that it still
    // logs in.
    LUMVANE_FTP_SERVER(server, options);
    const QString picture = test::writeEveryByteFile(test::freshDir("again") + "/again.jpg", 1000);
    again.Ftp->FtpSendCapture(picture);
    EXPECT_TRUE(QFile::exists(server.root() + "/again.jpg"));
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
}

namespace {

// A window whose serial AutoCapture run sends the given files by FTP, as a
// run does after saving each picture.
class SendingRunForm : public TForm1 {
public:
    QStringList files;
    // Sends each file in order, as a serial run does after saving each picture.
    void AutoCaptureSerial() override
    {
        for (const QString& file : files)
            Ftp->FtpSendCapture(file);
    }
};

} // namespace

TEST(MainWindowFtp, TheLastFailureOfAnAutoCaptureRunStaysOnTheStatusLineAndTheAddressesGo)
{
    ftprig::Options options;
    // The server refuses uploads named no.jpg, which gives the 553 reply in failure.
    options.refuse = "no.jpg";
    LUMVANE_FTP_SERVER(server, options);
    ScriptedPrompts prompts;
    SendingRunForm form;
    form.InitMainWindow({});
    form.show();
    form.ContactData.dialUpEntry = -1;
    // With progress off, a failed upload is not raised, so the run goes on to its next file and no
    // prompt appears.
    form.FtpConfigData.showFtpProgress = 0;
    tlumvanesettings& settings = form.LumvaneManager->Settings;
    settings.ftpHost.set("127.0.0.1");
    settings.ftpUserName.set("bob");
    settings.ftpPassword.set("secret");
    form.AutoCaptureData.deleteFromCamera = 0;
    form.RadioButton18->setChecked(false);
    const QString folder = test::freshDir("runsends");
    const QString refused = test::writeEveryByteFile(folder + "/no.jpg", 100);
    const QString taken = test::writeEveryByteFile(folder + "/yes.jpg", 100);
    const QString failure = " Error sending picture with FTP : 553 Not allowed to store that name.";

    struct Case {
        const char* trace;
        QStringList files;
        QString after; // the status line once the run has ended
    };
    // A refusal stays on the status line even when a later upload in the same run succeeds.
    const Case cases[] = {
        {"every upload taken", {taken, taken}, " Ready"},
        {"the last one refused", {taken, refused}, failure},
        {"a later one taken after a refusal", {refused, taken}, failure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        // A file description is shown first, so the test can check that no upload address is left
        // in Label9 afterwards.
        form.ShowFileStatus(folder + "/shown.jpg", 1234);
        const QString description = form.Label9->text();
        form.files = c.files;
        form.button1click();
        // The button reading Start again means that the run has ended.
        EXPECT_EQ(form.Button1->text(), "Start");
        EXPECT_EQ(form.Label1->text(), c.after);
        EXPECT_EQ(form.Label9->text(), description) << "the upload's address is gone";
        // The browser's thumbnails come and go without taking it away.
        form.SetBusy(12);
        form.SetBusy(13);
        EXPECT_EQ(form.Label1->text(), c.after);
    }
    // Three cases with two files each make 6 STOR commands, the refused ones included.
    EXPECT_EQ(server.commands().filter("STOR").size(), 6);
    // The next activity the user starts clears it.
    form.SetBusy(0);
    form.SetBusy(1);
    EXPECT_EQ(form.Label1->text(), " Ready");
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
}

TEST(MainWindowFtp, TheStatusLineShowsItsWholeTextBesideThePictureDescription)
{
    ScriptedPrompts prompts;
    TForm1 form;
    form.InitMainWindow({});
    form.resize(800, 600);
    form.show();
    form.ShowFileStatus("/pictures/holiday/a-picture-with-a-long-description-name.jpg", 123456);
    for (const char* text : {"Connected to FTP server", "Error sending picture with FTP : Error connecting to host : "
                                                         "127.0.0.1"}) {
        SCOPED_TRACE(text);
        form.ShowProgress(nullptr, 0, 0, QString::fromLatin1(text));
        QApplication::sendPostedEvents();
        form.Panel1->layout()->activate();
        // The label's content area must be at least as wide as its text, so the whole message
        // shows.
        EXPECT_GE(form.Label1->contentsRect().width(), form.Label1->fontMetrics().horizontalAdvance(form.Label1->text()));
    }
    form.ShowProgress(nullptr, 0, 0, "Ready");
    QApplication::sendPostedEvents();
    form.Panel1->layout()->activate();
    // The status line keeps a width of 148 pixels for short texts.
    EXPECT_EQ(form.Label1->width(), 148) << "short texts keep the status line at its width";

    // A text longer than the window allows shows that it goes on.
    const QString longer = "Error sending a-picture-with-a-long-name.jpg with FTP : " + QString(80, 'x');
    form.ShowProgress(nullptr, 0, 0, longer);
    QApplication::sendPostedEvents();
    form.Panel1->layout()->activate();
    auto* line = dynamic_cast<TPathLabel*>(form.Label1);
    ASSERT_NE(line, nullptr);
    // text() keeps the whole message with its leading space.
    EXPECT_EQ(line->text(), " " + longer);
    // Only the displayed text is cut, and it ends in an ellipsis (U+2026).
    EXPECT_TRUE(line->shownText().endsWith(QChar(0x2026))) << line->shownText().toStdString();
    // Without the leading space and the ellipsis, the displayed text must be a prefix of the full
    // message.
    EXPECT_TRUE(longer.startsWith(line->shownText().chopped(1).mid(1)));
}
