/*
 * Tests the FN records layer: the six-byte real48 number form, the byte layout of each default
 * record, and how tregconfig reads a stored value that is too short, too long, of another type or
 * empty. It also covers how passwords leave the records for protected values, and the read and
 * write orders of ReadAtStart and WriteAtClose, including a failed write. Store gives each test a
 * fresh folder with a tregconfig on it and helpers to list or search its files. Bytes from the
 * support code builds expected records one offset at a time.
 */
#include "editions/fuji/records/fn_regconfig.h"
#include "platform/prompt.h"
#include "tests/support/record_bytes.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace lumvane;
using test::Bytes;
using test::expectSameBytes;
using test::readFile;
using test::writeFile;

namespace {

struct Store {
    // freshDir gives a new parent for each Store, so files from one test never reach another.
    QString folder = test::freshDir("fnstore") + "/FNLumvane";
    // reg is built from folder, which is declared before it and is already set when reg is
    // constructed.
    fn::tregconfig reg{folder};
    // The FNLumvane subfolder below the fresh parent is created here.
    Store() { QDir().mkpath(folder); }
    QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // True when any file of the store holds the text.
    bool anyFileHolds(const QByteArray& text) const
    {
        QDirIterator it(folder, QDir::Files | QDir::Hidden);
        while (it.hasNext())
            if (readFile(it.next()).contains(text))
                return true;
        return false;
    }
};

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// Writes the bytes one at a time through Bytes::u8 from offset at, for values with no typed setter
// such as real48 margins; it returns b so calls chain.
Bytes& raw(Bytes& b, int at, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size(); ++i)
        b.u8(at + i, static_cast<quint8>(bytes[i]));
    return b;
}

// Maps each record to the base name of its file, so the order checks read as names.
const char* recordName(fn::fnrecord r)
{
    switch (r) {
    case fn::fnrecord::Config: return "CONFIG";
    case fn::fnrecord::FtpConfig: return "FTPCONFIG";
    case fn::fnrecord::AutoCapture: return "AUTOCAPTURE";
    case fn::fnrecord::CapData: return "CAPDATA";
    case fn::fnrecord::Extra: return "EXTRA";
    case fn::fnrecord::DiskMan: return "DISKMAN";
    case fn::fnrecord::Contact: return "CONTACT";
    }
    return "";
}

} // namespace

// Byte 0 is the exponent biased by 129 and bytes 1 to 5 the fraction, little-endian, with the sign
// in the top bit of byte 5, for (1 + f) x 2^(e - 129). 100 = 1.5625 x 2^6 gives 0x87 and 0x48;
// -0.75 = 1.5 x 2^-1 gives 0x80 and 0xc0, sign plus the 0.5 fraction bit.
TEST(FnReal48, StoredFormOfTheMarginsAndOtherValues)
{
    struct Case {
        double value;
        const char* bytes;
    };
    const Case cases[] = {
        {0.005, "79713d0ad723"}, {0.03, "7b295c8fc275"}, {0.0, "000000000000"},
        {1.0, "810000000000"},   {-2.0, "820000000080"}, {0.5, "800000000000"},
        {-0.75, "8000000000c0"}, {100.0, "870000000048"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recordBytes(fn::real48::from(c.value)), hex(c.bytes)) << c.value;
        fn::real48 r{};
        std::memcpy(r.bytes, hex(c.bytes).constData(), 6);
        // The allowed error is |value| x 2^-39, the step of a 39-bit fraction at that value's
        // scale.
        EXPECT_NEAR(r.value(), c.value, std::fabs(c.value) * std::ldexp(1.0, -39)) << c.bytes;
    }
    // Read back within the format's 39 bits of fraction.
    for (double v : {0.005, 0.03, 1.0 / 3.0, -123456.789, 6.02e23, 1.6e-19})
        EXPECT_NEAR(fn::real48::from(v).value(), v, std::fabs(v) * std::ldexp(1.0, -39)) << v;

    // Exponent 0 is the value 0 whatever the fraction; what the format cannot
    // hold goes to 0 or to the largest value of its sign.
    fn::real48 zero{};
    // The exponent byte is 0 while every fraction bit is set, yet the value reads as 0.
    std::memcpy(zero.bytes, hex("00ffffffff7f").constData(), 6);
    EXPECT_EQ(zero.value(), 0.0);
    // 1e-60 is below the smallest exponent and NaN has no value to store, so both become all
    // zeros; 1e60 saturates to exponent ff with every fraction bit set, and -infinity adds the
    // sign bit.
    EXPECT_EQ(recordBytes(fn::real48::from(1e-60)), hex("000000000000"));
    EXPECT_EQ(recordBytes(fn::real48::from(std::numeric_limits<double>::quiet_NaN())), hex("000000000000"));
    EXPECT_EQ(recordBytes(fn::real48::from(1e60)), hex("ffffffffff7f"));
    EXPECT_EQ(recordBytes(fn::real48::from(-std::numeric_limits<double>::infinity())), hex("ffffffffffff"));
}

