// The Casio colour correction of the "Image" page and the
// resize-and-correction page.

#include "app/hourglass.h"
#include "app/plumvane.h"
#include "app/retouch/colourcurve.h"
#include "app/retouch/retouchpanels.h"
#include "app/widgets/named.h"
#include "library/camerapic/conversion.h"
#include "library/pixel/advstretch.h"
#include "library/pixel/fastbm.h"
#include "library/pixel/filters.h"
#include "platform/edition.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace lumvane {

namespace {

// Builds a titled box with its own column layout and hands that layout back through inner, so each
// later add on inner goes into the newest box.
QGroupBox* group(const QString& title, QVBoxLayout*& inner)
{
    auto* box = new QGroupBox(title);
    inner = new QVBoxLayout(box);
    inner->setContentsMargins(4, 2, 4, 4);
    inner->setSpacing(3);
    return box;
}

QString qualityText(int quality) { return QStringLiteral("JPEG Quality %1 %").arg(quality); }

} // namespace

void tretouchpanels::buildCorrectionButtons()
{
    // The buttons go below the strength slider of the "Casio Color Correction" group.
    QWidget* box = form_.TrackBarCorrection->parentWidget();
    // Without a column layout around the strength slider, the two buttons are not made.
    auto* layout = qobject_cast<QVBoxLayout*>(box ? box->layout() : nullptr);
    if (!layout)
        return;
    form_.TrackBarCorrection->setObjectName(QStringLiteral("TrackBar8"));
    Button16 = named(new QPushButton(QStringLiteral("Manual Correct")), "Button16");
    Button14 = named(new QPushButton(QStringLiteral("AutoCorrect")), "Button14");
    connect(Button16, &QPushButton::clicked, this, guardedHandler([this] { Button16Click(); }));
    connect(Button14, &QPushButton::clicked, this, guardedHandler([this] { Button14Click(); }));
    // Manual goes directly under the slider, and automatic goes under manual.
    const int at = layout->indexOf(form_.TrackBarCorrection) + 1;
    layout->insertWidget(at, Button16);
    layout->insertWidget(at + 1, Button14);
}

void tretouchpanels::buildCorrectionPage(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(4);
    QVBoxLayout* inner = nullptr;
    // Makes a named button, routes its click through guardedHandler to the given member, and
    // returns the button so the caller can place it.
    auto button = [this](QPushButton*& field, const char* name, const char* caption, void (tretouchpanels::*handler)()) {
        field = named(new QPushButton(QString::fromLatin1(caption)), name);
        connect(field, &QPushButton::clicked, this, guardedHandler([this, handler] { (this->*handler)(); }));
        return field;
    };

    QGroupBox* defringe = group(QStringLiteral("  De-Fringe  "), inner);
    auto* defringeRow = new QHBoxLayout;
    defringeRow->setSpacing(3);
    defringeRow->addWidget(button(Button17, "Button17", "Vertical", &tretouchpanels::Button17Click));
    defringeRow->addWidget(button(Button18, "Button18", "Horizontal", &tretouchpanels::Button18Click));
    inner->addLayout(defringeRow);
    l->addWidget(defringe);

    QGroupBox* expand = group(QStringLiteral("  Color Expand  "), inner);
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(new QLabel(QStringLiteral("Level")));
    levelRow->addStretch(1);
    Label38 = named(new QLabel(QStringLiteral("0")), "Label38");
    levelRow->addWidget(Label38);
    inner->addLayout(levelRow);
    // The expand level runs 0 to 50; Label38 shows it through TrackBar5Change.
    form_.TrackBar5 = named(new QSlider(Qt::Horizontal), "TrackBar5");
    form_.TrackBar5->setRange(0, 50);
    connect(form_.TrackBar5, &QSlider::valueChanged, this, guardedHandler([this] { TrackBar5Change(); }));
    inner->addWidget(form_.TrackBar5);
    inner->addWidget(button(Button4, "Button4", "Apply", &tretouchpanels::Button4Click));
    // The filter feeds Button4's key events to Button4KeyDown, which records for Button4Click
    // whether Shift is held.
    Button4->installEventFilter(this);
    l->addWidget(expand);

    QGroupBox* resize = group(QStringLiteral("  Resize  "), inner);
    ComboBox6 = named(new QComboBox, "ComboBox6");
    ComboBox6->addItems({QStringLiteral("Original"), QStringLiteral("Tiny (160 x 120)"), QStringLiteral("Small (320 x 240)"),
                         QStringLiteral("Medium (480 x 360)"), QStringLiteral("VGA (640 x 480)"),
                         QStringLiteral("Large (1280 x 960)"), QStringLiteral("Half Size"), QStringLiteral("Quarter Size"),
                         QStringLiteral("Three-quarter")});
    // No entry is chosen until tabcorrectionEnter picks the first one.
    ComboBox6->setCurrentIndex(-1);
    inner->addWidget(ComboBox6);
    Label39 = named(new QLabel(qualityText(80)), "Label39");
    inner->addWidget(Label39);
    form_.TrackBar12 = named(new QSlider(Qt::Horizontal), "TrackBar12");
    form_.TrackBar12->setRange(0, 100);
    // The quality label follows the slider directly, without guardedHandler.
    connect(form_.TrackBar12, &QSlider::valueChanged, this, [this](int v) { Label39->setText(qualityText(v)); });
    inner->addWidget(form_.TrackBar12);
    auto* resizeRow = new QHBoxLayout;
    resizeRow->setSpacing(3);
    resizeRow->addWidget(button(Button9, "Button9", "Apply", &tretouchpanels::Button9Click));
    Button19 = named(new QPushButton(QStringLiteral("Revert")), "Button19");
    connect(Button19, &QPushButton::clicked, this, guardedHandler([this] { form_.BitBtn5Click(); }));
    resizeRow->addWidget(Button19);
    inner->addLayout(resizeRow);
    Label40 = named(new QLabel(QStringLiteral("Original size : ")), "Label40");
    Label48 = named(new QLabel(QStringLiteral("Current size : ")), "Label48");
    inner->addWidget(Label40);
    inner->addWidget(Label48);
    l->addWidget(resize);
    l->addStretch(1);
}

