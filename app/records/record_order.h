#pragma once
// An edition's records are read at start-up and written at close, each pass
// in the edition's own order. The window acts on a record just after it is
// read and puts its state into a record just before it is written. A write
// that fails does not keep the records after it from being written; the
// failures are shown together in one box.

#include "platform/guard.h"

#include <array>
#include <cstddef>
#include <functional>

namespace lumvane {

template <class Which, std::size_t N, class Read>
void readInOrder(const std::array<Which, N>& order, Read&& read, const std::function<void(Which)>& afterRead)
{
    for (const Which which : order) {
        read(which);
        if (afterRead)
            afterRead(which);
    }
}

// Returns false when any write failed.
template <class Which, std::size_t N, class Write>
bool writeInOrder(const std::array<Which, N>& order, Write&& write, const std::function<void(Which)>& beforeWrite)
{
    FailureList failures;
    for (const Which which : order) {
        if (beforeWrite)
            beforeWrite(which);
        failures.attempt([&] { write(which); });
    }
    return failures.report();
}

} // namespace lumvane
