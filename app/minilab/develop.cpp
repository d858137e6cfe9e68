/*
 * A fixed-size dialog that edits four fields of tminilabdefaults with check boxes. Execute loads
 * the boxes from the record and runs the dialog modally. On OK it writes back only those four
 * fields; every other field of the record keeps its value.
 */
#include "app/minilab/develop.h"

namespace lumvane {

Tdevelop::Tdevelop(QWidget* parent) : TFixedDialog("develop", QStringLiteral("MiniLab Default Actions"), 249, 170, parent)
{
    // The bevel spans y 8 to 123 and frames the four check boxes, which are placed 24 px apart at
    // y 20, 44, 68 and 92. The buttons sit below it at y 134.
    PlaceBevel(this, QRect(8, 8, 233, 115));
    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", QRect(28, 20, 200, 20), QStringLiteral("Fetch Thumbnails"));
    CheckBox4 = Place<QCheckBox>(this, "CheckBox4", QRect(28, 44, 200, 20), QStringLiteral("Save Pictures as JPEGs"));
    CheckBox9 = Place<QCheckBox>(this, "CheckBox9", QRect(28, 68, 200, 20), QStringLiteral("Save Pictures as CAM"));
    CheckBox6 = Place<QCheckBox>(this, "CheckBox6", QRect(28, 92, 200, 20), QStringLiteral("Print Pictures"));
    OKBtn = PlaceButton(this, "OKBtn", QRect(39, 134, 80, 25), QStringLiteral("OK"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(130, 134, 80, 25), QStringLiteral("Cancel"));
    OKBtn->setDefault(true);
    // Execute accepts only mrOk, so any other result, Cancel included, leaves the record
    // untouched.
    OnClick(OKBtn, [this] { done(mrOk); });
    OnClick(CancelBtn, [this] { done(mrCancel); });
}

bool Tdevelop::Execute(tminilabdefaults& defaults)
{
    // Any nonzero value shows as checked, and the write-back stores the check state as the field's
    // value.
    CheckBox1->setChecked(defaults.fetchThumbnails != 0);
    CheckBox4->setChecked(defaults.saveJpeg != 0);
    CheckBox9->setChecked(defaults.saveCam != 0);
    CheckBox6->setChecked(defaults.print != 0);
    if (exec() != mrOk)
        return false;
    defaults.fetchThumbnails = CheckBox1->isChecked();
    defaults.saveJpeg = CheckBox4->isChecked();
    defaults.saveCam = CheckBox9->isChecked();
    defaults.print = CheckBox6->isChecked();
    return true;
}

} // namespace lumvane
