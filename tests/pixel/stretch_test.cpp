#include "library/pixel/advstretch.h"
#include "library/pixel/fastbm.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "tests/pixel/fixtures.h"

#include <gtest/gtest.h>

using namespace lumvane;
using test::rgbAt;

namespace {
QImage blank(int w, int h) { return test::solidImage(w, h, 1, 2, 3); }

// Plain nearest-pixel stretch, for comparison.
QImage plain(const QImage& source, int w, int h)
{
    QImage t = blank(w, h);
    PlainStretch(&source, &t);
    return t;
}
} // namespace

TEST(SmoothStretch, EqualSizesCopyWhateverTheFlag)
{
    const QImage source = test::patternImage(33, 17);
    for (bool smooth : {false, true}) {
        QImage target = blank(33, 17);
        SmoothStretch(&source, &target, smooth);
        EXPECT_EQ(target, source);
    }
}

TEST(SmoothStretch, WholeFactorShrinkAveragesBlocksHalvesToEven)
{
    // 4 x 2 to 2 x 1: two 2 x 2 blocks. Red sums 10 -> 2 (2.5), 14 -> 4 (3.5);
    // green 6 -> 2 (1.5), 7 -> 2 (1.75); blue 1018 -> 254 (254.5), 763 -> 191 (190.75).
    const QImage source = test::imageFromRows({
        {0x0101ff, 0x0301ff, 0x040200, 0x0401ff},
        {0x0302ff, 0x0302fd, 0x0301ff, 0x0303fd},
    });
    QImage target = blank(2, 1);
    SmoothStretch(&source, &target, true);
    EXPECT_EQ(rgbAt(target, 0, 0), 0x0202feu);
    EXPECT_EQ(rgbAt(target, 1, 0), 0x0402bfu);

    // A larger picture by 3 and 4: each target pixel is its block's rounded mean.
    const QImage big = test::patternImage(96, 48);
    for (int k : {3, 4}) {
        QImage t = blank(96 / k, 48 / k);
        SmoothStretch(&big, &t, true);
        for (int b = 0; b < t.height(); b += 5)
            for (int a = 0; a < t.width(); a += 3) {
                int sum[3] = {0, 0, 0};
                for (int y = b * k; y < b * k + k; ++y)
                    for (int x = a * k; x < a * k + k; ++x)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += (rgbAt(big, x, y) >> (8 * c)) & 255;
                uint32_t want = 0;
                for (int c = 0; c < 3; ++c)
                    want |= uint32_t(std::nearbyint(double(sum[c]) / (k * k))) << (8 * c);
                EXPECT_EQ(rgbAt(t, a, b), want) << k << " " << a << "," << b;
            }
    }
}

TEST(SmoothStretch, NoWholeFactorOrSmoothOffTakesThePlainStretch)
{
    const QImage source = test::patternImage(64, 48);
    struct Case { int w, h; bool smooth; };
    // 64/30 is not whole; 32 x 20 is a whole factor across but not down;
    // 64 x 30 has factor 1 across but a shorter height; smooth off always stretches.
    for (const Case& c : {Case{30, 22, true}, Case{32, 20, true}, Case{64, 30, true}, Case{32, 24, false},
                          Case{128, 96, false}}) {
        QImage t = blank(c.w, c.h);
        SmoothStretch(&source, &t, c.smooth);
        EXPECT_EQ(t, plain(source, c.w, c.h)) << c.w << "x" << c.h;
    }
    // The plain stretch samples pixel centres.
    const QImage two = test::imageFromRows({{0x000000, 0xffffff}});
    QImage four = blank(4, 1);
    PlainStretch(&two, &four);
    EXPECT_EQ(rgbAt(four, 1, 0), 0u);
    EXPECT_EQ(rgbAt(four, 2, 0), 0xffffffu);
}

