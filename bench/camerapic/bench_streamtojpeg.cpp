// Times the conversion of a fine raw camera picture at output option 0 and
// quality 74 (decode, re-encode, load) against decoding and re-encoding the
// same JPEG with libjpeg-turbo's djpeg | cjpeg -quality 74, in the same run,
// and prints the ratio (ours / reference; the target is at most 1.0).

#include "library/camerapic/conversion.h"
#include "library/camerapic/rawjpeg.h"
#include "tools/camgen/camgen.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

template <class F>
double bestSeconds(int rounds, int perRound, F&& f)
{
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < perRound; ++i)
            f();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / perRound);
    }
    return best;
}

} // namespace

int main()
{
    using namespace lumvane;
    const QByteArray raw = camgen::makeRaw(camgen::testPicture(640, 480, 7), camgen::Layout::Fine, 85).raw;
    QByteArray jpegData;
    RawToJpeg(raw, jpegData);

    QTemporaryDir dir;
    const QString path = dir.filePath("fine.jpg");
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(jpegData) != jpegData.size())
        return 1;
    file.close();
    const std::string command = "djpeg '" + path.toStdString() + "' | cjpeg -quality 74 > /dev/null";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "djpeg | cjpeg failed (install libjpeg-turbo-progs)\n");
        return 1;
    }

    tcamerapictureoptions options;
    options.SetJpegQuality(74);
    options.SetOutputSize(0);
    size_t sink = 0;
    const double ours = bestSeconds(5, 20, [&] {
        JpegImage out;
        options.StreamToJpeg(raw, out);
        sink += static_cast<size_t>(out.data().size());
    });
    const double reference = bestSeconds(5, 20, [&] {
        if (std::system(command.c_str()) != 0)
            std::abort();
    });
    std::printf("StreamToJpeg fine raw, option 0, quality 74: %.3f ms\n", ours * 1e3);
    std::printf("djpeg | cjpeg -quality 74:                   %.3f ms\n", reference * 1e3);
    std::printf("ratio %.3f (target at most 1.0)%s\n", ours / reference, sink ? "" : " ");
    return 0;
}