TEST(FnRecords, DefaultsByteForByte)
{
    // Bytes(n) starts as n zero bytes, so every byte not set here must be zero in the default
    // record.
    Bytes config(2812);
    config.str(0, "COM2:").i32(16, 5).i32(20, 85);
    config.u8(282, 1).u8(283, 1).u8(284, 1).u8(285, 'C').u8(286, 1).u8(287, 1).u8(288, 1).u8(291, 1);
    config.i32(304, 3);
    config.u8(308 + 24, 1).u8(308 + 25, 1).u8(308 + 26, 1).u8(308 + 28, 1).str(337, "Lumvane");
    config.str(2140, "C:\\windows\\temp\\").str(2478, "MS Sans Serif").i32(2512, 32768).i16(2516, 8);
    raw(config, 2520, hex("010001010100000000")).str(2540, "splash.jpg").i32(2796, 1).i32(2800, 1);
    expectSameBytes(recordBytes(fn::defaultConfigData()), config.bytes(), "CONFIG");
    EXPECT_EQ(recordBytes(fn::defaultConfigData()).left(6), QByteArray("\x05" "COM2:"));

    Bytes ftp(424);
    ftp.i16(352, 2).u8(354, 8);
    expectSameBytes(recordBytes(fn::defaultFtpConfigData()), ftp.bytes(), "FTPCONFIG");

    Bytes autocap(1836);
    autocap.u8(1037, 1).str(1039, "webcam").str(1300, "autocap");
    expectSameBytes(recordBytes(fn::defaultAutoCaptureData()), autocap.bytes(), "AUTOCAPTURE");

    Bytes cap(936);
    // The shared helper fills the caption defaults at offsets 0 and 312; the bytes from 624 to 935
    // stay zero.
    test::captionDefaults(cap, 0);
    test::captionDefaults(cap, 312);
    expectSameBytes(recordBytes(fn::defaultCapData()), cap.bytes(), "CAPDATA");

    expectSameBytes(recordBytes(fn::defaultExtraData()), Bytes(792).bytes(), "EXTRA");

    Bytes disk(328);
    disk.str(0, ".").i32(260, 2).u8(264, 1).u8(265, 1).u8(266, 1).u8(267, 1).i32(268, 2);
    // The 0.03 print margin sits at 272 in its real48 form.
    raw(disk, 272, hex("7b295c8fc275")).u8(279, 1).str(280, "Arial").i16(320, 8);
    expectSameBytes(recordBytes(fn::defaultDiskManData()), disk.bytes(), "DISKMAN");

    Bytes contact(340);
    contact.i32(0, 4).i32(4, 6).i32(8, 640).i32(12, 480).str(16, "Arial").i16(56, 8);
    // The 0.005 margin sits at 60 in its real48 form.
    raw(contact, 60, hex("79713d0ad723")).u8(66, 1).u8(68, 1);
    expectSameBytes(recordBytes(fn::defaultContactData()), contact.bytes(), "CONTACT");
}

