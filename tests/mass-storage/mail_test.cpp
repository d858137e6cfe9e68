/*
 * Drives the mailing-list form end to end against a local SMTP sink run by a Python helper, then
 * checks what reached that sink. A test calls startSink to point the mail-server setting at a
 * fresh sink. It then calls send, which fills and submits the modal form from a WhenModal
 * callback. Last it calls collect, which stops the sink and folds the sink's JSON event list into
 * a connection count, the raw command lines and the decoded messages. SetUp stores the list and
 * support addresses before every test, and ScriptedPrompts records each prompt the form raises so
 * its text and kind can be compared. The final test reads stored internet settings against the
 * built-in defaults and checks how a bare mail host becomes a URL.
 */
#include "editions/mass-storage/net/internetsettings.h"
#include "editions/mass-storage/ui/helpforms.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/prompt.h"
#include "tests/catdialogs/support.h"
#include "tests/mass-storage/servers.h"

#include <QJsonArray>
#include <QTest>

using namespace lumvane;
using test::PythonServer;
using test::WhenModal;

namespace {

// The single recipient every accepted message must have, checked against both the envelope and the
// To header.
const QString kList = QStringLiteral("list@lumvane.test");
const QString kSupport = QStringLiteral("help@lumvane.test");
// Expected as the second prompt after the server's or the refusal's own text in each failing case
// below; it spells out kSupport's address literally, so the two strings must change together.
const QString kFallBack = QStringLiteral(
    "Unable to send your request and comments. Make sure that you are connected to the Internet. If you "
    "still have problems please mail us directly on help@lumvane.test");

// One message as the sink received it.
struct Received {
    QString mailFrom;
    QStringList rcptTo;
    QByteArray data;
    // Looks only at the header block, the bytes before the first CRLF CRLF. Lines are split on LF
    // alone, so each keeps its CR, which trimmed() removes together with any spaces after the
    // colon. Matching is case-sensitive and the first matching line wins. An absent header gives
    // an empty array, so an empty compare cannot tell a missing header from an empty one.
    QByteArray header(const char* name) const
    {
        for (const QByteArray& line : data.left(data.indexOf("\r\n\r\n")).split('\n'))
            if (line.startsWith(QByteArray(name) + ": "))
                return line.mid(qstrlen(name) + 2).trimmed();
        return QByteArray();
    }
    // Everything after the first blank line, still in wire form: each line of the typed comment
    // ends in CRLF, which is how the tests write their expected bodies.
    QByteArray body() const { return data.mid(data.indexOf("\r\n\r\n") + 4); }
};

// What the sink saw from its start to its stop.
struct SinkLog {
    int connections = 0;
    QStringList commands;
    QList<Received> messages;
};

// Calls stop() on the sink and walks the events it returns in order, so messages keep the order in
// which they were sent. Events with any other name are ignored.
SinkLog collect(PythonServer& sink)
{
    SinkLog log;
    for (const QJsonObject& e : sink.stop()) {
        const QString event = e.value("event").toString();
        if (event == "connect")
            ++log.connections;
        else if (event == "command")
            log.commands << e.value("line").toString();
        else if (event == "message") {
            // The message data travels base64-encoded inside the JSON and is decoded back to the
            // exact bytes the sink received. The recipients are filled in by the loop that
            // follows.
            Received m{e.value("mail_from").toString(), {}, QByteArray::fromBase64(e.value("data").toString().toLatin1())};
            for (const QJsonValue& to : e.value("rcpt_to").toArray())
                m.rcptTo << to.toString();
            log.messages << m;
        }
    }
    return log;
}

// The mailing-list form sending through a sink started with the arguments.
class MailTest : public ::testing::Test {
protected:
    void startSink(const QStringList& arguments = {}, const QString& scheme = "smtp")
    {
        sink = std::make_unique<PythonServer>("smtp_sink.py", arguments);
        test::setMdValue(tinternetsettings::MailServerValue,
                         QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(sink->port()));
    }
    // Every test starts from the same list and support addresses; the support value is stored with
    // a trailing newline.
    void SetUp() override
    {
        test::setMdValue(tinternetsettings::ListAddressValue, kList);
        test::setMdValue(tinternetsettings::SupportAddressValue, kSupport + "\n");
    }

