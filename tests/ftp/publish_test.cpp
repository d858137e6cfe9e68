// The three senders against a real FTP server on loopback port 21.

#include "app/ftp/ftpprogress.h"
#include "platform/error.h"
#include "tests/catdialogs/support.h"
#include "tests/ftp/fixture.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace lumvane;
using test::Publishing;

namespace {

// The message an operation raises; empty when it raises none.
QString raised(const std::function<void()>& operation)
{
    // Only lumvane's Error is caught, so any other exception still escapes to gtest and fails the
    // test; callers compare the result with "" to show that no Error came out at all.
    try {
        operation();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

// Writes size bytes (102400 by default) through writeEveryByteFile into the folder freshDir gives
// for "pictures" and returns the path it hands back, which the tests later compare byte for byte
// with what the server stored.
QString pictureIn(const QString& name, int size = 100 * 1024)
{
    return test::writeEveryByteFile(test::freshDir("pictures") + "/" + name, size);
}

// True when no line holds the text.
bool noneHolds(const QStringList& lines, const QString& text)
{
    // Matching is by substring, so a password inside a longer log line still counts; an empty list
    // gives true.
    for (const QString& line : lines)
        if (line.contains(text))
            return false;
    return true;
}

} // namespace

TEST(FtpPublishing, EveryByteArrivesUnchangedInTheFolderTheRuleGives)
{
    // Each case gives the folder setting, the CWD the client must send (none when the folder
    // reduces to the root) and where under the server root the file lands; "/pub/cam" and
    // "pub/cam/" both become CWD pub/cam/ and land in pub/cam.
    struct Case {
        const char* folder;
        const char* cwd; // nullptr: no CWD
        const char* arrivesIn;
    };
    const Case cases[] = {
        {"/pub/cam", "CWD pub/cam/", "pub/cam"},
        {"pub/cam/", "CWD pub/cam/", "pub/cam"},
        {"/", nullptr, ""},
        {"", nullptr, ""},
        {"x", "CWD x", "x"},
    };
    // One server serves every case, so its command list keeps growing across iterations; each case
    // compares only the commands after its own starting count.
    LUMVANE_FTP_SERVER(server);
    // The upload folders are made under the server root before any case runs, since the expected
    // commands hold no folder creation.
    QDir(server.root()).mkpath("pub/cam");
    QDir(server.root()).mkpath("x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        Publishing p(QString::fromLatin1(c.folder));
        const QString local = pictureIn("cimg0001.jpg");
        const QString arrived = server.root() + "/" + c.arrivesIn + "/cimg0001.jpg";
        // Cases "/" and "" both land at the root under the same name, so the earlier arrival is
        // removed first; without it the second case could pass on the first case's file.
        QFile::remove(arrived);
        const qsizetype before = server.commands().size();
        p.publisher->FtpSendCapture(local);

        EXPECT_EQ(test::readFile(arrived), test::readFile(local)) << arrived.toStdString();
        // The server's record shows PASS with no argument, and the progress log below holds the
        // same bare word.
        QStringList expected = {"USER bob", "PASS"};
        if (c.cwd)
            expected << c.cwd;
        // The session order is fixed: login, the optional CWD, PWD, binary type, EPSV for the data
        // channel, STOR with the bare file name and QUIT, so each call connects, sends one file
        // and disconnects.
        expected << "PWD" << "TYPE I" << "EPSV" << "STOR cimg0001.jpg" << "QUIT";
        EXPECT_EQ(server.commands().mid(before), expected);
        EXPECT_EQ(p.description.text(), "ftp://127.0.0.1:21/" + FtpFolder(c.folder) + "cimg0001.jpg");
        const QStringList log = p.progressLines();
        EXPECT_TRUE(log.contains("USER bob")) << log.join("|").toStdString();
        EXPECT_TRUE(log.contains("PASS"));
        EXPECT_TRUE(log.contains("SENDING (local) " + local + " (remote) cimg0001.jpg"));
        // The stored password must reach neither the progress log nor the status lines.
        EXPECT_TRUE(noneHolds(log, "secret"));
        EXPECT_TRUE(noneHolds(p.status, "secret"));
        // The status passes through "FTP Disconnected" and settles on "Ready", and the progress
        // window is hidden again once the call returns.
        EXPECT_TRUE(p.status.contains("FTP Disconnected")) << p.status.join("|").toStdString();
        EXPECT_EQ(p.status.last(), "Ready");
        EXPECT_FALSE(p.publisher->Progress().isVisible());
    }
}

// With EPSV turned off in the test server the client still sends EPSV first, then falls back to
// PASV and the 300000-byte file arrives intact; verbs() holds only command words, and no CWD
// appears because the default Publishing folder gives none.
TEST(FtpPublishing, WithoutEpsvTheUploadGoesThroughPasv)
{
    ftprig::Options options;
    options.epsv = false;
    LUMVANE_FTP_SERVER(server, options);
    Publishing p;
    const QString local = pictureIn("pasv.jpg", 300000);
    p.publisher->FtpSendCapture(local);
    EXPECT_EQ(test::readFile(server.root() + "/pasv.jpg"), test::readFile(local));
    EXPECT_EQ(server.verbs(), QStringList({"USER", "PASS", "PWD", "TYPE", "EPSV", "PASV", "STOR", "QUIT"}));
}

TEST(FtpPublishing, TimedCaptureSendsUnderTheOutputFileNameAndOnlyWhileRunning)
{
    LUMVANE_FTP_SERVER(server);
    Publishing p;
    p.settings().outputFile.set("webcam.jpg");
    const QString local = pictureIn("lumvane0007.jpg");

    // While running is 0 the session opens and closes without STOR, but the description already
    // shows the address with the output file name.
    p.publisher->FtpSendLumvane(local);
    EXPECT_FALSE(server.verbs().contains("STOR")) << server.commands().join("|").toStdString();
    EXPECT_TRUE(server.verbs().contains("QUIT"));
    EXPECT_EQ(p.description.text(), "ftp://127.0.0.1:21/webcam.jpg");

    // Once running is 1 the file goes up as webcam.jpg, the local name never reaches the server,
    // and the status ends on "Lumvane Active" instead of "Ready".
    p.settings().running = 1;
    p.publisher->FtpSendLumvane(local);
    EXPECT_EQ(test::readFile(server.root() + "/webcam.jpg"), test::readFile(local));
    EXPECT_FALSE(QFile::exists(server.root() + "/lumvane0007.jpg"));
    EXPECT_EQ(p.status.last(), "Lumvane Active");
}

TEST(FtpPublishing, HostFileWithSendNoStopsTimedCaptureAndAutoCaptureButNotSlides)
{
    LUMVANE_FTP_SERVER(server);
    Publishing p;
    p.settings().running = 1;
    const QString hif = test::freshDir("hif") + "/site.hif";
    // The host file holds one KEY value per line and accepts a line starting with "!"; SEND N
    // blocks the timed and auto senders, while DIRECTORY and FILENAME give the folder and a
    // Windows-style path whose last part is the remote name.
    test::writeFile(hif, "! my site\nHOSTNAME 127.0.0.1\nUSERNAME bob\nPASSWORD secret\nDIRECTORY /\n"
                         "FILENAME C:\\web\\current.jpg\nSEND N\n");
    // With hostFromFile at 1 the senders take their host, login and names from the file at
    // hostInformationFile instead of the settings.
    p.contact.hostFromFile = 1;
    p.extra.hostInformationFile.set(hif);
    const QString local = pictureIn("cap0001.jpg");

    p.publisher->FtpSendLumvane(local);
    p.publisher->FtpSendCapture(local);
    // SEND N stops both senders before any connection: the server recorded no command at all and
    // the capture line was left empty.
    EXPECT_TRUE(server.commands().isEmpty()) << server.commands().join("|").toStdString();
    EXPECT_TRUE(p.captureLine.text().isEmpty());

    // Slides ignore SEND N and upload under the last part of the slide's remote path, so
    // /shows/slide.jpg arrives as slide.jpg at the root that DIRECTORY / gives.
    p.publisher->FtpSendSlide(local, "/shows/slide.jpg");
    EXPECT_EQ(test::readFile(server.root() + "/slide.jpg"), test::readFile(local));
    EXPECT_TRUE(p.captureLine.text().isEmpty()); // cleared again at the end

    // The same file saying Y: the remote name is the file's name part.
    test::writeFile(hif, "HOSTNAME 127.0.0.1\nUSERNAME bob\nPASSWORD secret\nFILENAME C:\\web\\current.jpg\n");
    // With SEND and DIRECTORY gone the capture still goes to the root, under current.jpg taken
    // from the FILENAME path after its last backslash.
    p.publisher->FtpSendCapture(local);
    EXPECT_EQ(test::readFile(server.root() + "/current.jpg"), test::readFile(local));

    // An invalid file stops every sender.
    test::writeFile(hif, "HOSTNAME 127.0.0.1\n");
    // The unary + turns each capture-free lambda into a plain function pointer, so the three share
    // one type and the braced list can be iterated; every sender must raise the same load error
    // naming the file.
    for (auto send : {+[](tftppublisher& f, const QString& l) { f.FtpSendLumvane(l); },
                      +[](tftppublisher& f, const QString& l) { f.FtpSendCapture(l); },
                      +[](tftppublisher& f, const QString& l) { f.FtpSendSlide(l, "s.jpg"); }})
        EXPECT_EQ(raised([&] { send(*p.publisher, local); }), "Error loading Host Information File : " + hif);
}

TEST(FtpPublishing, MissingHostOrUserIsRefusedBeforeAnyConnection)
{
    Publishing p;
    for (const char* field : {"host", "user"}) {
        SCOPED_TRACE(field);
        // A fresh Publishing per field keeps the cleared host from carrying over into the user
        // case.
        Publishing q;
        (QString(field) == "host" ? q.settings().ftpHost : q.settings().ftpUserName).clear();
        // No server runs in this test, so reaching the network would give a connect error instead
        // of this message.
        EXPECT_EQ(raised([&] { q.publisher->FtpSendCapture(pictureIn("a.jpg", 10)); }),
                  "No host or username specified");
        // FtpClient stays null, showing the check runs before any FTP client is made.
        EXPECT_FALSE(q.publisher->FtpClient);
    }
}

TEST(FtpPublishing, AWrongPasswordEndsATimedCaptureRunAndIsShownForAutoCapture)
{
    LUMVANE_FTP_SERVER(server);
    ScriptedPrompts prompts;
    Publishing p;
    // With FTP progress off the failures surface only as raised Errors or status lines.
    p.ftp.showFtpProgress = 0;
    p.settings().ftpPassword.set("wrong-pw-1");
    const QString local = pictureIn("w.jpg", 1000);

    p.settings().running = 1;
    // While a timed run is active the login failure comes out of FtpSendLumvane as an Error; with
    // running at 0 the same failure is swallowed and written to the status line with the "Error
    // sending picture with FTP : " prefix.
    EXPECT_EQ(raised([&] { p.publisher->FtpSendLumvane(local); }),
              "Error logging in to FTP server as user : bob");
    p.settings().running = 0;
    EXPECT_EQ(raised([&] { p.publisher->FtpSendLumvane(local); }), "");
    EXPECT_EQ(p.status.last(), "Error sending picture with FTP : Error logging in to FTP server as user : bob");

    p.status.clear();
    EXPECT_EQ(raised([&] { p.publisher->FtpSendCapture(local); }), "");
    EXPECT_EQ(p.status.last(), "Error sending picture with FTP : Error logging in to FTP server as user : bob");
    // Login fails before any upload, and the wrong password appears in no status line, prompt or
    // server-side command record.
    EXPECT_FALSE(server.verbs().contains("STOR"));
    EXPECT_TRUE(noneHolds(p.status, "wrong-pw-1"));
    EXPECT_TRUE(noneHolds(prompts.texts(), "wrong-pw-1"));
    EXPECT_TRUE(noneHolds(server.commands(), "wrong-pw-1"));
}

TEST(FtpPublishing, NothingListeningGivesTheConnectError)
{
    QString why;
    // Skipped when havePrivateNetwork returns false, passing its reason to gtest.
    if (!test::havePrivateNetwork(&why))
        GTEST_SKIP() << why.toStdString();
    Publishing p;
    p.settings().running = 1;
    // Nothing listens on port 21 here, so the connect fails; the raised message names the host,
    // while the progress log and status each hold an entry that is exactly "Error connecting",
    // since QStringList::contains compares whole entries.
    EXPECT_EQ(raised([&] { p.publisher->FtpSendLumvane(pictureIn("n.jpg", 10)); }),
              "Error connecting to host : 127.0.0.1");
    EXPECT_TRUE(p.progressLines().contains("Error connecting"));
    EXPECT_TRUE(p.status.contains("Error connecting"));
}

TEST(FtpPublishing, ASilentServerGivesTheConnectOrLoginErrorInsteadOfAHang)
{
    QString why;
    if (!test::havePrivateNetwork(&why))
        GTEST_SKIP() << why.toStdString();
    struct Case {
        QByteArray greeting;
        const char* raises;
    };
    const Case cases[] = {
        {"", "Error connecting to host : 127.0.0.1"},
        {"220 Hello\r\n", "Error logging in to FTP server as user : bob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raises);
        // ScriptedServer listens on port 21 and sends only the given greeting: with none the
        // client gives up during connect, with a 220 greeting it gives up during login.
        test::ScriptedServer server(c.greeting, 21);
        Publishing p;
        // A 300 ms limit on each wait keeps each case short, and the check proves the call returns
        // with an Error rather than blocking.
        p.publisher->FtpTimeoutMs = 300;
        p.settings().running = 1;
        EXPECT_EQ(raised([&] { p.publisher->FtpSendLumvane(pictureIn("s.jpg", 10)); }), c.raises);
    }
}

TEST(FtpPublishing, FirewallModesSpeakToTheFirewallFirst)
{
    struct Case {
        int mode;
        QStringList first;
    };
    // Each mode logs in to the firewall first and then reaches the host its own way: 1 by SITE
    // host, 2 by OPEN host, 3 by a second USER name@host, while 4 folds both into one USER
    // name@host login; the firewall here is the same loopback server.
    const Case cases[] = {
        {1, {"USER bob", "PASS", "SITE 127.0.0.1"}},
        {2, {"USER bob", "PASS", "OPEN 127.0.0.1"}},
        {3, {"USER bob", "PASS", "USER bob@127.0.0.1"}},
        {4, {"USER bob@127.0.0.1", "PASS"}},
    };
    LUMVANE_FTP_SERVER(server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const qsizetype before = server.commands().size();
        ScriptedPrompts prompts;
        Publishing p;
        p.ftp.useFirewall = 1;
        p.ftp.firewallHost.set("127.0.0.1");
        p.ftp.firewallPort = 21;
        p.ftp.firewallType = c.mode;
        p.ftp.firewallUserName.set("bob");
        p.ftp.firewallPassword.set("secret");
        p.publisher->FtpSendCapture(pictureIn("f.jpg", 10));
        // mid(before, n) takes only the first n commands of this case, so the rest of the session
        // is not compared.
        EXPECT_EQ(server.commands().mid(before, c.first.size()), c.first);
    }
    {
        SCOPED_TRACE("firewall stored but not used");
        const qsizetype before = server.commands().size();
        Publishing p;
        // With useFirewall 0 the stored mode 4 and an address other than the test server are
        // ignored: the session starts with a plain USER and the file arrives directly; value()
        // gives an empty string instead of failing if nothing was recorded.
        p.ftp.useFirewall = 0;
        p.ftp.firewallType = 4;
        p.ftp.firewallHost.set("192.0.2.1");
        p.publisher->FtpSendCapture(pictureIn("g.jpg", 10));
        EXPECT_EQ(server.commands().value(before), "USER bob");
        EXPECT_TRUE(QFile::exists(server.root() + "/g.jpg"));
    }
}

TEST(FtpPublishing, ARefusedUploadIsLoggedAndShownOnTheStatusLine)
{
    ftprig::Options options;
    // The test server refuses STOR for the name no.jpg with a 553 reply.
    options.refuse = "no.jpg";
    LUMVANE_FTP_SERVER(server, options);
    ScriptedPrompts prompts;
    Publishing p;
    p.publisher->FtpSendCapture(pictureIn("no.jpg", 10));
    EXPECT_TRUE(server.commands().contains("STOR no.jpg"));
    // The server's reply text reaches both the status line and the progress log under the same
    // prefix as other send failures.
    EXPECT_EQ(p.status.last(), "Error sending picture with FTP : 553 Not allowed to store that name.");
    EXPECT_TRUE(p.progressLines().contains("Error sending picture with FTP : 553 Not allowed to store that name."));
    // With FTP progress on, the error and the client's state were shown.
    const QStringList shown = prompts.texts();
    ASSERT_FALSE(shown.isEmpty());
    // With FTP progress left on the failure is shown in prompts: first the notification with code
    // and reply, then the client's protocol state and its remaining error count.
    EXPECT_EQ(shown.value(0), "Notified FTP Error: Code 553 - 553 Not allowed to store that name. (from FTP client)");
    EXPECT_TRUE(shown.contains("Protocol state is Transaction")) << shown.join("|").toStdString();
    EXPECT_TRUE(shown.contains("There are 1 other errors"));
    // After the prompts the client's error count is back to 0.
    EXPECT_EQ(p.publisher->FtpClient->ErrorCount(), 0);
}

TEST(FtpPublishing, TheLastFailureIsKeptAndTheDescriptionLineCanBePutBack)
{
    ftprig::Options options;
    options.refuse = "no.jpg";
    LUMVANE_FTP_SERVER(server, options);
    ScriptedPrompts prompts;
    Publishing p;
    // Progress display is off, so the 553 refusal raises no prompt, as the final check shows.
    p.ftp.showFtpProgress = 0;
    const QString refused = pictureIn("no.jpg", 10);
    const QString taken = pictureIn("yes.jpg", 10);
    const QString failure = "Error sending picture with FTP : 553 Not allowed to store that name.";

    p.description.setText("Showing pic.jpg");
    p.publisher->FtpSendCapture(taken);
    // A success before any failure leaves LastFailure empty; the refusal sets it to the status
    // text, a later success does not clear it, and only ForgetFailure does.
    EXPECT_EQ(p.publisher->LastFailure(), "");
    p.publisher->FtpSendCapture(refused);
    EXPECT_TRUE(server.commands().contains("STOR no.jpg"));
    EXPECT_EQ(p.publisher->LastFailure(), failure);
    p.publisher->FtpSendCapture(taken);
    EXPECT_EQ(p.status.last(), "Ready");
    EXPECT_EQ(p.publisher->LastFailure(), failure) << "a later upload leaves the last failure";
    EXPECT_EQ(p.description.text(), "ftp://127.0.0.1:21/yes.jpg");
    // What the line showed before the first address comes back.
    p.publisher->PutBackDescription();
    EXPECT_EQ(p.description.text(), "Showing pic.jpg");
    p.publisher->ForgetFailure();
    EXPECT_EQ(p.publisher->LastFailure(), "");

    // Something shown since the last address stays.
    p.publisher->FtpSendCapture(taken);
    p.description.setText("Showing other.jpg");
    p.publisher->PutBackDescription();
    EXPECT_EQ(p.description.text(), "Showing other.jpg");
    // Slides show no address and leave the line as it is.
    p.publisher->FtpSendSlide(taken, "slide.jpg");
    p.publisher->PutBackDescription();
    EXPECT_EQ(p.description.text(), "Showing other.jpg");
    // With progress off nothing was prompted in the whole sequence, the refused upload included.
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
}

TEST(FtpPublishing, ProgressListKeepsNoRepeatsAndSavesAsText)
{
    test::Publishing p;
    TFTPprogress& progress = p.publisher->Progress();
    EXPECT_TRUE(progress.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(progress.windowTitle(), "FTP Progress");
    // FtpLog drops empty text and a line equal to the one before it, and splits multi-line replies
    // at CRLF; a repeat after other lines is kept, giving the four lines checked below.
    p.publisher->FtpLog("Connecting to FTP server");
    p.publisher->FtpLog("Connecting to FTP server");
    p.publisher->FtpLog("");
    p.publisher->FtpLog("230-Welcome\r\n230 Logged in");
    p.publisher->FtpLog("Connecting to FTP server");
    EXPECT_EQ(progress.Lines(),
              QStringList({"Connecting to FTP server", "230-Welcome", "230 Logged in", "Connecting to FTP server"}));
    const QString saved = test::freshDir("log") + "/ftp.txt";
    // SaveDialog is replaced so Button2Click saves to a known path without a file dialog; the file
    // holds each line followed by a newline.
    progress.SaveDialog = [&] { return saved; };
    progress.Button2Click();
    EXPECT_EQ(test::readFile(saved), "Connecting to FTP server\n230-Welcome\n230 Logged in\nConnecting to FTP server\n");
    progress.show();
    progress.Button1->click();
    EXPECT_FALSE(progress.isVisible());

    // With FTP progress off FtpLog adds nothing, so the list stays at four lines.
    p.ftp.showFtpProgress = 0;
    p.publisher->FtpLog("not listed");
    EXPECT_EQ(progress.Lines().size(), 4);
}

TEST(FtpPublishing, FolderAndNameRules)
{
    // FtpFolder drops one leading slash and adds a trailing one only when the rest still holds a
    // slash: "/pub/cam" gives pub/cam/, "/x" gives x, "//a" gives /a/, and "/" or "" gives an
    // empty folder.
    const std::pair<const char*, const char*> folders[] = {
        {"/pub/cam", "pub/cam/"}, {"pub/cam/", "pub/cam/"}, {"x", "x"}, {"/x", "x"}, {"/", ""}, {"", ""}, {"//a", "/a/"},
    };
    for (const auto& [in, out] : folders)
        EXPECT_EQ(FtpFolder(in), out) << in;
    const std::pair<const char*, const char*> names[] = {
        {"/home/me/Pictures/a.jpg", "a.jpg"}, {"C:\\web\\b.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}, {"/abs/", ""},
    };
    for (const auto& [in, out] : names)
        EXPECT_EQ(LastPathPart(in), out) << in;
}
