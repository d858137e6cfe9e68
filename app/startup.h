#pragma once
// The main window's start-up blocks: each block that fails shows its text in
// a plain box and passes the failure on, which ends the program; the texts
// are those of the start-up steps of every edition.

#include "platform/prompt.h"

namespace lumvane::startup {

inline constexpr const char* RegistryText =
    "Error reading the system registry -- please write down the next message and contact Tarnholt";
inline constexpr const char* ManagerText =
    "Error starting manager -- please write down the next message and contact Tarnholt";
inline constexpr const char* EngineText =
    "Error starting prototcol engine -- please write down the next message and contact Tarnholt";
inline constexpr const char* ThumbText = "Error thumb handler -- please write down the next message and contact Tarnholt";
inline constexpr const char* Init1Text = "Init Error #1 -- please write down the next message and contact Tarnholt";
inline constexpr const char* LumvaneText =
    "Error setting lumvane configuration -- please write down the next message and contact Tarnholt";
inline constexpr const char* Init2Text = "Init Error #2  -- please write down the next message and contact Tarnholt";
inline constexpr const char* Init3Text = "Init Error #3 -- please write down the next message and contact Tarnholt";
inline constexpr const char* Init6Text = "Init Error #6 -- please write down the next message and contact Tarnholt";

template <class F>
void Block(const char* failureText, F&& body)
{
    try {
        body();
    } catch (...) {
        showMessage(QString::fromLatin1(failureText));
        throw;
    }
}

} // namespace lumvane::startup
