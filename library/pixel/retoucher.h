#pragma once
// The retouch engine: brightness, contrast, per-channel saturation and
// sharpen/blur (gamma in FN-Lumvane) on a picture, with a live 132 x 84
// preview of a chosen area, one level of undo and a revert to the picture as
// it was first set (the base copy).
//
// Every adjustment interpolates each channel between the pixel and a
// reference by a percentage k (Interpolate): black for brightness, a grey of
// the mean luminance for contrast, the pixel's own luminance for saturation,
// a blurred copy for sharpness (k = -4 x sharpness). Pixels go through
// contrast, brightness and saturation in that order (FN-Lumvane: gamma first).
//
// Behaviour that differs by edition (asked of Edition at each call):
// - FN-Lumvane: the third value is gamma in place of sharpness (no sharpen
//   pass); SetImage first zeroes all values; Apply always recomputes the whole
//   picture from the base copy and reports "Processing".
// - MD-Lumvane: Undo raises "Cannot Undo" in every refused case; ClearUndo is
//   its way of idling the engine until the next SetImage.

#include "library/pixel/fastbm.h"
#include "library/pixel/progress.h"

#include <QImage>
#include <QRect>

#include <array>
#include <functional>
#include <optional>

namespace lumvane {

class tretoucher {
public:
    static constexpr int PreviewWidth = 132;
    static constexpr int PreviewHeight = 84;
    static constexpr int PreviewPixels = PreviewWidth * PreviewHeight;

    tretoucher();
    ~tretoucher();
    tretoucher(const tretoucher&) = delete;
    tretoucher& operator=(const tretoucher&) = delete;

    // The preview image control: receives the 132 x 84 preview each time it is
    // drawn. Unset: no preview is drawn.
    std::function<void(const QImage& preview)> PreviewImage;
    // Progress reports (position 0..100 and a text); unset: none.
    ProgressRoutine OnProgress;

    // A newly shown picture becomes the base copy; undo is reset and the
    // engine becomes ready. drawOver says the picture has the size of the one
    // before (the base copy is then overwritten in place). The preview is not
    // redrawn (FN-Lumvane: ZeroAll first, which redraws it).
    void SetImage(const QImage& bitmap, bool drawOver);

    // Chooses the preview area: display's right and bottom edges (x + width,
    // y + height) give the size the picture is displayed at; area is a
    // rectangle of that displayed picture, normally 132 x 84 (other sizes are
    // stretched into the preview; parts outside the picture are black). Sets
    // the mean luminance from the area and redraws the preview.
    void SetPreviewArea(const QRect& area, const QRect& display);

    // Each stores its value and redraws the preview when it changed.
    void SetBrightness(int value);
    void SetContrast(int value);
    void SetSharpness(int value);
    void SetGamma(int value);  // FN-Lumvane: the same slot as sharpness
    void SetSaturation(int red, int green, int blue);
    // All six values 0; the preview is redrawn.
    void ZeroAll();

    // Applies the values to target, which must have the base copy's size
    // (otherwise Error "Picture size does not match the retouch copy"). The
    // pixel adjustments start from the base copy, so applying twice does not
    // compound; the sharpen/blur pass works on the result. Keeps target as it
    // was for Undo. Does nothing until SetImage.
    void Apply(QImage* target);
    // Puts back the picture as it was before the last Apply (once). Raises
    // "Cannot Undo" when nothing can be undone.
    void Undo(QImage* target);
    // Puts back the base copy (when one is loaded); undo is kept.
    void Revert(QImage* target);
    // Idles the engine (no Apply, no preview) until the next SetImage.
    void ClearUndo();

    bool UndoAvailable() const { return undoAvailable_; }
    bool Ready() const { return ready_; }
    int Brightness() const { return brightness_; }
    int Contrast() const { return contrast_; }
    int Sharpness() const { return sharpness_; }
    int Gamma() const { return sharpness_; }
    int RedSaturation() const { return redSaturation_; }
    int GreenSaturation() const { return greenSaturation_; }
    int BlueSaturation() const { return blueSaturation_; }
    int MeanLuminance() const { return meanLuminance_; }
    const QImage& PreviewBitmap() const { return previewBitmap_; }

    // Per channel ((100 - k) x a) div 100 + (k x b) div 100, each division
    // truncating on its own, clamped to 0..255.
    static Color Interpolate(Color a, Color b, int k);

    // Redraws the preview (nothing without Ready() or a preview control).
    void UpdatePreview();

private:
    Color adjust(Color pixel) const;
    Color adjustGamma(Color pixel) const;
    void renderPreview();
    void sharpenPass(QImage& bitmap, bool withProgress);
    void report(int position, const QString& text);
    bool setValue(int& field, int value);

    bool ready_ = false;
    std::array<Color, PreviewPixels> previewSource_{};
    std::array<Color, PreviewPixels> previewResult_{};
    QRect previewArea_;
    std::array<uint8_t, PreviewPixels> previewLuminance_{};
    int brightness_ = 0;
    int contrast_ = 0;
    int sharpness_ = 0;  // gamma in FN-Lumvane
    int redSaturation_ = 0;
    int greenSaturation_ = 0;
    int blueSaturation_ = 0;
    int meanLuminance_ = 0;
    QImage previewBitmap_;
    tfastbm previewAccess_;
    tfastbm baseAccess_;
    tfastbm targetAccess_;
    std::optional<QImage> undoCopy_;
    std::optional<QImage> baseCopy_;
    bool baseLoaded_ = false;
    bool undoAvailable_ = false;
};

} // namespace lumvane
