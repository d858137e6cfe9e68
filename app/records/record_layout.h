#pragma once
// How a settings record is stored: its value name, its size, and the string
// fields that hold passwords (kept protected in values of their own, never in
// the record's bytes).

#include <QString>

#include <cstddef>
#include <vector>

namespace lumvane {

struct PasswordField {
    const char* valueName; // the value that holds it protected
    std::size_t offset;    // of the string's length byte in the record
    int capacity;          // characters of the string
};

struct RecordLayout {
    const char* valueName;
    std::size_t size;
    std::vector<PasswordField> passwords;
    // The spelling a write gives the value when it differs from valueName's
    // (names match without regard to case, so both name one value).
    const char* writeName = nullptr;
};

} // namespace lumvane
