#pragma once
// Helpers of the camera panel tests: modal dialogs answered from their own
// event loop (catalogue dialog helpers), the port map (camera link helpers).

#include "tests/camera-link/link_fixture.h"
#include "tests/catdialogs/support.h"

#include <QString>

namespace lumvane::test {

// A device path that does not exist.
QString missingDevice(int n);

} // namespace lumvane::test
