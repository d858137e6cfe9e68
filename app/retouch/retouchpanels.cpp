// The retouch page and the hooks of the picture view; the colour correction
// and the resize-and-correction page are in correctionpages.cpp.

#include "app/retouch/retouchpanels.h"

#include "app/hourglass.h"
#include "app/plumvane.h"
#include "app/widgets/named.h"
#include "library/pixel/retoucher.h"
#include "platform/edition.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace lumvane {

namespace {

// Indices of the side pages passed to SidePage.
constexpr int RetouchPage = 10;
constexpr int CorrectionPage = 11;
// Size of the preview area in display pixels; Image4 is 2 larger each way to fit its frame.
constexpr int AreaWidth = 132;
constexpr int AreaHeight = 84;

// The engine's saturation for a slider position: pushing right moves the
// colours away from grey, twice as fast as pulling left moves them to it.
int saturationOf(int position)
{
    // Position 30 gives -60, position -30 gives 30, and 0 gives 0.
    const int k = -position;
    return k < 0 ? 2 * k : k;
}

} // namespace

// The form is the parent, so the panels go with it. The retouch page is always built. The
// correction controls are built only when retouchPageOnly is false, and retouchPageOnly also makes
// PictureShown defer pictures. The filter on Image1 turns its left clicks into area choices.
tretouchpanels::tretouchpanels(TForm1& form, bool retouchPageOnly)
    : QObject(&form), form_(form), retouchPageOnly_(retouchPageOnly)
{
    setObjectName(QStringLiteral("RetouchPanels"));
    buildRetouchPage(form.SidePage(RetouchPage));
    if (!retouchPageOnly) {
        buildCorrectionButtons();
        buildCorrectionPage(form.SidePage(CorrectionPage));
    }
    form.Image1->installEventFilter(this);
}

// May be null; every caller here checks before use.
tretoucher* tretouchpanels::engine() const { return form_.Retoucher.get(); }

ProgressRoutine tretouchpanels::progress() const
{
    // The routine captures the form, not the panels, and forwards position, count and text to
    // ShowProgress.
    TForm1* form = &form_;
    return [form](int position, int count, const QString& text) { form->ShowProgress(nullptr, position, count, text); };
}

void tretouchpanels::AttachRetoucher()
{
    if (!engine())
        return;
    // The engine's previews land in Image4 and its progress goes to the form's status; without an
    // engine nothing is wired.
    engine()->PreviewImage = [this](const QImage& preview) { Image4->setPixmap(QPixmap::fromImage(preview)); };
    engine()->OnProgress = progress();
}

