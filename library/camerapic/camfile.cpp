/*
 * Moves camera pictures into and out of the CAM container described in the header. WriteCamFile
 * picks a layout from the data itself: standard raw data becomes the third area after the constant
 * and zero areas, while fine raw data (converted by RawToJpeg) and JPEG input become the first
 * area. ReadCamFile checks the header and the three entries, then finds the raw area by adding up
 * the lengths of the areas before it. CamHoldsJpeg and CamJpegArea look only at the first entry to
 * pick out a JPEG area. Every parse failure raises Error.
 */
#include "library/camerapic/camfile.h"

#include "library/camerapic/rawjpeg.h"
#include "library/pixel/jpeg.h"
#include "platform/error.h"

#include <array>

namespace lumvane {

namespace {

constexpr uint8_t kStartMarker[] = {0x07, 0x20, 0x4D, 0x4D};
constexpr uint8_t kArea1[] = {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00,
                              0x05, 0x00, 0x06, 0x00, 0x07, 0x00, 0x00};
constexpr uint32_t kArea2Length = 5616;
constexpr uint8_t kStandardTrailer = 0x01;

// The writer uses these IDs; ReadCamFile accepts only 1..3.
enum AreaId : uint8_t {
    Constant = 1,
    Zeros = 2,
    RawPicture = 3,
    FineJpeg = 4,
    NewerJpeg = 10,
    OtherJpeg = 12,
};

struct Entry {
    uint8_t id;
    uint32_t length;
};

void append(QByteArray& out, std::span<const uint8_t> bytes)
{
    out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The array holds 16 bytes, and the six given here are followed by zeros. Byte 0 is zero, byte 1
// the ID, and bytes 2..5 the length, big-endian; for example 5616 is written as 00 00 15 F0.
void writeEntry(QByteArray& out, Entry e)
{
    const uint8_t bytes[camfile::EntrySize] = {
        0x00, e.id, uint8_t(e.length >> 24), uint8_t(e.length >> 16), uint8_t(e.length >> 8), uint8_t(e.length)};
    append(out, bytes);
}

// The caller must make sure that bytes at..at+3 lie inside d.
uint32_t be32(std::span<const uint8_t> d, size_t at)
{
    return (uint32_t(d[at]) << 24) | (uint32_t(d[at + 1]) << 16) | (uint32_t(d[at + 2]) << 8) | d[at + 3];
}

[[noreturn]] void parseError(const char* what)
{
    throw Error(std::string("Unable to parse CAM file (") + what + ")");
}

// Also accepts 7 and 9, which the writer never produces.
bool isJpegAreaId(uint8_t id) { return id == 4 || id == 7 || id == 9 || id == 10 || id == 12; }

} // namespace

void WriteCamFile(std::span<const uint8_t> data, QByteArray& out, uint8_t kind)
{
    QByteArray picture;  // the first area of the JPEG layouts
    bool standard = false;
    uint8_t pictureId = 0;
    if (!data.empty() && data[0] == rawlayout::Standard) {
        standard = true;
    } else if (!data.empty() && data[0] == rawlayout::Fine) {
        // RawToJpeg raises for unusable fine data before anything is built, so out stays
        // unchanged.
        RawToJpeg(data, picture);  // made first: its length goes into entry 1
        pictureId = FineJpeg;
    } else if (IsJpegData(data)) {
        picture = QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
        pictureId = kind == camfile::PictureKindNewer ? NewerJpeg : OtherJpeg;
    } else {
        throw Error(UnsupportedCameraFormat);
    }
    // A single block of zeros serves as area 2 in both layouts.
    const std::array<uint8_t, kArea2Length> zeros{};

    QByteArray file;
    append(file, kStartMarker);
    append(file, std::array<uint8_t, 2>{0x00, 0x03});
    // Standard files list constant, zeros and raw data in that order and end with one trailer byte
    // that no entry counts, so N raw bytes give 54 + 15 + 5616 + N + 1 bytes. The JPEG layouts put
    // the picture first, where CamHoldsJpeg looks for its ID.
    if (standard) {
        writeEntry(file, {Constant, sizeof(kArea1)});
        writeEntry(file, {Zeros, kArea2Length});
        writeEntry(file, {RawPicture, static_cast<uint32_t>(data.size())});
        append(file, kArea1);
        append(file, zeros);
        append(file, data);
        file.append(static_cast<char>(kStandardTrailer));
    } else {
        writeEntry(file, {pictureId, static_cast<uint32_t>(picture.size())});
        writeEntry(file, {Constant, sizeof(kArea1)});
        writeEntry(file, {Zeros, kArea2Length});
        file.append(picture);
        append(file, kArea1);
        append(file, zeros);
    }
    // The file is built in a local array, so out changes only when writing succeeds.
    out = std::move(file);
}

void WriteCamFile(const QByteArray& data, QByteArray& out, uint8_t kind)
{
    WriteCamFile(jpeg::bytes(data), out, kind);
}

void ReadCamFile(std::span<const uint8_t> file, QByteArray& out)
{
    if (file.size() < 4 || !std::equal(std::begin(kStartMarker), std::end(kStartMarker), file.begin()))
        parseError("no start marker");
    // Only byte 5, the low byte of the area count, is checked.
    if (file.size() < 6 || file[5] != 3)
        parseError("incorrect number of areas");
    // Entries missing from a cut-off file count as invalid.
    std::array<Entry, 3> entries{};
    // Entry n starts at 6 + 16n; its ID is at +1 and its length at +2..+5, so six of its bytes
    // must be present.
    for (size_t n = 0; n < 3; ++n) {
        const size_t at = 6 + n * camfile::EntrySize;
        if (file.size() < at + 6)
            parseError("invalid area ID");
        entries[n] = {file[at + 1], be32(file, at + 2)};
        if (entries[n].id < Constant || entries[n].id > RawPicture)
            parseError("invalid area ID");
    }
    // Lengths are kept per ID: a later entry with the same ID replaces the length.
    std::array<uint64_t, RawPicture + 1> lengthOf{};
    for (const Entry& e : entries)
        lengthOf[e.id] = e.length;
    int place = -1;
    // Scanning downward leaves place at the earliest entry with ID 3.
    for (int n = 2; n >= 0; --n)
        if (entries[n].id == RawPicture)
            place = n;
    if (place < 0)
        parseError("picture area missing");
    // The area starts at 54 plus the lengths of the entries before it, each looked up by ID. A
    // standard file gives 54 + 15 + 5616 = 5685.
    uint64_t start = camfile::HeaderSize;
    for (int n = 0; n < place; ++n)
        start += lengthOf[entries[n].id];
    const uint64_t length = lengthOf[RawPicture];
    // Testing start first keeps file.size() - start from wrapping around.
    if (start > file.size() || length > file.size() - start)
        parseError("picture area missing");
    out = QByteArray(reinterpret_cast<const char*>(file.data() + start), static_cast<qsizetype>(length));
}

void ReadCamFile(const QByteArray& file, QByteArray& out) { ReadCamFile(jpeg::bytes(file), out); }

// Byte 7 is the ID of the first entry, whose entry begins at offset 6.
bool CamHoldsJpeg(std::span<const uint8_t> file) { return file.size() > 7 && isJpegAreaId(file[7]); }

bool CamHoldsJpeg(const QByteArray& file) { return CamHoldsJpeg(jpeg::bytes(file)); }

QByteArray CamJpegArea(std::span<const uint8_t> file)
{
    if (file.size() < 6)
        return {};
    // With the usual count of 3 this is 54. The count byte alone sets the offset, with no check
    // that the entries are valid.
    const size_t start = 6 + size_t(camfile::EntrySize) * file[5];
    if (start >= file.size())
        return {};
    size_t length = file.size() - start;
    // Bytes 8..11 hold the first entry's length; it is used only when it fits, otherwise the area
    // runs to the end of the file.
    if (file.size() >= 12 && be32(file, 8) <= length)
        length = be32(file, 8);
    return QByteArray(reinterpret_cast<const char*>(file.data() + start), static_cast<qsizetype>(length));
}

QByteArray CamJpegArea(const QByteArray& file) { return CamJpegArea(jpeg::bytes(file)); }

} // namespace lumvane
