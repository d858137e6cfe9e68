#pragma once
// Helpers shared by the QV camera commands: the read time-out of slow steps
// and the two-byte picture number.

#include "camera/serial/comport.h"

#include <QByteArray>

#include <cstdint>

namespace lumvane::qv {

// Read time-out of ordinary steps.
inline constexpr uint16_t NormalReadTimeout = 3000;

// Sets the port's read time-out for a slow step and puts the given value back
// when the scope ends, however it ends.
class ReadTimeoutScope {
public:
    ReadTimeoutScope(tcomport& port, uint16_t restoreTo) : port_(port), restoreTo_(restoreTo) {}
    ~ReadTimeoutScope() { port_.SetReadTimeout(restoreTo_); }
    ReadTimeoutScope(const ReadTimeoutScope&) = delete;
    ReadTimeoutScope& operator=(const ReadTimeoutScope&) = delete;

    void set(uint16_t ms) { port_.SetReadTimeout(ms); }

private:
    tcomport& port_;
    uint16_t restoreTo_;
};

// The command bytes followed by n as two bytes, high byte first.
inline QByteArray withNumber(QByteArray bytes, int n)
{
    bytes.append(static_cast<char>(n >> 8 & 0xFF));
    bytes.append(static_cast<char>(n & 0xFF));
    return bytes;
}

// The command bytes followed by n as one byte.
inline QByteArray withByte(QByteArray bytes, int n)
{
    bytes.append(static_cast<char>(n & 0xFF));
    return bytes;
}

} // namespace lumvane::qv
