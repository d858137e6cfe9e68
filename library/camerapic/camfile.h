#pragma once
// CAM files: the Casio cameras' picture file. A 6-byte header (start marker
// 07 20 4D 4D, number of areas 00 03), three 16-byte area entries (byte 1 the
// area ID, bytes 2..5 the area's length, big-endian) and the areas in entry
// order from offset 54.
//
// Area IDs: 1 a 15-byte constant, 2 5616 zero bytes, 3 raw picture data of a
// standard picture, 4 the JPEG made from a fine raw picture, 10 the JPEG of a
// newer camera's kind-3 picture, 12 any other JPEG; 7 and 9 are JPEG areas
// that are read but never written.

#include <QByteArray>

#include <cstdint>
#include <span>

namespace lumvane {

namespace camfile {
constexpr int HeaderSize = 54;
constexpr int EntrySize = 16;
constexpr uint8_t PictureKindNewer = 3;  // download kind that gets area ID 10
} // namespace camfile

// Writes camera data (standard raw, fine raw or a JPEG file) as a CAM file in
// out; kind is the picture kind byte of the download. Other data raises
// "Unsupported Camera Format" and leaves out unchanged.
void WriteCamFile(std::span<const uint8_t> data, QByteArray& out, uint8_t kind);
void WriteCamFile(const QByteArray& data, QByteArray& out, uint8_t kind);

// Copies the raw picture area (ID 3) of a CAM file into out. Raises
// "Unable to parse CAM file (...)" for a damaged file; an area that runs past
// the end of the file counts as missing.
void ReadCamFile(std::span<const uint8_t> file, QByteArray& out);
void ReadCamFile(const QByteArray& file, QByteArray& out);

// True when the first area is a JPEG area (ID 4, 7, 9, 10 or 12).
bool CamHoldsJpeg(std::span<const uint8_t> file);
bool CamHoldsJpeg(const QByteArray& file);

// The JPEG area of such a file: from offset 6 + 16 x (number of areas), as long
// as the first entry says when that fits in the file, else to the end of the
// file (the decoder stops at the end of the JPEG data). Empty when the offset
// lies past the end.
QByteArray CamJpegArea(std::span<const uint8_t> file);
QByteArray CamJpegArea(const QByteArray& file);

} // namespace lumvane