TEST(FnRecords, FreshAccountReadsDefaultsAndTheCloseWritesSevenValuesAndThreeProtectedOnes)
{
    Store s;
    fn::tfnrecords records;
    // Filling with 0x55 first proves ReadAtStart replaced the whole record with the defaults, not
    // only some fields.
    std::memset(&records.ContactData, 0x55, sizeof records.ContactData);
    records.ReadAtStart(s.reg);
    EXPECT_EQ(recordBytes(records.ContactData), recordBytes(fn::defaultContactData()));
    EXPECT_EQ(recordBytes(records.ExtraData), QByteArray(792, '\0'));
    EXPECT_TRUE(s.files().isEmpty()) << "reading writes nothing";

    ScriptedPrompts prompts;
    // True means every write succeeded. Ten files appear: the seven records plus three password
    // values, written even though every password is empty.
    EXPECT_TRUE(records.WriteAtClose(s.reg));
    EXPECT_TRUE(prompts.shown().empty());
    const QStringList expected = {"AUTOCAPTURE.bin", "CAPDATA.bin",   "CONFIG.bin",           "CONTACT.bin",
                                  "DIALUPPASSWORD.bin", "DISKMAN.bin", "EXTRA.bin", "FIREWALLPASSWORD.bin",
                                  "FTPCONFIG.bin",   "FTPPASSWORD.bin"};
    EXPECT_EQ(s.files(), expected);
    const std::pair<const char*, int> sizes[] = {{"CONFIG", 2812}, {"FTPCONFIG", 424}, {"AUTOCAPTURE", 1836},
                                                 {"CAPDATA", 936}, {"EXTRA", 792},     {"DISKMAN", 328},
                                                 {"CONTACT", 340}};
    for (const auto& [name, size] : sizes)
        EXPECT_EQ(QFile(s.folder + "/" + name + ".bin").size(), size) << name;

    const QByteArray config = readFile(s.folder + "/CONFIG.bin");
    EXPECT_EQ(config.left(6), QByteArray("\x05" "COM2:"));
    EXPECT_EQ(config.mid(20, 4), QByteArray("\x55\0\0\0", 4));
    EXPECT_EQ(config.mid(337, 8), QByteArray("\x07" "Lumvane"));
    EXPECT_EQ(readFile(s.folder + "/CONTACT.bin").mid(60, 6), hex("79713d0ad723"));
    EXPECT_EQ(readFile(s.folder + "/DISKMAN.bin").mid(272, 6), hex("7b295c8fc275"));

    // A second read of what was written gives the margins back within 1e-12.
    fn::tfnrecords again;
    again.ReadAtStart(s.reg);
    EXPECT_NEAR(again.ContactData.margin.value(), 0.005, 1e-12);
    EXPECT_NEAR(again.DiskManData.printMargin.value(), 0.03, 1e-12);
}

TEST(FnRecords, StoredValuesOfOtherSizesAndTypes)
{
    Store s;
    const QByteArray defaults = recordBytes(fn::defaultConfigData());

    // A CONFIG of 100 bytes keeps its bytes; the defaults follow them.
    const QByteArray stored(100, '\x21');
    writeFile(s.folder + "/CONFIG.bin", stored);
    fn::tconfigdata config;
    s.reg.ReadConfig(config);
    EXPECT_EQ(recordBytes(config), stored + defaults.mid(100));
    // Bytes from 100 onward come from the defaults, so the prefix at 337 reads "Lumvane".
    EXPECT_EQ(config.lumvane.filePrefix.text(), "Lumvane");

    // 2813 bytes, another type or an empty value: the whole default.
    struct Case {
        const char* what;
        const char* file;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"2813 bytes", "CONFIG.bin", QByteArray(2813, '\x11')},
        {"KX-Lumvane's size", "CONFIG.bin", QByteArray(2816, '\x11')},
        {"another type", "CONFIG.sz", QByteArray(2812, '\x11')},
        {"empty", "config.bin", QByteArray()},
    };
    for (const Case& c : cases) {
        // The folder is emptied before each case, so only that case's file is there to read.
        QDir(s.folder).removeRecursively();
        QDir().mkpath(s.folder);
        writeFile(s.folder + "/" + c.file, c.bytes);
        // Filling with 0x7F first proves the whole record is replaced by the defaults.
        std::memset(&config, 0x7F, sizeof config);
        s.reg.ReadConfig(config);
        EXPECT_EQ(recordBytes(config), defaults) << c.what;
    }

    // A missing EXTRA is all zero bytes, whatever the buffer held.
    fn::textradata extra;
    std::memset(&extra, 0x7F, sizeof extra);
    s.reg.ReadExtra(extra);
    EXPECT_EQ(recordBytes(extra), QByteArray(792, '\0'));
}

