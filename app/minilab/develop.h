#pragma once
// `Tdevelop` "MiniLab Default Actions": four of the MiniLab's default
// actions as check boxes; OK writes them back, the other bytes stay.

#include "app/records/subrecords.h"
#include "library/ui/dialogs/dialogkit.h"

#include <QCheckBox>
#include <QPushButton>

namespace lumvane {

class Tdevelop : public TFixedDialog {
public:
    explicit Tdevelop(QWidget* parent = nullptr);

    // Shows the record's four actions; true (and the record changed) on OK.
    bool Execute(tminilabdefaults& defaults);

    QCheckBox* CheckBox1; // "Fetch Thumbnails"
    QCheckBox* CheckBox4; // "Save Pictures as JPEGs"
    QCheckBox* CheckBox9; // "Save Pictures as CAM"
    QCheckBox* CheckBox6; // "Print Pictures"
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

} // namespace lumvane
