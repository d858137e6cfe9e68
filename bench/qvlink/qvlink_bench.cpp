// Block transfer through the QV simulator paced at 115200 baud: 100 KB in
// blocks of 4096 bytes. Prints the time taken against the line-rate minimum,
// the bytes on the wire (both directions) times 10 bits over 115200.
// Target: a ratio of at most 1.10.

#include "camera/qv/qvengine.h"
#include "tools/qvsim/qvsim.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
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
    const auto start = std::chrono::steady_clock::now();
    engine.ReceiveData(stream);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sim.settle();
    if (stream != data) {
        std::fprintf(stderr, "qvlink_bench: the data came through wrong\n");
        return 1;
    }
    const size_t wire = sim.transcript().size();
    const double minimum = static_cast<double>(wire) * 10.0 / 115200.0;
    std::printf("qvlink block transfer: %zu bytes on the wire, %.3f s, line-rate minimum %.3f s, ratio %.3f\n",
                wire, seconds, minimum, seconds / minimum);
    engine.ResetSpeed();
    return seconds / minimum <= 1.10 ? 0 : 3;
}