TEST(FnRecords, PasswordsAreKeptOnlyAsProtectedValues)
{
    Store s;
    fn::tfnrecords records;
    records.ConfigData.lumvane.ftpPassword.set("Timed-Ftp-Pw");
    records.FtpConfigData.firewallPassword.set("Firewall-Pw");
    records.FtpConfigData.dialUpPassword.set("DialUp-Pw");
    ScriptedPrompts prompts;
    ASSERT_TRUE(records.WriteAtClose(s.reg));
    for (const char* pw : {"Timed-Ftp-Pw", "Firewall-Pw", "DialUp-Pw"})
        EXPECT_FALSE(s.anyFileHolds(pw)) << pw;
    // The 41 bytes at 308 + 1574 in CONFIG are written as zeros while a password is set.
    EXPECT_EQ(readFile(s.folder + "/CONFIG.bin").mid(308 + 1574, 41), QByteArray(41, '\0'));

    fn::tfnrecords again;
    again.ReadAtStart(s.reg);
    // Reading back restores the passwords from their protected values, so the records match the
    // written ones byte for byte.
    EXPECT_EQ(recordBytes(again.ConfigData), recordBytes(records.ConfigData));
    EXPECT_EQ(recordBytes(again.FtpConfigData), recordBytes(records.FtpConfigData));

    // A record of an older build with the password in the clear is read as
    // before and stored protected from its next write on.
    QDir(s.folder).removeRecursively();
    QDir().mkpath(s.folder);
    fn::tconfigdata old = fn::defaultConfigData();
    old.lumvane.ftpPassword.set("Old-Clear-Pw");
    writeFile(s.folder + "/CONFIG.bin", recordBytes(old));
    fn::tconfigdata config;
    s.reg.ReadConfig(config);
    EXPECT_EQ(config.lumvane.ftpPassword.text(), "Old-Clear-Pw");
    // WriteConfig alone moves the password out of CONFIG into FTPPASSWORD.bin.
    s.reg.WriteConfig(config);
    EXPECT_FALSE(s.anyFileHolds("Old-Clear-Pw"));
    EXPECT_TRUE(QFile::exists(s.folder + "/FTPPASSWORD.bin"));
}

TEST(FnRecords, StartUpAndCloseOrders)
{
    Store s;
    fn::tfnrecords records;
    QStringList read;
    // The callback gets each record as ReadAtStart reaches it, in this fixed order.
    records.ReadAtStart(s.reg, [&](fn::fnrecord r) { read << recordName(r); });
    EXPECT_EQ(read, QStringList({"CONFIG", "FTPCONFIG", "AUTOCAPTURE", "CAPDATA", "EXTRA", "DISKMAN", "CONTACT"}));

    // The folder tree's folder goes into EXTRA just before it is written.
    QStringList written;
    ScriptedPrompts prompts;
    // The close order differs from the start order: CAPDATA comes right after CONFIG. A change
    // made in the callback for Extra lands in the stored file, so the callback runs before that
    // record is written.
    records.WriteAtClose(s.reg, [&](fn::fnrecord r) {
        written << recordName(r);
        if (r == fn::fnrecord::Extra)
            records.ExtraData.browserFolder.set("/pictures/today");
    });
    EXPECT_EQ(written,
              QStringList({"CONFIG", "CAPDATA", "FTPCONFIG", "AUTOCAPTURE", "EXTRA", "DISKMAN", "CONTACT"}));
    fn::textradata extra;
    s.reg.ReadExtra(extra);
    EXPECT_EQ(extra.browserFolder.text(), "/pictures/today");
}

TEST(FnRecords, AFailedWriteAtCloseIsReportedAndTheOthersAreStillWritten)
{
    Store s;
    // A folder where CAPDATA's file belongs: the value cannot be written.
    QDir().mkpath(s.folder + "/CAPDATA.bin/in-the-way");
    fn::tfnrecords records;
    // A non-default value, so reading CONTACT back proves it was written after the CAPDATA
    // failure.
    records.ContactData.timedPictureSize = 6;
    ScriptedPrompts prompts;
    // Any failed write makes the result false and shows exactly one error prompt, yet the
    // remaining records are still written.
    EXPECT_FALSE(records.WriteAtClose(s.reg));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Error);
    for (const char* name : {"CONFIG", "FTPCONFIG", "AUTOCAPTURE", "EXTRA", "DISKMAN", "CONTACT"})
        EXPECT_TRUE(QFile::exists(s.folder + "/" + name + ".bin")) << name;
    fn::tcontactdata contact;
    s.reg.ReadContact(contact);
    EXPECT_EQ(contact.timedPictureSize, 6);
}
