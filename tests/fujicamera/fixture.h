#pragma once
// The Fuji engine talking to the simulated Fuji camera, in FN-Lumvane's
// edition, on a test clock: the engine's plain sleeps return at once and its
// read time-outs run `Speed` times as fast as real time.

#include "editions/fuji/camera/fujicamint.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "tests/support/helpers.h"
#include "tools/fujisim/fujisim.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace lumvane::test {

class FujiCameraTest : public ::testing::Test {
protected:
    static constexpr double Speed = 4;

    FujiCameraTest();
    void TearDown() override;

    // The default camera (a DS-7 with three pictures) changed by setup, and
    // an engine on "COM3:" that transfers at 115200 baud.
    void start(const std::function<void(fujisim::CameraState&)>& setup = {});
    void change(const std::function<void(fujisim::CameraState&)>& f);
    fujisim::CameraState state();

    // What the host sent since the last clear (waits for the camera first).
    QByteArray hostBytes();
    // Every command payload the camera read since the last clear.
    std::vector<QByteArray> commands();
    void clear();
    // Positions handed to OnProgress, once recordProgress() has set it.
    void recordProgress();
    std::vector<int> progress;

    ScopedEdition edition{EditionId::FN};
    TestClock clock;
    std::unique_ptr<fujisim::Simulator> sim;
    std::unique_ptr<tfujiCameraProtocolEngine> engine;
};

// Bytes 0..size-1 of a pattern that holds every value, DLE, ETX and ETB included.
QByteArray pattern(int size, int seed = 0);
// n pictures "DSCF0001.JPG".. whose data and thumbnails are short patterns.
std::vector<fujisim::Picture> smallPictures(int n, int size = 40);

} // namespace lumvane::test
