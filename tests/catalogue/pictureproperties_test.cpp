/*
 * Checks how picture properties are named, written and read. Each picture's title, description
 * lines, keywords and orientation go into a fixed-size record in a sibling file, whose extension
 * depends on the picture's extension and the running edition. Tests write a record through
 * tpictureproperties, compare its bytes with a record laid out by hand, and load it into a fresh
 * object to see what comes back. Short, long, damaged and non-regular files probe how Load and
 * Save clamp or reject data. Save, Load and Erase need a picture file set, and fail with "No file
 * specified" once it has been cleared.
 */
#include "library/catalogue/pictureproperties.h"
#include "library/pixel/filters.h"
#include "library/pixel/jpegimage.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "tests/catalogue/helpers.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QImage>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// Runs f and returns the message of the lumvane Error it throws, or an empty string when f returns
// normally; any other exception propagates to the test.
QString messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

// Builds a length-prefixed text slot as the record stores it: byte 0 holds the text length, the
// text follows, and the rest is zero. For example, slot("b", 256) is 0x01, 'b' and 254 zero bytes.
QByteArray slot(const char* text, int size)
{
    QByteArray s(size, '\0');
    s[0] = char(qstrlen(text));
    memcpy(s.data() + 1, text, qstrlen(text));
    return s;
}

} // namespace

TEST(PictureProperties, FileNamesPerEdition)
{
    // Each case names an edition, a picture path and the expected properties path. The extension
    // is matched in any case and replaced, while the directory and base name are kept; .MOV is
    // accepted under MD.
    struct Case { EditionId edition; const char* picture; const char* properties; };
    const Case cases[] = {
        {EditionId::KX, "/pics/dsc01.jpg", "/pics/dsc01.KXJ"}, {EditionId::KX, "/pics/Movie.avi", "/pics/Movie.KXV"},
        {EditionId::KX, "/p/a.Cam", "/p/a.KXC"},               {EditionId::MD, "/p/clip.MOV", "/p/clip.KXO"},
        {EditionId::MD, "/p/a.CAM", "/p/a.KXC"},               {EditionId::FN, "/p/a.JPG", "/p/a.KXJ"},
    };
    for (const Case& k : cases) {
        ScopedEdition e(k.edition);
        EXPECT_EQ(PropertiesFileName(k.picture), k.properties);
    }
    // Outside the loop the default edition applies, and it rejects .mov; under FN, .avi is
    // rejected too, with a message listing only JPG and CAM.
    EXPECT_EQ(messageOf([] { PropertiesFileName("/p/clip.mov"); }), "File is not a JPG, CAM or AVI");
    ScopedEdition fn(EditionId::FN);
    EXPECT_EQ(messageOf([] { PropertiesFileName("/p/Movie.avi"); }), "File is not a JPG or CAM");

    tpictureproperties p;
    p.SetPictureFile("/p/a.jpg");
    // Under FN the .avi name is refused, yet the test expects PictureFile to take the new path
    // while PropertiesFile keeps the name derived from the previous picture.
    EXPECT_FALSE(messageOf([&] { p.SetPictureFile("/p/b.avi"); }).isEmpty());
    EXPECT_EQ(p.PictureFile(), "/p/b.avi");
    EXPECT_EQ(p.PropertiesFile(), "/p/a.KXJ");
}

