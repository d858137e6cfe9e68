/*
 * Edits 24-bit bitmaps in place through tfastbm in three ways: de-fringing, per-channel
 * colour-range expansion, and turning by a quarter or half turn. Thin wrappers apply these to a
 * JpegImage's bitmap. De-fringing first collects runs of pixels whose luminance stands out from
 * both neighbours across a line. It then evens out the luminance over those three lines, and each
 * pixel keeps its colour differences. The column pass runs first and the row pass sees its result.
 */
#include "library/pixel/filters.h"

#include "library/pixel/fastbm.h"
#include "library/pixel/jpegimage.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace lumvane {

namespace {

// ---- De-fringe ----

struct Run {
    int line;   // the examined column (column pass) or row (row pass)
    int first;  // first row (column pass) or column (row pass)
    int count;
};

// Pixel access along one pass: "line" is the examined column or row, "pos"
// runs along it; the neighbours lie across it (left/right or above/below).
struct PassGeometry {
    tfastbm& bm;
    bool columnPass;
    // In a column pass, line is x and pos is y; in a row pass it is the reverse, so one search and
    // one smoothing routine serve both directions.
    Color at(int line, int pos) const
    {
        return columnPass ? bm.GetPixel(line, pos) : bm.GetPixel(pos, line);
    }
    void set(int line, int pos, Color c)
    {
        if (columnPass)
            bm.SetPixel(line, pos, c);
        else
            bm.SetPixel(pos, line, c);
    }
    int lines() const { return columnPass ? bm.Width() : bm.Height(); }
    int length() const { return columnPass ? bm.Height() : bm.Width(); }
};

enum class PixelKind { Regular, Fringe, Neutral };

PixelKind classify(double centre, double before, double after)
{
    const double hi = std::max(before, after);
    const double lo = std::min(before, after);
    if (centre >= lo && centre <= hi)
        return PixelKind::Regular;
    // Outside the neighbours' range, the centre is compared with their mean, and the + 1 keeps
    // black neighbours from dividing by zero. Example: with neighbours 100 and 120 the divisor is
    // 111, so a centre of 140 gives 1.26 (a fringe) and a centre of 121 gives 1.09 (neutral).
    const double ratio = centre / ((hi + lo) / 2 + 1);
    if (ratio > 1.1 || ratio < 0.9)
        return PixelKind::Fringe;
    return PixelKind::Neutral;
}

void report(const ProgressRoutine& progress, int position, const QString& text)
{
    if (progress)
        progress(position, 0, text);
}

void findRuns(const PassGeometry& g, const ProgressRoutine& progress, std::vector<Run>& runs)
{
    const QString finding = QStringLiteral("Finding Fringes");
    report(progress, 10, finding);
    const int step = g.lines() / 8;
    const int examined = g.lines() / 2 - 1;
    const int length = g.length();
    for (int a = 1; a <= examined; ++a) {
        const int line = 2 * a;
        // Idle means no run is open, InRun means the last pixel was a fringe, and Gap means one
        // regular pixel followed a fringe. Neutral pixels leave the state unchanged.
        enum { Idle, InRun, Gap } state = Idle;
        Run run{line, 0, 0};
        for (int pos = 1; pos < length; ++pos) {
            const PixelKind kind = classify(Luma(g.at(line, pos)), Luma(g.at(line - 1, pos)),
                                            Luma(g.at(line + 1, pos)));
            if (kind == PixelKind::Fringe) {
                if (state == Idle)
                    run = Run{line, pos, 1};
                else
                    run.count += state == Gap ? 2 : 1;  // a gap of one regular pixel is bridged
                state = InRun;
            } else if (kind == PixelKind::Regular) {
                if (state == InRun) {
                    state = Gap;
                } else if (state == Gap) {
                    // A second regular pixel in a row ends the run, and runs that count 3 pixels
                    // or fewer are dropped; a run still open at the end of the line follows the
                    // same rule.
                    if (run.count > 3)
                        runs.push_back(run);
                    state = Idle;
                }
            }
        }
        if (state != Idle && run.count > 3)
            runs.push_back(run);
        if (step > 0 && a % step == 0)
            report(progress, -10, finding);
    }
}

void smoothRuns(PassGeometry& g, const ProgressRoutine& progress, const std::vector<Run>& runs)
{
    const QString processing = QStringLiteral("Processing Fringes");
    report(progress, 50, processing);
    const size_t step = runs.size() / 4;
    // Every run was found before any pixel changed, so detection sees the unsmoothed picture. An
    // odd line between two examined lines may still be rewritten by runs on both sides, and the
    // later run reads the earlier result.
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        for (int pos = run.first; pos < run.first + run.count; ++pos) {
            double yb, cbb, crb, yc, cbc, crc, ya, cba, cra;
            RgbToYCbCrFloat(g.at(run.line - 1, pos), yb, cbb, crb);
            RgbToYCbCrFloat(g.at(run.line, pos), yc, cbc, crc);
            RgbToYCbCrFloat(g.at(run.line + 1, pos), ya, cba, cra);
            // Example: lumas of 100 on both sides around 160 give a centre of (200 + 160 + 200) /
            // 5 = 112 and neighbours of (200 + 112) / 3 = 104. Chroma is kept for each pixel.
            const double centre = (2 * yb + yc + 2 * ya) / 5;
            const double before = (2 * yb + centre) / 3;
            const double after = (2 * ya + centre) / 3;
            g.set(run.line - 1, pos, YCbCrFloatToRgb(before, cbb, crb));
            g.set(run.line, pos, YCbCrFloatToRgb(centre, cbc, crc));
            g.set(run.line + 1, pos, YCbCrFloatToRgb(after, cba, cra));
        }
        if (step > 0 && (i + 1) % step == 0)
            report(progress, -10, processing);
    }
}