void tretouchpanels::buildRetouchPage(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(2);
    Image4 = named(new QLabel, "Image4");
    Image4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Image4->setLineWidth(1);
    Image4->setFixedSize(AreaWidth + 2, AreaHeight + 2);
    Image4->setAlignment(Qt::AlignCenter);
    Image4->setAutoFillBackground(true);
    Image4->setBackgroundRole(QPalette::Base);
    l->addWidget(Image4, 0, Qt::AlignHCenter);
    auto* hint = named(new QLabel(QStringLiteral("Click main picture to select area")), "Label26");
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    l->addWidget(hint);

    // The edition decides the third slider's caption and tooltip, and in TrackBar6Change whether
    // it drives gamma or sharpness.
    const Edition::RetouchSlider third = Edition::retouchThirdSlider();
    struct Row {
        QSlider** field;
        const char* name;
        const char* label;
        QString caption;
    };
    // Row i pairs with ValueLabels[i]: 0 brightness, 1 contrast, 2 the third slider, 3 to 5 the
    // red, green and blue saturations, the order the change handlers index by.
    const Row rows[6] = {
        {&TrackBar3, "TrackBar3", "Label20", QStringLiteral("Brightness")},
        {&TrackBar4, "TrackBar4", "Label21", QStringLiteral("Contrast")},
        {&TrackBar6, "TrackBar6", "Label22", third.caption},
        {&TrackBar9, "TrackBar9", "Label23", QStringLiteral("Red Saturation")},
        {&TrackBar10, "TrackBar10", "Label24", QStringLiteral("Green Saturation")},
        {&TrackBar11, "TrackBar11", "Label25", QStringLiteral("Blue Saturation")},
    };
    for (int i = 0; i < 6; ++i) {
        auto* caption = new QHBoxLayout;
        caption->setSpacing(2);
        caption->addWidget(new QLabel(rows[i].caption));
        caption->addStretch(1);
        ValueLabels[i] = named(new QLabel(QStringLiteral("0")), rows[i].label);
        caption->addWidget(ValueLabels[i]);
        l->addLayout(caption);
        QSlider* s = named(new QSlider(Qt::Horizontal), rows[i].name);
        // Every slider runs -100..100, centred on 0, the value Button7Click restores.
        s->setRange(-100, 100);
        s->setPageStep(10);
        s->setFixedHeight(18);
        *rows[i].field = s;
        l->addWidget(s);
    }
    TrackBar6->setToolTip(third.hint);
    connect(TrackBar3, &QSlider::valueChanged, this, guardedHandler([this] { TrackBar3Change(); }));
    connect(TrackBar4, &QSlider::valueChanged, this, guardedHandler([this] { TrackBar4Change(); }));
    connect(TrackBar6, &QSlider::valueChanged, this, guardedHandler([this] { TrackBar6Change(); }));
    // The three saturation sliders share one handler, which is told which slider moved.
    for (QSlider* s : {TrackBar9, TrackBar10, TrackBar11})
        connect(s, &QSlider::valueChanged, this, guardedHandler([this, s] { TrackBar9Change(s); }));

    CheckBox1 = named(new QCheckBox(QStringLiteral("Lock Color Sliders")), "CheckBox1");
    // The colour sliders start locked together.
    CheckBox1->setChecked(true);
    connect(CheckBox1, &QCheckBox::clicked, this, guardedHandler([this] { CheckBox1Click(); }));
    l->addWidget(CheckBox1);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(3);
    auto button = [&](QPushButton*& field, const char* name, const char* caption, void (tretouchpanels::*handler)(),
                      int row, int column) {
        field = named(new QPushButton(QString::fromLatin1(caption)), name);
        connect(field, &QPushButton::clicked, this, guardedHandler([this, handler] { (this->*handler)(); }));
        buttons->addWidget(field, row, column);
    };
    button(BitBtn17, "BitBtn17", "Apply", &tretouchpanels::BitBtn17Click, 0, 0);
    button(Button6, "Button6", "Undo", &tretouchpanels::Button6Click, 0, 1);
    button(Button7, "Button7", "Zero All", &tretouchpanels::Button7Click, 1, 0);
    button(Button8, "Button8", "Revert", &tretouchpanels::Button8Click, 1, 1);
    // Undo stays disabled until the engine reports an undo step.
    Button6->setEnabled(false);
    l->addLayout(buttons);
    l->addStretch(1);
}

bool tretouchpanels::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form_.Image1 && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The click position is in Image1's own coordinates, the same space that setArea
            // clamps to.
            const QPoint at = mouse->position().toPoint();
            guarded([&] { Image1MouseDown(at.x(), at.y()); });
        }
    } else if (watched == Button4 && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        Qt::KeyboardModifiers modifiers = key->modifiers();
        // The Shift key's own events report the state after them.
        if (key->key() == Qt::Key_Shift)
            modifiers.setFlag(Qt::ShiftModifier, event->type() == QEvent::KeyPress);
        // Every key press or release on Button4 updates the stored modifiers, so Button4Click sees
        // the state at the time of its click.
        Button4KeyDown(modifiers);
    }
    // Events are only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The picture view's hooks

void tretouchpanels::PictureShown(bool sameSize)
{
    // When only the retouch page is in use and another page is showing, the engine's undo is
    // cleared and the picture waits for TabSheet10Enter. Otherwise a picture with both sides above
    // zero goes to the engine at once.
    if (retouchPageOnly_ && form_.pagecontrol1->currentWidget() != form_.SidePage(RetouchPage)) {
        // The retoucher takes the picture when its page is entered.
        if (engine())
            engine()->ClearUndo();
        pictureWaiting_ = true;
    } else if (engine() && form_.CurrentJpeg.width() > 0 && form_.CurrentJpeg.height() > 0) {
        engine()->SetImage(form_.CurrentJpeg.bitmap(), sameSize);
    }
    // Undo availability is rechecked after either path.
    Button6->setEnabled(engine() && engine()->UndoAvailable());
}

