// A fine raw camera picture to the output JPEG at option 0 (its own size,
// 640 x 480) and quality 74: our StreamToJpeg (raw data to JFIF, decode,
// re-encode at quality 74 since that is below 75, load of the result)
// against libjpeg-turbo's own decode and encode of the same JPEG data,
// called directly in this process: the least work the conversion needs.
// Over distinct photograph-like pictures; the best of several rounds over
// all of them, ours and the reference's taken alternately. Usage:
//   bench_camerapic [rounds]     (default 7)
// Target: at most 1.05.

#include "bench/support/benchkit.h"
#include "bench/support/refjpeg.h"
#include "library/camerapic/conversion.h"
#include "library/camerapic/rawjpeg.h"
#include "tools/camgen/camgen.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace lumvane;
using namespace lumvane::bench;

int main(int argc, char** argv)
{
    pinOneThread();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    constexpr int kPictures = 12;
    constexpr int kQuality = 74;
    std::vector<QByteArray> raws, jpegs;
    for (int i = 0; i < kPictures; ++i) {
        // The camera's own quality: as high as its 16-bit scan length allows.
        const QImage picture = camgen::photoPicture(640, 480, 300 + i);
        for (int quality = 90;; quality -= 5) {
            try {
                raws.push_back(camgen::makeRaw(picture, camgen::Layout::Fine, quality).raw);
                break;
            } catch (const camgen::GenError&) {
                if (quality <= 30)
                    throw;
            }
        }
        QByteArray jpegData;
        RawToJpeg(raws.back(), jpegData);  // outside the clock: the reference starts from JPEG data
        jpegs.push_back(jpegData);
    }
    qint64 rawBytes = 0;
    for (const QByteArray& r : raws)
        rawBytes += r.size();
    std::printf("%d distinct fine raw pictures, 640x480, %.0f kB on average; best of %d rounds over all of them\n",
                kPictures, double(rawBytes) / kPictures / 1e3, rounds);
    std::printf("machine load (1, 5, 15 minutes): %s\n", qPrintable(machineLoad()));

    tcamerapictureoptions options;
    options.SetJpegQuality(kQuality);
    options.SetOutputSize(0);
    size_t oursBytes = 0, refBytes = 0;
    ref::Decoded buffer;
    const Times t = bestOfBoth(
        rounds,
        [&] {
            for (const QByteArray& raw : raws) {
                JpegImage out;
                options.StreamToJpeg(raw, out);
                oursBytes = size_t(out.data().size());
            }
        },
        [&] {
            for (const QByteArray& jpegData : jpegs) {
                ref::decode(jpegData, buffer);
                refBytes = size_t(ref::encode(buffer.pixels.get(), buffer.width, buffer.height,
                                              size_t(buffer.width) * 3, kQuality)
                                      .size());
            }
        });
    std::printf("last output: ours %zu bytes, reference %zu bytes\n", oursBytes, refBytes);
    Table table(QStringLiteral("camerapic"));
    table.add(QStringLiteral("fine raw to JPEG, option 0, quality 74, %1 pictures").arg(kPictures),
              QStringLiteral("tcamerapictureoptions::StreamToJpeg"),
              QStringLiteral("libjpeg-turbo API: decode of the same JPEG data, encode at quality 74"), t, 1.05);
    return table.summary();
}
