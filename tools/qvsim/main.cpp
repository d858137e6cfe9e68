// qvsim: a Casio QV camera on a pseudo-terminal. Prints the device path and
// serves the camera side of the protocol until interrupted, so that the
// programs can be tried against it through the port map
// (for example "COM3:=/dev/pts/7" in ports.conf).
//
//   qvsim [--model classic|newer|dcim] [--pace] [--transcript FILE]

#include "tools/qvsim/qvsim.h"

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    using namespace lumvane::qvsim;
    Simulator::Options options;
    options.keepTranscript = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--model") == 0 && i + 1 < argc) {
            if (!parseModelKind(QString::fromLocal8Bit(argv[++i]), options.model)) {
                std::fprintf(stderr, "qvsim: unknown model %s\n", argv[i]);
                return 2;
            }
        } else if (std::strcmp(a, "--pace") == 0) {
            options.pace = true;
        } else if (std::strcmp(a, "--transcript") == 0 && i + 1 < argc) {
            options.transcriptFile = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: qvsim [--model classic|newer|dcim] [--pace] [--transcript FILE]\n");
            return 2;
        }
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr); // before the camera thread starts

    Simulator sim(options);
    if (sim.devicePath().isEmpty()) {
        std::fprintf(stderr, "qvsim: %s\n", qPrintable(sim.error()));
        return 1;
    }
    std::printf("%s\n", qPrintable(sim.devicePath()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    return 0;
}
