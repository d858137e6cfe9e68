/*
 * Checks how ReadHostInfoFile fills a thostinfo from keyword lines and when it reports the file
 * invalid. Each case writes its text to its own dest.hif file, reads it, and compares the return
 * value, every field and the prompts caught by ScriptedPrompts. Only an illegal line shows a
 * prompt, which also stops the reading; missing, unreadable and oversized files fail silently
 * unless the FN edition turns a read error into a thrown Error.
 */
#include "app/timedcapture/hostinfo.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "tests/timedcapture/fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// Spaces in the name become underscores in the folder name, so each case gets its own file; an
// empty path comes back if the write fails.
QString writeHif(const QString& name, const QByteArray& text)
{
    return test::writeCaseFile("hif " + name, "dest.hif", text);
}

} // namespace

TEST(HostInfoFile, KeywordLinesFillTheDestination)
{
    struct Case {
        const char* name;
        QByteArray text;
        bool valid;
        // The braced values run send, host, user name, password, file name, directory; valid is
        // false when a required line such as PASSWORD is absent.
        thostinfo expected;
    };
    const Case cases[] = {
        {"full",
         "! my server\r\nHOSTNAME ftp.example.org\r\nUSERNAME cam\r\nPASSWORD s3 cret\r\n"
         "DIRECTORY /pub/cam\r\nFILENAME live.jpg\r\nSEND Y\r\n",
         true, {true, "ftp.example.org", "cam", "s3 cret", "live.jpg", "/pub/cam"}},
        {"minimal", "HOSTNAME h\nUSERNAME u\nPASSWORD p", true, {true, "h", "u", "p", "", ""}},
        {"lowercase and later wins", "hostname first\nHostName second\nusername u\npassword p\n", true,
         {true, "second", "u", "p", "", ""}},
        {"no blank means empty value", "HOSTNAME=ftp.example.org\nUSERNAME=u\nPASSWORD=p\n", true,
         {true, "", "", "", "", ""}},
        {"value keeps its blanks", "HOSTNAME  two blanks \nUSERNAME u\nPASSWORD \n", true,
         {true, " two blanks ", "u", "", "", ""}},
        {"send N", "HOSTNAME h\nUSERNAME u\nPASSWORD p\nSEND N\n", true, {false, "h", "u", "p", "", ""}},
        {"send no", "HOSTNAME h\nUSERNAME u\nPASSWORD p\nSEND no\n", true, {false, "h", "u", "p", "", ""}},
        {"send yes", "HOSTNAME h\nUSERNAME u\nPASSWORD p\nSEND no\nsend yes\n", true,
         {true, "h", "u", "p", "", ""}},
        {"SENDING is a send line", "HOSTNAME h\nUSERNAME u\nPASSWORD p\nSENDING y\n", true,
         {true, "h", "u", "p", "", ""}},
        {"send without value clears", "HOSTNAME h\nUSERNAME u\nPASSWORD p\nSEND\n", true,
         {false, "h", "u", "p", "", ""}},
        {"lone CR line ends", "HOSTNAME h\rUSERNAME u\rPASSWORD p\r", true, {true, "h", "u", "p", "", ""}},
        {"missing password", "HOSTNAME h\nUSERNAME u\nDIRECTORY d\n", false, {true, "h", "u", "", "", "d"}},
        {"empty file", "", false, {}},
    };
    // One recorder for the whole table, so the final check covers every file in it.
    ScriptedPrompts prompts;
    for (const Case& c : cases) {
        thostinfo info;
        // No expected host is this leftover, so the reader resets the destination even for an
        // empty file; send starts false so files without a SEND line show it set back to true.
        info.host = "left over";
        info.send = false;
        EXPECT_EQ(ReadHostInfoFile(info, writeHif(QString::fromLatin1(c.name), c.text)), c.valid)
            << c.name;
        EXPECT_EQ(info.send, c.expected.send) << c.name;
        EXPECT_EQ(info.host, c.expected.host) << c.name;
        EXPECT_EQ(info.userName, c.expected.userName) << c.name;
        EXPECT_EQ(info.password, c.expected.password) << c.name;
        EXPECT_EQ(info.fileName, c.expected.fileName) << c.name;
        EXPECT_EQ(info.directory, c.expected.directory) << c.name;
    }
    EXPECT_TRUE(prompts.shown().empty());
}

