// Speed of the JPEG wrapper and the pixel operations against references
// doing the same work in this process, one thread on both sides:
//   full decode and 1/8 decode      vs libjpeg-turbo's own API, same settings
//   block-average shrink            vs libvips's vips_shrink (C API)
//   quarter turn (bitmap, and JPEG  vs libvips's vips_rot (C API; the JPEG
//   decode + turn + encode)            through vips_jpegload_buffer and
//                                      vips_jpegsave_buffer)
// over distinct photograph-like pictures of 2 to 24 megapixels (baseline,
// progressive, grey and CMYK files) made at run time in a temporary folder.
// Each figure is the best of several rounds, ours and the reference's taken
// alternately. Usage:
//   pixel_bench [rounds [text]]   (default 7 rounds; text: only the figures
//                                  whose name holds it, e.g. "CMYK")

#include "bench/support/benchkit.h"
#include "bench/support/corpus.h"
#include "bench/support/refjpeg.h"
#include "bench/support/refvips.h"
#include "library/pixel/advstretch.h"
#include "library/pixel/filters.h"
#include "library/pixel/jpeg.h"
#include "library/pixel/jpegimage.h"
#include "platform/edition.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>


using namespace lumvane;
using namespace lumvane::bench;
using camgen::JpegKind;

namespace {

int g_rounds = 7;
QString g_only;  // figures whose name holds this text; empty: all

bool wanted(const QString& figure) { return g_only.isEmpty() || figure.contains(g_only, Qt::CaseInsensitive); }

QString picked(const Picture& p, const QByteArray& data)
{
    return QStringLiteral("%1 (%2 MP, %3 MB)").arg(p.label()).arg(p.megapixels(), 0, 'f', 1).arg(data.size() / 1e6, 0, 'f', 2);
}

void decodes(Table& table, const std::vector<Picture>& corpus)
{
    struct Setting {
        const char* name;
        const char* short_;
        int denom;
        bool fast;
    };
    const Setting settings[] = {{"full decode", "full decode", 1, false},
                                {"1/8 decode", "1/8 decode", 8, false},
                                {"1/8 decode, fast DCT, no fancy upsampling (thumbnails)", "1/8 fast", 8, true}};
    for (const Setting& s : settings) {
        std::printf("\n-- %s from memory to a 24-bit bitmap (CMYK: the reference stops at its 4 channels) --\n", s.name);
        for (const Picture& p : corpus) {
            const QByteArray data = readFile(p.path);
            const QString figure = QStringLiteral("%1, %2").arg(QLatin1String(s.short_), picked(p, data));
            if (!wanted(figure))
                continue;
            ref::Decoded buffer;
            const Times t = bestOfBoth(
                g_rounds, [&] { (void)jpeg::decode(jpeg::bytes(data), {s.denom, s.fast}); },
                [&] { ref::decode(data, buffer, s.denom, s.fast); });
            table.add(figure, QStringLiteral("jpeg::decode into a new bitmap"),
                      QStringLiteral("libjpeg-turbo API, jpeg_read_scanlines into a kept buffer"), t, 1.10);
        }
    }
}

void shrinks(Table& table, const std::vector<Picture>& corpus)
{
    std::printf("\n-- block-average shrink of a decoded picture by whole factors, into a new bitmap --\n");
    for (const Picture& p : corpus) {
        if (p.recipe.kind != JpegKind::Baseline || p.megapixels() < 10)
            continue;
        const QImage source = jpeg::decode(jpeg::bytes(readFile(p.path)));
        if (source.bytesPerLine() != source.width() * 3)
            continue;  // libvips takes packed rows
        for (int k : {2, 4, 8}) {
            const QString figure = QStringLiteral("shrink by %1, %2x%3").arg(k).arg(source.width()).arg(source.height());
            if (!wanted(figure))
                continue;
            const Times t = bestOfBoth(
                g_rounds,
                [&] {
                    QImage target(source.width() / k, source.height() / k, QImage::Format_BGR888);
                    ShrinkAverage(&source, &target);
                },
                [&] { (void)refvips::shrink(source.constBits(), source.width(), source.height(), k); });
            table.add(figure, QStringLiteral("ShrinkAverage into a new bitmap"),
                      QStringLiteral("libvips: vips_shrink of the same pixels, written to memory"), t, 1.0);
        }
    }
}

void rotations(Table& table, const std::vector<Picture>& corpus)
{
    std::printf("\n-- quarter turn clockwise, one thread both sides (%s) --\n", qPrintable(refvips::describe()));
    const int quality = 85;
    for (const Picture& p : corpus) {
        const QByteArray data = readFile(p.path);
        const QString turn = QStringLiteral("turn of a bitmap in memory, %1").arg(picked(p, data));
        const QString jpegTurn = QStringLiteral("JPEG turn, decode+turn+encode q%1, %2").arg(quality).arg(picked(p, data));
        if (p.recipe.kind != JpegKind::Baseline || p.megapixels() < 10 || !(wanted(turn) || wanted(jpegTurn)))
            continue;
        // The turn alone, of a picture already in memory.
        const QImage bitmap = jpeg::decode(jpeg::bytes(data));
        if (bitmap.bytesPerLine() != bitmap.width() * 3)
            continue;  // libvips takes packed rows
        Times t = bestOfBoth(
            g_rounds, [&] { (void)RotateBitmap(bitmap, poRotateClockwise); },
            [&] { (void)refvips::rotate(bitmap.constBits(), bitmap.width(), bitmap.height()); });
        table.add(turn, QStringLiteral("RotateBitmap into a new bitmap"),
                  QStringLiteral("libvips: vips_rot D90 of the same pixels, written to memory"), t, 1.0);

        // JPEG in, JPEG out: decode, turn, encode (4:2:0, plain Huffman tables on both sides).
        t = bestOfBoth(
            g_rounds,
            [&] {
                JpegImage source;
                source.loadFromData(data);
                JpegImage target;
                target.setQuality(quality);
                RotateJpeg(source, target, poRotateClockwise);
                (void)target.data();
            },
            [&] { (void)refvips::rotateJpeg(data.constData(), size_t(data.size()), quality); });
        table.add(jpegTurn, QStringLiteral("JpegImage load, RotateJpeg, data()"),
                  QStringLiteral("libvips: vips_jpegload_buffer, vips_rot D90, vips_jpegsave_buffer"), t, 1.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    pinOneThread();
    if (argc > 1)
        g_rounds = std::max(1, std::atoi(argv[1]));
    if (argc > 2)
        g_only = QString::fromLocal8Bit(argv[2]);
    refvips::start(argv[0]);
    ScopedEdition md(EditionId::MD);  // 10000 rows: room for a turned 24-megapixel picture
    QTemporaryDir dir;
    std::printf("making the pictures...\n");
    const std::vector<Picture> corpus = makeCorpus(dir.filePath(QStringLiteral("pictures")),
                                                   {{JpegKind::Baseline, 1632, 1224},
                                                    {JpegKind::Baseline, 4000, 3000},
                                                    {JpegKind::Baseline, 6000, 4000},
                                                    {JpegKind::Progressive, 4000, 3000},
                                                    {JpegKind::Grey, 4000, 3000},
                                                    {JpegKind::Cmyk, 3264, 2448}},
                                                   100);
    std::printf("%s; quality 92; best of %d rounds\n", qPrintable(describe(corpus)), g_rounds);
    std::printf("machine load (1, 5, 15 minutes): %s\n", qPrintable(machineLoad()));
    Table table(QStringLiteral("pixel"));
    decodes(table, corpus);
    shrinks(table, corpus);
    rotations(table, corpus);
    std::printf("\npeak resident memory of this process: %.1f MB\n", peakResidentMB());
    return table.summary();
}
