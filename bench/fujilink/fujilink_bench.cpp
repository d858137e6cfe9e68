// A picture download from the Fuji simulator paced at 115200 baud: a JPEG
// file of about 1 MB, fetched with DownloadPicture (speed change, picture
// command, reply packets of 512 bytes, each acknowledged, return to 9600).
// Prints the time taken against the line-rate minimum: every byte that went
// over the line, both directions, 10 bits at the speed it went at.
// Target: a ratio of at most 1.10. Also prints the peak memory.

#include "editions/fuji/camera/fujicamint.h"
#include "library/pixel/jpeg.h"
#include "platform/edition.h"
#include "tools/camgen/camgen.h"
#include "tools/fujisim/fujisim.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

int main()
{
    using namespace lumvane;
    Edition::setCurrent(EditionId::FN);
    // A private port map: never the user's own.
    QTemporaryDir config;
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);

    // A picture of a little over 1 MB, as a camera of the time wrote it:
    // the generator's picture with sensor noise, at fine quality.
    QImage image = camgen::testPicture(2048, 1536, 7).convertToFormat(QImage::Format_RGB888);
    uint32_t noise = 12345;
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x) {
            noise = noise * 1103515245u + 12345u;
            row[x] = static_cast<uchar>(std::clamp(row[x] + static_cast<int>(noise >> 27) - 16, 0, 255));
        }
    }
    const QByteArray picture = jpeg::encode(image, {92, false});
    if (picture.size() < 1000000) {
        std::fprintf(stderr, "fujilink_bench: the picture came out at only %lld bytes\n",
                     static_cast<long long>(picture.size()));
        return 1;
    }

    fujisim::Simulator::Options options;
    options.pace = true;
    options.keepTranscript = false;
    options.camera.pictures = {fujisim::makePicture(fujisim::fileName(1), QImage(8, 8, QImage::Format_RGB888), false)};
    options.camera.pictures[0].data = picture;
    fujisim::Simulator sim(options);
    if (!simline::mapPort(sim, QStringLiteral("COM3:"), "fujilink_bench"))
        return 1;

    tfujiCameraProtocolEngine engine(QStringLiteral("COM3:"), false, 12);
    sim.settle();
    const double lineBefore = sim.lineSeconds();
    const long bytesBefore = sim.lineBytes();

    QByteArray stream;
    const auto start = std::chrono::steady_clock::now();
    engine.DownloadPicture(1, stream);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sim.settle();
    if (stream != picture) {
        std::fprintf(stderr, "fujilink_bench: the picture came through wrong\n");
        return 1;
    }
    const double minimum = sim.lineSeconds() - lineBefore;
    const long wire = sim.lineBytes() - bytesBefore;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("fujilink picture download: %lld bytes of picture, %ld bytes on the wire, %.3f s, "
                "line-rate minimum %.3f s (picture bytes alone %.3f s), ratio %.3f, peak memory %ld KiB\n",
                static_cast<long long>(picture.size()), wire, seconds, minimum,
                static_cast<double>(picture.size()) * 10.0 / 115200.0, seconds / minimum, usage.ru_maxrss);
    return seconds / minimum <= 1.10 ? 0 : 3;
}
