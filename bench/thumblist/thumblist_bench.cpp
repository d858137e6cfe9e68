// Ten camera pictures through the whole camera picture list: a simulated
// camera at 115200 baud with the bytes paced at the line rate, an empty
// download cache, every picture downloaded, cached and converted. Prints the
// time taken against the line-rate minimum of the bytes on the wire (10 bits
// a byte at the speed each went at, both directions), for a classic camera
// (standard and fine raw pictures) and for a newer camera (1280 x 960 JPEG
// files). The link's fixed pauses (the probe before each command group)
// are counted in the time and also shown on their own.
// Target: a ratio of at most 1.15, the fixed pauses included.

#include "camera/qv/qvengine.h"
#include "camera/thumbmanager.h"
#include "library/pixel/jpeg.h"
#include "library/pixel/jpegimage.h"
#include "platform/clock.h"
#include "tests/camera-link/link_fixture.h"
#include "tools/camgen/camgen.h"
#include "tools/qvsim/cameras.h"
#include "tools/qvsim/qvsim.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using namespace lumvane;

// The system clock, adding up the plain sleeps it does.
class PauseMeter : public ClockService {
public:
    PauseMeter() : saved_(&clockService()) { setClockService(this); }
    ~PauseMeter() override { setClockService(saved_); }
    QDateTime now() const override { return saved_->now(); }
    qint64 monotonicMs() const override { return saved_->monotonicMs(); }
    void sleepMs(qint64 ms) override
    {
        sleptMs += ms;
        saved_->sleepMs(ms);
    }
    int timerMs(qint64 ms) const override { return saved_->timerMs(ms); }
    qint64 sleptMs = 0;

private:
    ClockService* saved_;
};

constexpr int Pictures = 10;
constexpr uint8_t FastIndex = 12; // 115200 baud

// Returns the ratio, or a negative value when the run failed.
double run(const char* title, qvsim::ModelKind kind, const std::vector<qvsim::Picture>& pictures)
{
    QTemporaryDir cache;
    qvsim::Simulator::Options options;
    options.pace = true;
    options.model = kind;
    qvsim::Simulator sim(options);
    if (sim.devicePath().isEmpty()) {
        std::fprintf(stderr, "thumblist_bench: %s\n", qPrintable(sim.error()));
        return -1;
    }
    qvsim::storeOf(sim).with([&](qvsim::CameraState& s) { s.pictures = pictures; });
    test::mapPort(QStringLiteral("COM3:"), sim.devicePath());

    tqvProtocolEngine engine(QStringLiteral("COM3:"), false);
    engine.SetFastSpeedIndex(FastIndex);
    engine.PacketSize = 4096;
    ShortString<255> cacheFolder{};
    cacheFolder.setBytes((cache.path() + QLatin1Char('/')).toUtf8());
    tthumbmanager list(engine, cacheFolder);

    // The model probe and the speed change come before the measured part.
    engine.DetectModel();
    engine.SetSpeed(FastIndex);
    engine.SetPacketSize(4096);
    if (sim.hostLine().baud != 115200) {
        std::fprintf(stderr, "thumblist_bench: the link did not reach 115200 baud\n");
        return -1;
    }
    sim.settle();
    sim.clearTranscript();

    PauseMeter pauses;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 1; n <= Pictures; ++n) {
        JpegImage picture;
        list.LoadPicture(n, picture, {});
        picture.decode();
        if (picture.isEmpty()) {
            std::fprintf(stderr, "thumblist_bench: picture %d came through empty\n", n);
            return -1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sim.settle();

    double minimum = 0;
    const auto transcript = sim.transcript();
    for (const auto& entry : transcript)
        minimum += 10.0 / (entry.direction == qvsim::Direction::HostToCamera ? entry.hostBaud : entry.cameraBaud);
    const double paused = pauses.sleptMs / 1000.0;
    std::printf("thumblist %s: %d pictures, %zu bytes on the wire, %.3f s, line-rate minimum %.3f s, ratio %.3f"
                " (fixed pauses %.3f s; ratio without them %.3f)\n",
                title, Pictures, transcript.size(), seconds, minimum, seconds / minimum, paused,
                (seconds - paused) / minimum);
    engine.ResetSpeed();
    return seconds / minimum;
}

} // namespace

int main()
{
    // A private port map: never the user's own.
    QTemporaryDir config;
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);

    std::vector<qvsim::Picture> classic, newer;
    for (int i = 0; i < Pictures; ++i) {
        classic.push_back(qvsim::classicPicture(i % 3 == 1, 100 + i));
        const QImage picture = camgen::testPicture(1280, 960, 200 + i);
        newer.push_back({1, jpeg::encode(picture, {90, false}), camgen::makeThumbnail(picture)});
    }
    const double a = run("classic", qvsim::ModelKind::Classic, classic);
    const double b = run("newer", qvsim::ModelKind::Newer, newer);
    if (a < 0 || b < 0)
        return 1;
    return a <= 1.15 && b <= 1.15 ? 0 : 3;
}
