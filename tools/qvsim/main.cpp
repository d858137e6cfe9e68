// qvsim: a Casio QV camera on a pseudo-terminal. Prints the device path and
// serves the camera side of the protocol until interrupted, so that the
// programs can be tried against it through the port map
// (for example "COM3:=/dev/pts/7" in ports.conf).
//
//   qvsim [--model classic|newer|dcim] [--pace] [--transcript FILE] [--drive FOLDER]
//         [--play] [--battery VOLTS] [--delay LETTERS=MS]...
//
// --drive: the folder in which the camera's card shows up while its USB drive
// is switched on (newer and DCIM cameras, by the letters "M" then "m").
// --play: the camera starts in PLAY mode. --battery: its battery voltage.
// --delay: a command that takes its time, for example --delay DR=10000.

#include "tools/qvsim/cameras.h"
#include "tools/qvsim/qvsim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    // Before any thread starts (the camera's, or the picture tools' helpers),
    // so that every thread leaves them to the wait at the end.
    lumvane::simline::blockStopSignals();
    using namespace lumvane::qvsim;
    Simulator::Options options;
    options.keepTranscript = false;
    CameraState camera;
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
        } else if (std::strcmp(a, "--drive") == 0 && i + 1 < argc) {
            camera.driveFolder = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(a, "--play") == 0) {
            camera.mode = Mode::Play;
        } else if (std::strcmp(a, "--battery") == 0 && i + 1 < argc) {
            camera.batteryVolts = std::atof(argv[++i]);
        } else if (std::strcmp(a, "--delay") == 0 && i + 1 < argc && std::strlen(argv[i + 1]) > 3
                   && argv[i + 1][2] == '=') {
            ++i;
            camera.delays[QByteArray(argv[i], 2)] = std::atoi(argv[i] + 3);
        } else {
            std::fprintf(stderr, "usage: qvsim [--model classic|newer|dcim] [--pace] [--transcript FILE] "
                                 "[--drive FOLDER] [--play] [--battery VOLTS] [--delay LETTERS=MS]...\n");
            return 2;
        }
    }

    Simulator sim(options);
    storeOf(sim).with([&](CameraState& s) {
        s.driveFolder = camera.driveFolder;
        s.mode = camera.mode;
        s.batteryVolts = camera.batteryVolts;
        s.delays = camera.delays;
    });
    return lumvane::simline::announceAndWait(sim, "qvsim");
}
