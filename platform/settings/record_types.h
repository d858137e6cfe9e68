#pragma once
// Building blocks of the stored settings records. A record is a packed
// struct whose bytes are the stored value exactly: little-endian integers,
// one-byte flags, IEEE doubles, and length-prefixed strings of fixed
// capacity. Every record states its size and the offset of every field with
// static assertions, so a layout can never drift.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

namespace lumvane {

using i16 = std::int16_t;
using i32 = std::int32_t;
using u8 = std::uint8_t;
using flag = std::uint8_t;     // 0 or 1
using datetime = double;       // days since 30 December 1899, the fraction the time of day

// A date and time as the records keep it.
datetime toRecordDateTime(const QDateTime& when);

// The longest start of text, as UTF-8, that fits into capacity bytes without
// cutting a character.
QByteArray utf8Prefix(const QString& text, int capacity);

// string[N]: a length byte followed by N bytes of UTF-8 text; bytes past the
// length are zero whenever the text is set.
#pragma pack(push, 1)
template <int N>
struct ShortString {
    static_assert(N >= 1 && N <= 255);
    static constexpr int capacity = N;

    u8 length;
    char chars[N];

    // The stored bytes; a length past the capacity (a damaged record) is
    // taken as the capacity.
    QByteArray bytes() const { return QByteArray(chars, length <= N ? length : N); }
    QString text() const { return QString::fromUtf8(bytes()); }
    bool isEmpty() const { return length == 0; }

    // Cuts the text at a character boundary and zero-fills the rest.
    void set(const QString& text) { setBytes(utf8Prefix(text, N)); }
    // Stores raw bytes, cut to the capacity (no character check).
    void setBytes(const QByteArray& raw)
    {
        const int n = raw.size() < N ? static_cast<int>(raw.size()) : N;
        std::memset(chars, 0, N);
        std::memcpy(chars, raw.constData(), static_cast<size_t>(n));
        length = static_cast<u8>(n);
    }
    void clear() { setBytes(QByteArray()); }
};
#pragma pack(pop)

// The record's bytes, for storing and comparing.
template <class R>
QByteArray recordBytes(const R& record)
{
    static_assert(std::is_trivially_copyable_v<R> && std::is_standard_layout_v<R>);
    return QByteArray(reinterpret_cast<const char*>(&record), static_cast<qsizetype>(sizeof(R)));
}

} // namespace lumvane

// Size and field offsets of a stored record.
#define LUMVANE_RECORD_SIZE(type, size)                                                                      \
    static_assert(sizeof(type) == (size), #type " has the wrong size");                                      \
    static_assert(std::is_trivially_copyable_v<type> && std::is_standard_layout_v<type>)
#define LUMVANE_FIELD_AT(type, field, offset)                                                                \
    static_assert(offsetof(type, field) == (offset), #type "." #field " is at the wrong offset")
