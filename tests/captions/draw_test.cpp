// Drawing a caption into a 24-bit picture: position, alignment, background,
// colour and the untouched rest of the picture, checked by pixels. The font
// is Arial (Liberation Sans here): at 10 points on a 96-dpi bitmap its line is
// 15 pixels high, "X" is 9 pixels wide and a blank about 4.

#include "app/captions/captions.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

constexpr int lineHeight = 15;
constexpr int widthOfX = 9;
constexpr int widthOfBlank = 4;
const QColor red(255, 0, 0);
const QColor white(255, 255, 255);

QImage blackPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_BGR888);
    image.fill(Qt::black);
    return image;
}

// Red Arial 10 on white; top left unless told.
tcaptionrecord arial10(int position = 0, int alignment = 0)
{
    tcaptionrecord r = defaultCaptionRecord();
    r.position = static_cast<u8>(position);
    r.alignment = static_cast<u8>(alignment);
    r.fontName.set(QStringLiteral("Arial"));
    r.fontSize = 10;
    r.fontColor = 0x0000FF; // red
    r.backgroundColor = 0xFFFFFF;
    r.transparent = 0;
    return r;
}

// The smallest rectangle holding every pixel of the colour (null if none).
QRect boxOf(const QImage& image, const QColor& colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

int countOf(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// Every pixel outside box still black.
bool blackOutside(const QImage& image, const QRect& box)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!box.contains(x, y) && image.pixelColor(x, y) != QColor(Qt::black))
                return false;
    return true;
}

} // namespace

TEST(CaptionDraw, TopLeftOnSolidBackground)
{
    QImage picture = blackPicture(160, 60);
    DrawCaption(picture, QStringLiteral("Hello"), arial10());
    EXPECT_EQ(picture.format(), QImage::Format_BGR888);
    EXPECT_EQ(picture.size(), QSize(160, 60));
    const QRect box = boxOf(picture, white);
    EXPECT_EQ(box.left(), widthOfX);
    EXPECT_EQ(box.top(), lineHeight);
    EXPECT_EQ(box.height(), lineHeight);
    const QRect ink = boxOf(picture, red);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(box.contains(ink));
    // Blanks are not whole pixels wide; three take at least ten.
    EXPECT_GE(ink.left(), box.left() + 10) << "three blanks before the caption";
    EXPECT_TRUE(blackOutside(picture, box));
}

TEST(CaptionDraw, BottomIsTwoLinesAboveTheLowerEdge)
{
    QImage picture = blackPicture(64, 480);
    DrawCaption(picture, QStringLiteral("x"), arial10(1, 0));
    const QRect box = boxOf(picture, white);
    EXPECT_EQ(box.top(), 480 - 2 * lineHeight);
    EXPECT_EQ(box.bottom(), 480 - lineHeight - 1);
}

TEST(CaptionDraw, HorizontalPlaceByAlignment)
{
    tcaptionrecord r = arial10();
    r.position = 0;
    {
        // Right: the caption ends four "X" widths less three blanks from the edge.
        QImage picture = blackPicture(200, 50);
        r.alignment = 1;
        DrawCaption(picture, QStringLiteral("Hi"), r);
        // (within a pixel: blanks are not whole pixels wide)
        EXPECT_NEAR(boxOf(picture, white).right(), 200 - 4 * widthOfX + 6 * widthOfBlank - 1, 1);
    }
    {
        // Centre: the drawn text has as much room on either side (within one pixel).
        QImage picture = blackPicture(201, 50);
        r.alignment = 2;
        DrawCaption(picture, QStringLiteral("Centred"), r);
        const QRect box = boxOf(picture, white);
        const int leftRoom = box.left();
        const int rightRoom = 201 - 1 - box.right();
        EXPECT_GE(rightRoom - leftRoom, 0);
        EXPECT_LE(rightRoom - leftRoom, 1);
    }
    for (int alignment : {1, 2, 3, 255}) {
        // Wider than the picture (right, centre) or an unknown alignment: x is 0.
        QImage picture = blackPicture(40, 50);
        r.alignment = static_cast<u8>(alignment);
        DrawCaption(picture, QStringLiteral("A caption much wider than the picture"), r);
        const QRect box = boxOf(picture, white);
        EXPECT_EQ(box.left(), 0) << alignment;
        EXPECT_EQ(box.right(), 39) << alignment;
    }
}

TEST(CaptionDraw, TransparentLeavesThePictureAroundTheLetters)
{
    QImage picture = blackPicture(160, 60);
    tcaptionrecord r = arial10();
    r.transparent = 1;
    DrawCaption(picture, QStringLiteral("Hello"), r);
    EXPECT_EQ(countOf(picture, white), 0);
    const QRect ink = boxOf(picture, red);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(QRect(0, lineHeight, 160, lineHeight).contains(ink));
    EXPECT_TRUE(blackOutside(picture, ink));
}

TEST(CaptionDraw, ColoursAreStoredRedGreenBlueFromTheLowByte)
{
    QImage picture = blackPicture(160, 60);
    tcaptionrecord r = arial10();
    r.fontColor = 0x00FF0000;       // blue
    r.backgroundColor = 0x0000FF00; // green
    DrawCaption(picture, QStringLiteral("Hello"), r);
    EXPECT_GT(countOf(picture, QColor(0, 0, 255)), 0);
    EXPECT_GT(countOf(picture, QColor(0, 255, 0)), 0);
}

TEST(CaptionDraw, BoldInksMoreThanRegular)
{
    tcaptionrecord r = arial10();
    QImage regular = blackPicture(200, 60);
    DrawCaption(regular, QStringLiteral("Weight"), r);
    QImage bold = blackPicture(200, 60);
    r.fontStyle = 1;
    DrawCaption(bold, QStringLiteral("Weight"), r);
    EXPECT_GT(countOf(bold, red), countOf(regular, red));
}

TEST(CaptionDraw, EmptyTextLeavesThePicture)
{
    QImage picture = blackPicture(30, 30);
    picture.setPixelColor(3, 4, QColor(10, 20, 30));
    const QImage before = picture;
    DrawCaption(picture, QString(), arial10());
    EXPECT_EQ(picture, before);
}
