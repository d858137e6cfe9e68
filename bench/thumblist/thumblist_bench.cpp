// Camera pictures through the whole camera picture list (tthumbmanager::
// LoadPicture: download, cache file, conversion; then the picture decoded as
// the view would): a simulated camera at 115200 baud with every byte paced
// at the line rate, an empty download cache. The reference is the least time
// the link protocol allows for the same exchange: every byte on the wire at
// its line speed plus the pauses the protocol prescribes (probes, command
// bytes, block transfers), with a camera that answers at once and a host
// that computes nothing (see bench/support/linkminimum.h).
// Classic camera: ten pictures, standard and fine raw data (target: at most
// 1.05); newer camera: three 1280 x 960 JPEG files, shown for comparison.
//
// thumblist_bench      (about 45 s; most of it is line time)

#include "bench/support/benchkit.h"
#include "bench/support/linkminimum.h"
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

#include <cstdio>
#include <cstdlib>

namespace {

using namespace lumvane;
using namespace lumvane::bench;

// The system clock, adding up the plain sleeps our code does.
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

constexpr uint8_t FastIndex = 12; // 115200 baud

// Returns false when the run failed.
bool run(Table& table, const char* title, qvsim::ModelKind kind, const std::vector<qvsim::Picture>& pictures,
         double target)
{
    QTemporaryDir cache;
    qvsim::Simulator::Options options;
    options.pace = true;
    options.model = kind;
    qvsim::Simulator sim(options);
    if (sim.devicePath().isEmpty()) {
        std::fprintf(stderr, "thumblist_bench: %s\n", qPrintable(sim.error()));
        return false;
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
        return false;
    }
    sim.settle();
    sim.clearTranscript();

    PauseMeter pauses;
    const double start = nowMs();
    for (int n = 1; n <= int(pictures.size()); ++n) {
        JpegImage picture;
        list.LoadPicture(n, picture, {});
        picture.decode();
        if (picture.isEmpty()) {
            std::fprintf(stderr, "thumblist_bench: picture %d came through empty\n", n);
            return false;
        }
    }
    const double ms = msSince(start);
    sim.settle();

    const auto transcript = sim.transcript();
    const LinkMinimum least = leastLinkTime(transcript);
    std::printf("\n%s camera, %zu pictures: %zu bytes on the wire; %d probes, %d commands, %d block transfers%s\n"
                "  line time %.3f s + prescribed pauses %.3f s - line time during pauses %.3f s = least time %.3f s\n"
                "  our code slept %.3f s in all\n",
                title, pictures.size(), transcript.size(), least.probes, least.commands, least.transfers,
                least.unmatchedBytes ? qPrintable(QStringLiteral("; %1 bytes outside the pattern").arg(least.unmatchedBytes))
                                     : "",
                least.lineSeconds, least.pauseSeconds, least.overlapSeconds, least.seconds, pauses.sleptMs / 1e3);
    table.add(QStringLiteral("%1 camera picture list, %2 pictures").arg(QLatin1String(title)).arg(pictures.size()),
              QStringLiteral("tthumbmanager::LoadPicture of each, then decode (wall)"), ms,
              QStringLiteral("least time the protocol allows for the same bytes"), least.seconds * 1e3, target);
    engine.ResetSpeed();
    return true;
}

} // namespace

int main()
{
    pinOneThread();
    // A private port map: never the user's own.
    QTemporaryDir config;
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);

    std::vector<qvsim::Picture> classic, newer;
    for (int i = 0; i < 10; ++i)
        classic.push_back(qvsim::classicPicture(i % 3 == 1, 100 + i));
    for (int i = 0; i < 3; ++i) {
        const QImage picture = camgen::testPicture(1280, 960, 200 + i);
        newer.push_back({1, jpeg::encode(picture, {90, false}), camgen::makeThumbnail(picture)});
    }
    Table table(QStringLiteral("thumblist"));
    if (!run(table, "classic", qvsim::ModelKind::Classic, classic, 1.05) ||
        !run(table, "newer", qvsim::ModelKind::Newer, newer, 1.05))
        return 1;
    return table.summary();
}
