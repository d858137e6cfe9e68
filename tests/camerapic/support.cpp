/*
 * Test helpers for camera pictures: byte arrays built from int lists, the message of a thrown
 * lumvane::Error, a reference decode through Qt's JPEG reader, and a walk over a JPEG's marker
 * segments that collects its Huffman tables.
 */
#include "tests/camerapic/support.h"

#include "platform/error.h"

#include <stdexcept>

namespace lumvane::test {

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

std::string errorText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no exception)";
}

QImage decodeReference(const QByteArray& jpeg)
{
    QImage img = QImage::fromData(jpeg, "JPEG");
    if (img.isNull())
        throw std::runtime_error("reference decoder refused the JPEG");
    return img.convertToFormat(QImage::Format_BGR888);
}

std::map<uint8_t, QByteArray> huffmanTables(const QByteArray& jpeg)
{
    std::map<uint8_t, QByteArray> tables;
    const auto* d = reinterpret_cast<const uint8_t*>(jpeg.constData());
    const int n = jpeg.size();
    // Starts after the two-byte start-of-image marker; each segment is FF, a code, then a
    // big-endian length that counts its own two bytes but not the marker.
    for (int at = 2; at + 4 <= n;) {
        if (d[at] != 0xFF)
            throw std::runtime_error("marker expected");
        const uint8_t code = d[at + 1];
        if (code == 0xD9)
            break;
        const int length = d[at + 2] << 8 | d[at + 3];
        if (code == 0xDA) {  // skip the entropy-coded data up to the next marker
            at += 2 + length;
            // Scans to the first FF whose next byte is neither 00 (a stuffed FF) nor a restart
            // marker D0 to D7.
            while (at + 1 < n && !(d[at] == 0xFF && d[at + 1] != 0 && (d[at + 1] & 0xF8) != 0xD0))
                ++at;
            continue;
        }
        if (code == 0xC4) {
            // One DHT segment can hold several tables: each is a class-and-table byte, 16 counts,
            // then as many values as the counts add up to.
            for (int t = at + 4; t < at + 2 + length;) {
                int count = 0;
                for (int i = 1; i <= 16; ++i)
                    count += d[t + i];
                tables[d[t]] = QByteArray(reinterpret_cast<const char*>(d + t + 1), 16 + count);
                t += 17 + count;
            }
        }
        at += 2 + length;
    }
    return tables;
}

} // namespace lumvane::test
