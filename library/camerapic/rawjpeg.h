#pragma once
// Camera raw picture data and its conversion into a JFIF file.
//
// A classic camera sends a picture as the entropy-coded scans of a baseline
// JPEG with its two quantisation tables in a 136-byte header and none of the
// marker segments a JPEG file needs:
//
//   offset 0    layout: 0 standard (480 x 240), 1 fine (640 x 480);
//               FF D8 here means the data is already a JPEG file
//   offset 2    standard: length of the Y scan (big-endian)
//   offset 4    standard: length of the Cb scan
//   offset 6    standard: length of the Cr scan; fine: length of the one
//               interleaved scan
//   offset 8    quantisation table 0 (64 bytes, zigzag order as in DQT)
//   offset 72   quantisation table 1
//   offset 136  scan data
//
// Bytes after the scan data (such as the kind byte of the download cache) are
// ignored.

#include <QByteArray>

#include <cstdint>
#include <span>

namespace lumvane {

namespace rawlayout {
constexpr uint8_t Standard = 0;
constexpr uint8_t Fine = 1;
constexpr int HeaderSize = 136;
constexpr int Table0Offset = 8;
constexpr int Table1Offset = 72;
} // namespace rawlayout

// The text of every refusal of camera data that is neither raw data nor JPEG.
inline constexpr const char* UnsupportedCameraFormat = "Unsupported Camera Format";

// True when the data starts with the JPEG start-of-image marker FF D8.
bool IsJpegData(std::span<const uint8_t> data);

// Turns raw picture data into a JFIF file in out. Data that is already a JPEG
// file is copied unchanged. Anything else (an empty stream, another first
// byte, scan lengths that run past the end of the data) raises
// Error("Unsupported Camera Format") and leaves out unchanged.
void RawToJpeg(std::span<const uint8_t> raw, QByteArray& out);
void RawToJpeg(const QByteArray& raw, QByteArray& out);

} // namespace lumvane
