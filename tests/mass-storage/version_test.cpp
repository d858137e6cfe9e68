/*
 * Tests the mass-storage edition's check for a newer version against the local HTTP fixture
 * server. It covers which of three messages the form shows for each served file, the 64 KiB body
 * limit, a timeout under a fast test clock, the download button, and the refusal of stored
 * addresses with control characters. The VersionTest fixture stores the version address for a path
 * on the server and runs CheckForNewerVersion, and results are read from the non-modal Tchecknew
 * form. ScriptedPrompts records any message box, so tests can check that none appeared or which
 * one did.
 */
#include "editions/mass-storage/net/internetsettings.h"
#include "editions/mass-storage/ui/helpforms.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/prompt.h"
#include "tests/mass-storage/servers.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace lumvane;
using test::PythonServer;

namespace {

const char* kNewer = "A newer version of MD-Lumvane is now available";
const char* kLatest = "You have the latest version of MD-Lumvane";
const char* kProblem = "There was a problem getting new version info. Try again later";

// Takes the URLs that QDesktopServices would hand to the system, once registered with
// setUrlHandler and the slot name "open", so no browser is started.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class VersionTest : public ::testing::Test {
protected:
    // Runs the check against the path of the test server.
    void check(const QString& path)
    {
        test::setMdValue(tinternetsettings::VersionUrlValue,
                         QStringLiteral("http://127.0.0.1:%1/%2").arg(server.port()).arg(path));
        forms.CheckForNewerVersion();
    }
    Tchecknew& form() { return forms.CheckNew(); }

    // Members are built in declaration order: the edition and prompt capture first, then the
    // server, then forms, which is destroyed first.
    ScopedEdition edition{EditionId::MD};
    ScriptedPrompts prompts;
    PythonServer server{"http_fixture.py"};
    tmdhelpforms forms;
};

} // namespace

TEST_F(VersionTest, StampsAndAnswers)
{
    struct Case {
        const char* path;
        const char* result;
        QString details;
    };
    // Label2 carries the received text only when a newer version is reported. A short file and a
    // matching one both count as latest, and an unreadable or missing file counts as a problem.
    const Case cases[] = {
        {"newer.txt", kNewer, "20010630 MD-Lumvane 1.9 is out\r\n"},
        {"same.txt", kLatest, ""},
        {"short.txt", kLatest, ""},
        {"letter.txt", kProblem, ""},
        {"missing.txt", kProblem, ""},
        {"chunked.txt", kNewer, "20010701 in three chunks"},
    };
    for (const Case& c : cases) {
        check(c.path);
        EXPECT_EQ(form().Label1->text(), c.result) << c.path;
        EXPECT_EQ(form().Label2->text(), c.details) << c.path;
        // The download button shows only when a newer version is reported.
        EXPECT_EQ(form().Button1->isVisible(), c.result == kNewer) << c.path;
        EXPECT_TRUE(form().OKBtn->isEnabled()) << c.path;
        EXPECT_TRUE(form().isVisible()) << c.path;
        EXPECT_FALSE(form().isModal());
    }
    // With plain text format, markup in the served text is shown as written.
    EXPECT_EQ(form().Label2->textFormat(), Qt::PlainText);
    EXPECT_TRUE(form().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(prompts.shown().empty());

    QTest::mouseClick(form().OKBtn, Qt::LeftButton);
    EXPECT_FALSE(form().isVisible());
}

TEST_F(VersionTest, ClosedPortIsAProblem)
{
    // closedPort gives a port with no listener, so the request fails at connect.
    test::setMdValue(tinternetsettings::VersionUrlValue,
                     QStringLiteral("http://127.0.0.1:%1/newer.txt").arg(test::closedPort()));
    forms.CheckForNewerVersion();
    EXPECT_EQ(form().Label1->text(), kProblem);
    EXPECT_TRUE(form().OKBtn->isEnabled());
}

TEST_F(VersionTest, AHugeBodyIsCutAt64KiB)
{
    QElapsedTimer timer;
    timer.start();
    check("big.txt");
    EXPECT_EQ(form().Label1->text(), kNewer);
    // The received text is cut to exactly 65536 bytes, and the start of the body is kept.
    EXPECT_EQ(form().ReceivedText.size(), 64 * 1024);
    EXPECT_TRUE(form().ReceivedText.startsWith("20010630xxxx"));
    // The time bound shows that the rest of the large body is not waited for.
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(VersionTest, AServerThatNeverAnswersTimesOut)
{
    // 30 s of the program's time pass in one real second.
    TestClock fast(QDateTime(QDate(2002, 1, 1), QTime(12, 0)), 30.0);
    QElapsedTimer timer;
    timer.start();
    check("silent.txt");
    EXPECT_EQ(form().Label1->text(), kProblem);
    // Both bounds show the wait runs on the scaled TestClock: far less real time than unscaled,
    // but not an immediate failure.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_GE(timer.elapsed(), 900);
}

TEST_F(VersionTest, DownloadButtonOpensTheStoredPage)
{
    UrlCatcher catcher;
    // http URLs go to catcher.open until the handler is unset, which happens right after the
    // click.
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    test::setMdValue(tinternetsettings::DownloadUrlValue, "http://downloads.lumvane.test/mddownloads.html");
    check("newer.txt");
    ASSERT_TRUE(form().Button1->isVisible());
    QTest::mouseClick(form().Button1, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("http");
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("http://downloads.lumvane.test/mddownloads.html")});

    // A later check that finds no newer build hides the button again.
    check("same.txt");
    // Button1 is hidden even though it was shown by the previous check.
    EXPECT_FALSE(form().Button1->isVisible());
}

TEST_F(VersionTest, StoredAddressesWithControlCharactersAreNeverUsed)
{
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    // Each address carries CR LF, a bare LF, a tab or a NUL.
    const QString versionFiles[] = {
        base + "newer.txt\r\nX-Injected: yes",
        base + "newer.txt\nX-Injected: yes",
        base + "new\ter.txt",
        base + "newer.txt" + QChar(0) + "x",
    };
    for (const QString& url : versionFiles) {
        SCOPED_TRACE(url.toStdString());
        test::setMdValue(tinternetsettings::VersionUrlValue, url);
        forms.CheckForNewerVersion();
        EXPECT_EQ(form().Label1->text(), kProblem);
        EXPECT_TRUE(form().OKBtn->isEnabled());
    }
    // The server is there and logs what it gets: a usable address reaches it.
    check("newer.txt");
    EXPECT_EQ(form().Label1->text(), kNewer);
    QStringList requests;
    // stop() ends the server and returns its logged requests. A single request line shows that
    // none of the four bad addresses reached it.
    for (const QJsonObject& e : server.stop())
        requests << e.value("line").toString();
    EXPECT_EQ(requests, QStringList{"GET /newer.txt HTTP/1.1"});

    // The download page is not opened either, and the box says why.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    // Button1 is still visible from the newer check above, so a click uses this stored address.
    test::setMdValue(tinternetsettings::DownloadUrlValue, "http://downloads.lumvane.test/md\r\ndownloads.html");
    ASSERT_TRUE(form().Button1->isVisible());
    QTest::mouseClick(form().Button1, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("http");
    EXPECT_TRUE(catcher.opened.isEmpty());
    EXPECT_EQ(prompts.texts(), QStringList{"A server address in the settings holds a line break or another control "
                                           "character. Correct the address in the settings."});
}

#include "version_test.moc"