void tretouchpanels::RefreshPreview()
{
    Button6->setEnabled(engine() && engine()->UndoAvailable());
    if (form_.PictureKind() == 0)
        return;
    // RetouchRegion -1 means no area has been chosen yet; in that case the area is centred only
    // while the retouch page is showing.
    if (form_.RetouchRegion != -1)
        setArea(QRect(form_.RetouchRegion, form_.RetouchTop, AreaWidth, AreaHeight));
    else if (form_.pagecontrol1->currentWidget() == form_.SidePage(RetouchPage))
        centreArea();
}

// ---------------------------------------------------------------------------
// The retouch page

void tretouchpanels::centreArea()
{
    // The corner is set for the centre of the display, clamped at 0: a 640 x 480 display puts it
    // at 254, 198.
    form_.RetouchRegion = std::max(form_.Image1->width() / 2 - AreaWidth / 2, 0);
    form_.RetouchTop = std::max(form_.Image1->height() / 2 - AreaHeight / 2, 0);
    setArea(QRect(form_.RetouchRegion, form_.RetouchTop, AreaWidth, AreaHeight));
}

void tretouchpanels::setArea(const QRect& wanted)
{
    // The area stays inside the displayed picture.
    const int w = form_.Image1->width(), h = form_.Image1->height();
    // Each corner coordinate is pulled back so the area fits: on a 640-wide display, a wanted x of
    // 600 becomes 508. A display narrower than the area gives x 0, and the intersection below
    // trims the width.
    const int x = std::max(0, std::min(wanted.x(), w - AreaWidth));
    const int y = std::max(0, std::min(wanted.y(), h - AreaHeight));
    const QRect display(0, 0, w, h);
    area_ = QRect(x, y, AreaWidth, AreaHeight) & display;
    // An empty area, as with a display of zero size, leaves the preview and the engine's area
    // unchanged.
    if (area_.isEmpty())
        return;
    const QPixmap shown = form_.Image1->pixmap();
    // The preview copies the area from the pixmap on display, and the engine gets the area
    // together with the display's bounds.
    if (!shown.isNull())
        Image4->setPixmap(shown.copy(area_));
    if (engine())
        engine()->SetPreviewArea(area_, display);
}

void tretouchpanels::TabSheet10Enter()
{
    if (form_.PictureKind() == 0)
        return;
    // A picture shown while another page showed is taken now, also when a
    // click on it chose an area meanwhile.
    if ((form_.RetouchRegion == -1 || pictureWaiting_) && engine())
        engine()->SetImage(form_.CurrentJpeg.bitmap(), false);
    // Entering the page clears the waiting mark, and centres the area when none has been chosen.
    pictureWaiting_ = false;
    if (form_.RetouchRegion == -1) {
        centreArea();
        return;
    }
    setArea(QRect(form_.RetouchRegion, form_.RetouchTop, AreaWidth, AreaHeight));
}

void tretouchpanels::Image1MouseDown(int x, int y)
{
    if (form_.PictureKind() == 0)
        return;
    // The stored corner is only kept non-negative here; setArea clamps the area it shows and
    // leaves these fields as stored.
    form_.RetouchRegion = std::max(x - AreaWidth / 2, 0);
    form_.RetouchTop = std::max(y - AreaHeight / 2, 0);
    chooseArea(x, y);
}

void tretouchpanels::chooseArea(int centreX, int centreY)
{
    setArea(QRect(centreX - AreaWidth / 2, centreY - AreaHeight / 2, AreaWidth, AreaHeight));
}

void tretouchpanels::TrackBar3Change()
{
    ValueLabels[0]->setText(QString::number(TrackBar3->value()));
    // Brightness and contrast reach the engine negated, so slider 40 sets -40.
    if (engine())
        engine()->SetBrightness(-TrackBar3->value());
}

void tretouchpanels::TrackBar4Change()
{
    ValueLabels[1]->setText(QString::number(TrackBar4->value()));
    if (engine())
        engine()->SetContrast(-TrackBar4->value());
}

void tretouchpanels::TrackBar6Change()
{
    ValueLabels[2]->setText(QString::number(TrackBar6->value()));
    if (!engine())
        return;
    // The edition is asked again on each move.
    if (Edition::retouchThirdSlider().gamma)
        engine()->SetGamma(TrackBar6->value());
    else
        engine()->SetSharpness(TrackBar6->value());
}

