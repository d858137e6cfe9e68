// fujisim: a Fuji or Toshiba serial camera on a pseudo-terminal. Prints the
// device path and serves the camera side of the protocol until interrupted,
// so that FN-Lumvane's camera layer can be tried against it through the port
// map (for example "COM3:=/dev/pts/7" in ports.conf).
//
//   fujisim [--model TEXT] [--shutter none|polled|sequence] [--pictures N]
//           [--picture FILE.JPG]... [--pace] [--transcript FILE]
//
// --model: the model text the camera reports (DS-7 at first); a model the
// simulator does not know needs --shutter. --pictures: how many generated
// pictures the camera holds at the start (3). --picture: a JPEG file the
// camera holds besides them.

#include "tools/fujisim/fujisim.h"

#include "library/pixel/jpeg.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: fujisim [--model TEXT] [--shutter none|polled|sequence] [--pictures N] "
                         "[--picture FILE.JPG]... [--pace] [--transcript FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts (the camera's, or the picture tools' helpers),
    // so that every thread leaves them to the wait at the end.
    lumvane::simline::blockStopSignals();
    using namespace lumvane::fujisim;
    Simulator::Options options;
    options.keepTranscript = false;
    QString model = QStringLiteral("DS-7");
    bool shutterGiven = false;
    Shutter shutter = Shutter::Polled;
    int generated = 3;
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(a, "--model") == 0 && hasValue) {
            model = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(a, "--shutter") == 0 && hasValue) {
            if (!parseShutter(QString::fromLocal8Bit(argv[++i]), shutter))
                return usage();
            shutterGiven = true;
        } else if (std::strcmp(a, "--pictures") == 0 && hasValue) {
            generated = std::atoi(argv[++i]);
            if (generated < 0 || generated > 999)
                return usage();
        } else if (std::strcmp(a, "--picture") == 0 && hasValue) {
            files << QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(a, "--pace") == 0) {
            options.pace = true;
        } else if (std::strcmp(a, "--transcript") == 0 && hasValue) {
            options.transcriptFile = QString::fromLocal8Bit(argv[++i]);
        } else {
            return usage();
        }
    }
    Shutter known = Shutter::Polled;
    if (!shutterGiven && !knownShutter(model, known)) {
        std::fprintf(stderr, "fujisim: unknown model %s: give its --shutter\n", qPrintable(model));
        return 2;
    }

    CameraState& camera = options.camera;
    camera.model = model;
    camera.shutter = shutterGiven ? shutter : known;
    camera.pictures.clear();
    for (int n = 1; n <= generated; ++n)
        camera.pictures.push_back(testPicture(n, n % 2 == 0));
    camera.nextFileNumber = generated + 1;
    for (const QString& path : files) {
        QFile f(path);
        QImage image;
        try {
            if (f.open(QIODevice::ReadOnly))
                image = lumvane::jpeg::decode(lumvane::jpeg::bytes(f.readAll()));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fujisim: %s: %s\n", qPrintable(path), e.what());
            return 1;
        }
        if (image.isNull()) {
            std::fprintf(stderr, "fujisim: cannot read %s\n", qPrintable(path));
            return 1;
        }
        f.seek(0);
        Picture p = makePicture(fileName(camera.nextFileNumber++), image, false);
        p.data = f.readAll(); // the file as it is
        camera.pictures.push_back(p);
    }

    Simulator sim(options);
    return lumvane::simline::announceAndWait(sim, "fujisim");
}
