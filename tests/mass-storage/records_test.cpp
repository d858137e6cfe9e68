/*
 * Checks the mass-storage edition's seven settings records against their stored files. It covers
 * byte-exact defaults, how reads handle a missing, long, short, empty or differently named file,
 * the lower-case "mdl.bin" name, and the order of reads and writes with a per-record callback. It
 * also checks how a failed write at close is reported. Each test builds a Store, which gives a
 * folder from test::freshDir and a tregconfig bound to it; records are kept as files named after
 * the record with a ".bin" suffix. Expected images are built with test::Bytes at fixed byte
 * offsets and compared with recordBytes of the structures.
 */
#include "editions/mass-storage/records/md_regconfig.h"
#include "platform/prompt.h"
#include "tests/support/record_bytes.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace lumvane;
using test::Bytes;
using test::expectSameBytes;
using test::readFile;
using test::writeFile;

namespace {

// Member order matters: folder is declared first, so it is set before reg is built from it; the
// constructor body runs after both members and creates the folder on disk.
struct Store {
    QString folder = test::freshDir("mdstore") + "/USBLumvane";
    md::tregconfig reg{folder};
    Store() { QDir().mkpath(folder); }
    // Lists plain and hidden files but no subfolders, sorted by name so tests can compare with a
    // fixed list; the sort is case-sensitive, which puts "mdl.bin" after the upper-case names.
    QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

// Gives each record the upper-case name used in the expected order lists of the callback tests.
const char* recordName(md::mdrecord r)
{
    switch (r) {
    case md::mdrecord::Config: return "CONFIG";
    case md::mdrecord::AutoCapture: return "AUTOCAPTURE";
    case md::mdrecord::CapData: return "CAPDATA";
    case md::mdrecord::Extra: return "EXTRA";
    case md::mdrecord::Mdl: return "MDL";
    case md::mdrecord::DiskMan: return "DISKMAN";
    case md::mdrecord::Contact: return "CONTACT";
    }
    return "";
}

} // namespace

TEST(MdRecords, DefaultsByteForByte)
{
    // Each expected image is a buffer of the record's exact size with values placed at byte
    // offsets; a size mismatch fails the comparison as well as a wrong byte.
    Bytes config(360);
    config.i32(0, 85).u8(262, 1).u8(263, 1).u8(264, 1).u8(265, 'C').u8(266, 1).u8(267, 1).u8(268, 1);
    config.i32(280, 3).str(284, "MS Sans Serif").i32(320, 32768).i16(324, 8).i32(336, 1).i32(340, 1);
    // The label passed last makes a mismatch name the record it came from.
    expectSameBytes(recordBytes(md::defaultConfigData()), config.bytes(), "CONFIG");

    Bytes autocap(280);
    autocap.u8(9, 1).str(10, "autocap").u8(269, 1);
    expectSameBytes(recordBytes(md::defaultAutoCaptureData()), autocap.bytes(), "AUTOCAPTURE");

    Bytes cap(312);
    test::captionDefaults(cap, 0);
    expectSameBytes(recordBytes(md::defaultCapData()), cap.bytes(), "CAPDATA");

    // EXTRA's default is compared with a bare 788-byte buffer, so none of its bytes is set.
    expectSameBytes(recordBytes(md::defaultExtraData()), Bytes(788).bytes(), "EXTRA");

    Bytes mdl(800);
    mdl.u8(2, 1).u8(3, 1).str(4, "\\My Pictures").u8(260, 1).i32(264, 2).i32(268, 2).i32(272, 400);
    mdl.str(276, "autocap").i32(532, 164);
    expectSameBytes(recordBytes(md::defaultCardCaptureData()), mdl.bytes(), "MDL");
    // Worked example: byte 4 is 0x0c, that is 12, the length of "\My Pictures" (a backslash plus
    // 11 characters), and the text follows it. So str writes a length byte and then the
    // characters, and mid(4, 13) spans the length byte plus all 12 characters.
    EXPECT_EQ(recordBytes(md::defaultCardCaptureData()).mid(4, 13), QByteArray("\x0c\\My Pictures"));

    // DISKMAN's first text stands one byte in: 00 01 "." ...
    Bytes disk(328);
    disk.u8(1, 1).u8(2, '.').i32(260, 2).u8(264, 1).u8(265, 1).u8(266, 1).i32(268, 2).f64(272, 0.03);
    disk.u8(281, 1).str(282, "Arial").i16(320, 8);
    expectSameBytes(recordBytes(md::defaultDiskManData()), disk.bytes(), "DISKMAN");

    Bytes contact(80);
    contact.i32(0, 4).i32(4, 6).i32(8, 640).i32(12, 480).str(16, "Arial").i16(56, 8).f64(64, 0.005);
    contact.u8(72, 1).u8(74, 1);
    expectSameBytes(recordBytes(md::defaultContactData()), contact.bytes(), "CONTACT");
}

TEST(MdRecords, FreshAccountReadsDefaultsAndTheCloseWritesSevenValuesMdlInLowerCase)
{
    Store s;
    md::tmdrecords records;
    // The record is filled with 0x55 first, so the check below proves ReadAtStart overwrote all of
    // it with defaults when no file exists.
    std::memset(&records.ContactData, 0x55, sizeof records.ContactData);
    records.ReadAtStart(s.reg);
    EXPECT_EQ(recordBytes(records.ContactData), recordBytes(md::defaultContactData()));
    EXPECT_EQ(recordBytes(records.CardCaptureData), recordBytes(md::defaultCardCaptureData()));
    // A read with no stored files must not create any.
    EXPECT_TRUE(s.files().isEmpty()) << "reading writes nothing";

    ScriptedPrompts prompts;
    // With every write succeeding, WriteAtClose returns true and shows no prompt.
    EXPECT_TRUE(records.WriteAtClose(s.reg));
    EXPECT_TRUE(prompts.shown().empty());
    // All seven records get a file; MDL alone is stored under a lower-case name.
    const QStringList expected = {"AUTOCAPTURE.bin", "CAPDATA.bin", "CONFIG.bin", "CONTACT.bin",
                                  "DISKMAN.bin",     "EXTRA.bin",   "mdl.bin"};
    EXPECT_EQ(s.files(), expected);
    const std::pair<const char*, int> sizes[] = {{"CONFIG", 360},  {"AUTOCAPTURE", 280}, {"CAPDATA", 312},
                                                 {"EXTRA", 788},   {"mdl", 800},         {"DISKMAN", 328},
                                                 {"CONTACT", 80}};
    // Each file's size equals the size of its record in the defaults test.
    for (const auto& [name, size] : sizes)
        EXPECT_EQ(QFile(s.folder + "/" + name + ".bin").size(), size) << name;
    EXPECT_EQ(readFile(s.folder + "/mdl.bin"), recordBytes(md::defaultCardCaptureData()));
}

TEST(MdRecords, StoredValuesOfOtherSizesAndTypes)
{
    Store s;
    const QByteArray mdlDefaults = recordBytes(md::defaultCardCaptureData());
    const QByteArray configDefaults = recordBytes(md::defaultConfigData());

    // A stored "MDL" of 300 bytes keeps its bytes; the defaults follow them.
    const QByteArray stored(300, '\x21');
    writeFile(s.folder + "/MDL.bin", stored);
    md::tcardcapturedata mdl;
    s.reg.ReadMdlSettings(mdl);
    // Worked example: the file supplies bytes 0 to 299 and mdlDefaults.mid(300) supplies the other
    // 500 of the 800. The two field checks that follow show that fields past the stored bytes keep
    // their defaults.
    EXPECT_EQ(recordBytes(mdl), stored + mdlDefaults.mid(300));
    EXPECT_EQ(mdl.sidePanelWidth, 164);
    EXPECT_EQ(mdl.soundFile.length, 0);

    // A CONFIG of 400 bytes, of another type or empty reads as the whole default.
    struct Case {
        const char* what;
        const char* file;
        QByteArray bytes;
    };
    // The three cases are a file longer than the 360-byte record, the right size under another
    // extension, and an empty file under a lower-case name. Each must give the full defaults over
    // the 0x7F fill, so an empty file does not count as a short one.
    const Case cases[] = {
        {"400 bytes", "CONFIG.bin", QByteArray(400, '\x11')},
        {"another type", "CONFIG.sz", QByteArray(360, '\x11')},
        {"empty", "config.bin", QByteArray()},
    };
    for (const Case& c : cases) {
        // The folder is wiped and made again between cases, so only the current case's file is
        // present.
        QDir(s.folder).removeRecursively();
        QDir().mkpath(s.folder);
        writeFile(s.folder + "/" + c.file, c.bytes);
        md::tconfigdata config;
        std::memset(&config, 0x7F, sizeof config);
        s.reg.ReadConfig(config);
        EXPECT_EQ(recordBytes(config), configDefaults) << c.what;
    }

    // A short CONFIG replaces only its own bytes; the record keeps the rest.
    writeFile(s.folder + "/CONFIG.bin", QByteArray("\x32\0\0\0\x01", 5));
    md::tconfigdata config;
    s.reg.ReadConfig(config);
    // The explicit length 5 keeps the embedded zeros. The bytes 32 00 00 00 read as jpegQuality
    // 50, a little-endian int at offset 0, and the fifth byte gives progressiveJpeg 1.
    EXPECT_EQ(config.jpegQuality, 50);
    EXPECT_EQ(config.progressiveJpeg, 1);
    // Every byte from offset 5 on still matches the defaults.
    EXPECT_EQ(recordBytes(config).mid(5), configDefaults.mid(5));
}

TEST(MdRecords, MdlIsWrittenAsLowerCaseAndFoundAgainUnderEitherSpelling)
{
    Store s;
    writeFile(s.folder + "/MDL.bin", QByteArray(800, '\x02'));
    md::tcardcapturedata mdl = md::defaultCardCaptureData();
    // namingScheme is changed, so the read-back below proves it came from the new file and not
    // from the old one filled with 0x02.
    mdl.namingScheme = md::nsPrefixNumber;
    s.reg.WriteMdlSettings(mdl);
    EXPECT_EQ(s.files(), QStringList{"mdl.bin"}) << "the older spelling is replaced";

    md::tcardcapturedata again;
    s.reg.ReadMdlSettings(again);
    EXPECT_EQ(recordBytes(again), recordBytes(mdl));
}

TEST(MdRecords, StartUpAndCloseOrders)
{
    Store s;
    md::tmdrecords records;
    QStringList read;
    // ReadAtStart calls the callback once per record with its enum value, which gives the read
    // order.
    records.ReadAtStart(s.reg, [&](md::mdrecord r) { read << recordName(r); });
    EXPECT_EQ(read, QStringList({"CONFIG", "AUTOCAPTURE", "CAPDATA", "EXTRA", "MDL", "DISKMAN", "CONTACT"}));

    // The window's state goes into EXTRA and MDL just before each is written.
    QStringList written;
    ScriptedPrompts prompts;
    // The callback runs just before each record is written. At close, CAPDATA comes before
    // AUTOCAPTURE, the reverse of the read order.
    records.WriteAtClose(s.reg, [&](md::mdrecord r) {
        written << recordName(r);
        if (r == md::mdrecord::Extra)
            records.ExtraData.browserFolder.set("/pictures/today");
        if (r == md::mdrecord::Mdl)
            records.CardCaptureData.sidePanelWidth = 250;
    });
    EXPECT_EQ(written, QStringList({"CONFIG", "CAPDATA", "AUTOCAPTURE", "EXTRA", "MDL", "DISKMAN", "CONTACT"}));
    md::textradata extra;
    md::tcardcapturedata mdl;
    // Fresh structures are read back so that only the files can supply the callback's changes.
    s.reg.ReadExtra(extra);
    s.reg.ReadMdlSettings(mdl);
    EXPECT_EQ(extra.browserFolder.text(), "/pictures/today");
    EXPECT_EQ(mdl.sidePanelWidth, 250);
}

TEST(MdRecords, AFailedWriteAtCloseIsReportedAndTheOthersAreStillWritten)
{
    Store s;
    // A folder where CAPDATA's file belongs: the value cannot be written.
    QDir().mkpath(s.folder + "/CAPDATA.bin/in-the-way");
    md::tmdrecords records;
    // CONTACT is written after the failing CAPDATA, so its changed value shows that later records
    // are still written.
    records.ContactData.rows = 9;
    ScriptedPrompts prompts;
    // The failure gives false and exactly one Error prompt that names CAPDATA.
    EXPECT_FALSE(records.WriteAtClose(s.reg));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Error);
    EXPECT_TRUE(prompts.shown()[0].text.contains("CAPDATA")) << prompts.shown()[0].text.toStdString();
    // The MDL file is looked up under its lower-case name.
    for (const char* name : {"CONFIG", "AUTOCAPTURE", "EXTRA", "mdl", "DISKMAN", "CONTACT"})
        EXPECT_TRUE(QFile::exists(s.folder + "/" + name + ".bin")) << name;
    md::tcontactdata contact;
    s.reg.ReadContact(contact);
    EXPECT_EQ(contact.rows, 9);
}
