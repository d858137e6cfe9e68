// Dialling before an upload, over the scripted dial-up service; the
// NetworkManager backend where no NetworkManager answers.

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/net/fake_dialup.h"
#include "platform/net/nm_dialup.h"
#include "tests/ftp/fixture.h"
#include "tests/support/test_env.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using namespace lumvane;
using test::Publishing;

namespace {

// Checks the dial-up step that runs before an FTP upload, driving a scripted fake dial-up service
// (ScopedFakeDialUp) through its phone-book entries, a queue of active-connection snapshots, a
// dial result and an availability flag. Each test then reads back what the fake recorded: the
// entries dialled, the login passed, the lines hung up and the queries made. It also checks the
// publisher's status and progress lines. line builds one active connection for those snapshots,
// raised turns a thrown Error into its message, picture writes the file to send, and Dialling
// points a Publishing fixture at an entry index. The last test runs the NetworkManager backend
// against a bus name that no service owns.
DialUpConnection line(int status, const QString& entry = QStringLiteral("Office"))
{
    DialUpConnection c;
    // The handle differs from the one the fake gives a line it dials itself (fake-line-1 in the
    // second test), so a hang-up of a line that was already there would show up under this
    // distinct name.
    c.handle = QStringLiteral("other-line");
    c.status = status;
    c.entryName = entry;
    return c;
}

// Returns the message of an Error thrown by operation, or an empty string when it returns
// normally; an exception of any other type passes through.
QString raised(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

// A 2000-byte file named d.jpg whose bytes run 0 to 255 and repeat, written to a folder from
// test::freshDir.
QString picture() { return test::writeEveryByteFile(test::freshDir("dial") + "/d.jpg", 2000); }

// A publisher that dials entry index before a timed-capture upload.
struct Dialling : Publishing {
    // The index selects from the script's entries: Dialling(1) over Office, Home and Cafe dials
    // Home, as the second test checks.
    explicit Dialling(int index)
    {
        contact.dialUpEntry = index;
        settings().running = 1;
    }
};

} // namespace

TEST(FtpDialUp, ALineAlreadyUpIsUsedAndLeftUp)
{
    LUMVANE_FTP_SERVER(server);
    ScopedFakeDialUp dialUp;
    dialUp.script().entries = {"Office"};
    // active is a list of snapshots, one for each query. Here the single snapshot already holds a
    // connected line for Office, so nothing is dialled and nothing is hung up.
    dialUp.script().active = {{line(dialStateConnected)}};
    Dialling p(0);
    p.publisher->FtpSendLumvane(picture());
    EXPECT_TRUE(QFile::exists(server.root() + "/d.jpg"));
    EXPECT_TRUE(dialUp.script().dials.isEmpty());
    EXPECT_TRUE(dialUp.script().hangUps.isEmpty());
    EXPECT_FALSE(p.publisher->DialledUp);
    EXPECT_FALSE(p.status.contains("Hanging up connection"));
}

TEST(FtpDialUp, DialsTheChosenEntryWithTheOwnLoginAndHangsUpItsOwnLine)
{
    LUMVANE_FTP_SERVER(server);
    ScopedFakeDialUp dialUp;
    dialUp.script().entries = {"Office", "Home", "Cafe"};
    Dialling p(1);
    // With this flag set, the ftp record's dial-up user name and password are passed to the dial,
    // and the fake records them as lastUserName and lastPassword.
    p.extra.dialWithStoredLogin = 1;
    p.ftp.dialUpUserName.set("isp-user");
    p.ftp.dialUpPassword.set("isp-pw-3");
    p.publisher->FtpSendLumvane(picture());
    EXPECT_EQ(dialUp.script().dials, QStringList{"Home"});
    EXPECT_EQ(dialUp.script().lastUserName, "isp-user");
    EXPECT_EQ(dialUp.script().lastPassword, "isp-pw-3");
    EXPECT_TRUE(QFile::exists(server.root() + "/d.jpg"));
    // Only the line the publisher dialled itself is hung up, and DialledUp is back to false
    // afterwards.
    EXPECT_EQ(dialUp.script().hangUps, QStringList{"fake-line-1"});
    EXPECT_FALSE(p.publisher->DialledUp);
    const QStringList log = p.progressLines();
    EXPECT_TRUE(log.contains("Dialing Home...")) << log.join("|").toStdString();
    EXPECT_TRUE(log.contains("Dialup connected"));
    EXPECT_TRUE(p.status.contains("Hanging up connection"));
    // The password must appear in neither the progress log nor the status lines.
    for (const QString& text : log + p.status)
        EXPECT_FALSE(text.contains("isp-pw-3"));

    // Without the own login the entry's stored one applies.
    p.extra.dialWithStoredLogin = 0;
    // This is a second send on the same publisher and fake. With the flag cleared, the user name
    // and password are passed empty, so the entry's stored login applies.
    p.publisher->FtpSendLumvane(picture());
    EXPECT_EQ(dialUp.script().lastUserName, "");
    EXPECT_EQ(dialUp.script().lastPassword, "");
}

TEST(FtpDialUp, ALineOnItsWayUpIsWaitedForAndNotHungUp)
{
    LUMVANE_FTP_SERVER(server);
    TestClock clock(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    ScopedFakeDialUp dialUp;
    dialUp.script().entries = {"Office"};
    // Three snapshots show the line still connecting and the fourth shows it connected, so the
    // publisher has to query four times before it sends.
    dialUp.script().active = {{line(dialStateConnecting)}, {line(dialStateConnecting)}, {line(dialStateConnecting)},
                              {line(dialStateConnected)}};
    Dialling p(0);
    p.publisher->FtpSendLumvane(picture());
    EXPECT_TRUE(QFile::exists(server.root() + "/d.jpg"));
    EXPECT_EQ(dialUp.script().queries, 4);
    // There is one 5000 ms wait between consecutive queries: 4 queries leave 3 waits, which is
    // 15000 ms on the test clock.
    EXPECT_EQ(clock.sleptMs(), 3 * 5000);
    EXPECT_TRUE(p.status.contains("Dial-up connection in progress..."));
    EXPECT_TRUE(dialUp.script().dials.isEmpty());
    EXPECT_TRUE(dialUp.script().hangUps.isEmpty());
}

TEST(FtpDialUp, DiallingFailuresRaiseWithProgressShownAndAreShownOtherwise)
{
    struct Case {
        const char* what;
        QStringList entries;
        std::vector<std::vector<DialUpConnection>> active;
        int dialResult;
        bool available;
        bool showProgress;
        const char* raises;  // "" when nothing is raised
        const char* status;  // a status line that must be there, or nullptr
    };
    // none gives no snapshots, down gives one snapshot with the line disconnected, and stuck gives
    // one with it still connecting.
    const std::vector<std::vector<DialUpConnection>> none;
    const std::vector<std::vector<DialUpConnection>> down = {{line(dialStateDisconnected)}};
    const std::vector<std::vector<DialUpConnection>> stuck = {{line(dialStateConnecting)}};
    const char* const noEntry = "Cannot find dial-up networking address entry";
    const char* const notInstalled = "Dial-Up Networking Not Correctly Installed -- Cannot reach NetworkManager";
    // The cases come in pairs. With progress shown, the failure is raised as an Error; with
    // progress off, nothing is raised and only the status line tells of it. The no-entry case
    // dials index 1 against a one-entry list.
    const Case cases[] = {
        {"no entry at the index", {"Office"}, none, 0, true, true, noEntry, nullptr},
        {"no entry, progress off", {"Office"}, none, 0, true, false, noEntry, nullptr},
        {"dial fails", {"Office", "Home"}, none, 651, true, true, "Error dialing connection : Home",
         "Error dialing Home..."},
        {"dial fails, progress off", {"Office", "Home"}, none, 651, true, false, "", "Error dialing Home..."},
        {"line goes down", {"Office"}, down, 0, true, true, "Error dialing connection",
         "Dial-up connection in progress..."},
        {"line goes down, progress off", {"Office"}, down, 0, true, false, "", "Dial-up connection in progress..."},
        {"line never comes up", {"Office"}, stuck, 0, true, true, "Error getting connection",
         "Error getting connection"},
        {"line never comes up, progress off", {"Office"}, stuck, 0, true, false, "", "Error getting connection"},
        {"no dial-up service", {}, none, 0, false, true, notInstalled, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh clock, fake and publisher, so recorded dials, queries and sleeps
        // do not carry over between cases.
        TestClock clock(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
        ScopedFakeDialUp dialUp;
        dialUp.script().entries = c.entries;
        dialUp.script().active = c.active;
        dialUp.script().dialResult = c.dialResult;
        dialUp.script().available = c.available;
        Dialling p(1);
        p.ftp.showFtpProgress = c.showProgress;
        EXPECT_EQ(raised([&] { p.publisher->FtpSendLumvane(picture()); }), c.raises);
        if (c.status) {
            EXPECT_TRUE(p.status.contains(c.status)) << p.status.join("|").toStdString();
        }
        // No FTP connection was tried.
        EXPECT_FALSE(p.status.contains("Connecting to FTP server"));
        // No case reaches a state where the publisher owns a line to hang up.
        EXPECT_TRUE(dialUp.script().hangUps.isEmpty());
    }
}

TEST(FtpDialUp, TheDialErrorGoesToTheStatusLine)
{
    ScopedFakeDialUp dialUp;
    dialUp.script().entries = {"Office"};
    // A non-zero dial result comes with the service's own error text, and that text must reach the
    // status line even with progress off.
    dialUp.script().dialResult = 678;
    dialUp.script().dialError = "There was no answer";
    Dialling p(0);
    p.ftp.showFtpProgress = 0;
    p.publisher->FtpSendLumvane(picture());
    EXPECT_TRUE(p.status.contains("There was no answer")) << p.status.join("|").toStdString();
}

TEST(FtpDialUp, WithoutNetworkManagerEveryOperationSaysSo)
{
    // NetworkManagerDialUp is given a bus name that nothing owns, so available() fails and fills
    // in a reason.
    NetworkManagerDialUp absent(QDBusConnection::systemBus(), "org.freedesktop.NetworkManager.LumvaneTestAbsent");
    QString why;
    EXPECT_FALSE(absent.available(&why));
    EXPECT_FALSE(why.isEmpty());
    // TDialUp owns its backend through the unique_ptr and turns the backend's unavailability into
    // the DialUpNotInstalledText error for each operation below.
    TDialUp link(std::make_unique<NetworkManagerDialUp>(QDBusConnection::systemBus(),
                                                        "org.freedesktop.NetworkManager.LumvaneTestAbsent"));
    EXPECT_FALSE(link.Available());
    for (const auto& operation : std::vector<std::function<void()>>{[&] { link.GetEntries(); },
                                                                    [&] { link.GetConnections(); },
                                                                    [&] { link.Dial(); }})
        EXPECT_EQ(raised(operation), DialUpNotInstalledText());
    // Nothing dialled: nothing to hang up.
    EXPECT_EQ(raised([&] { link.HangUp(); }), "");
}
