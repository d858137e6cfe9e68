// FN-Lumvane's camera picture list filling its grid: 50 pictures in a
// simulated Fuji camera, the bytes paced at the line rate, listed by a fresh
// list (the picture count and every name at 9600 baud, then all 50
// thumbnails at 115200 baud, back to 9600 at the end). A third of the
// thumbnails are raw 80 x 60 pictures, the others embedded JPEG files; the
// camera holds them in another order than their file numbers.
// Prints the time taken against the line-rate minimum: every byte that went
// over the line, both directions, 10 bits at the speed it went at.
// Target: a ratio of at most 1.15. Also prints the peak memory.

#include "editions/fuji/records/fn_records.h"
#include "editions/fuji/thumbmanager.h"
#include "platform/edition.h"
#include "tools/camgen/camgen.h"
#include "tools/fujisim/fujisim.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

int main()
{
    using namespace lumvane;
    Edition::setCurrent(EditionId::FN);
    // Private settings and cache folders: never the user's own.
    QTemporaryDir home;
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config").constData(), 1);
    ::setenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + "/cache").constData(), 1);

    constexpr int Pictures = 50;
    fujisim::Simulator::Options options;
    options.pace = true;
    options.keepTranscript = false;
    options.camera.pictures.clear();
    for (int i = 0; i < Pictures; ++i) {
        // File numbers 1..50 in a shuffled camera order.
        const int number = (i * 17) % Pictures + 1;
        options.camera.pictures.push_back(fujisim::makePicture(
            fujisim::fileName(number), camgen::testPicture(320, 240, 300 + number), number % 3 == 0));
    }
    fujisim::Simulator sim(options);
    if (!simline::mapPort(sim, QStringLiteral("COM3:"), "fnthumblist_bench"))
        return 1;

    tfujiCameraProtocolEngine engine(QStringLiteral("COM3:"), false, 12);
    ShortString<255> cacheFolder{};
    cacheFolder.set(QString::fromLatin1(fn::kDefaultCacheFolder));
    fn::tthumbmanager list(engine, cacheFolder);
    int fetched = 0;
    list.OnThumbnail = [&](fn::tthumbmanager*, int, bool&) { ++fetched; };
    sim.settle();
    const double lineBefore = sim.lineSeconds();
    const long bytesBefore = sim.lineBytes();

    const auto start = std::chrono::steady_clock::now();
    list.RefreshThumbnails();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sim.settle();
    if (fetched != Pictures || list.PictureCount() != Pictures) {
        std::fprintf(stderr, "fnthumblist_bench: %d of %d thumbnails came\n", fetched, Pictures);
        return 1;
    }
    for (int i = 1; i <= Pictures; ++i) {
        tcampicinfo info;
        list.GetPictureInfo(i, info);
        const QImage* thumb = list.GetBitmap(i);
        if (info.Number != i || !thumb || thumb->pixel(32, 24) == qRgb(255, 255, 255)) {
            std::fprintf(stderr, "fnthumblist_bench: slot %d came out wrong\n", i);
            return 1;
        }
    }
    const double minimum = sim.lineSeconds() - lineBefore;
    const long wire = sim.lineBytes() - bytesBefore;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("fnthumblist: %d pictures listed with their thumbnails, %ld bytes on the wire, %.3f s, "
                "line-rate minimum %.3f s, ratio %.3f, peak memory %ld KiB\n",
                Pictures, wire, seconds, minimum, seconds / minimum, usage.ru_maxrss);
    return seconds / minimum <= 1.15 ? 0 : 3;
}
