// camgen: writes camera data made from an ordinary picture.
//   camgen standard|fine <picture|-> <raw output> [quality] [jpeg output]
//   camgen thumb <picture|-> <thumbnail output>
// "-" in place of a picture uses the built-in test picture.

#include "tools/camgen/camgen.h"

#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// Succeeds only when the file opens and every byte is written; a short write counts as a failure.
bool writeFile(const char* path, const QByteArray& data)
{
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Exit code 2 keeps bad usage apart from the failures below, which return 1.
int usage()
{
    std::fprintf(stderr, "usage: camgen standard|fine <picture|-> <raw output> [quality] [jpeg output]\n"
                         "       camgen thumb <picture|-> <thumbnail output>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace lumvane::camgen;
    // A command, a picture and an output are always required; quality and the JPEG output are
    // optional.
    if (argc < 4)
        return usage();
    const QString source = QString::fromLocal8Bit(argv[2]);
    // QImage yields a null image when the file cannot be read or decoded, which the next check
    // catches.
    const QImage picture = source == "-" ? testPicture(800, 600) : QImage(source);
    if (picture.isNull()) {
        std::fprintf(stderr, "camgen: cannot read %s\n", argv[2]);
        return 1;
    }
    try {
        // The thumb command ignores any quality or JPEG output arguments.
        if (std::strcmp(argv[1], "thumb") == 0)
            return writeFile(argv[3], makeThumbnail(picture)) ? 0 : 1;
        Layout layout;
        if (std::strcmp(argv[1], "standard") == 0)
            layout = Layout::Standard;
        else if (std::strcmp(argv[1], "fine") == 0)
            layout = Layout::Fine;
        else
            return usage();
        // atoi gives 0 for text that is not a number, and that value goes to makeRaw unchanged.
        const int quality = argc > 4 ? std::atoi(argv[4]) : 85;
        const RawPicture made = makeRaw(picture, layout, quality);
        // The JPEG is written only when a sixth argument names it; either write failing gives exit
        // code 1.
        if (!writeFile(argv[3], made.raw) || (argc > 5 && !writeFile(argv[5], made.jpeg))) {
            std::fprintf(stderr, "camgen: cannot write output\n");
            return 1;
        }
    } catch (const std::exception& e) {
        // GenError from makeRaw, such as a scan too long for the header's length field, ends up
        // here.
        std::fprintf(stderr, "camgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
