#pragma once
// The exceptions of the Casio QV link. Each carries only its message, worded
// as the user sees it.

#include "platform/error.h"

namespace lumvane {

class tqvProtocolEngine;

inline constexpr const char* QvNotConnectedText
    = "Camera is not connected or communicating properly; check and reset";
// Raised for an impossible picture count (two blanks after the semicolon).
inline constexpr const char* QvNotCommunicatingText
    = "Camera is not communicating properly;  check and reset";

// A link failure. Making one puts the engine back to the link speed on the
// device the port name maps to now (the device the failure happened on is
// closed) and makes it forget the camera model, so a handler can simply try
// again. When the port cannot be opened for a reason the user can mend, the
// message says that reason instead.
class tqvnotconnected : public Error {
public:
    tqvnotconnected(const char* message, tqvProtocolEngine* engine);

private:
    // Resets the engine's link; the text the exception carries.
    static QString resetLink(const char* message, tqvProtocolEngine* engine);
};

class tqvlowvoltage : public Error {
public:
    tqvlowvoltage() : Error("Battery Voltage is low; change batteries now") {}
};

class tqvplaypos : public Error {
public:
    tqvplaypos() : Error("Camera must be in REC mode") {}
};

class tqvbadpicnum : public Error {
public:
    tqvbadpicnum() : Error("Illegal Picture Number") {}
};

} // namespace lumvane