TEST(PictureProperties, KnownRecordIsWrittenByteForByte)
{
    const QString dir = test::freshDir("props-bytes");
    tpictureproperties p;
    p.SetPictureFile(dir + "/dsc01.jpg");
    // é and € are stored as one Windows-1252 byte each (0xE9 and 0x80), so the length byte is 6
    // for the six characters.
    p.SetTitle(QString::fromUtf8("Caf\u00e9 \u20ac"));
    // The blank middle line keeps its slot: "b" lands in the third description slot at 768, and
    // the slot at 512 stays zero, but Load drops the blank line.
    p.Description = {"a", "", "b"};
    // Keywords are stored lower-cased, sorted and without duplicates, so Zoo and ZOO become one
    // "zoo" and three keywords fill consecutive 41-byte slots from 2304.
    for (const char* k : {"Zoo", "apple", "ZOO", "Mango"})
        p.Keywords.Add(k);
    p.SetOrientation(poRotateClockwise);
    p.Save();

    QByteArray expected(kPicPropRecordSize, '\0');
    expected.replace(0, 256, QByteArray("\x06" "Caf\xE9 \x80", 7).leftJustified(256, '\0'));
    expected.replace(256, 256, slot("a", 256));
    expected.replace(768, 256, slot("b", 256));
    expected.replace(2304, 41, slot("apple", 41));
    expected.replace(2345, 41, slot("mango", 41));
    expected.replace(2386, 41, slot("zoo", 41));
    // poRotateClockwise is written as 1 in the orientation field at 3944.
    expected[3944] = 1;
    EXPECT_EQ(test::readBytes(dir + "/dsc01.KXJ"), expected);

    tpictureproperties q;
    // A picture name that differs only in case still finds dsc01.KXJ.
    q.SetPictureFile(dir + "/DSC01.JPG");
    q.Load();
    EXPECT_EQ(q.Title(), QString::fromUtf8("Caf\u00e9 \u20ac"));
    EXPECT_EQ(q.Description, QStringList({"a", "b"}));
    EXPECT_EQ(q.Keywords.Items(), QStringList({"apple", "mango", "zoo"}));
    EXPECT_EQ(q.Orientation(), 1);
}

TEST(PictureProperties, EmptyPropertiesEraseTheFile)
{
    const QString dir = test::freshDir("props-erase");
    tpictureproperties p;
    p.SetPictureFile(dir + "/a.jpg");
    p.SetTitle("x");
    p.Save();
    p.Save();  // over the existing file
    ASSERT_TRUE(QFile::exists(dir + "/a.KXJ"));
    // With no title, description, keywords or orientation left, Save deletes the properties file
    // instead of writing an empty record, and the object forgets its picture file.
    p.SetTitle("");
    p.Save();
    EXPECT_FALSE(QFile::exists(dir + "/a.KXJ"));
    EXPECT_EQ(p.PictureFile(), QString());
    EXPECT_EQ(messageOf([&] { p.Save(); }), "No file specified");
    EXPECT_EQ(messageOf([&] { p.Load(); }), "No file specified");
    EXPECT_EQ(messageOf([&] { p.Erase(); }), "No file specified");

    // Orientation alone is a property; its file holds nothing else.
    p.SetPictureFile(dir + "/a.jpg");
    p.SetOrientation(poUpsideDown);
    p.Save();
    QByteArray expected(kPicPropRecordSize, '\0');
    expected[3944] = 2;
    EXPECT_EQ(test::readBytes(dir + "/a.KXJ"), expected);
    // The directory must hold only the record, hidden files included, so Save may leave no
    // temporary or backup file beside it.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({"a.KXJ"}));

    // A file in another case is the one erased.
    QFile::rename(dir + "/a.KXJ", dir + "/a.kxj");
    p.SetPictureFile(dir + "/a.jpg");
    p.Erase();
    EXPECT_FALSE(QFile::exists(dir + "/a.kxj"));
}