void deFringePass(tfastbm& bm, bool columnPass, const ProgressRoutine& progress)
{
    PassGeometry g{bm, columnPass};
    std::vector<Run> runs;
    findRuns(g, progress, runs);
    smoothRuns(g, progress, runs);
}

// ---- Colour-range expansion ----

// Finds lo (from 2 upwards) and hi (from 253 downwards) as the running sums
// pass the clip count. False when a search would leave 0..255.
bool findLimits(const std::array<int64_t, 256>& histogram, int64_t clip, int& lo, int& hi)
{
    int64_t sum = 0;
    lo = 2;
    // lo ends one past the value whose count pushes the sum above clip: with clip 0, nothing at 2
    // and 5 pixels at 3, lo becomes 4. Values 0, 1, 254 and 255 are never counted.
    while (sum <= clip) {
        if (lo > 255)
            return false;
        sum += histogram[static_cast<size_t>(lo++)];
    }
    sum = 0;
    hi = 253;
    while (sum <= clip) {
        if (hi < 0)
            return false;
        sum += histogram[static_cast<size_t>(hi--)];
    }
    return true;
}

// The new value of each old value of one channel.
std::array<uint8_t, 256> expansionTable(const std::array<int64_t, 256>& histogram, int64_t clip)
{
    std::array<uint8_t, 256> table;
    for (int v = 0; v < 256; ++v)
        table[static_cast<size_t>(v)] = static_cast<uint8_t>(v);
    int lo = 0, hi = 0;
    if (!findLimits(histogram, clip, lo, hi) || hi == lo)
        return table;  // channel left unchanged
    // Example: lo 20 and hi 220 give a scale of 1.275, so 120 maps to 127.5, which nearbyint
    // rounds to the even 128 in the default rounding mode.
    const double scale = 255.0 / (hi - lo);
    for (int v = 0; v < 256; ++v) {
        int out;
        if (v <= lo)
            out = 0;
        else if (v >= hi)
            out = 255;
        else
            out = static_cast<int>(std::nearbyint((v - lo) * scale));
        table[static_cast<size_t>(v)] = static_cast<uint8_t>(std::clamp(out, 0, 255));
    }
    return table;
}

// ---- Rotation ----

// Copies source into a turned result in square tiles, so both sides stay in cache.
void turnQuarter(const tfastbm& src, tfastbm& dst, bool clockwise)
{
    const int w = src.Width(), h = src.Height();
    constexpr int tile = 64;
    for (int i0 = 0; i0 < h; i0 += tile) {
        const int i1 = std::min(h, i0 + tile);
        for (int j0 = 0; j0 < w; j0 += tile) {
            const int j1 = std::min(w, j0 + tile);
            for (int i = i0; i < i1; ++i) {
                const uint8_t* in = src.Row(i) + 3 * j0;
                for (int j = j0; j < j1; ++j, in += 3) {
                    // Clockwise: (j, i) -> (h - 1 - i, j); counter-clockwise: (j, i) -> (i, w - 1 - j).
                    uint8_t* out = clockwise ? dst.Row(j) + 3 * (h - 1 - i) : dst.Row(w - 1 - j) + 3 * i;
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                }
            }
        }
    }
}

