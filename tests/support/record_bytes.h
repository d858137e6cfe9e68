#pragma once
// The expected bytes of a stored record, built from its table: zero, then
// each listed field put at its offset; and a byte-by-byte comparison that
// names the first offset that differs.

#include <QByteArray>
#include <gtest/gtest.h>

#include <cstring>

namespace lumvane::test {

class Bytes {
public:
    explicit Bytes(int size) : b_(size, '\0') {}
    Bytes& i32(int at, qint32 v) { return raw(at, &v, 4); }
    Bytes& i16(int at, qint16 v) { return raw(at, &v, 2); }
    Bytes& u8(int at, quint8 v) { return raw(at, &v, 1); }
    Bytes& f64(int at, double v) { return raw(at, &v, 8); }
    Bytes& str(int at, const char* text)
    {
        const auto n = static_cast<quint8>(std::strlen(text));
        u8(at, n);
        return raw(at + 1, text, n);
    }
    const QByteArray& bytes() const { return b_; }

private:
    Bytes& raw(int at, const void* p, int n)
    {
        std::memcpy(b_.data() + at, p, static_cast<size_t>(n));
        return *this;
    }
    QByteArray b_;
};

inline void expectSameBytes(const QByteArray& actual, const QByteArray& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (int i = 0; i < actual.size(); ++i)
        ASSERT_EQ(quint8(actual[i]), quint8(expected[i])) << what << " differs at +" << i;
}

// tcaptionrecord's defaults at a place of a record.
inline void captionDefaults(Bytes& b, int at)
{
    b.str(at + 257, "MS Sans Serif").i32(at + 292, 0x008000).i16(at + 296, 8).i32(at + 304, 0xFFFFFF);
    b.u8(at + 308, 1).u8(at + 309, 2);
}

} // namespace lumvane::test