TEST(PictureProperties, DamagedFilesLoadTolerantly)
{
    const QString dir = test::freshDir("props-damaged");
    // Each case writes raw bytes as p.KXJ and gives the orientation, keywords and title Load must
    // produce; no case may make Load throw.
    struct Case { const char* what; QByteArray bytes; int orientation; QStringList keywords; QString title; };
    QByteArray longKeyword = slot("", 41);
    // A length byte of 200 in a 41-byte keyword slot must be clamped to the 40 bytes the slot
    // holds, and those are lower-cased.
    longKeyword[0] = char(200);  // a length past the slot
    for (int i = 1; i < 41; ++i)
        longKeyword[i] = 'K';
    QByteArray full(kPicPropRecordSize, '\0');
    full.replace(2304, 41, longKeyword);
    // 7 is outside the four orientation codes, so it loads as 0.
    full[3944] = 7;
    // The record is 50 bytes too long, and its four orientation bytes are all 0xFF, which read as
    // -1; the extra length is tolerated and -1 loads as 0.
    QByteArray minus(kPicPropRecordSize + 50, '\0');
    minus.replace(0, 256, slot("t", 256));
    minus[3944] = minus[3945] = minus[3946] = minus[3947] = char(0xFF);
    // A 100-byte file covers only part of the title slot; the title still loads, and the fields
    // the file lacks load as empty and zero.
    QByteArray shortFile = slot("short", 100);
    QByteArray three(kPicPropRecordSize, '\0');
    three[3944] = 3;
    const Case cases[] = {
        {"100 bytes", shortFile, 0, {}, "short"},
        {"empty", QByteArray(), 0, {}, ""},
        {"over-long keyword, orientation 7", full, 0, {QString(40, 'k')}, ""},
        {"orientation -1, long file", minus, 0, {}, "t"},
        {"orientation 3", three, 3, {}, ""},
    };
    for (const Case& k : cases) {
        test::writeBytes(dir + "/p.KXJ", k.bytes);
        tpictureproperties p;
        p.SetPictureFile(dir + "/p.jpg");
        p.Load();
        EXPECT_EQ(p.Orientation(), k.orientation) << k.what;
        EXPECT_EQ(p.Keywords.Items(), k.keywords) << k.what;
        EXPECT_EQ(p.Title(), k.title) << k.what;
    }
}

