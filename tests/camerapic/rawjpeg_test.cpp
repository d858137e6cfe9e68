/*
 * Tests RawToJpeg. It wraps a raw header's two quantisation tables and its scans in JPEG marker
 * segments, using Huffman tables equal to the reference encoder's. Layout 0 gives a 480 x 240 file
 * with three single-component scans. Layout 1 gives a 640 x 480 file with one interleaved scan.
 * Data starting FF D8 is copied unchanged, and anything else is refused without touching the
 * output.
 */
#include "library/camerapic/rawjpeg.h"
#include "platform/error.h"
#include "tests/camerapic/support.h"
#include "tools/camgen/camgen.h"

#include <gtest/gtest.h>

namespace lumvane {
namespace {

using test::bytesOf;

// A raw header with recognisable tables (0..63 and 100..163) and the given scan lengths.
QByteArray rawHeader(uint8_t layout, int y, int cb, int cr)
{
    // The header is 136 bytes: the layout at 0, three big-endian 16-bit scan lengths at 2 to 7,
    // and tables at 8 and 72. Byte 1 stays zero.
    QByteArray raw(136, '\0');
    raw[0] = static_cast<char>(layout);
    const int lengths[] = {y, cb, cr};
    for (int i = 0; i < 3; ++i) {
        raw[2 + 2 * i] = static_cast<char>(lengths[i] >> 8);
        raw[3 + 2 * i] = static_cast<char>(lengths[i]);
    }
    for (int i = 0; i < 64; ++i) {
        raw[8 + i] = static_cast<char>(i);
        raw[72 + i] = static_cast<char>(100 + i);
    }
    return raw;
}

QByteArray convert(const QByteArray& raw)
{
    QByteArray out;
    RawToJpeg(raw, out);
    return out;
}

// The Huffman tables as the reference encoder writes them, as DHT table entries (key byte first).
QByteArray referenceTable(uint8_t key)
{
    // The tables are read once from a generated fine JPEG. The map gives, for each key, the bytes
    // that follow it.
    static const auto tables =
        test::huffmanTables(camgen::makeRaw(camgen::testPicture(64, 64), camgen::Layout::Fine).jpeg);
    return bytesOf({key}) + tables.at(key);
}

const QByteArray kSoiApp0 = bytesOf({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01,
                                     0x01, 0x01, 0x01, 0x2C, 0x01, 0x2C, 0x00, 0x00});

TEST(RawToJpeg, StandardLayoutMarkerSegments)
{
    QByteArray raw = rawHeader(0, 2, 1, 3) + bytesOf({0xA1, 0xA2, 0xB1, 0xC1, 0xC2, 0xC3});
    QByteArray expected = kSoiApp0;
    expected += bytesOf({0xFF, 0xDB, 0x00, 0x43, 0x00}) + raw.mid(8, 64);
    expected += bytesOf({0xFF, 0xDB, 0x00, 0x43, 0x01}) + raw.mid(72, 64);
    // Each DQT length, 0x43 = 67, is 2 + 1 + 64. The frame header gives height 0x00F0 = 240 and
    // width 0x01E0 = 480, with three components.
    expected += bytesOf({0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0xF0, 0x01, 0xE0, 0x03,
                         0x01, 0x32, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01});
    expected += bytesOf({0xFF, 0xC4, 0x00, 0x1F}) + referenceTable(0x00);
    expected += bytesOf({0xFF, 0xC4, 0x00, 0xB5}) + referenceTable(0x10);
    expected += bytesOf({0xFF, 0xC4, 0x00, 0x1F}) + referenceTable(0x01);
    expected += bytesOf({0xFF, 0xC4, 0x00, 0xB5}) + referenceTable(0x11);
    // Each scan header names one component and is followed by exactly as many bytes as its length
    // in the raw header: 2, 1 and 3.
    expected += bytesOf({0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0xA1, 0xA2});
    expected += bytesOf({0xFF, 0xDA, 0x00, 0x08, 0x01, 0x02, 0x11, 0x00, 0x3F, 0x00, 0xB1});
    expected += bytesOf({0xFF, 0xDA, 0x00, 0x08, 0x01, 0x03, 0x11, 0x00, 0x3F, 0x00, 0xC1, 0xC2, 0xC3});
    expected += bytesOf({0xFF, 0xD9});
    EXPECT_EQ(convert(raw).toHex(' '), expected.toHex(' '));
    // Bytes after the scans (the cache's kind byte) change nothing.
    EXPECT_EQ(convert(raw + bytesOf({0x01, 0x77})), expected);
}

TEST(RawToJpeg, FineLayoutMarkerSegments)
{
    // Only the third length counts here: the first two are 0x7777, yet only 4 scan bytes follow.
    QByteArray raw = rawHeader(1, 0x7777, 0x7777, 4) + bytesOf({0xD1, 0xD2, 0xD3, 0xD4});
    QByteArray expected = kSoiApp0;
    // One DQT segment holds both tables (0x84 = 132 = 2 + 2 × 65), and one DHT segment holds all
    // four. The frame is 480 high and 640 wide.
    expected += bytesOf({0xFF, 0xDB, 0x00, 0x84, 0x00}) + raw.mid(8, 64) + bytesOf({0x01}) + raw.mid(72, 64);
    expected += bytesOf({0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03,
                         0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01});
    expected += bytesOf({0xFF, 0xC4, 0x01, 0xA2}) + referenceTable(0x00) + referenceTable(0x01) +
                referenceTable(0x10) + referenceTable(0x11);
    expected += bytesOf({0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00});
    expected += bytesOf({0xD1, 0xD2, 0xD3, 0xD4, 0xFF, 0xD9});
    EXPECT_EQ(convert(raw).toHex(' '), expected.toHex(' '));
}

// The generator cuts raw data from a JPEG; the conversion must give a file that
// decodes to exactly that JPEG's pixels.
TEST(RawToJpeg, DecodesToThePixelsOfTheSourceJpeg)
{
    for (auto layout : {camgen::Layout::Standard, camgen::Layout::Fine}) {
        for (int quality : {30, 85}) {
            SCOPED_TRACE(quality);
            // Qualities 30 and 85 give the raw header different tables, and in both cases the
            // decoded pixels must match exactly.
            const auto made = camgen::makeRaw(camgen::testPicture(700, 500, quality), layout, quality);
            const QImage want = test::decodeReference(made.jpeg);
            const QImage got = test::decodeReference(convert(made.raw));
            EXPECT_EQ(got.size(), layout == camgen::Layout::Standard ? QSize(480, 240) : QSize(640, 480));
            EXPECT_TRUE(got == want);
        }
    }
}

TEST(RawToJpeg, JpegDataPassesThroughUnchanged)
{
    const QByteArray jpeg = camgen::makeRaw(camgen::testPicture(80, 60), camgen::Layout::Fine).jpeg;
    QByteArray out = "old contents";
    RawToJpeg(jpeg, out);
    EXPECT_EQ(out, jpeg);
    // Only the first two bytes decide.
    RawToJpeg(bytesOf({0xFF, 0xD8, 0x00}), out);
    EXPECT_EQ(out, bytesOf({0xFF, 0xD8, 0x00}));
}

TEST(RawToJpeg, RefusesWhatIsNeitherRawNorJpeg)
{
    // A valid standard raw with scans of 2, 1 and 3 bytes, and a fine raw with a 5-byte scan. The
    // cases cut or alter these.
    const QByteArray standard = rawHeader(0, 2, 1, 3) + QByteArray(6, 'x');
    const QByteArray fine = rawHeader(1, 0, 0, 5) + QByteArray(5, 'x');
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", {}},
        {"layout 2", bytesOf({2}) + standard.mid(1)},
        {"FF alone", bytesOf({0xFF})},
        {"FF not followed by D8", bytesOf({0xFF, 0xD9, 0xFF, 0xD8})},
        {"header cut short", standard.left(135)},
        {"standard scans past the end", standard.left(standard.size() - 1)},
        {"fine scan past the end", fine.left(fine.size() - 1)},
        {"standard lengths at their maximum", rawHeader(0, 0xFFFF, 0xFFFF, 0xFFFF) + QByteArray(1000, 'x')},
    };
    // The largest lengths would need 3 × 65535 scan bytes, but only 1000 follow. A header of 135
    // bytes is one byte short.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray out = "untouched";
        EXPECT_EQ(test::errorText([&] { RawToJpeg(c.data, out); }), "Unsupported Camera Format");
        EXPECT_EQ(out, "untouched");
    }
}

} // namespace
} // namespace lumvane
