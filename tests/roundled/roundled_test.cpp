/*
 * Tests the TRoundLed lamp widget: its shared 15 x 15 picture with a background key colour and a
 * face key colour, the pairing of on and off colours, the fixed size, and corners that take the
 * parent's colour. Further tests cover the kept copy of the picture returned by picbitmap, which
 * depends on the edition, and the blink timer, whose interval runs on the clock service. The lamp
 * is checked through its own painting grabbed to an image and through a filter that records paint
 * rectangles. A left click released inside the lamp must raise OnClick.
 */
#include "app/widgets/roundled.h"

#include "platform/clock.h"
#include "platform/edition.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <set>

using namespace lumvane;

namespace {

// The value holds red in its low byte: 0x0000FF is red, 0x000080 is maroon (128,0,0) and 0xFF0000
// is blue.
QColor colorOf(std::uint32_t value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// The look of the lamp, taken through its own painting.
QImage lookOf(TRoundLed& led) { return led.grab().toImage(); }

// A centre pixel of the face that the picture leaves in the face key colour.
constexpr int kFaceX = 7;
// (7,7) is the centre of FaceRect (5,5,5,5), which covers columns and rows 5 to 9.
constexpr int kFaceY = 7;

// Counts the paint events a widget receives and remembers their rectangles.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    // The rectangles of the paint events received, in order.
    QList<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent*>(event)->rect());
        // Returns false, so the widget still gets and handles each paint.
        return false;
    }
};

// Delivers pending events, such as paints queued by update(), so that counts and grabs see them.
void flushPaints() { QApplication::processEvents(); }

} // namespace

TEST(RoundLedPicture, SharedPictureKeepsItsKeyColoursInPlace)
{
    const QImage& picture = TRoundLed::GenericLed();
    ASSERT_EQ(picture.size(), QSize(15, 15));
    // An indexed picture with at most 16 colours.
    EXPECT_LE(picture.colorCount(), 16);

    const QColor olive = colorOf(TRoundLed::BackgroundKey);
    const QColor maroon = colorOf(TRoundLed::FaceKey);
    // Only six colours may appear: the two key colours, black, white, silver and grey.
    const std::set<QRgb> allowed = {olive.rgb(), maroon.rgb(), colorOf(0x000000).rgb(),
                                    colorOf(0xFFFFFF).rgb(), colorOf(0xC0C0C0).rgb(),
                                    colorOf(0x808080).rgb()};
    int facePixels = 0;
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            EXPECT_TRUE(allowed.count(pixel)) << x << "," << y;
            if (pixel == maroon.rgb()) {
                // Face key pixels lie only inside FaceRect, so recolouring the face cannot reach
                // the rim.
                EXPECT_TRUE(TRoundLed::FaceRect.contains(x, y)) << x << "," << y;
                ++facePixels;
            }
        }
    }
    // At least 16 of FaceRect's 25 pixels are face key.
    EXPECT_GE(facePixels, 16);
    EXPECT_EQ(at(picture, kFaceX, kFaceY), maroon);
    for (QPoint corner : {QPoint(0, 0), QPoint(14, 0), QPoint(0, 14), QPoint(14, 14)})
        EXPECT_EQ(at(picture, corner.x(), corner.y()), olive);
    EXPECT_EQ(TRoundLed::FaceRect, QRect(5, 5, 5, 5));
}

TEST(RoundLed, StartsDarkRedOnMaroonAtFifteenPixels)
{
    TRoundLed led;
    EXPECT_TRUE(led.AutoSelectColor());
    EXPECT_EQ(led.LedOnColor(), TLedOnColors::lcRed);
    EXPECT_EQ(led.LedOffColor(), TLedOffColors::lcMaroon);
    EXPECT_EQ(led.BlinkRate(), 1000);
    EXPECT_EQ(led.LedStatus(), TLedStatus::lsOff);
    EXPECT_FALSE(led.IsLit());
    EXPECT_EQ(led.BlinkTimer(), nullptr);
    EXPECT_EQ(led.size(), QSize(15, 15));
    // A new lamp is off and shows its maroon off colour.
    EXPECT_EQ(at(lookOf(led), kFaceX, kFaceY), colorOf(0x000080));
}