TEST(SmoothStretch, EnlargeKernelWeighsNeighbours)
{
    // 2 x 2 to 4 x 4. Target column x takes source columns trunc(2(x-1)/4),
    // trunc(2x/4), trunc(2(x+1)/4), clamped: x=0 -> 0,0,0; x=1 -> 0,0,1;
    // x=2 -> 0,1,1; x=3 -> 1,1,1.
    const QImage source = test::imageFromRows({{0x00001c, 0x000000}, {0x000000, 0x000000}});
    QImage target = blank(4, 4);
    SmoothStretch(&source, &target, true);
    // (0,0): all nine on source (0,0) -> 28 * 28 / 28.
    EXPECT_EQ(rgbAt(target, 0, 0), 0x1cu);
    // (1,0): rows 0,0,0, columns 0,0,1 -> weights on value 28: 1+2+2+16+1+2 = 24.
    EXPECT_EQ(rgbAt(target, 1, 0), 24u);
    // (1,1): rows 0,0,1, columns 0,0,1 -> 1+2+2+16 = 21.
    EXPECT_EQ(rgbAt(target, 1, 1), 21u);
    // (2,0): columns 0,1,1 -> 1+2+1 = 4.
    EXPECT_EQ(rgbAt(target, 2, 0), 4u);
    EXPECT_EQ(rgbAt(target, 3, 3), 0u);

    // A halving weight sum: value 2 on the centre only gives 32/28 -> 1;
    // value 7 on one corner only gives 7/28 = 0.25 -> 0; 14 on one corner 0.5 -> 0.
    const QImage corner = test::imageFromRows({{0x00000e, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    QImage t9 = blank(9, 9);
    SmoothStretch(&corner, &t9, true);
    // Target (3,3): columns trunc(3*2/9)=0, trunc(9/9)=1, trunc(12/9)=1 -> corner (0,0) weight 1.
    EXPECT_EQ(rgbAt(t9, 3, 3), 0u);
    // Target (2,2): columns 0, 0, 1: (0,0) appears as corner, two edges and centre: 1+2+2+16 = 21 -> 294/28 = 10.5 -> 10.
    EXPECT_EQ(rgbAt(t9, 2, 2), 10u);
}

TEST(SmoothStretch, EnlargeMatchesTheKernelAtEveryPixel)
{
    // The kernel as written: per pixel, indexes trunc(sw * (x + i - 2) / tw)
    // in floating point, clamped to the source, weights 1-2-1 / 2-16-2 / 1-2-1.
    auto kernel = [](const QImage& s, int tw, int th, int x, int y) {
        auto index = [](int t, int sl, int tl) {
            const int i = static_cast<int>(double(sl) * t / tl);
            return std::clamp(i, 0, sl - 1);
        };
        const int w[3] = {1, 2, 1};
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            int sum = 0;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    const int weight = (i == 1 && j == 1) ? 16 : w[i] * w[j];
                    sum += weight * int((rgbAt(s, index(x + i - 1, s.width(), tw),
                                               index(y + j - 1, s.height(), th)) >> (8 * c)) & 255);
                }
            out |= uint32_t(std::nearbyint(sum / 28.0)) << (8 * c);
        }
        return out;
    };
    struct Case { int sw, sh, tw, th; };
    for (const Case& c : {Case{32, 24, 64, 48}, Case{7, 5, 20, 13}, Case{10, 10, 10, 11}}) {
        const QImage source = test::patternImage(c.sw, c.sh);
        QImage target = blank(c.tw, c.th);
        SmoothStretch(&source, &target, true);
        for (int y = 0; y < c.th; ++y)
            for (int x = 0; x < c.tw; ++x)
                ASSERT_EQ(rgbAt(target, x, y), kernel(source, c.tw, c.th, x, y)) << x << "," << y;
    }
}

TEST(SmoothStretch, OneColourStaysThatColour)
{
    const QImage source = test::solidImage(60, 40, 201, 99, 3);
    for (QSize size : {QSize(30, 20), QSize(15, 10), QSize(131, 97), QSize(61, 41)}) {
        QImage t = blank(size.width(), size.height());
        SmoothStretch(&source, &t, true);
        EXPECT_EQ(t, test::solidImage(size.width(), size.height(), 201, 99, 3)) << size.width();
    }
}

TEST(SmoothStretch, HigherButNarrowerTargetStaysInsideTheSource)
{
    // The left neighbour of the first column would fall below 0: it is clamped.
    const QImage source = test::patternImage(40, 10);
    QImage t = blank(10, 20);
    SmoothStretch(&source, &t, true);
    EXPECT_EQ(t.size(), QSize(10, 20));
}

TEST(SmoothStretch, AccessorFailuresPassThrough)
{
    ScopedEdition fn(EditionId::FN);
    const QImage high = test::solidImage(2, 1802, 0, 0, 0);
    QImage t = blank(1, 901);
    try {
        SmoothStretch(&high, &t, true);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Bitmap too big for this operation");
    }
    QImage rgb32(4, 4, QImage::Format_RGB32);
    QImage t2 = blank(2, 2);
    EXPECT_THROW(SmoothStretch(&rgb32, &t2, true), Error);
    EXPECT_THROW(SmoothStretch(nullptr, &t2, true), Error);
}

TEST(SmoothStretch, LargeWholeFactorSumsDoNotOverflow)
{
    // 4200 x 4200 white pixels to one: a block sum of 4200² x 255 passes 32 bits.
    ScopedEdition md(EditionId::MD);
    const QImage source = test::solidImage(4200, 4200, 255, 254, 1);
    QImage target = blank(1, 1);
    SmoothStretch(&source, &target, true);
    EXPECT_EQ(rgbAt(target, 0, 0), 0xfffe01u);
}