void tretouchpanels::TrackBar9Change(QSlider* moved)
{
    QSlider* sliders[3] = {TrackBar9, TrackBar10, TrackBar11};
    if (CheckBox1->isChecked()) {
        // When locked, all three sliders take the moved slider's position, or TrackBar9's when no
        // slider is given. The blockers stop each setValue from re-entering this handler.
        const int position = (moved ? moved : TrackBar9)->value();
        for (QSlider* s : sliders) {
            const QSignalBlocker block(s);
            s->setValue(position);
        }
    }
    for (int i = 0; i < 3; ++i)
        ValueLabels[3 + i]->setText(QString::number(sliders[i]->value()));
    // Each slider's saturation is computed separately, so with the lock off the channels can
    // differ.
    if (engine())
        engine()->SetSaturation(saturationOf(TrackBar9->value()), saturationOf(TrackBar10->value()),
                                saturationOf(TrackBar11->value()));
}

void tretouchpanels::CheckBox1Click()
{
    // Turning the lock on snaps the green and blue sliders to red; turning it off changes nothing.
    if (CheckBox1->isChecked())
        TrackBar9Change(nullptr);
}

bool tretouchpanels::changeable(const char* noPicture, const char* movieFrame) const
{
    // Kind 0 and kind 6 each get their message; a picture with zero width or height is refused
    // without one.
    if (form_.PictureKind() == 0) {
        informationBox(QString::fromLatin1(noPicture));
        return false;
    }
    if (form_.PictureKind() == 6) {
        informationBox(QString::fromLatin1(movieFrame));
        return false;
    }
    return form_.CurrentJpeg.width() > 0 && form_.CurrentJpeg.height() > 0;
}

void tretouchpanels::replacePicture(const QImage& bitmap, bool keepRetouch)
{
    // keepRetouch is passed on to ShowPicture: true after the engine's apply and undo, false after
    // the other edits.
    form_.CurrentJpeg.setBitmap(bitmap);
    form_.ShowPicture(form_.CurrentJpeg, form_.PictureKind(), keepRetouch, false);
}

void tretouchpanels::BitBtn17Click()
{
    if (!changeable("No Image to retouch", "Can't retouch a movie frame") || !engine())
        return;
    {
        HourGlass cursor;
        form_.ShowProgress(nullptr, 2, 0, QStringLiteral("Processing"));
        QImage bitmap;
        // Only the conversion is guarded; a failure there ends the click with a message before the
        // engine sees anything.
        try {
            bitmap = form_.CurrentJpeg.bitmap().convertToFormat(QImage::Format_BGR888);
            bitmap.detach();
        } catch (...) {
            informationBox(QStringLiteral("Unable to retouch this image"));
            return;
        }
        engine()->Apply(&bitmap);
        replacePicture(bitmap, true);
    }
    form_.ShowProgress(nullptr, 0, 0, QStringLiteral("Ready"));
}

void tretouchpanels::Button6Click()
{
    if (!engine())
        return;
    QImage bitmap;
    // Undo fills the bitmap, which then replaces the picture with the retouch state kept.
    engine()->Undo(&bitmap);
    replacePicture(bitmap, true);
}

void tretouchpanels::Button7Click()
{
    // Signals are blocked so the engine gets a single ZeroAll rather than a call per slider; the
    // labels are reset by hand for the same reason.
    for (QSlider* s : {TrackBar3, TrackBar4, TrackBar6, TrackBar9, TrackBar10, TrackBar11}) {
        const QSignalBlocker block(s);
        s->setValue(0);
    }
    for (QLabel* label : ValueLabels)
        label->setText(QStringLiteral("0"));
    if (engine())
        engine()->ZeroAll();
    Button6->setEnabled(engine() && engine()->UndoAvailable());
}

void tretouchpanels::Button8Click()
{
    if (!engine())
        return;
    QImage bitmap;
    engine()->Revert(&bitmap);
    // Before any picture was set there is nothing to go back to.
    if (bitmap.isNull())
        return;
    // A reverted picture is shown with keepRetouch false, unlike after undo.
    replacePicture(bitmap, false);
}

} // namespace lumvane