    // Shows the form for the action, types the address and comment, presses Send.
    int send(int action, const QString& address, const QString& comment, std::function<void()> before = {})
    {
        // Runs while ShowJoinMail's form is modal. The optional before hook runs after the form
        // has set its choice from the action, so the hook can still switch that choice before the
        // fields are filled and OK is clicked.
        WhenModal fill([&](QWidget*) {
            Tjoinmail& f = forms.JoinMail();
            if (before)
                before();
            f.Edit1->setText(address);
            f.Memo2->setPlainText(comment);
            QTest::mouseClick(f.OKBtn, Qt::LeftButton);
            // An address the form refuses leaves it visible. Closing it with mrCancel ends the
            // modal loop so ShowJoinMail can return, and stayedOpen records that this happened.
            // Tests that loop must reset stayedOpen themselves.
            if (f.isVisible()) {
                stayedOpen = true;
                f.done(mrCancel);
            }
        });
        // Returns the form's modal result: mrOk when Send closed it, mrCancel when the callback
        // above had to close it.
        return forms.ShowJoinMail(action);
    }

    // Pins the edition to MD for the fixture's lifetime, before forms is built.
    ScopedEdition edition{EditionId::MD};
    TestClock clock{QDateTime(QDate(2002, 1, 1), QTime(9, 30))};
    ScriptedPrompts prompts;
    tmdhelpforms forms;
    std::unique_ptr<PythonServer> sink;
    // Only ever set to true by send.
    bool stayedOpen = false;
};

} // namespace

// The comment "one\n.\nthree" must arrive as three CRLF-ended lines with the lone dot line intact.
// The sender of the envelope, From and Reply-To all carry the typed address, and even the bare
// "a@" is accepted.
TEST_F(MailTest, LeaveSendsOneMessageToTheListAlone)
{
    startSink();
    EXPECT_EQ(send(Tjoinmail::Leave, "a@", "one\n.\nthree"), mrOk);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(prompts.texts(), QStringList{"Your request and comments have been sent OK"});
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Information);
    EXPECT_TRUE(forms.JoinMail().LeaveButton->isChecked());

    const SinkLog log = collect(*sink);
    ASSERT_EQ(log.messages.size(), 1);
    const Received& m = log.messages[0];
    EXPECT_EQ(m.mailFrom, "a@");
    EXPECT_EQ(m.rcptTo, QStringList{kList});
    // Counts RCPT commands in the raw command log, not in the stored messages, so any extra
    // recipient the client sent would show here even if the sink stored one message.
    EXPECT_EQ(log.commands.filter(QRegularExpression("^RCPT ", QRegularExpression::CaseInsensitiveOption)).size(), 1);
    EXPECT_EQ(m.header("Subject"), "MDLMSG UnSubscribe");
    EXPECT_EQ(m.header("From"), "a@");
    EXPECT_EQ(m.header("Reply-To"), "a@");
    EXPECT_EQ(m.header("To"), kList.toUtf8());
    EXPECT_EQ(m.body(), "one\r\n.\r\nthree\r\n");
}

