/*
 * Builds and runs the camera panel's three fixed-size dialogs. They reach the camera and the
 * settings only through function and pointer members that the panel sets, and each is tested
 * before use: an unset one means a count of zero, no show on the camera, no fetch, no cell drawn
 * or no setting written. Show Picture by Number limits its spin box to the camera's count. Set Low
 * Voltage Threshold converts between typed volts and stored tenths. Delete Picture? paints the
 * picture's cell when it is shown and writes its check box back into the confirmation setting.
 */
#include "app/camera/camdialogs.h"

#include "platform/error.h"
#include "platform/prompt.h"

#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>

#include <cmath>

namespace lumvane {

// ---------------------------------------------------------------------------
// Show Picture by Number

Tshowpicnum::Tshowpicnum(QWidget* parent) : TFixedDialog("showpicnum", QStringLiteral("Show Picture by Number"), 313, 129, parent)
{
    Label1 = PlaceLabel(this, "Label1", QRect(16, 20, 116, 16), QStringLiteral("Picture Number :"));
    SpinEdit1 = Place<QSpinBox>(this, "SpinEdit1", QRect(136, 16, 65, 22));
    // The range stays 1 to 1 until Execute sets it to the camera's count.
    SpinEdit1->setRange(1, 1);
    Label2 = PlaceLabel(this, "Label2", QRect(24, 52, 270, 16), QString());
    OKBtn = PlaceButton(this, "OKBtn", QRect(8, 90, 118, 25), QStringLiteral("Show on Camera"));
    Button1 = PlaceButton(this, "Button1", QRect(132, 90, 82, 25), QStringLiteral("Fetch"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(220, 90, 82, 25), QStringLiteral("Close"));
    Button1->setDefault(true);
    OnClick(OKBtn, [this] { OKBtnClick(); });
    // Fetch closes with mrOk, and Execute then fetches the spin box's number; OKBtn shows the
    // picture but leaves the dialog open.
    OnClick(Button1, [this] { done(mrOk); });
    OnClick(CancelBtn, [this] { done(mrCancel); });
}

void Tshowpicnum::OKBtnClick()
{
    if (ShowPictureOnCamera)
        ShowPictureOnCamera(SpinEdit1->value());
}

void Tshowpicnum::Execute()
{
    // Without a PictureCount connection the count is 0, which gives the empty-memory warning.
    const int count = PictureCount ? PictureCount() : 0;
    if (count == 0) {
        warningBox(QStringLiteral("The camera memory is empty"));
        return;
    }
    SpinEdit1->setRange(1, count);
    Label2->setText(QStringLiteral("There are %1 pictures in the camera.").arg(count));
    SpinEdit1->setFocus();
    if (exec() == mrOk && FetchCameraPicture)
        FetchCameraPicture(SpinEdit1->value());
}

// ---------------------------------------------------------------------------
// Set Low Voltage Threshold

TLowvolts::TLowvolts(QWidget* parent) : TFixedDialog("Lowvolts", QStringLiteral("Set Low Voltage Threshold"), 313, 182, parent)
{
    Label1 = PlaceLabel(this, "Label1", QRect(0, 12, 313, 18), QStringLiteral("WARNING"), Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    // Two lines where the font is too wide for one.
    Label2 = PlaceLabel(this, "Label2", QRect(8, 34, 297, 36), QStringLiteral("Setting this value below 4 Volts can damage your Camera"),
                        Qt::AlignCenter);
    Label2->setWordWrap(true);
    Label3 = PlaceLabel(this, "Label3", QRect(60, 78, 70, 16), QStringLiteral("Threshold :"));
    Edit1 = Place<QLineEdit>(this, "Edit1", QRect(132, 74, 57, 22));
    Label4 = PlaceLabel(this, "Label4", QRect(196, 78, 50, 16), QStringLiteral("Volts"));
    Button1 = PlaceButton(this, "Button1", QRect(14, 140, 85, 25), QStringLiteral("Default"));
    OKBtn = PlaceButton(this, "OKBtn", QRect(114, 140, 85, 25), QStringLiteral("OK"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(214, 140, 85, 25), QStringLiteral("Cancel"));
    OKBtn->setDefault(true);
    OnClick(Button1, [this] { Edit1->setText(QStringLiteral("4.0")); });
    OnClick(OKBtn, [this] { OKBtnClick(); });
    OnClick(CancelBtn, [this] { done(mrCancel); });
}

double TLowvolts::ParseVolts(const QString& text)
{
    QLocale c = QLocale::c();
    // The C locale with group separators rejected: "4.5" parses, while "4,5" or "1,000" raise the
    // conversion error.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

i32 TLowvolts::ThresholdOf(double volts)
{
    // Exactly 4.0 is stored as 0, the default. Otherwise the value is rounded in tenths: 3.75
    // becomes 37.5, and nearbyint gives 38 under round-to-nearest-even.
    if (volts == 4.0)
        return 0;
    return static_cast<i32>(std::nearbyint(volts * 10));
}

void TLowvolts::OKBtnClick()
{
    // On bad text ParseVolts throws out of this handler before volts_ changes.
    const double v = ParseVolts(Edit1->text());
    // The bounds are inclusive, so 3.5 and 6 themselves are accepted.
    if (v < 3.5 || v > 6) {
        warningBox(QStringLiteral("Please enter a number in the range 3.5 to 6.0"));
        return;
    }
    volts_ = v;
    done(mrOk);
}

bool TLowvolts::Execute(i32& threshold)
{
    // A stored 0 shows as 4.0 and 45 shows as 4.5, always with '.' and one decimal.
    const double v = threshold == 0 ? 4.0 : threshold / 10.0;
    Edit1->setText(QLocale::c().toString(v, 'f', 1));
    if (exec() != mrOk)
        return false;
    // mrOk only comes from an accepted OK, which has just set volts_.
    threshold = ThresholdOf(volts_);
    return true;
}

// ---------------------------------------------------------------------------
// Delete Picture?

Tconfirmdelete::Tconfirmdelete(QWidget* parent) : TFixedDialog("confirmdelete", QStringLiteral("Delete Picture?"), 313, 214, parent)
{
    Label1 = PlaceLabel(this, "Label1", QRect(0, 14, 313, 16), QStringLiteral("Delete this picture from the camera ?"),
                        Qt::AlignCenter);
    Image1 = Place<QLabel>(this, "Image1", QRect(124, 42, 64, 64));
    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", QRect(50, 120, 230, 18));
    CheckBox1->setText(QStringLiteral("Always ask before deleting a picture"));
    OKBtn = PlaceButton(this, "OKBtn", QRect(62, 168, 85, 25), QStringLiteral("Yes"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(166, 168, 85, 25), QStringLiteral("No"));
    OKBtn->setDefault(true);
    OnClick(OKBtn, [this] { done(mrOk); });
    OnClick(CancelBtn, [this] { done(mrCancel); });
}

void Tconfirmdelete::showEvent(QShowEvent* event)
{
    TFixedDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimised window is
    // restored; only the program's own show refreshes the box and the cell.
    if (!event->spontaneous())
        FormShow();
}

void Tconfirmdelete::FormShow()
{
    // A null Confirm leaves the box unchecked.
    CheckBox1->setChecked(Confirm && *Confirm != 0);
    QPixmap cell(64, 64);
    cell.fill(palette().color(QPalette::Window));
    {
        // The painter lives in its own block so that it finishes painting before the pixmap is
        // handed to Image1.
        QPainter p(&cell);
        if (DrawCell)
            DrawCell(p, QRect(0, 0, 63, 63), number_);
    }
    Image1->setPixmap(cell);
}

bool Tconfirmdelete::Execute(int n)
{
    // This must be set before exec, because the show event draws the cell of this number.
    number_ = n;
    const int result = exec();
    if (Confirm)
        *Confirm = CheckBox1->isChecked() ? 1 : 0;
    return result == mrOk;
}

} // namespace lumvane
