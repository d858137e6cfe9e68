/*
 * Tests the CAM container. It has a 6-byte header whose byte 5 counts the areas, then one 16-byte
 * entry per area with its ID and a big-endian 32-bit length, then the areas in entry order. Raw
 * data is written as areas 1, 2 and 3, with the data in area 3 and one byte after it. JPEG data,
 * and fine raw converted to JPEG, goes first under ID 4, 10 or 12. The reader returns area 3 and
 * names each malformed shape in its own message. CamJpegArea keeps the first area within the file.
 */
#include "library/camerapic/camfile.h"
#include "library/camerapic/rawjpeg.h"
#include "platform/error.h"
#include "tests/camerapic/support.h"
#include "tools/camgen/camgen.h"

#include <gtest/gtest.h>

namespace lumvane {
namespace {

using test::bytesOf;

// Builds a 16-byte entry: a zero, the ID, the length big-endian, then ten zeros. For example,
// 70000 becomes 00 01 11 70.
QByteArray entry(int id, uint32_t length)
{
    return bytesOf({0, id, int(length >> 24), int(length >> 16 & 255), int(length >> 8 & 255), int(length & 255),
                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

const QByteArray kHeader = bytesOf({0x07, 0x20, 0x4D, 0x4D, 0x00, 0x03});
const QByteArray kArea1 = bytesOf({1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0});
const QByteArray kArea2(5616, '\0');

// Standard raw data of the given total length (a real header and scans, padded).
QByteArray standardRaw(int length)
{
    // The raw is generated once. A shorter length cuts it and a longer one pads it with 0x5A, so
    // the data is exactly the length asked for.
    static const QByteArray raw = camgen::makeRaw(camgen::testPicture(480, 240), camgen::Layout::Standard).raw;
    QByteArray data = raw.left(length);
    data.append(QByteArray(length - data.size(), char(0x5A)));
    return data;
}

QByteArray writeCam(const QByteArray& data, uint8_t kind)
{
    QByteArray out;
    WriteCamFile(data, out, kind);
    return out;
}

QByteArray readCam(const QByteArray& file)
{
    QByteArray out;
    ReadCamFile(file, out);
    return out;
}

TEST(CamFile, StandardRawRoundTrip)
{
    for (int length : {20000, 70000}) {  // the second needs more than 16 bits
        SCOPED_TRACE(length);
        const QByteArray raw = standardRaw(length);
        const QByteArray file = writeCam(raw, 1);
        ASSERT_EQ(file.size(), 54 + 15 + 5616 + length + 1);
        EXPECT_EQ(file.left(54), kHeader + entry(1, 15) + entry(2, 5616) + entry(3, length));
        EXPECT_EQ(file.mid(54, 15), kArea1);
        EXPECT_EQ(file.mid(69, 5616), kArea2);
        EXPECT_EQ(file.mid(5685, length), raw);
        EXPECT_EQ(file.back(), char(0x01));
        EXPECT_FALSE(CamHoldsJpeg(file));
        EXPECT_EQ(readCam(file), raw);
    }
    // Entry 3 starts at offset 38 (6 + 2 × 16) and holds ID 3 and the length 20000 = 0x4E20.
    EXPECT_EQ(writeCam(standardRaw(20000), 1).mid(38, 6), bytesOf({0, 3, 0, 0, 0x4E, 0x20}));
}

TEST(CamFile, JpegLayouts)
{
    const auto fine = camgen::makeRaw(camgen::testPicture(640, 480), camgen::Layout::Fine);
    QByteArray fineJpeg;
    RawToJpeg(fine.raw, fineJpeg);
    const QByteArray jpegFile = camgen::makeRaw(camgen::testPicture(100, 80), camgen::Layout::Fine).jpeg;
    const struct {
        const char* name;
        QByteArray data;
        uint8_t kind;
        int id;
        QByteArray area;
    } cases[] = {
        {"fine raw", fine.raw, 2, 4, fineJpeg},
        {"JPEG of kind 3", jpegFile, 3, 10, jpegFile},
        {"JPEG of kind 4", jpegFile, 4, 12, jpegFile},
        {"JPEG of kind 5", jpegFile, 5, 12, jpegFile},
        {"JPEG whatever the kind says", jpegFile, 1, 12, jpegFile},
    };
    // Fine raw is stored as the JPEG converted from it, under ID 4. A JPEG file takes ID 10 for
    // kind 3 and ID 12 for any other kind, including 1. Only here do the fixed areas come after
    // the picture, with nothing following them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = writeCam(c.data, c.kind);
        ASSERT_EQ(file.size(), 54 + c.area.size() + 15 + 5616);
        EXPECT_EQ(file.left(54), kHeader + entry(c.id, c.area.size()) + entry(1, 15) + entry(2, 5616));
        EXPECT_EQ(file.mid(54, c.area.size()), c.area);
        EXPECT_EQ(file.mid(54 + c.area.size(), 15), kArea1);
        EXPECT_EQ(file.right(5616), kArea2);
        EXPECT_TRUE(CamHoldsJpeg(file));
        EXPECT_EQ(CamJpegArea(file), c.area);
    }
}

TEST(CamFile, WriterRefusesOtherData)
{
    // None of these is raw or a JPEG: empty data, a layout byte of 2, FF followed by 00, and a
    // RIFF header.
    for (const QByteArray& data : {QByteArray(), bytesOf({2, 0, 0}), bytesOf({0xFF, 0x00}), QByteArray("RIFF....AVI ")}) {
        QByteArray out = "untouched";
        EXPECT_EQ(test::errorText([&] { WriteCamFile(data, out, 5); }), "Unsupported Camera Format");
        EXPECT_EQ(out, "untouched");
    }
}

TEST(CamFile, AreasInAnotherOrder)
{
    const QByteArray raw = standardRaw(3000);
    // The reader finds area 3 by adding up the lengths of the entries before it. In the first file
    // the raw starts at 54 + 5616.
    QByteArray file = kHeader + entry(2, 5616) + entry(3, 3000) + entry(1, 15) + kArea2 + raw + kArea1;
    EXPECT_EQ(readCam(file), raw);
    file = kHeader + entry(3, 3000) + entry(1, 15) + entry(2, 5616) + raw + kArea1 + kArea2;
    EXPECT_EQ(readCam(file), raw);
    // Byte 4 is not examined.
    file[4] = char(0x7F);
    EXPECT_EQ(readCam(file), raw);
}

TEST(CamFile, ReaderErrors)
{
    const QByteArray raw = standardRaw(3000);
    const QByteArray good = kHeader + entry(1, 15) + entry(2, 5616) + entry(3, 3000) + kArea1 + kArea2 + raw;
    // Copies the good file with one byte replaced. Entries start at 6, 22 and 38, so the IDs sit
    // at 7, 23 and 39 and the lengths begin at 8, 24 and 40.
    auto with = [&](int at, int value) {
        QByteArray f = good;
        f[at] = static_cast<char>(value);
        return f;
    };
    const struct {
        const char* name;
        QByteArray file;
        const char* message;
    } cases[] = {
        {"empty file", {}, "Unable to parse CAM file (no start marker)"},
        {"wrong marker", with(3, 0x4E), "Unable to parse CAM file (no start marker)"},
        {"two areas", with(5, 2), "Unable to parse CAM file (incorrect number of areas)"},
        {"cut after the marker", good.left(5), "Unable to parse CAM file (incorrect number of areas)"},
        {"entry 1 with ID 0", with(7, 0), "Unable to parse CAM file (invalid area ID)"},
        {"entry 2 with ID 5", with(23, 5), "Unable to parse CAM file (invalid area ID)"},
        {"entry 3 with ID 4", with(39, 4), "Unable to parse CAM file (invalid area ID)"},
        {"cut inside the entries", good.left(30), "Unable to parse CAM file (invalid area ID)"},
        {"IDs 1, 2, 2", with(39, 2), "Unable to parse CAM file (picture area missing)"},
        {"picture area past the end", good.left(good.size() - 1), "Unable to parse CAM file (picture area missing)"},
        {"area before it past the end", with(25, 0xFF), "Unable to parse CAM file (picture area missing)"},
        {"huge lengths", with(40, 0xFF), "Unable to parse CAM file (picture area missing)"},
    };
    // Writing 0xFF into a length byte (offset 25 for entry 2, offset 40 for entry 3) pushes an
    // area past the end. This is reported as the picture area missing, as is a file one byte short
    // of its raw.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray out = "untouched";
        EXPECT_EQ(test::errorText([&] { ReadCamFile(c.file, out); }), c.message);
        EXPECT_EQ(out, "untouched");
    }
}

TEST(CamFile, JpegAreaNeverReachesPastTheFile)
{
    const QByteArray jpegFile = bytesOf({0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9});
    QByteArray file = writeCam(jpegFile, 5);
    // A first entry longer than the file: the area runs to the end of the file.
    file[8] = char(0x7F);
    // With three entries the area starts at 54. Setting offset 8 to 0x7F makes the first length
    // reach far past the file, so the area is cut off at the file's end.
    EXPECT_EQ(CamJpegArea(file).size(), file.size() - 54);
    // The area starts after as many entries as byte 5 says.
    file[5] = char(1);
    // A count of 1 puts the area at 6 + 16 = 22. CamJpegArea, unlike the reader, does not require
    // three areas.
    EXPECT_EQ(CamJpegArea(file).size(), file.size() - 22);
    file = file.left(4000);
    file[5] = char(0xFF);  // the area would start at 4086
    EXPECT_TRUE(CamJpegArea(file).isEmpty());
}

} // namespace
} // namespace lumvane
