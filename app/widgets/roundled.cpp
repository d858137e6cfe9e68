#include "app/widgets/roundled.h"

#include "platform/clock.h"
#include "platform/edition.h"

#include <QColor>
#include <QEvent>
#include <QList>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <array>

namespace lumvane {

namespace {

constexpr std::array<std::uint32_t, 8> kOnValues = {
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
constexpr std::array<std::uint32_t, 8> kOffValues = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080};

constexpr std::uint32_t kSilver = 0xC0C0C0;

QColor fromColorValue(std::uint32_t value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The lamp, lit from the upper left: a sunken edge where it sits in the panel
// (grey above, white below), a raised bezel (white, silver, grey), a black
// ring and the round face with a small white glint. 'O' is the background
// key (olive), 'M' the face key (maroon).
constexpr std::array<const char*, TRoundLed::PictureSize> kLampRows = {
    "OOOOOGGGGGOOOOO",
    "OOOGGGWWWGGSOOO",
    "OOGGWWWWWSSSSOO",
    "OGGWWSSSSSSSSSO",
    "OGWWSKKKKKSSSWO",
    "GGWSKKMMMKKSSWW",
    "GWWSKMWMMMKGGGW",
    "GWWSKMMMMMKGGGW",
    "GWWSKMMMMMKGGGW",
    "GGSSKKMMMKKGGWW",
    "OGSSSKKKKKGGGWO",
    "OSSSSSGGGGGGWWO",
    "OOSSSSGGGGGWWOO",
    "OOOSWWGGGWWWOOO",
    "OOOOOWWWWWOOOOO",
};

// The standard 16-colour set, 0x00BBGGRR, in its usual order.
constexpr std::array<std::uint32_t, 16> kSixteenColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

int paletteIndex(char code)
{
    switch (code) {
    case 'K': return 0;  // black
    case 'M': return 1;  // maroon: the face
    case 'O': return 3;  // olive: the background
    case 'G': return 7;  // grey
    case 'S': return 8;  // silver
    default: return 15;  // 'W', white
    }
}

QImage makeGenericLed()
{
    QImage picture(TRoundLed::PictureSize, TRoundLed::PictureSize, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (std::uint32_t value : kSixteenColors)
        table.append(fromColorValue(value).rgb());
    picture.setColorTable(table);
    for (int y = 0; y < TRoundLed::PictureSize; ++y) {
        for (int x = 0; x < TRoundLed::PictureSize; ++x)
            picture.setPixel(x, y, uint(paletteIndex(kLampRows[std::size_t(y)][x])));
    }
    return picture;
}

// Copies a region of the shared picture to the same place in target, with
// every pixel of the key colour replaced by the brush colour.
void brushCopy(QImage& target, const QRect& region, std::uint32_t key, const QColor& brush)
{
    const QImage& picture = TRoundLed::GenericLed();
    const QRgb keyRgb = fromColorValue(key).rgb();
    const QRgb brushRgb = brush.rgb();
    const QRect area = region & picture.rect() & target.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            target.setPixel(x, y, pixel == keyRgb ? brushRgb : pixel);
        }
    }
}

// The whole lamp: background key by the background, the face by the lamp colour.
void drawLamp(QImage& target, const QColor& background, const QColor& face)
{
    brushCopy(target, TRoundLed::PictureRect, TRoundLed::BackgroundKey, background);
    brushCopy(target, TRoundLed::FaceRect, TRoundLed::FaceKey, face);
}

} // namespace

const QRect TRoundLed::FaceRect(QPoint(5, 5), QPoint(9, 9));
const QRect TRoundLed::PictureRect(0, 0, PictureSize, PictureSize);

std::uint32_t ledColorValue(TLedOnColors c) { return kOnValues[std::size_t(c)]; }
std::uint32_t ledColorValue(TLedOffColors c) { return kOffValues[std::size_t(c)]; }

const QImage& TRoundLed::GenericLed()
{
    static const QImage picture = makeGenericLed();
    return picture;
}

TRoundLed::TRoundLed(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(PictureSize, PictureSize);
    if (Edition::isKX()) {
        picbitmap_ = QImage(PictureSize, PictureSize, QImage::Format_RGB32);
        drawLamp(picbitmap_, buttonFaceColor(), fromColorValue(kSilver));
    }
}

TRoundLed::~TRoundLed() = default;

QSize TRoundLed::sizeHint() const { return QSize(PictureSize, PictureSize); }

void TRoundLed::SetLedOnColor(TLedOnColors value)
{
    onColor_ = value;
    if (autoSelectColor_)
        offColor_ = TLedOffColors(int(value));
    update();
}

void TRoundLed::SetLedOffColor(TLedOffColors value)
{
    offColor_ = value;
    if (autoSelectColor_)
        onColor_ = TLedOnColors(int(value));
    update();
}

void TRoundLed::SetBlinkRate(std::uint16_t value)
{
    if (value == blinkRate_)
        return;
    blinkRate_ = value;
    if (blinkTimer_) {
        // A timer of interval 0 does not run, as with the form timers the
        // lamp was designed with.
        if (value == 0)
            blinkTimer_->stop();
        else
            blinkTimer_->start(clockService().timerMs(value));
    }
}

void TRoundLed::SetLedStatus(TLedStatus value)
{
    if (value != status_) {
        stopBlinkTimer();
        status_ = value;
        switch (value) {
        case TLedStatus::lsOff: lit_ = false; break;
        case TLedStatus::lsOn: lit_ = true; break;
        case TLedStatus::lsBlink:
            blinkTimer_ = new QTimer(this);
            blinkTimer_->setObjectName(QStringLiteral("BlinkTimer"));
            blinkTimer_->setInterval(clockService().timerMs(blinkRate_));
            connect(blinkTimer_, &QTimer::timeout, this, &TRoundLed::BlinkTimerTick);
            if (blinkRate_ > 0)
                blinkTimer_->start();
            break;
        }
        update();
    }
    if (!picbitmap_.isNull())
        brushCopy(picbitmap_, FaceRect, FaceKey, currentColor());
}

void TRoundLed::BlinkTimerTick()
{
    lit_ = !lit_;
    update(FaceRect);
}

void TRoundLed::stopBlinkTimer()
{
    delete blinkTimer_;
    blinkTimer_ = nullptr;
}

QColor TRoundLed::parentColor() const
{
    if (const QWidget* parent = parentWidget())
        return parent->palette().color(parent->backgroundRole());
    return palette().color(backgroundRole());
}

QColor TRoundLed::buttonFaceColor() const { return palette().color(QPalette::Button); }

QColor TRoundLed::currentColor() const
{
    return fromColorValue(lit_ ? ledColorValue(onColor_) : ledColorValue(offColor_));
}

void TRoundLed::paintEvent(QPaintEvent* event)
{
    QImage look(PictureSize, PictureSize, QImage::Format_RGB32);
    drawLamp(look, parentColor(), currentColor());
    QPainter painter(this);
    painter.drawImage(0, 0, look);
    // A blink tick redraws only the face on the screen and leaves the kept
    // copy alone; a whole repaint renews the copy as well.
    if (!picbitmap_.isNull() && event->rect().contains(rect()))
        drawLamp(picbitmap_, buttonFaceColor(), currentColor());
}

void TRoundLed::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void TRoundLed::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QWidget::mousePressEvent(event);
}

void TRoundLed::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        pressed_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit OnClick();
}

} // namespace lumvane