TEST(HostInfoFile, AnIllegalLineIsShownAndEndsTheReading)
{
    struct Case {
        const char* name;
        QByteArray text;
        QString shown;
    };
    // Long enough to be refused as an over-long line, while the expected text keeps only the
    // keyword and dots.
    const QByteArray longSecret(2000, 'x');
    const Case cases[] = {
        {"word", "HOSTNAME h\nUSERNAME u\nSERVER x\nPASSWORD p\n", "Illegal line in HIF file : SERVER x"},
        {"one blank", "HOSTNAME h\nUSERNAME u\n \nPASSWORD p\n", "Illegal line in HIF file :  "},
        // An over-long line is refused and only its start is shown, never the secret.
        {"over-long", "HOSTNAME h\nUSERNAME u\nPASSWORD " + longSecret + "\n",
         "Illegal line in HIF file : PASSWORD..."},
    };
    for (const Case& c : cases) {
        // A fresh recorder per case, so the count of one belongs to this file alone.
        ScriptedPrompts prompts;
        thostinfo info;
        EXPECT_FALSE(ReadHostInfoFile(info, writeHif(QString::fromLatin1(c.name), c.text)))
            << c.name;
        ASSERT_EQ(prompts.shown().size(), 1u) << c.name;
        EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Error);
        EXPECT_EQ(prompts.shown()[0].text, c.shown) << c.name;
        // What came before the illegal line stays; nothing after it is read.
        EXPECT_EQ(info.host, "h");
        EXPECT_EQ(info.userName, "u");
        // The PASSWORD line comes after the illegal line or, in the over-long case, is itself the
        // illegal line, so it is never taken in.
        EXPECT_TRUE(info.password.isEmpty());
    }
}

TEST(HostInfoFile, MissingUnreadableAndOversizedFilesAreInvalidWithoutAMessage)
{
    ScriptedPrompts prompts;
    thostinfo info;
    const QString folder = test::freshDir("hif_missing");
    EXPECT_FALSE(ReadHostInfoFile(info, folder + "/none.hif"));
    EXPECT_FALSE(ReadHostInfoFile(info, folder));
    // Neither failed open touched send, which stays true on this fresh destination.
    EXPECT_TRUE(info.send);

    QByteArray big = "HOSTNAME h\nUSERNAME u\nPASSWORD p\n";
    // Complete keyword lines plus kMaxHostInfoFileBytes more bytes exceed the size limit, so the
    // whole file is refused.
    big += QByteArray(kMaxHostInfoFileBytes, '!');
    EXPECT_FALSE(ReadHostInfoFile(info, writeHif("big", big)));

    // The name is matched without regard to case, as on the original file system.
    const QString path = writeHif("case", "HOSTNAME h\nUSERNAME u\nPASSWORD p\n");
    // Cutting the eight characters of dest.hif and appending DEST.HIF names the same file in other
    // case.
    EXPECT_TRUE(ReadHostInfoFile(info, path.left(path.size() - 8) + "DEST.HIF"));

    // A file that opens but cannot be read: its read error ends the reading.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    EXPECT_FALSE(ReadHostInfoFile(info, unreadable));
    EXPECT_TRUE(prompts.shown().empty());
    {
        // Under the FN edition a read error is thrown as Error rather than returned as false,
        // while a missing file still just returns false.
        ScopedEdition fn(EditionId::FN);
        EXPECT_THROW(ReadHostInfoFile(info, unreadable), Error);
        EXPECT_FALSE(ReadHostInfoFile(info, folder + "/none.hif"));
    }
}