// All three sends share one sink; their messages are checked in send order.
TEST_F(MailTest, EveryChoiceHasItsSubjectAndAnEmptyCommentSendsAnEmptyBody)
{
    startSink();
    // An empty comment gives an empty body, not a lone CRLF.
    send(Tjoinmail::Join, "someone@example.test", "");
    // The user may switch the choice before sending.
    send(Tjoinmail::Leave, "someone@example.test", "Nice program",
         [this] { forms.JoinMail().CommentButton->setChecked(true); });
    // Any other action keeps the last choice.
    send(0, "someone@example.test", QString::fromUtf8("Gr\u00fc\u00dfe"));

    const SinkLog log = collect(*sink);
    ASSERT_EQ(log.messages.size(), 3);
    EXPECT_EQ(log.messages[0].header("Subject"), "MDLMSG Subscribe");
    EXPECT_EQ(log.messages[0].body(), "");
    EXPECT_EQ(log.messages[1].header("Subject"), "MDLMSG Comment");
    EXPECT_EQ(log.messages[1].body(), "Nice program\r\n");
    EXPECT_EQ(log.messages[2].header("Subject"), "MDLMSG Comment");
    // The UTF-8 bytes of the typed text. The literal is split so that the final e is not read as
    // part of the preceding hex escape.
    EXPECT_EQ(log.messages[2].body(), "Gr\xc3\xbc\xc3\x9f" "e\r\n");
    EXPECT_EQ(log.messages[2].header("Content-Type"), "text/plain; charset=UTF-8");
}

// Each refusal happens before any connection, so across all six cases the sink logs no connection
// and no message.
TEST_F(MailTest, UnusableAddressesKeepTheFormOpenAndNeverConnect)
{
    startSink();
    struct Case {
        QString address;
        const char* message;
    };
    // The last address is 250 + 6 = 256 characters and is refused, while the 249 + 5 = 254
    // character address checked after the loop passes. Control characters anywhere in the address
    // are refused the same way as a malformed address.
    const Case cases[] = {
        {"", "Please enter your email address"},
        {"ab", "Please enter a valid email address"},
        {"a@b.test\r\nRCPT TO:<victim@else.test>", "Please enter a valid email address"},
        {"a@b.test\nBcc: victim@else.test", "Please enter a valid email address"},
        {"a@b\tc", "Please enter a valid email address"},
        {QString(250, 'a') + "@b.tes", "Please enter a valid email address"},
    };
    for (const Case& c : cases) {
        prompts.clear();
        stayedOpen = false;
        // mrCancel here comes from send's callback closing the form that stayed open.
        EXPECT_EQ(send(Tjoinmail::Join, c.address, "x"), mrCancel);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(prompts.texts(), QStringList{c.message});
        EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Warning);
    }
    // 254 characters is still an address.
    EXPECT_EQ(AddressRefusal(QString(249, 'a') + "@b.te"), QString());
    const SinkLog log = collect(*sink);
    EXPECT_EQ(log.connections, 0);
    EXPECT_TRUE(log.messages.isEmpty());
}

// The sink answers RCPT with the given reply. The form shows that reply verbatim as an Error
// prompt and then the fall-back, yet send still returns mrOk because the form itself closed. No
// message reaches the sink.
TEST_F(MailTest, RefusalShowsTheServersTextThenTheFallBack)
{
    startSink({"--reject-rcpt", "550 5.1.1 No such list here"});
    EXPECT_EQ(send(Tjoinmail::Join, "a@b.test", "hello"), mrOk);
    EXPECT_EQ(prompts.texts(), QStringList({"550 5.1.1 No such list here", kFallBack}));
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Error);
    EXPECT_EQ(prompts.shown()[1].kind, PromptKind::Error);
    EXPECT_TRUE(collect(*sink).messages.isEmpty());
}

// The first error text's wording is left unpinned and only required to be non-empty.
TEST_F(MailTest, NoServerAndAnUncheckedCertificateFail)
{
    // Nothing listens.
    test::setMdValue(tinternetsettings::MailServerValue, QStringLiteral("127.0.0.1:%1").arg(test::closedPort()));
    EXPECT_EQ(send(Tjoinmail::Join, "a@b.test", ""), mrOk);
    ASSERT_EQ(prompts.texts().size(), 2);
    EXPECT_FALSE(prompts.texts()[0].isEmpty());
    EXPECT_EQ(prompts.texts()[1], kFallBack);

    // "smtps://": the server's certificate must check out; a self-signed one does not.
    prompts.clear();
    // With the smtps scheme TLS starts on connect, so a failed certificate check means not a
    // single SMTP command is logged and no message is stored.
    startSink({"--tls", test::serverFile("selfsigned.pem")}, "smtps");
    EXPECT_EQ(send(Tjoinmail::Join, "a@b.test", "secret plans"), mrOk);
    ASSERT_EQ(prompts.texts().size(), 2);
    EXPECT_TRUE(prompts.texts()[0].contains("certificate", Qt::CaseInsensitive)) << prompts.texts()[0].toStdString();
    const SinkLog log = collect(*sink);
    EXPECT_TRUE(log.commands.isEmpty());
    EXPECT_TRUE(log.messages.isEmpty());
}

