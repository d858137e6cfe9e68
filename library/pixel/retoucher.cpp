/*
 * Turns slider values into pixel changes for a live preview and for the full picture. SetImage
 * stores the base copy, and SetPreviewArea samples 132 x 84 pixels of it into previewSource_
 * together with their mean luminance. Each setter then reruns renderPreview, which sends every
 * sampled pixel through adjust and, outside FN-Lumvane, sharpenPass. Apply runs the same adjust on
 * every base-copy pixel and writes the result into the target, after saving a deep copy of the
 * target for Undo. ready_ gates both paths: SetImage raises it and ClearUndo drops it.
 */
#include "library/pixel/retoucher.h"

#include "library/pixel/advstretch.h"
#include "platform/edition.h"
#include "platform/error.h"

#include <algorithm>
#include <cmath>

namespace lumvane {

namespace {

// Mixes a towards b by k percent, each product truncated on its own; a=200, b=0, k=25 gives 150 +
// 0 = 150. A negative k pushes away from b: a=100, b=50, k=-20 gives 120 - 10 = 110. The clamp
// catches results outside 0..255.
uint8_t interpolateChannel(int a, int b, int k)
{
    return static_cast<uint8_t>(std::clamp(((100 - k) * a) / 100 + (k * b) / 100, 0, 255));
}

// Columns are handled in bands of ten: a report at every tenth column comes
// when exactly the columns before it are done, as in a column-by-column pass,
// while the pixels inside a band go in memory order.
constexpr int kBand = 10;

} // namespace

// The preview starts white and is attached for pixel access, so it can be shown before any picture
// is set.
tretoucher::tretoucher() : previewBitmap_(PreviewWidth, PreviewHeight, QImage::Format_BGR888)
{
    previewBitmap_.fill(Qt::white);
    previewAccess_.Attach(&previewBitmap_);
}

tretoucher::~tretoucher() = default;

Color tretoucher::Interpolate(Color a, Color b, int k)
{
    return MakeColor(interpolateChannel(RedOf(a), RedOf(b), k), interpolateChannel(GreenOf(a), GreenOf(b), k),
                     interpolateChannel(BlueOf(a), BlueOf(b), k));
}

// Progress always goes out with a count of 0, so the status line never shows a count.
void tretoucher::report(int position, const QString& text)
{
    if (OnProgress)
        OnProgress(position, 0, text);
}

void tretoucher::SetImage(const QImage& bitmap, bool drawOver)
{
    // ZeroAll runs while ready_ may still be false, so its redraw can do nothing here.
    if (Edition::isFN())
        ZeroAll();
    ready_ = true;
    undoAvailable_ = false;
    undoCopy_.reset();
    // Drawing a picture of the same size over the base copy at (0, 0) replaces
    // every pixel, so both ways end in a copy of the picture. A draw-over with
    // no base copy or another size also just takes the picture.
    (void)drawOver;
    // Converting to BGR888 lets baseAccess_ and the preview code read pixels in one format,
    // whatever format the caller's picture has.
    baseCopy_ = bitmap.convertToFormat(QImage::Format_BGR888);
    // Detaching gives the base copy its own pixel data, so later edits to the caller's image
    // cannot reach it.
    baseCopy_->detach();
    baseLoaded_ = true;
}

void tretoucher::SetPreviewArea(const QRect& area, const QRect& display)
{
    previewArea_ = area;
    meanLuminance_ = 0;
    if (!baseCopy_)
        return;
    // The displayed size is the far corner of display. For example, display (10, 5, 300, 200)
    // gives 310 x 205.
    const QSize shown(display.x() + display.width(), display.y() + display.height());
    QImage area132;
    if (shown.width() > 0 && shown.height() > 0) {
        QImage displayed(shown, QImage::Format_BGR888);
        // The whole base copy is stretched to the displayed size first, so area is taken in
        // displayed coordinates.
        PlainStretch(&*baseCopy_, &displayed);
        area132 = displayed.copy(area);  // outside the picture: black
        // An area that is not 132 x 84 is stretched into the preview. An empty copy becomes all
        // black.
        if (area132.size() != QSize(PreviewWidth, PreviewHeight)) {
            QImage stretched(PreviewWidth, PreviewHeight, QImage::Format_BGR888);
            if (!area132.isNull())
                PlainStretch(&area132, &stretched);
            else
                stretched.fill(Qt::black);
            area132 = stretched;
        }
    } else {
        area132 = QImage(PreviewWidth, PreviewHeight, QImage::Format_BGR888);
        area132.fill(Qt::black);
    }
    tfastbm access;
    access.AttachReadOnly(&area132);
    long long sum = 0;
    for (int y = 0; y < PreviewHeight; ++y)
        for (int x = 0; x < PreviewWidth; ++x) {
            const int i = y * PreviewWidth + x;
            previewSource_[static_cast<size_t>(i)] = access.GetPixel(x, y);
            previewLuminance_[static_cast<size_t>(i)] = RgbToY(previewSource_[static_cast<size_t>(i)]);
            sum += previewLuminance_[static_cast<size_t>(i)];
        }
    // This mean is the grey that contrast pulls towards in the preview. Apply later replaces it
    // with the whole picture's mean.
    meanLuminance_ = static_cast<int>(sum / PreviewPixels);
    UpdatePreview();
}

// Returns whether the value changed, so the setters skip redrawing when nothing moved.
bool tretoucher::setValue(int& field, int value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

void tretoucher::SetBrightness(int value)
{
    if (setValue(brightness_, value))
        UpdatePreview();
}

void tretoucher::SetContrast(int value)
{
    if (setValue(contrast_, value))
        UpdatePreview();
}

void tretoucher::SetSharpness(int value)
{
    if (setValue(sharpness_, value))
        UpdatePreview();
}

// Gamma and sharpness share one field. adjust treats it as gamma only in FN-Lumvane.
void tretoucher::SetGamma(int value) { SetSharpness(value); }

// All three values are stored, and the preview is redrawn only if any one of them differed.
void tretoucher::SetSaturation(int red, int green, int blue)
{
    const bool changed = red != redSaturation_ || green != greenSaturation_ || blue != blueSaturation_;
    redSaturation_ = red;
    greenSaturation_ = green;
    blueSaturation_ = blue;
    if (changed)
        UpdatePreview();
}

void tretoucher::ZeroAll()
{
    brightness_ = contrast_ = sharpness_ = 0;
    redSaturation_ = greenSaturation_ = blueSaturation_ = 0;
    UpdatePreview();
}

// Raises luminance to the power 1 + 0.002 x sharpness while keeping the chroma. For example, s=10
// and Y=100 give 100^1.02, about 109.6, which rounds to 110. Results above 255 are capped.
Color tretoucher::adjustGamma(Color pixel) const
{
    uint8_t y, cb, cr;
    RgbToYCbCr(pixel, y, cb, cr);
    int out = 0;
    if (y > 0)
        out = static_cast<int>(std::nearbyint(std::pow(static_cast<double>(y), 1 + 0.002 * sharpness_)));
    return YCbCrToRgb(static_cast<uint8_t>(std::min(out, 255)), cb, cr);
}

Color tretoucher::adjust(Color pixel) const
{
    if (Edition::isFN() && sharpness_ != 0)
        pixel = adjustGamma(pixel);
    if (contrast_ != 0) {
        // contrast_ pulls each channel towards the mean grey by that percentage. Negative values
        // push channels away from it.
        const uint8_t m = static_cast<uint8_t>(meanLuminance_);
        pixel = Interpolate(pixel, MakeColor(m, m, m), contrast_);
    }
    if (brightness_ != 0)
        pixel = Interpolate(pixel, 0, brightness_);
    if (redSaturation_ != 0 || greenSaturation_ != 0 || blueSaturation_ != 0) {
        // The pixel's luminance after brightness is the grey that each channel moves towards, by
        // its own percentage.
        const int y = RgbToY(pixel);
        pixel = MakeColor(interpolateChannel(RedOf(pixel), y, redSaturation_),
                          interpolateChannel(GreenOf(pixel), y, greenSaturation_),
                          interpolateChannel(BlueOf(pixel), y, blueSaturation_));
    }
    return pixel;
}

void tretoucher::UpdatePreview()
{
    if (!ready_ || !PreviewImage)
        return;
    if (baseCopy_) {
        renderPreview();
        return;
    }
    // Without a base copy the preview control receives a blank white bitmap.
    previewBitmap_.fill(Qt::white);
    PreviewImage(previewBitmap_);
}

void tretoucher::renderPreview()
{
    // Attached again each time: the control may have kept a shared copy.
    previewAccess_.Attach(&previewBitmap_);
    for (int y = 0; y < PreviewHeight; ++y)
        for (int x = 0; x < PreviewWidth; ++x) {
            const size_t i = static_cast<size_t>(y * PreviewWidth + x);
            // previewSource_ is never changed, so each redraw starts from the unadjusted samples
            // and changes do not build up.
            previewResult_[i] = adjust(previewSource_[i]);
            previewAccess_.SetPixel(x, y, previewResult_[i]);
        }
    if (!Edition::isFN())
        sharpenPass(previewBitmap_, false);
    PreviewImage(previewBitmap_);
}

void tretoucher::sharpenPass(QImage& bitmap, bool withProgress)
{
    const int s = sharpness_;
    if (s == 0)
        return;
    // Every neighbour is read from the untouched bitmap, while the blurred luminance is written to
    // a separate copy.
    QImage blurred = bitmap.copy();
    tfastbm src, dst;
    src.Attach(&bitmap);
    dst.Attach(&blurred);
    const int w = src.Width(), h = src.Height();
    // Blur the luminance; border pixels keep their values.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            uint8_t Y, cb, cr;
            RgbToYCbCr(src.GetPixel(x, y), Y, cb, cr);
            const int sides = RgbToY(src.GetPixel(x - 1, y)) + RgbToY(src.GetPixel(x + 1, y)) +
                              RgbToY(src.GetPixel(x, y - 1)) + RgbToY(src.GetPixel(x, y + 1));
            const int corners = RgbToY(src.GetPixel(x - 1, y - 1)) + RgbToY(src.GetPixel(x + 1, y - 1)) +
                                RgbToY(src.GetPixel(x - 1, y + 1)) + RgbToY(src.GetPixel(x + 1, y + 1));
            // The weights are 4 for the centre, 2 for each side and 1 for each corner, 16 in all,
            // so a flat area keeps its luminance.
            const int blurredY = (4 * Y + 2 * sides + corners) / 16;
            dst.SetPixel(x, y, YCbCrToRgb(static_cast<uint8_t>(blurredY), cb, cr));
        }
    // Blend: away from the blur sharpens, towards it blurs.
    const QString text = s < 1 ? QStringLiteral("Blurring") : QStringLiteral("Sharpening");
    for (int x0 = 0; x0 < w; x0 += kBand) {
        if (withProgress)
            report(x0 * 100 / w, text);
        const int x1 = std::min(w, x0 + kBand);
        for (int y = 0; y < h; ++y)
            for (int x = x0; x < x1; ++x)
                src.SetPixel(x, y, Interpolate(src.GetPixel(x, y), dst.GetPixel(x, y), -4 * s));
    }
}

void tretoucher::Apply(QImage* target)
{
    if (!ready_)
        return;
    // The size check and the pixel loops below read baseCopy_ through baseAccess_, so SetImage
    // must have run first.
    baseAccess_.AttachReadOnly(baseCopy_ ? &*baseCopy_ : nullptr);
    targetAccess_.Attach(target);
    if (target->size() != baseCopy_->size())
        throw Error("Picture size does not match the retouch copy");
    // The undo copy is taken after the size check, so a refused Apply leaves the previous undo in
    // place.
    undoCopy_ = target->copy();
    undoAvailable_ = true;
    // The undo copy is a deep copy, so the target's rows are still its own.
    const int w = targetAccess_.Width(), h = targetAccess_.Height();

    if (contrast_ != 0 && w > 0 && h > 0) {
        long long sum = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sum += RgbToY(baseAccess_.GetPixel(x, y));
        // This mean is stored in meanLuminance_, so previews drawn afterwards also use the whole
        // picture's mean until SetPreviewArea runs again.
        meanLuminance_ = static_cast<int>(sum / (static_cast<long long>(w) * h));
    }

    const bool fn = Edition::isFN();
    // When no adjustment is set, the target's pixels are not rewritten from the base copy. In that
    // case only the sharpen pass changes them.
    const bool adjustPixels =
        fn || contrast_ != 0 || brightness_ != 0 || redSaturation_ != 0 || greenSaturation_ != 0 ||
        blueSaturation_ != 0;
    if (adjustPixels) {
        const QString text = fn ? QStringLiteral("Processing") : QStringLiteral("Adjusting");
        for (int x0 = 0; x0 < w; x0 += kBand) {
            report(x0 * 100 / w, text);
            const int x1 = std::min(w, x0 + kBand);
            for (int y = 0; y < h; ++y)
                for (int x = x0; x < x1; ++x)
                    targetAccess_.SetPixel(x, y, adjust(baseAccess_.GetPixel(x, y)));
        }
    }
    if (!fn)
        sharpenPass(*target, true);
    // Position 0 resets the progress bar while the status shows "Done".
    report(0, QStringLiteral("Done"));
}

void tretoucher::Undo(QImage* target)
{
    // The undo copy is dropped after one use, so a second Undo raises an error.
    if (undoAvailable_ && undoCopy_) {
        if (target)
            *target = *undoCopy_;
        undoCopy_.reset();
        undoAvailable_ = false;
        UpdatePreview();
        return;
    }
    // A flagged undo without a saved copy raises "Cannot Undo!" outside MD-Lumvane. Every other
    // refusal raises "Cannot Undo".
    if (undoAvailable_ && !Edition::isMD())
        throw Error("Cannot Undo!");
    throw Error("Cannot Undo");
}

// Nothing happens when there is no base copy or no target, and the undo copy is left as it is.
void tretoucher::Revert(QImage* target)
{
    if (baseLoaded_ && baseCopy_ && target)
        *target = *baseCopy_;
}

void tretoucher::ClearUndo()
{
    // Apply and UpdatePreview return early from now on. The undo copy is still held, but Undo
    // refuses it.
    ready_ = false;
    undoAvailable_ = false;
}

} // namespace lumvane
