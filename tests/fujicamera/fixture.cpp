/*
 * Builds the Fuji protocol test bed: start() makes a simulator from a changed default camera, maps
 * COM3: to its device and opens an engine there, while the other helpers read or change the
 * simulated camera's state and transcript. Each transcript reader calls settle() first so bytes
 * still on the line are counted. TearDown drops the engine before the simulator.
 */
#include "tests/fujicamera/fixture.h"

#include "tests/camera-link/link_fixture.h"

namespace lumvane::test {

FujiCameraTest::FujiCameraTest() : clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0)), Speed) {}

void FujiCameraTest::TearDown()
{
    // The engine goes first so its port closes while the simulator's device still exists.
    engine.reset();
    sim.reset();
}

void FujiCameraTest::start(const std::function<void(fujisim::CameraState&)>& setup)
{
    fujisim::Simulator::Options options;
    if (setup)
        setup(options.camera);
    sim = std::make_unique<fujisim::Simulator>(options);
    // An ASSERT in a void helper only leaves start(), and the engine then stays null.
    ASSERT_FALSE(sim->devicePath().isEmpty()) << qPrintable(sim->error());
    mapPort(QStringLiteral("COM3:"), sim->devicePath());
    engine = std::make_unique<tfujiCameraProtocolEngine>(QStringLiteral("COM3:"), false, 12);
    ASSERT_TRUE(engine->Port->IsOpen());
}

void FujiCameraTest::change(const std::function<void(fujisim::CameraState&)>& f)
{
    sim->store().with([&](fujisim::CameraState& s) { f(s); });
}

fujisim::CameraState FujiCameraTest::state()
{
    return sim->store().with([](const fujisim::CameraState& s) { return s; });
}

QByteArray FujiCameraTest::hostBytes()
{
    sim->settle();
    return sim->bytesFrom(fujisim::Direction::HostToCamera);
}

std::vector<QByteArray> FujiCameraTest::commands()
{
    sim->settle();
    return sim->commands();
}

void FujiCameraTest::clear()
{
    sim->settle();
    sim->clearTranscript();
}

void FujiCameraTest::recordProgress()
{
    // Each report must come from this fixture's engine with empty text and zero count; only the
    // positions are kept.
    engine->OnProgress = [this](tCameraProtocolEngine* sender, int position, const QString& text, int n) {
        EXPECT_EQ(sender, engine.get());
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(n, 0);
        progress.push_back(position);
    };
}

QByteArray pattern(int size, int seed)
{
    QByteArray data(size, '\0');
    // Byte i is (7i + seed + i/256) mod 256: as 7 and 256 share no factor, 256 consecutive bytes
    // take every value, and i/256 shifts each block; with seed 0 byte 1 is 7 and byte 256 is 1.
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 7 + seed + i / 256) & 0xFF);
    return data;
}

std::vector<fujisim::Picture> smallPictures(int n, int size)
{
    std::vector<fujisim::Picture> pictures;
    // Picture i holds pattern(size, i) and a second, half-size pattern seeded 100 + i, so the
    // default size of 40 gives 40 and 20 bytes.
    for (int i = 1; i <= n; ++i)
        pictures.push_back({fujisim::fileName(i), pattern(size, i), pattern(size / 2, 100 + i)});
    return pictures;
}

} // namespace lumvane::test
