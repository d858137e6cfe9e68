// The FTP client against small scripted servers: replies no real server
// sends, silence, and the data connection's address.

#include "platform/clock.h"
#include "platform/net/ftpclient.h"
#include "tests/ftp/fixture.h"
#include "tests/support/test_env.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace lumvane;
using test::ScriptedServer;

namespace {

// Answers a plain login and the session set-up.
QByteArray loginReplies(const QString& line)
{
    if (line.startsWith("USER"))
        return "331 Password please\r\n";
    if (line.startsWith("PASS"))
        return "230 Welcome\r\n";
    if (line.startsWith("TYPE"))
        return "200 Type set\r\n";
    if (line.startsWith("QUIT"))
        return "221 Bye\r\n";
    return "502 Not here\r\n";
}

// The code of the failure an operation raises; 0 when it raises none.
int failureCode(const std::function<void()>& operation)
{
    // Only FtpError is caught, so any other exception leaves the helper and fails the test; a
    // result of 0 therefore also means nothing else was thrown.
    try {
        operation();
    } catch (const FtpError& e) {
        return e.code();
    }
    // A result of 0 cannot be told apart from a failure whose code is 0, so the tests compare
    // against named codes or reply codes such as 550.
    return 0;
}

} // namespace

// Each case is a greeting that breaks a different limit. The connect must fail with
// ftpErrorProtocol, leave the client neither connected nor busy, and keep ReplyString no longer
// than kMaxReply, so an oversized reply is never held whole.
TEST(FtpClient, OverlongRepliesEndTheConnection)
{
    struct Case {
        const char* what;
        QByteArray greeting;
    };
    QByteArray manyLines = "220-Welcome\r\n";
    // Adds 206-byte continuation lines ("220-", 200 x's and CRLF) while the size is at most
    // kMaxReply, so the text is strictly longer than kMaxReply before the closing "220 Ready"
    // line. The reply is then complete and well formed, and only its total size is wrong.
    while (manyLines.size() <= TFTP::kMaxReply)
        manyLines += "220-" + QByteArray(200, 'x') + "\r\n";
    manyLines += "220 Ready\r\n";
    // The unterminated case sends three times kMaxReplyLine bytes with no CRLF, so the client has
    // to give up on the line's length rather than wait for an end. The last case has no reply code
    // at all.
    const Case cases[] = {
        {"a line of more than 8 KiB", "220 " + QByteArray(TFTP::kMaxReplyLine + 10, 'x') + "\r\n"},
        {"a line without an end", "220 " + QByteArray(3 * TFTP::kMaxReplyLine, 'y')},
        {"a reply of more than 64 KiB", manyLines},
        {"a line that is no reply", "Hello there\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh server and client for each case, so one rejected connection leaves no state
        // behind for the next.
        ScriptedServer server(c.greeting);
        TFTP client;
        // A 5000 ms time-out is long enough that the failure comes from the reply checks.
        // Expecting ftpErrorProtocol rather than ftpErrorTimeout confirms this.
        client.TimeoutMs = 5000;
        EXPECT_EQ(failureCode([&] { client.FtpConnectHost("127.0.0.1", server.port()); }), ftpErrorProtocol);
        EXPECT_NE(client.State(), ftpConnected);
        EXPECT_FALSE(client.Busy());
        EXPECT_LE(client.ReplyString().size(), TFTP::kMaxReply);
    }
}

TEST(FtpClient, ASilentServerTimesOutInsteadOfHanging)
{
    {
        SCOPED_TRACE("no greeting");
        // An empty greeting: the server accepts the connection but sends nothing.
        ScriptedServer server(QByteArray{});
        TFTP client;
        // With a 300 ms time-out, the 3000 ms bound allows for a slow machine but still catches a
        // client that waits without limit.
        client.TimeoutMs = 300;
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(failureCode([&] { client.FtpConnectHost("127.0.0.1", server.port()); }), ftpErrorTimeout);
        EXPECT_LT(took.elapsed(), 3000);
        EXPECT_NE(client.State(), ftpConnected);
    }
    {
        SCOPED_TRACE("no answer to USER");
        // Constructed with no greeting argument and no OnCommand. The connection must succeed,
        // which is asserted before the login, and USER is the command left unanswered.
        ScriptedServer server;
        TFTP client;
        client.TimeoutMs = 300;
        client.FtpConnectHost("127.0.0.1", server.port());
        ASSERT_EQ(client.State(), ftpConnected);
        EXPECT_EQ(failureCode([&] { client.FtpLogin("bob", "secret"); }), ftpErrorTimeout);
        // After the time-out the client must not be left in a transaction or busy, either of which
        // would block later calls.
        EXPECT_NE(client.ProtocolState(), ftpTransaction);
        EXPECT_FALSE(client.Busy());
    }
}

TEST(FtpClient, PassiveDataGoesToTheControlHostWhateverAddressPasvNames)
{
    ScriptedServer server;
    // The port is split into the two numbers of a 227 reply: port / 256 and port % 256. For
    // example, 50000 gives 195,80, since 195 * 256 + 80 = 50000.
    const int port = server.data.serverPort();
    server.OnCommand = [port](const QString& line) -> QByteArray {
        // Refusing EPSV makes the client fall back to PASV.
        if (line == "EPSV")
            return "500 EPSV not understood\r\n";
        if (line == "PASV")
            return QStringLiteral("227 Entering Passive Mode (10,9,8,7,%1,%2)\r\n")
                .arg(port / 256)
                .arg(port % 256)
                .toLatin1();
        if (line.startsWith("STOR"))
            return "150 Go ahead\r\n";
        return loginReplies(line);
    };
    // The 226 sent after the data is the code ReplyCode must hold once FtpSendFile returns.
    server.afterData = "226 Stored\r\n";
    const QString file = test::writeEveryByteFile(test::freshDir("pasv") + "/a.jpg", 70000);

    TFTP client;
    client.TimeoutMs = 5000;
    client.FtpConnectHost("127.0.0.1", server.port());
    client.FtpLogin("bob", "secret");
    client.FtpSetType(ftpImage);
    client.FtpSendFile(file, "a.jpg");
    EXPECT_EQ(server.dataReceived, test::readFile(file));
    EXPECT_EQ(client.ReplyCode(), 226);
    // A second upload goes straight to PASV.
    server.dataReceived.clear();
    client.FtpSendFile(file, "b.jpg");
    // Two uploads but only one EPSV, and PASV twice: after the first 500 reply the client must
    // remember the refusal and go straight to PASV.
    EXPECT_EQ(server.received.filter("EPSV").size(), 1);
    EXPECT_EQ(server.received.filter("PASV").size(), 2);
    EXPECT_EQ(server.dataReceived.size(), 70000);
}

TEST(FtpClient, NamesWithLineBreaksAreNeverSent)
{
    ScriptedServer server;
    server.OnCommand = loginReplies;
    TFTP client;
    client.TimeoutMs = 5000;
    client.FtpConnectHost("127.0.0.1", server.port());
    // Each value carries a CR, an LF or a NUL that could split or cut a command line.
    // QStringLiteral("a") + QChar(0) is built this way because a NUL inside a literal would end
    // it.
    for (const QString& bad : {QStringLiteral("pub\r\nDELE x"), QStringLiteral("pub\nDELE x"), QStringLiteral("a") + QChar(0)}) {
        // The check must happen before anything is sent, for the folder, the user name and the
        // password alike.
        EXPECT_EQ(failureCode([&] { client.FtpChangeDir(bad); }), ftpErrorArgument);
        EXPECT_EQ(failureCode([&] { client.FtpLogin(bad, "pw"); }), ftpErrorArgument);
        EXPECT_EQ(failureCode([&] { client.FtpLogin("bob", bad); }), ftpErrorArgument);
    }
    // No DELE anywhere shows that no second command was smuggled in. No CWD shows that the whole
    // command was held back, not just its tail.
    EXPECT_TRUE(server.received.filter("DELE").isEmpty()) << server.received.join("|").toStdString();
    EXPECT_TRUE(server.received.filter("CWD").isEmpty());
}

// With OnError set, a refusal goes to the handler and into the error list instead of being thrown.
// Clearing OnError brings back the throw.
TEST(FtpClient, WithOnErrorAFailureIsReportedThereAndListed)
{
    ScriptedServer server;
    server.OnCommand = [](const QString& line) -> QByteArray {
        if (line.startsWith("CWD"))
            return "550 No such folder\r\n";
        return loginReplies(line);
    };
    TFTP client;
    client.TimeoutMs = 5000;
    std::vector<FtpErrorArgs> reported;
    // The handler gets a reference, so the test keeps a copy whose fields outlive the call.
    client.OnError = [&](FtpErrorArgs& e) { reported.push_back(e); };
    client.FtpConnectHost("127.0.0.1", server.port());
    client.FtpLogin("bob", "secret");
    client.FtpChangeDir("nowhere"); // returns: reported, not raised
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].Number, 550);
    // The description is the reply line without its CRLF.
    EXPECT_EQ(reported[0].Description, "550 No such folder");
    EXPECT_FALSE(reported[0].CancelDisplay);
    ASSERT_EQ(client.ErrorCount(), 1);
    // ErrorItem counts from 1: item 1 is the only error, and item 2 is past the end, so it throws
    // Error.
    EXPECT_EQ(client.ErrorItem(1).Code, 550);
    EXPECT_THROW(client.ErrorItem(2), Error);
    client.ClearErrors();
    EXPECT_EQ(client.ErrorCount(), 0);

    client.OnError = nullptr;
    // Without a handler, the reply code 550 itself becomes the FtpError's code.
    EXPECT_EQ(failureCode([&] { client.FtpChangeDir("nowhere"); }), 550);
}

