/*
 * Checks that the built-in settings records serialize to fixed byte layouts, that each layout
 * names its stored value, its size and its password slots, and that length-prefixed strings and
 * date values keep their rules. Expected bytes come from a zero-filled Bytes buffer whose chained
 * setters write one value at one offset. The whole buffer is then compared with recordBytes of a
 * default record, so any byte a default sets that the test does not list shows up as a difference.
 */
#include "app/records/kx_records.h"
#include "tests/support/record_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace lumvane;

using test::Bytes;
using test::captionDefaults;
using test::expectSameBytes;

TEST(Records, ConfigDataDefaultsByteForByte)
{
    // Starting from 2816 zero bytes means only the non-zero fields need to be listed.
    Bytes b(2816);
    b.str(0, "COM2:").i32(16, 5).i32(20, 85);
    b.u8(282, 1).u8(283, 1).u8(284, 1).u8(285, 67).u8(286, 1).u8(287, 1).u8(288, 1).u8(291, 1);
    b.i32(304, 3);
    // timed-capture settings at +312
    b.u8(312 + 24, 1).u8(312 + 25, 1).u8(312 + 26, 1).u8(312 + 28, 1).str(312 + 29, "Lumvane");
    b.str(2482, "MS Sans Serif").i32(2516, 0x8000).i16(2520, 8);
    // MiniLab defaults 1, 0, 1, 1, 1, 0, 0, 0, 0
    b.u8(2524, 1).u8(2526, 1).u8(2527, 1).u8(2528, 1);
    b.str(2544, "splash.jpg").i32(2800, 1).i32(2804, 1);
    expectSameBytes(recordBytes(kx::defaultConfigData()), b.bytes(), "CONFIGD5");

    // The record starts 05 "COM2:" 00 00, int32 0, size byte 0, three zeros, 5, 85.
    const QByteArray head = recordBytes(kx::defaultConfigData()).left(24);
    // This literal check of the first 24 bytes pins the length-prefix form and the byte order
    // without going through the Bytes helper.
    EXPECT_EQ(head, QByteArray("\x05" "COM2:\0\0" "\0\0\0\0" "\0\0\0\0" "\x05\0\0\0" "\x55\0\0\0", 24));
}

TEST(Records, OtherRecordsDefaultsByteForByte)
{
    Bytes ftp(424);
    ftp.i16(352, 2).u8(354, 9);
    expectSameBytes(recordBytes(kx::defaultFtpConfigData()), ftp.bytes(), "FTPCONFIG");

    expectSameBytes(recordBytes(kx::defaultExtraData()), Bytes(788).bytes(), "EXTRA");

    Bytes cap(936);
    // CAPDATA gets the same captionDefaults at offset 0 and at offset 312.
    captionDefaults(cap, 0);
    captionDefaults(cap, 312);
    expectSameBytes(recordBytes(kx::defaultCapData()), cap.bytes(), "CAPDATA");

    Bytes disk(328);
    disk.str(0, ".").i32(260, 2).u8(264, 1).u8(265, 1).u8(266, 1).u8(267, 1).i32(268, 2).f64(272, 0.03);
    disk.u8(281, 1).str(282, "Arial").i16(320, 8).u8(323, 4);
    expectSameBytes(recordBytes(kx::defaultDiskManData()), disk.bytes(), "DISKMAN");

    Bytes contact(344);
    contact.i32(0, 4).i32(4, 6).i32(8, 640).i32(12, 480).str(16, "Arial").i16(56, 8).f64(64, 0.005);
    contact.u8(72, 1).u8(74, 1).i32(332, 40);
    expectSameBytes(recordBytes(kx::defaultContactData()), contact.bytes(), "CONTACTD5");

    Bytes autocap(1836);
    autocap.u8(1037, 1).str(1039, "webcam").str(1300, "autocap").u8(1560, 1).i32(1568, 5).i32(1572, 80);
    expectSameBytes(recordBytes(kx::defaultAutoCaptureData()), autocap.bytes(), "AUTOCAPTURE");
}

TEST(Records, LayoutsNameTheValuesAndTheirPasswords)
{
    struct Case { const RecordLayout* layout; const char* name; size_t size; };
    const Case cases[] = {
        {&kx::configLayout, "CONFIGD5", 2816},  {&kx::ftpConfigLayout, "FTPCONFIG", 424},
        {&kx::autoCaptureLayout, "AUTOCAPTURE", 1836}, {&kx::capDataLayout, "CAPDATA", 936},
        {&kx::extraLayout, "EXTRA", 788},       {&kx::diskManLayout, "DISKMAN", 328},
        {&kx::contactLayout, "CONTACTD5", 344},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.layout->valueName, c.name);
        EXPECT_EQ(c.layout->size, c.size) << c.name;
    }
    // The config record has one password slot and the FTP config record has two. Offsets are
    // counted in bytes from the start of the record.
    ASSERT_EQ(kx::configLayout.passwords.size(), 1u);
    EXPECT_EQ(kx::configLayout.passwords[0].offset, 312u + 1574u);
    EXPECT_EQ(kx::configLayout.passwords[0].capacity, 40);
    ASSERT_EQ(kx::ftpConfigLayout.passwords.size(), 2u);
    EXPECT_EQ(kx::ftpConfigLayout.passwords[0].offset, 268u);
    EXPECT_EQ(kx::ftpConfigLayout.passwords[1].offset, 389u);
}

TEST(Records, StringsCutAtACharacterBoundaryAndZeroFill)
{
    ShortString<5> s;
    // Filling the string with 0x7F first shows that set zero-fills the unused bytes rather than
    // leaving earlier content behind.
    std::memset(&s, 0x7F, sizeof s);
    s.set(QStringLiteral("ab"));
    // The stored form is one length byte followed by the five-byte capacity, zero-filled after the
    // text.
    EXPECT_EQ(recordBytes(s), QByteArray("\x02" "ab\0\0\0", 6));

    struct Case { QString text; QByteArray stored; };
    // Text is stored as UTF-8 and cut to the 5-byte capacity without splitting a character. For
    // example, "abcdé" needs 6 bytes, and é takes 2 of them, so only "abcd" (4 bytes) is kept.
    const Case cases[] = {
        {QStringLiteral("COM12:"), "COM12"},                        // plain cut
        {QStringLiteral("abc\u00e9"), "abc\xc3\xa9"},                // fits exactly (5 bytes)
        {QStringLiteral("abcd\u00e9"), "abcd"},                     // é would be cut in half
        {QStringLiteral("a\u20ac\u20ac"), "a\xe2\x82\xac"},          // second € does not fit
        {QStringLiteral("ab\U0001F600"), "ab"},                          // four-byte character
    };
    for (const Case& c : cases) {
        s.set(c.text);
        EXPECT_EQ(s.bytes(), c.stored) << c.text.toStdString();
        // text() decodes the same stored bytes, so a cut string reads back exactly as it was
        // stored.
        EXPECT_EQ(s.text().toUtf8(), c.stored);
    }

    // A damaged length byte reads as the capacity, never past it.
    s.length = 200;
    // bytes() clamps the length byte to the capacity, so a length of 200 yields the 5 stored
    // bytes.
    EXPECT_EQ(s.bytes().size(), 5);
}

TEST(Records, RecordDateTimeCountsDaysSince1899)
{
    EXPECT_DOUBLE_EQ(toRecordDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // Days are counted from 1899-12-30: 2001-01-05 is 36896 whole days later, and 18:00 adds 0.75
    // of a day.
    EXPECT_DOUBLE_EQ(toRecordDateTime(QDateTime(QDate(2001, 1, 5), QTime(18, 0))), 36896.75);
}