TEST(RoundLed, ColoursPairByPositionWhenAutoSelectIsOn)
{
    struct Pair { TLedOnColors on; TLedOffColors off; std::uint32_t onValue, offValue; };
    const Pair pairs[] = {
        {TLedOnColors::lcSilver, TLedOffColors::lcBlack, 0xC0C0C0, 0x000000},
        {TLedOnColors::lcRed, TLedOffColors::lcMaroon, 0x0000FF, 0x000080},
        {TLedOnColors::lcLime, TLedOffColors::lcGreen, 0x00FF00, 0x008000},
        {TLedOnColors::lcYellow, TLedOffColors::lcOlive, 0x00FFFF, 0x008080},
        {TLedOnColors::lcBlue, TLedOffColors::lcNavy, 0xFF0000, 0x800000},
        {TLedOnColors::lcFuchsia, TLedOffColors::lcPurple, 0xFF00FF, 0x800080},
        {TLedOnColors::lcAqua, TLedOffColors::lcTeal, 0xFFFF00, 0x808000},
        {TLedOnColors::lcWhite, TLedOffColors::lcGray, 0xFFFFFF, 0x808080},
    };
    TRoundLed led;
    for (const Pair& p : pairs) {
        EXPECT_EQ(ledColorValue(p.on), p.onValue);
        EXPECT_EQ(ledColorValue(p.off), p.offValue);
        // With pairing on, setting the on colour picks the off colour at the same position.
        // Setting maroon as the off colour brings red back, and setting the pair's off colour
        // restores its on colour.
        led.SetLedOnColor(p.on);
        EXPECT_EQ(led.LedOffColor(), p.off);
        led.SetLedOffColor(TLedOffColors::lcMaroon);
        EXPECT_EQ(led.LedOnColor(), TLedOnColors::lcRed);
        led.SetLedOffColor(p.off);
        EXPECT_EQ(led.LedOnColor(), p.on);
    }

    // Without the pairing each setter changes its own colour only.
    led.SetAutoSelectColor(false);
    led.SetLedOffColor(TLedOffColors::lcMaroon);
    led.SetLedOnColor(TLedOnColors::lcLime);
    EXPECT_EQ(led.LedOffColor(), TLedOffColors::lcMaroon);
    led.SetLedOffColor(TLedOffColors::lcTeal);
    EXPECT_EQ(led.LedOnColor(), TLedOnColors::lcLime);

    // Each state shows its own colour of the pair.
    EXPECT_EQ(at(lookOf(led), kFaceX, kFaceY), colorOf(0x808000));
    led.SetLedStatus(TLedStatus::lsOn);
    EXPECT_EQ(at(lookOf(led), kFaceX, kFaceY), colorOf(0x00FF00));
}

TEST(RoundLed, KeepsFifteenByFifteenWhateverItIsGiven)
{
    QWidget form;
    TRoundLed led(&form);
    led.resize(20, 20);
    // A resize to 20 x 20 still leaves 15 x 15.
    EXPECT_EQ(led.size(), QSize(15, 15));
    led.setGeometry(30, 40, 20, 20);
    // setGeometry keeps the position (30,40) but not the size.
    EXPECT_EQ(led.geometry(), QRect(30, 40, 15, 15));
    EXPECT_EQ(lookOf(led).size(), QSize(15, 15));
}