TEST(FtpClient, OperationsWithoutAConnectionFailAndQuitDoesNot)
{
    TFTP client;
    EXPECT_EQ(failureCode([&] { client.FtpLogin("bob", "secret"); }), ftpErrorNotConnected);
    // The path does not exist, yet the error is ftpErrorNotConnected, so the connection is checked
    // before the file is opened.
    EXPECT_EQ(failureCode([&] { client.FtpSendFile("/nonexistent", "x"); }), ftpErrorNotConnected);
    // Quitting without a connection raises nothing.
    EXPECT_EQ(failureCode([&] { client.FtpQuit(); }), 0);
    EXPECT_EQ(client.StateString(), "Not connected");
    EXPECT_EQ(client.FirewallStatus(), "No firewall");
    client.Firewall.Mode = FirewallMode::UserNoLogin;
    client.Firewall.Host = "proxy";
    client.Firewall.Password = "fw-secret";
    // FirewallStatus has to describe the firewall without echoing its password.
    EXPECT_FALSE(client.FirewallStatus().contains("fw-secret"));
}

TEST(FtpClient, PreliminaryRepliesCannotPutOffTheFinalReplyForEver)
{
    // Each case: a server that sends a 1xx reply every second of the clock
    // and never a final one, at the greeting, after a command and after an
    // upload's data. Every reply comes well inside the silence time-out, yet
    // the operation fails as a silent server's does once the final reply
    // is kFinalReplyFactor time-outs late.
    // Six replies fit in the silence time-out, so a loaded machine that
    // delays a few does not end the wait early.
    constexpr qint64 kSilenceMs = 6000;
    constexpr double kSpeed = 8; // a second of the clock is 125 ms
    enum class At { Greeting, Command, AfterData };
    struct Case {
        const char* what;
        At at;
    };
    const Case cases[] = {
        {"greeting", At::Greeting},
        {"TYPE", At::Command},
        {"after the data", At::AfterData},
    };
    const QString file = test::writeEveryByteFile(test::freshDir("busy") + "/a.jpg", 70000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestClock clock(QDateTime(QDate(2002, 1, 1), QTime(9, 0)), kSpeed);
        // 1000 / 8 = 125, the interval passed to repeat for one clock second.
        const int everySecond = static_cast<int>(1000 / kSpeed);
        // In the greeting case the very first reply is already a 1xx, so the client never sees a
        // 220.
        ScriptedServer server(c.at == At::Greeting ? "120 Ready in a moment\r\n" : "220 Scripted server\r\n");
        if (c.at == At::Greeting)
            server.repeat("120 Ready in a moment\r\n", everySecond);
        const int port = server.data.serverPort();
        // Captures port, c and server by reference; all of them live until the end of the loop
        // iteration that uses the handler.
        server.OnCommand = [&](const QString& line) -> QByteArray {
            if (line == "EPSV")
                return QStringLiteral("229 Entering Extended Passive Mode (|||%1|)\r\n").arg(port).toLatin1();
            if (line.startsWith("STOR"))
                return "150 Go ahead\r\n";
            if (c.at == At::Command && line.startsWith("TYPE")) {
                // The repeats start when TYPE arrives, and the returned line is the first 1xx.
                server.repeat("150 Still setting the type\r\n", everySecond);
                return "150 Still setting the type\r\n";
            }
            return loginReplies(line);
        };
        // The after-data case starts its repeats only once the data connection closes, so all
        // 70000 bytes have been sent, which the end of the loop checks.
        server.OnDataClosed = [&] {
            if (c.at == At::AfterData)
                server.repeat("150 Still storing\r\n", everySecond);
        };

        TFTP client;
        client.TimeoutMs = kSilenceMs;
        // started is moved before each stage so that took covers only the stage whose final reply
        // is withheld. In the TYPE case, FtpSetType throws before the later reset, so started
        // stays before TYPE.
        qint64 started = clock.monotonicMs();
        int code = failureCode([&] { client.FtpConnectHost("127.0.0.1", server.port()); });
        if (c.at != At::Greeting) {
            ASSERT_EQ(code, 0);
            client.FtpLogin("bob", "secret");
            started = clock.monotonicMs();
            code = failureCode([&] {
                client.FtpSetType(ftpImage);
                started = clock.monotonicMs();
                client.FtpSendFile(file, "a.jpg");
            });
        }
        // Read from the test clock, so took is in clock milliseconds, the same unit as kSilenceMs.
        const qint64 took = clock.monotonicMs() - started;
        EXPECT_EQ(code, ftpErrorTimeout);
        EXPECT_EQ(client.ErrorItem(client.ErrorCount()).Description, "The server did not answer in time");
        // For example, if kFinalReplyFactor were 3, took must fall between 18000 and 30000 clock
        // ms.
        EXPECT_GE(took, TFTP::kFinalReplyFactor * kSilenceMs);
        EXPECT_LT(took, (TFTP::kFinalReplyFactor + 2) * kSilenceMs);
        // At least five repeats show that the 1xx stream really ran during the wait.
        EXPECT_GE(server.repeated(), 5);
        // After this time-out the client drops the connection rather than staying connected.
        EXPECT_EQ(client.State(), ftpDisconnected);
        EXPECT_FALSE(client.Busy());
        if (c.at == At::AfterData) {
            EXPECT_EQ(server.dataReceived.size(), 70000);
        }
    }
}