// ---------------------------------------------------------------------------
// Colour correction

void tretouchpanels::TrackBar8Change()
{
    // The strength is shown as five percent per step, so 10 reads "50 %".
    form_.LabelCorrection->setText(QStringLiteral("%1 %").arg(form_.TrackBarCorrection->value() * 5));
}

void tretouchpanels::DefaultCorrection()
{
    // colorCorrection selects what DefaultCorrection runs: 2 the automatic correction, 1 the
    // manual one, any other value none.
    if (form_.ExtraData.colorCorrection == 2)
        Button14Click();
    else if (form_.ExtraData.colorCorrection == 1)
        Button16Click();
}

// A correction always starts from the picture as it was before the first
// one, turned as the picture is turned now.
void tretouchpanels::prepareCorrection()
{
    // The first correction saves the picture and its turn count. Later ones restore that copy, so
    // corrections never stack on each other.
    if (!Corrected) {
        UndoBitmap = form_.CurrentJpeg.bitmap();
        UndoOrientation = form_.RotationCount;
        return;
    }
    form_.CurrentJpeg.setBitmap(UndoBitmap);
    // The turns are the difference taken modulo 4 into 0..3: rotated 1 now against 3 when saved
    // gives (-2 % 4 + 4) % 4 = 2.
    const int turns = ((form_.RotationCount - UndoOrientation) % 4 + 4) % 4;
    if (turns != 0)
        form_.RotatePicture(turns);
}

void tretouchpanels::Button16Click()
{
    // The status is set before the checks, so it stays on "Correcting" when changeable refuses.
    form_.ShowProgress(nullptr, 0, 0, QStringLiteral("Correcting"));
    if (!changeable("No Image to correct", "Can't correct a movie frame"))
        return;
    prepareCorrection();
    ApplyColourCurve();
    form_.ShowProgress(nullptr, 0, 0, QStringLiteral("Ready"));
}

void tretouchpanels::Button14Click()
{
    form_.ShowProgress(nullptr, 10, 0, QStringLiteral("Analysing Picture"));
    if (!changeable("No Image to correct", "Can't correct a movie frame"))
        return;
    prepareCorrection();
    // The spread is measured on the restored picture, so repeating the automatic correction gives
    // the same strength. The slider carries the strength to ApplyColourCurve, and the label is
    // refreshed by hand.
    form_.TrackBarCorrection->setValue(StrengthForSpread(MeasureBrightnessSpread(form_.CurrentJpeg.bitmap())));
    TrackBar8Change();
    ApplyColourCurve();
    form_.ShowProgress(nullptr, 0, 0, QStringLiteral("Ready"));
}

void tretouchpanels::ApplyColourCurve()
{
    {
        const HourGlass cursor;
        // The picture is converted to three bytes per pixel, the layout ApplyToneCurve walks.
        QImage bitmap = form_.CurrentJpeg.bitmap().convertToFormat(QImage::Format_BGR888);
        try {
            ApplyToneCurve(&bitmap, form_.TrackBarCorrection->value(), progress());
        } catch (...) {
            informationBox(QStringLiteral("Unable to retouch this image"));
        }
        replacePicture(bitmap, false);
        Corrected = true;
    }
    form_.ShowProgress(nullptr, 0, 0, QStringLiteral("Ready"));
}