TEST_F(MailTest, StoredAddressesWithControlCharactersSendNothing)
{
    // Settings files are edited by hand or copied between computers: a line
    // break there must not become an SMTP command of its own.
    startSink();
    const QString server = QStringLiteral("smtp://127.0.0.1:%1").arg(sink->port());
    struct Case {
        const char* value;
        QString text;
    };
    // Four list addresses carrying CRLF, LF, NUL or ESC, and two mail-server values with a CRLF,
    // one as a full URL and one without a scheme.
    const Case cases[] = {
        {tinternetsettings::ListAddressValue, kList + "\r\nRCPT TO:<injected@else.test>"},
        {tinternetsettings::ListAddressValue, kList + "\nRCPT TO:<injected@else.test>"},
        {tinternetsettings::ListAddressValue, kList + QChar(0) + "RCPT TO:<injected@else.test>"},
        {tinternetsettings::ListAddressValue, "list@lumvane\x1b.test"},
        {tinternetsettings::MailServerValue, server + "/\r\nRCPT TO:<injected@else.test>"},
        {tinternetsettings::MailServerValue, server.mid(7) + "\r\nQUIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Both settings are reset before each case, so exactly one stored value is bad at a time.
        test::setMdValue(tinternetsettings::ListAddressValue, kList);
        test::setMdValue(tinternetsettings::MailServerValue, server);
        test::setMdValue(c.value, c.text);
        prompts.clear();
        EXPECT_EQ(send(Tjoinmail::Join, "a@b.test", "hello"), mrOk);
        // A bad stored value gets the same valid-address warning as a typed one, followed by the
        // fall-back, and the form still closes with mrOk.
        EXPECT_EQ(prompts.texts(), QStringList({"Please enter a valid email address", kFallBack}));
    }
    // The same sink takes a message from usable settings.
    test::setMdValue(tinternetsettings::ListAddressValue, kList);
    test::setMdValue(tinternetsettings::MailServerValue, server);
    send(Tjoinmail::Join, "a@b.test", "hello");
    const SinkLog log = collect(*sink);
    // Exactly one connection in the whole test, the one from this final usable send, so none of
    // the six cases ever connected.
    EXPECT_EQ(log.connections, 1);
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_EQ(log.messages[0].rcptTo, QStringList{kList});
    // No command the sink logged contains the injected text.
    EXPECT_TRUE(log.commands.filter("injected").isEmpty()) << log.commands.join("|").toStdString();
}

TEST(MailServers, StoredAddressesOverTheBuiltInOnes)
{
    ScopedEdition edition(EditionId::MD);
    const tinternetsettings defaults = tinternetsettings::Defaults();
    EXPECT_TRUE(defaults.VersionUrl.endsWith("/mdver.txt"));
    EXPECT_TRUE(defaults.DownloadUrl.endsWith("/mddownloads.html"));
    test::setMdValue(tinternetsettings::VersionUrlValue, "  http://127.0.0.1:1/v.txt\r\n");
    test::setMdValue(tinternetsettings::DownloadUrlValue, "");
    const tinternetsettings read = tinternetsettings::Read();
    EXPECT_EQ(read.VersionUrl, "http://127.0.0.1:1/v.txt");
    EXPECT_EQ(read.DownloadUrl, defaults.DownloadUrl);
    EXPECT_EQ(tsmtpclient::ServerUrl("mail.example.test"), "smtp://mail.example.test");
    EXPECT_EQ(tsmtpclient::ServerUrl("smtps://mail.example.test:465"), "smtps://mail.example.test:465");
}
