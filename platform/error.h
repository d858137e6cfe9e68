#pragma once
// The general exception of the programs: it carries the message text that the
// user sees, exactly as the programs word it. Specific failures derive from it
// (camera link errors, picture format errors, ...). Handlers show what() in an
// error box and go on.

#include <QString>

#include <cstring>
#include <stdexcept>
#include <string>

namespace lumvane {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    explicit Error(const char* message) : std::runtime_error(message) {}
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}

    // The message as the user sees it.
    QString message() const { return QString::fromUtf8(what()); }
};

// The system's own text for an errno value ("No space left on device").
inline QString systemErrorText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

} // namespace lumvane