TEST(RoundLed, CornersTakeTheParentsColourAndFollowIt)
{
    QWidget form;
    form.resize(60, 40);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, QColor(0x12, 0x9a, 0x56));
    form.setPalette(palette);
    form.setAutoFillBackground(true);
    TRoundLed led(&form);
    led.move(20, 10);
    led.SetLedOnColor(TLedOnColors::lcBlue);
    led.SetLedStatus(TLedStatus::lsOn);
    form.show();

    const QImage& picture = TRoundLed::GenericLed();
    // Expected look: background key pixels in the parent's colour, face key pixels in blue for the
    // lit lamp, and every other pixel as in the shared picture.
    auto expectLook = [&](const QColor& background) {
        const QImage shot = form.grab().toImage();
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 15; ++x) {
                QColor expected = at(picture, x, y);
                if (expected == colorOf(TRoundLed::BackgroundKey))
                    expected = background;
                else if (expected == colorOf(TRoundLed::FaceKey))
                    expected = colorOf(0xFF0000);
                // The lamp sits at (20,10) on the form.
                EXPECT_EQ(at(shot, 20 + x, 10 + y), expected) << x << "," << y;
            }
        }
    };
    expectLook(QColor(0x12, 0x9a, 0x56));

    palette.setColor(QPalette::Window, QColor(0xe0, 0x20, 0x90));
    form.setPalette(palette);
    expectLook(QColor(0xe0, 0x20, 0x90));

    // The kept copy stands on the button face, not on the parent.
    EXPECT_EQ(at(led.picbitmap(), 0, 0), led.palette().color(QPalette::Button));
    EXPECT_EQ(at(led.picbitmap(), kFaceX, kFaceY), colorOf(0xFF0000));
}

TEST(RoundLed, SameStateRedrawsOnlyTheKeptCopysFace)
{
    QWidget form;
    TRoundLed led(&form);

    // A new lamp's copy shows a silver face on the button face.
    const QImage& copy = led.picbitmap();
    ASSERT_EQ(copy.size(), QSize(15, 15));
    EXPECT_EQ(at(copy, 0, 0), led.palette().color(QPalette::Button));
    // A new lamp's copy shows a silver face until a status is set.
    EXPECT_EQ(at(copy, kFaceX, kFaceY), colorOf(0xC0C0C0));
    led.SetLedStatus(TLedStatus::lsOff);
    // Setting the off status gives the copy a maroon face.
    EXPECT_EQ(at(copy, kFaceX, kFaceY), colorOf(0x000080));

    // A blink tick lights the screen but not the copy; setting the same
    // state again brings the copy's face up to date and repaints nothing.
    form.show();
    led.SetLedStatus(TLedStatus::lsBlink);
    flushPaints();
    const QPointer<QTimer> timer(led.BlinkTimer());
    // Called directly: the face on the screen lights, but the copy keeps maroon.
    led.BlinkTimerTick();
    flushPaints();
    EXPECT_EQ(at(copy, kFaceX, kFaceY), colorOf(0x000080));

    PaintCounter paints(&led);
    // Setting blink again repaints nothing and brings the copy's face up to the lit red; the same
    // timer object carries on.
    led.SetLedStatus(TLedStatus::lsBlink);
    flushPaints();
    EXPECT_TRUE(paints.rects.isEmpty());
    EXPECT_EQ(at(copy, kFaceX, kFaceY), colorOf(0x0000FF));
    EXPECT_EQ(at(copy, 0, 0), led.palette().color(QPalette::Button));
    EXPECT_FALSE(timer.isNull());
    EXPECT_EQ(led.BlinkTimer(), timer.data());
}

TEST(RoundLed, OtherEditionsKeepNoCopy)
{
    // Under MD and FN no copy is kept, yet the lit face still paints red.
    for (EditionId id : {EditionId::MD, EditionId::FN}) {
        ScopedEdition edition(id);
        TRoundLed led;
        led.SetLedStatus(TLedStatus::lsOff);
        led.SetLedStatus(TLedStatus::lsOn);
        EXPECT_TRUE(led.picbitmap().isNull());
        EXPECT_EQ(at(lookOf(led), kFaceX, kFaceY), colorOf(0x0000FF));
    }
}