TEST(PictureProperties, LimitsOnSave)
{
    const QString dir = test::freshDir("props-limits");
    tpictureproperties p;
    p.SetPictureFile(dir + "/p.cam");
    // There are 42 keywords: k00 to k40 plus one of 50 characters. The record has room for 40, and
    // after sorting those are k00 to k39.
    for (int i = 0; i < 41; ++i)
        p.Keywords.Add(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')));
    p.Keywords.Add(QString(50, 'X'));
    // Nine description lines of 301 characters each must fit into the eight 256-byte slots between
    // 256 and 2304.
    for (int i = 0; i < 9; ++i)
        p.Description.append(QString::number(i) + QString(300, 'd'));
    p.SetTitle(QString(300, 't'));
    p.Save();

    const QByteArray bytes = test::readBytes(dir + "/p.KXC");
    ASSERT_EQ(bytes.size(), kPicPropRecordSize);
    // Over-long text is cut to 255 characters, the most a length byte can hold, both for the title
    // and for the eighth description line.
    EXPECT_EQ(uint8_t(bytes[0]), 255);
    EXPECT_EQ(uint8_t(bytes[256 + 7 * 256]), 255);
    tpictureproperties q;
    q.SetPictureFile(dir + "/p.cam");
    q.Load();
    EXPECT_EQ(q.Keywords.Count(), 40);
    EXPECT_EQ(q.Keywords[39], "k39");  // the 41st in order (k40, then the long one) is not stored
    EXPECT_EQ(q.Description.size(), 8);
    EXPECT_EQ(q.Description[7].left(1), "7");

    // The long keyword, first in a short list, is cut to 40 lower-case characters.
    p.Keywords.Clear();
    p.Keywords.Add(QString(50, 'X'));
    p.Save();
    q.SetPictureFile(dir + "/p.cam");
    q.Load();
    EXPECT_EQ(q.Keywords.Items(), QStringList({QString(40, 'x')}));
}

TEST(PictureProperties, ReservedBytesSurviveALoadAndSave)
{
    const QString dir = test::freshDir("props-reserved");
    // Bytes 3948 and 3951 lie past the four orientation bytes; Save must carry over what Load read
    // there.
    QByteArray bytes(kPicPropRecordSize, '\0');
    bytes[3948] = 0x12;
    bytes[3951] = 0x34;
    test::writeBytes(dir + "/p.KXV", bytes);
    tpictureproperties p;
    // .AVI maps to .KXV whatever the case of the picture's extension.
    p.SetPictureFile(dir + "/p.AVI");
    p.Load();
    p.SetTitle("movie");
    p.Save();
    const QByteArray saved = test::readBytes(dir + "/p.KXV");
    EXPECT_EQ(saved[3948], 0x12);
    EXPECT_EQ(saved[3951], 0x34);
}

TEST(PictureProperties, WindowsCodePageTextRoundTrips)
{
    // Every byte but 0 in a description line comes back as the same byte
    // after a load and a save (the five unassigned bytes included).
    const QString dir = test::freshDir("props-cp1252");
    // A 255-character line holding every byte from 1 to 255, with length byte 255, used both as
    // the title and as the first description line.
    QByteArray line(256, '\0');
    line[0] = char(255);
    for (int b = 1; b < 256; ++b)
        line[b] = char(b);
    QByteArray bytes(kPicPropRecordSize, '\0');
    bytes.replace(256, 256, line);
    bytes.replace(0, 256, line);
    test::writeBytes(dir + "/p.KXJ", bytes);
    tpictureproperties p;
    p.SetPictureFile(dir + "/p.jpg");
    p.Load();
    ASSERT_EQ(p.Description.size(), 1);
    // Byte 0x80 sits at character index 0x7F because the text starts after the length byte; it
    // must decode to the euro sign.
    EXPECT_EQ(p.Description[0][0x80 - 1], QChar(0x20AC));
    // The title goes back through SetTitle, so the setter's conversion must also keep all 255
    // bytes for the saved record to match.
    p.SetTitle(p.Title());
    p.Save();
    EXPECT_EQ(test::readBytes(dir + "/p.KXJ"), bytes);
}

TEST(PictureProperties, APropertiesNameThatIsNoPlainFileFailsWithoutWaiting)
{
    const QString dir = test::freshDir("props-fifo");
    // A FIFO at the properties name: opening one for reading blocks until a writer appears, so
    // Load must see it is no plain file and fail at once.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir + "/p.KXJ").constData(), 0600), 0);
    // A directory at d.jpg's properties name must be refused with the same message.
    QDir().mkpath(dir + "/d.KXJ");
    for (const char* picture : {"/p.jpg", "/d.jpg"}) {
        tpictureproperties p;
        p.SetPictureFile(dir + picture);
        EXPECT_TRUE(messageOf([&] { p.Load(); }).startsWith("Cannot open file")) << picture;
    }
}

TEST(PictureProperties, StoredOrientationTurnsThePicture)
{
    // The code read back from a properties file is the one the rotation takes.
    static_assert(sizeof(tpictureorientation) == 4);
    const QString dir = test::freshDir("props-turn");
    // The enum is asserted to be 4 bytes, matching the orientation field. Each code is stored and
    // read back; quarter turns swap the 6 x 4 bitmap's sides to give width 4, while normal and
    // upside down keep width 6.
    for (const tpictureorientation code : {poNormal, poRotateClockwise, poUpsideDown, poRotateCounterClockwise}) {
        tpictureproperties p;
        p.SetPictureFile(dir + "/p.jpg");
        p.SetOrientation(code);
        p.Save();
        tpictureproperties q;
        q.SetPictureFile(dir + "/p.jpg");
        q.Load();
        QImage bitmap(6, 4, QImage::Format_BGR888);
        bitmap.fill(Qt::white);
        JpegImage source;
        source.setBitmap(bitmap);
        JpegImage turned;
        RotateJpeg(source, turned, q.Orientation());
        const bool quarter = code == poRotateClockwise || code == poRotateCounterClockwise;
        EXPECT_EQ(turned.width(), quarter ? 4 : 6) << code;
    }
}
