#pragma once
// A QV engine talking to a simulated camera of one kind, on a test clock:
// the link's plain sleeps return at once, and the port's time-outs and the
// camera's delays both run `Speed` times as fast as real time.

#include "camera/qv/qvengine.h"
#include "platform/clock.h"
#include "tests/support/helpers.h"
#include "tools/qvsim/cameras.h"
#include "tools/qvsim/qvsim.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace lumvane::test {

class QvCameraTest : public ::testing::Test {
protected:
    // Time runs this many times as fast as real time.
    static constexpr double Speed = 4;

    explicit QvCameraTest(double speed = Speed);
    void TearDown() override;

    // A camera of the kind with its default store changed by setup, and an
    // engine on it that transfers at 115200 baud in blocks of 4096 bytes.
    void start(qvsim::ModelKind kind, const std::function<void(qvsim::CameraState&)>& setup = {});
    void change(const std::function<void(qvsim::CameraState&)>& f);
    qvsim::CameraState state();

    // Every command the camera read since the last call (or since start).
    std::vector<QByteArray> takeCommands();
    // The model detected and the transcript cleared.
    void detect();
    // Positions handed to OnProgress.
    std::vector<int> progress;

    TestClock clock;
    std::unique_ptr<qvsim::Simulator> sim;
    std::unique_ptr<tqvProtocolEngine> engine;

private:
    double speed_;
};

// n pictures of the kind without data (for counts).
std::vector<qvsim::Picture> emptyPictures(int n, int kind = 1);

// A string literal with its 00 bytes, without the final one.
template <size_t N> QByteArray raw(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

} // namespace lumvane::test