TEST(RoundLed, BlinkTogglesTheFaceAndStopsAtOnceWhenLit)
{
    QWidget form;
    TRoundLed led(&form);
    form.show();
    led.SetLedStatus(TLedStatus::lsBlink);
    QTimer* timer = led.BlinkTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    // The timer is a child of the lamp.
    EXPECT_EQ(timer->parent(), &led);
    // Entering blink keeps the lamp dark, as it was off.
    EXPECT_FALSE(led.IsLit()); // entering blink keeps the current look
    flushPaints();
    const QImage copyBefore = led.picbitmap().copy();

    // A tick redraws only the face on the screen; the kept copy stays.
    PaintCounter paints(&led);
    // Emits timeout as the timer would when it fires, so the test does not wait.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_TRUE(led.IsLit());
    flushPaints();
    ASSERT_FALSE(paints.rects.isEmpty());
    for (const QRect& r : paints.rects)
        EXPECT_TRUE(TRoundLed::FaceRect.contains(r)) << r.x() << "," << r.y() << " " << r.width();
    EXPECT_EQ(led.picbitmap(), copyBefore);
    EXPECT_EQ(at(lookOf(led), kFaceX, kFaceY), colorOf(0x0000FF));

    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_FALSE(led.IsLit());
    EXPECT_EQ(at(lookOf(led), kFaceX, kFaceY), colorOf(0x000080));

    // A new rate reaches the running timer at once.
    led.SetBlinkRate(250);
    EXPECT_EQ(timer->interval(), 250);
    EXPECT_TRUE(timer->isActive());

    // Lit from blinking while dark: the timer is gone and the face is lit.
    QPointer<QTimer> gone(timer);
    led.SetLedStatus(TLedStatus::lsOn);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(led.BlinkTimer(), nullptr);
    EXPECT_TRUE(led.IsLit());
    EXPECT_EQ(at(lookOf(led), kFaceX, kFaceY), colorOf(0x0000FF));
    // Lit by a status change, the copy's face is updated too.
    EXPECT_EQ(at(led.picbitmap(), kFaceX, kFaceY), colorOf(0x0000FF));

    // Blinking from lit starts lit; the first tick darkens it.
    led.SetLedStatus(TLedStatus::lsBlink);
    ASSERT_NE(led.BlinkTimer(), nullptr);
    EXPECT_EQ(led.BlinkTimer()->interval(), 250);
    EXPECT_TRUE(led.IsLit());
    led.BlinkTimerTick();
    EXPECT_FALSE(led.IsLit());
    led.SetLedStatus(TLedStatus::lsOff);
    EXPECT_EQ(led.BlinkTimer(), nullptr);
    EXPECT_FALSE(led.IsLit());
}

TEST(RoundLed, BlinkIntervalRunsOnTheClockService)
{
    // A clock at four times real time divides intervals by 4: 1000 gives 250 and 600 gives 150.
    TestClock clock(QDateTime(QDate(2001, 5, 1), QTime(9, 0)), 4.0);
    TRoundLed led;
    led.SetLedStatus(TLedStatus::lsBlink);
    ASSERT_NE(led.BlinkTimer(), nullptr);
    EXPECT_EQ(led.BlinkTimer()->interval(), 250);
    led.SetBlinkRate(600);
    EXPECT_EQ(led.BlinkTimer()->interval(), 150);
}

TEST(RoundLed, BlinkRateZeroHoldsTheTimerStill)
{
    TRoundLed led;
    led.SetBlinkRate(0);
    // At rate 0 the timer is created but stopped. A positive rate starts it, and 0 stops it again.
    led.SetLedStatus(TLedStatus::lsBlink);
    ASSERT_NE(led.BlinkTimer(), nullptr);
    EXPECT_FALSE(led.BlinkTimer()->isActive());
    led.SetBlinkRate(500);
    EXPECT_TRUE(led.BlinkTimer()->isActive());
    led.SetBlinkRate(0);
    EXPECT_FALSE(led.BlinkTimer()->isActive());
}

TEST(RoundLed, LeftClickInsideIsOnClick)
{
    TRoundLed led;
    led.show();
    QSignalSpy clicks(&led, &TRoundLed::OnClick);
    QTest::mouseClick(&led, Qt::LeftButton, {}, QPoint(7, 7));
    QTest::mouseClick(&led, Qt::RightButton, {}, QPoint(7, 7));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mousePress(&led, Qt::LeftButton, {}, QPoint(7, 7));
    // Released at (40,40), outside the 15 x 15 lamp, so no click is reported; the right-button
    // click before this was not counted either.
    QTest::mouseRelease(&led, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(clicks.count(), 1);
}
