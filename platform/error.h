#pragma once
// The general exception of the programs: it carries the message text that the
// user sees, exactly as the programs word it. Specific failures derive from it
// (camera link errors, picture format errors, ...). Handlers show what() in an
// error box and go on.

#include <QString>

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

} // namespace lumvane
