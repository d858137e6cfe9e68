// Block transfer through the QV simulator paced at 115200 baud: 100 KB in
// blocks of 4096 bytes. Prints the time taken against the least time the
// link protocol allows for the same exchange: the bytes on the wire (both
// directions, 10 bits each at 115200) and the pause after DC2, with a camera
// that answers at once (see bench/support/linkminimum.h).
// Target: a ratio of at most 1.10.

#include "bench/support/benchkit.h"
#include "bench/support/linkminimum.h"
#include "camera/qv/qvengine.h"
#include "tools/qvsim/qvsim.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main()
{
    using namespace lumvane;
    // A private port map: never the user's own.
    QTemporaryDir config;
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);

    qvsim::Simulator::Options options;
    options.pace = true;
    qvsim::Simulator sim(options);
    if (!simline::mapPort(sim, QStringLiteral("COM3:"), "qvlink_bench"))
        return 1;

    tqvProtocolEngine engine(QStringLiteral("COM3:"), false);
    engine.PacketSize = 4096;
    sim.setBlockSize(4096);
    engine.SetSpeed(12);
    if (sim.hostLine().baud != 115200) {
        std::fprintf(stderr, "qvlink_bench: the link did not reach 115200 baud\n");
        return 1;
    }

    QByteArray data(100 * 1024, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 131 + (i >> 9)) & 0xFF);
    sim.setPendingTransfer(data);
    sim.settle();
    sim.clearTranscript();

    QByteArray stream;
    const double start = bench::nowMs();
    engine.ReceiveData(stream);
    const double ms = bench::msSince(start);
    sim.settle();
    if (stream != data) {
        std::fprintf(stderr, "qvlink_bench: the data came through wrong\n");
        return 1;
    }
    const auto transcript = sim.transcript();
    const bench::LinkMinimum least = bench::leastLinkTime(transcript);
    std::printf("%zu bytes on the wire: line time %.3f s + prescribed pauses %.3f s - line time during pauses %.3f s"
                " = least time %.3f s\n",
                transcript.size(), least.lineSeconds, least.pauseSeconds, least.overlapSeconds, least.seconds);
    bench::Table table(QStringLiteral("qvlink"));
    table.add(QStringLiteral("block transfer of 100 KB in 4096-byte blocks"),
              QStringLiteral("tqvProtocolEngine::ReceiveData (wall)"), ms,
              QStringLiteral("least time the protocol allows for the same bytes"), least.seconds * 1e3, 1.10);
    engine.ResetSpeed();
    return table.summary();
}
