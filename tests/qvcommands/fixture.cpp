/*
 * Shared fixture for the camera command tests. start() builds a simulator of the chosen model and
 * gives its state the test's time scale and any setup. It then maps the port name to the
 * simulator's device and opens an engine there with fast speed index 12, 4096-byte packets and a
 * recorder of progress positions. change() edits the simulator's state and state() copies it.
 * takeCommands() waits for the link to settle and then drains the command transcript. TearDown
 * destroys the engine before the simulator.
 */
#include "tests/qvcommands/fixture.h"

#include "tests/camera-link/link_fixture.h"

namespace lumvane::test {

// The same speed factor drives the test clock and, through speed_, the simulator's time scale that
// start() sets, so both run at one rate.
QvCameraTest::QvCameraTest(double speed) : clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0)), speed), speed_(speed) {}

void QvCameraTest::TearDown()
{
    // The engine goes first, while the simulated device it talks to still exists.
    engine.reset();
    sim.reset();
}

void QvCameraTest::start(qvsim::ModelKind kind, const std::function<void(qvsim::CameraState&)>& setup)
{
    qvsim::Simulator::Options options;
    options.model = kind;
    sim = std::make_unique<qvsim::Simulator>(options);
    ASSERT_FALSE(sim->devicePath().isEmpty()) << qPrintable(sim->error());
    // The time scale is set before the setup function runs, so a setup may still override it.
    change([&](qvsim::CameraState& s) {
        s.timeScale = speed_;
        if (setup)
            setup(s);
    });
    mapPort(QStringLiteral("COM3:"), sim->devicePath());
    engine = std::make_unique<tqvProtocolEngine>(QStringLiteral("COM3:"), false);
    ASSERT_TRUE(engine->Port->IsOpen());
    engine->SetFastSpeedIndex(12);
    engine->PacketSize = 4096;
    // Only the position argument is kept, so tests compare the sequence of positions reported in
    // one operation.
    engine->OnProgress = [this](tqvProtocolEngine*, int position, int, const QString&) { progress.push_back(position); };
}

void QvCameraTest::change(const std::function<void(qvsim::CameraState&)>& f)
{
    qvsim::storeOf(*sim).with([&](qvsim::CameraState& s) { f(s); });
}

qvsim::CameraState QvCameraTest::state()
{
    return qvsim::storeOf(*sim).with([](const qvsim::CameraState& s) { return s; });
}

std::vector<QByteArray> QvCameraTest::takeCommands()
{
    // Settling first ensures commands still in flight reach the transcript before it is copied and
    // cleared.
    sim->settle();
    std::vector<QByteArray> commands = sim->commands();
    sim->clearTranscript();
    return commands;
}

void QvCameraTest::detect()
{
    engine->DetectModel();
    // The detection commands are dropped, so a test's next takeCommands() holds only what it did
    // itself.
    takeCommands();
}

std::vector<qvsim::Picture> emptyPictures(int n, int kind)
{
    // Every picture gets the same kind and empty data and thumbnail.
    return std::vector<qvsim::Picture>(static_cast<size_t>(n), qvsim::Picture{kind, {}, {}});
}

} // namespace lumvane::test
