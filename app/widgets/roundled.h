#pragma once
// TRoundLed: a small round status lamp (off, lit or blinking) drawn from one
// shared 15 x 15 picture, "GENERICLED". The picture's two key colours are
// replaced when it is drawn: olive by the background, maroon (the lamp's
// face) by the lamp's current colour.

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>

class QTimer;

namespace lumvane {

enum class TLedStatus { lsOff, lsOn, lsBlink };

// Colours when lit and when dark. The two lists pair up by position:
// silver/black, red/maroon, lime/green, yellow/olive, blue/navy,
// fuchsia/purple, aqua/teal, white/grey.
enum class TLedOnColors { lcSilver, lcRed, lcLime, lcYellow, lcBlue, lcFuchsia, lcAqua, lcWhite };
enum class TLedOffColors { lcBlack, lcMaroon, lcGreen, lcOlive, lcNavy, lcPurple, lcTeal, lcGray };

// Colour values, 0x00BBGGRR (red in the low byte).
std::uint32_t ledColorValue(TLedOnColors c);
std::uint32_t ledColorValue(TLedOffColors c);

class TRoundLed : public QWidget {
    Q_OBJECT

public:
    // The shared picture and the two rectangles of the lamp.
    static constexpr int PictureSize = 15;
    static const QRect FaceRect;     // 5, 5 .. 10, 10 (exclusive): the lamp's face
    static const QRect PictureRect;  // 0, 0 .. 15, 15

    // Key colours of the shared picture, 0x00BBGGRR.
    static constexpr std::uint32_t BackgroundKey = 0x008080; // olive
    static constexpr std::uint32_t FaceKey = 0x000080;       // maroon

    explicit TRoundLed(QWidget* parent = nullptr);
    ~TRoundLed() override;

    // "GENERICLED": the 15 x 15, 16-colour picture every lamp is drawn from.
    static const QImage& GenericLed();

    bool AutoSelectColor() const { return autoSelectColor_; }
    void SetAutoSelectColor(bool value) { autoSelectColor_ = value; }

    TLedOnColors LedOnColor() const { return onColor_; }
    void SetLedOnColor(TLedOnColors value);

    TLedOffColors LedOffColor() const { return offColor_; }
    void SetLedOffColor(TLedOffColors value);

    std::uint16_t BlinkRate() const { return blinkRate_; }
    void SetBlinkRate(std::uint16_t value);

    TLedStatus LedStatus() const { return status_; }
    void SetLedStatus(TLedStatus value);

    // Whether the lamp shows its lit colour at this moment.
    bool IsLit() const { return lit_; }

    // The lamp's current look on a button-face background. Kept by
    // KX-Lumvane only; in the other editions this is a null image.
    const QImage& picbitmap() const { return picbitmap_; }

    // The blink timer while the lamp blinks, otherwise none.
    QTimer* BlinkTimer() const { return blinkTimer_; }

    // One tick of the blink timer: the lamp toggles and only its face is
    // redrawn on the screen.
    void BlinkTimerTick();

    QSize sizeHint() const override;

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor parentColor() const;
    QColor buttonFaceColor() const;
    QColor currentColor() const;
    void stopBlinkTimer();

    bool autoSelectColor_ = true;
    TLedOnColors onColor_ = TLedOnColors::lcRed;
    TLedOffColors offColor_ = TLedOffColors::lcMaroon;
    std::uint16_t blinkRate_ = 1000;
    TLedStatus status_ = TLedStatus::lsOff;
    bool lit_ = false;
    bool pressed_ = false;
    QTimer* blinkTimer_ = nullptr;
    QImage picbitmap_;
};

} // namespace lumvane
