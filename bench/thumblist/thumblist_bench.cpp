// Ten camera pictures through the whole camera picture list: a classic camera
// simulated at 115200 baud with the bytes paced at the line rate, an empty
// download cache, every picture downloaded, cached and converted. Prints the
// time taken against the line-rate minimum of the bytes on the wire (10 bits
// a byte at the speed each went at, both directions).
// Target: a ratio of at most 1.15, the link's fixed pauses included.

#include "camera/qv/qvengine.h"
#include "camera/thumbmanager.h"
#include "library/pixel/jpegimage.h"
#include "platform/ports.h"
#include "platform/xdg.h"
#include "tools/qvsim/cameras.h"
#include "tools/qvsim/qvsim.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main()
{
    using namespace lumvane;
    constexpr int Pictures = 10;
    constexpr uint8_t FastIndex = 12; // 115200 baud
    // Private folders: never the user's own port map or cache.
    QTemporaryDir config, cache;
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);

    qvsim::Simulator::Options options;
    options.pace = true;
    options.model = qvsim::ModelKind::Classic;
    qvsim::Simulator sim(options);
    if (sim.devicePath().isEmpty()) {
        std::fprintf(stderr, "thumblist_bench: %s\n", qPrintable(sim.error()));
        return 1;
    }
    qvsim::storeOf(sim).with([](qvsim::CameraState& s) {
        s.pictures.clear();
        for (int i = 0; i < Pictures; ++i)
            s.pictures.push_back(qvsim::classicPicture(i % 3 == 1, 100 + i));
    });
    xdg::makePrivateDir(xdg::configDir());
    QFile map(ports::mapFile());
    if (!map.open(QIODevice::WriteOnly) || map.write(("COM3:=" + sim.devicePath() + "\n").toUtf8()) < 0)
        return 1;
    map.close();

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
        return 1;
    }
    sim.settle();
    sim.clearTranscript();

    const auto start = std::chrono::steady_clock::now();
    for (int n = 1; n <= Pictures; ++n) {
        JpegImage picture;
        list.LoadPicture(n, picture, {});
        if (picture.isEmpty()) {
            std::fprintf(stderr, "thumblist_bench: picture %d came through empty\n", n);
            return 1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sim.settle();

    double minimum = 0;
    const auto transcript = sim.transcript();
    for (const auto& entry : transcript) {
        const int baud = entry.direction == qvsim::Direction::HostToCamera ? entry.hostBaud : entry.cameraBaud;
        minimum += 10.0 / baud;
    }
    std::printf("thumblist: %d pictures, %zu bytes on the wire, %.3f s, line-rate minimum %.3f s, ratio %.3f\n",
                Pictures, transcript.size(), seconds, minimum, seconds / minimum);
    engine.ResetSpeed();
    return seconds / minimum <= 1.15 ? 0 : 3;
}