// ---------------------------------------------------------------------------
// Resize and correction page

void tretouchpanels::tabcorrectionEnter()
{
    // Loads the saved settings into the controls, then fills in what they leave. An unchosen size
    // becomes Original, and both labels are redrawn from their sliders.
    form_.SetSidePanelWidth(true);
    form_.SettingsToControls();
    if (ComboBox6->currentIndex() < 0)
        ComboBox6->setCurrentIndex(0);
    Label39->setText(qualityText(form_.TrackBar12->value()));
    TrackBar5Change();
}

// Leaving the page writes the controls back to the settings.
void tretouchpanels::tabcorrectionExit() { form_.ControlsToSettings(); }

void tretouchpanels::TrackBar5Change() { Label38->setText(QString::number(form_.TrackBar5->value())); }

void tretouchpanels::Button4KeyDown(Qt::KeyboardModifiers modifiers) { expandShift_ = modifiers; }

void tretouchpanels::Button17Click() { defringe(true); }
void tretouchpanels::Button18Click() { defringe(false); }

void tretouchpanels::defringe(bool columns)
{
    if (!changeable("No Image to de-fringe", "Can't de-fringe a movie frame"))
        return;
    {
        const HourGlass cursor;
        QImage picture = form_.CurrentJpeg.bitmap().convertToFormat(QImage::Format_BGR888);
        QImage result;
        // Vertical passes columns as true. The result goes into a separate image, which then
        // replaces the picture.
        DeFringe(&picture, &result, columns, progress(), !columns);
        replacePicture(result, false);
    }
    form_.ShowProgress(nullptr, 0, 0, QStringLiteral("Ready"));
}

void tretouchpanels::Button4Click()
{
    if (!changeable("No Image to correct", "Can't correct a movie frame"))
        return;
    {
        const HourGlass cursor;
        // Shift-click reverts then applies.
        if (expandShift_ & Qt::ShiftModifier)
            form_.BitBtn5Click();
        QImage bitmap = form_.CurrentJpeg.bitmap().convertToFormat(QImage::Format_BGR888);
        // detach gives the image its own pixel data before ColorExpand changes it in place,
        // because convertToFormat to the same format can return an image that shares its source's
        // data.
        bitmap.detach();
        ColorExpand(&bitmap, form_.TrackBar5->value());
        replacePicture(bitmap, false);
    }
    form_.ShowProgress(nullptr, 0, 0, QStringLiteral("Ready"));
}

// Encodes the current bitmap at the given quality with the current progressive setting, then
// reloads CurrentJpeg from those bytes so the shown picture carries the compression. The byte
// count is returned as the new size.
qint64 tretouchpanels::RecompressAtQuality(int quality)
{
    JpegImage compressed;
    compressed.setQuality(quality);
    compressed.setProgressive(form_.CurrentJpeg.progressive());
    compressed.setBitmap(form_.CurrentJpeg.bitmap());
    const QByteArray bytes = compressed.data();
    form_.CurrentJpeg.loadFromData(bytes);
    return bytes.size();
}

QString tretouchpanels::SizeText(qint64 n)
{
    // Sizes are exact bytes in the MD edition and truncated whole kilobytes otherwise: 150000
    // shows as 146KB.
    return Edition::isMD() ? QStringLiteral("%1 bytes").arg(n) : QStringLiteral("%1KB").arg(n / 1024);
}

void tretouchpanels::Button9Click()
{
    if (!form_.Idle())
        return;
    const HourGlass cursor;
    // RotationCount is put back at the end to its value from before the revert and redisplay.
    const int rotation = form_.RotationCount;
    if (form_.PictureKind() == 0) {
        informationBox(QStringLiteral("No picture on display"));
        return;
    }
    // Reverts first, so repeated applies each start from the reverted picture rather than from the
    // previous result.
    form_.BitBtn5Click();
    // A combo with no choice counts as entry 0, Original.
    const QSize size = GetOutputSize(form_.CurrentJpeg.size(), std::max(ComboBox6->currentIndex(), 0));
    QImage bitmap = NewBitmap(size.width(), size.height());
    const QImage source = form_.CurrentJpeg.bitmap();
    // The source is stretched smoothly into a new bitmap of the chosen size.
    SmoothStretch(&source, &bitmap, true);
    form_.CurrentJpeg.setBitmap(bitmap);
    const qint64 length = RecompressAtQuality(form_.TrackBar12->value());
    form_.WritePictureCaption(0);
    form_.ShowPicture(form_.CurrentJpeg, form_.PictureKind(), false, false);
    Label40->setText(QStringLiteral("Original size : ") + SizeText(form_.FileStatusSize));
    Label48->setText(QStringLiteral("Current size : ") + SizeText(length));
    form_.RotationCount = rotation;
}

} // namespace lumvane
