#pragma once
// Helpers of the camera picture tests.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <initializer_list>
#include <map>

namespace lumvane::test {

// Bytes from a list of values.
QByteArray bytesOf(std::initializer_list<int> values);

// The message of the lumvane::Error that f raises, or "(no exception)".
std::string errorText(const std::function<void()>& f);

// Decodes a JPEG with the platform's image reader (an oracle independent of our wrapper).
QImage decodeReference(const QByteArray& jpeg);

// The Huffman tables of a JPEG file, keyed by their class-and-table byte
// (00, 01, 10, 11), each as counts and values (without the key byte).
std::map<uint8_t, QByteArray> huffmanTables(const QByteArray& jpeg);

} // namespace lumvane::test