void turnHalf(const tfastbm& src, tfastbm& dst)
{
    const int w = src.Width(), h = src.Height();
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = src.Row(y);
        // Each row is written backwards into the mirrored row, so (x, y) lands at (w - 1 - x, h -
        // 1 - y).
        uint8_t* out = dst.Row(h - 1 - y) + 3 * (w - 1);
        for (int x = 0; x < w; ++x, in += 3, out -= 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
}

} // namespace

void DeFringe(QImage* source, QImage* result, bool columns, const ProgressRoutine& progress, bool rows)
{
    struct CopyOnExit {
        QImage* source;
        QImage* result;
        // Runs on return and while an error from Attach or a pass unwinds, so result receives a
        // deep copy of source as it stands. When result is source, nothing is copied because the
        // work was done in place.
        ~CopyOnExit()
        {
            if (result && source && result != source)
                *result = source->copy();
        }
    } copyOnExit{source, result};
    tfastbm bm;
    // Attach detaches source, so the passes change only this image and no other copy that shares
    // its pixels.
    bm.Attach(source);
    if (columns)
        deFringePass(bm, true, progress);
    if (rows)
        deFringePass(bm, false, progress);
}

void ColorExpand(QImage* bitmap, int level)
{
    if (level < 1 || level > 100)
        return;
    tfastbm bm;
    bm.Attach(bitmap);
    const int w = bm.Width(), h = bm.Height();
    std::array<std::array<int64_t, 256>, 3> histograms{};  // blue, green, red (memory order)
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = bm.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            ++histograms[0][p[0]];
            ++histograms[1][p[1]];
            ++histograms[2][p[2]];
        }
    }
    // level sets the number of pixels clipped at each end in steps of 1/2500: 1000 x 1000 pixels
    // at level 25 give a clip of 100000, which is 1% per end. Each channel gets its own limits, so
    // the colour balance can shift.
    const int64_t clip = static_cast<int64_t>(w) * h * level / 2500;
    const std::array<uint8_t, 256> tables[3] = {expansionTable(histograms[0], clip),
                                                expansionTable(histograms[1], clip),
                                                expansionTable(histograms[2], clip)};
    for (int y = 0; y < h; ++y) {
        uint8_t* p = bm.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            p[0] = tables[0][p[0]];
            p[1] = tables[1][p[1]];
            p[2] = tables[2][p[2]];
        }
    }
}

void ColorExpandJpeg(const JpegImage& source, JpegImage& target, int level, bool expand)
{
    // bitmap shares the source's pixels until ColorExpand attaches it, which detaches it, so
    // source stays unchanged. With expand off, target receives the same pixels.
    QImage bitmap = source.bitmap();
    if (expand)
        ColorExpand(&bitmap, level);
    target.setBitmap(bitmap);
}

QImage RotateBitmap(const QImage& source, int code)
{
    if (code != poRotateClockwise && code != poUpsideDown && code != poRotateCounterClockwise)
        return source;
    tfastbm src;
    src.AttachReadOnly(&source);
    const int w = src.Width(), h = src.Height();
    const bool quarter = code == poRotateClockwise || code == poRotateCounterClockwise;
    // A quarter turn swaps width and height, so the turned bitmap has as many rows as the source
    // is wide, and Attach can raise for a wide picture whose height is within the limit. A null
    // image from NewBitmap raises "Not 24 bit bitmap". The undefined contents are all overwritten.
    QImage turned = NewBitmap(quarter ? h : w, quarter ? w : h);
    tfastbm dst;
    dst.Attach(&turned);
    if (quarter)
        turnQuarter(src, dst, code == poRotateClockwise);
    else
        turnHalf(src, dst);
    return turned;
}

void RotateJpeg(const JpegImage& source, JpegImage& target, int code)
{
    // poNormal assigns the whole JpegImage, not only its bitmap.
    if (code == poNormal) {
        target = source;
        return;
    }
    if (code != poRotateClockwise && code != poUpsideDown && code != poRotateCounterClockwise)
        return;  // unknown code: target stays as it was
    target.setBitmap(RotateBitmap(source.bitmap(), code));
}

} // namespace lumvane
