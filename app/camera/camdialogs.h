#pragma once
// The camera panel's small dialogs: Show Picture by Number, Set Low Voltage
// Threshold and Delete Picture?. Each is created on first use and kept; the
// camera panel connects each to the engine, the picture list and the
// settings through the members below.

#include "library/ui/dialogs/dialogkit.h"
#include "platform/settings/record_types.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

class QPainter;

namespace lumvane {

// "Show Picture by Number".
class Tshowpicnum : public TFixedDialog {
public:
    explicit Tshowpicnum(QWidget* parent = nullptr);

    // Asks the camera for its count; with none, "The camera memory is
    // empty" and no dialog. "Show on Camera" shows the number on the
    // camera and keeps the dialog open; "Fetch" (or Enter) closes it and
    // fetches the picture.
    void Execute();

    // Connections to the camera.
    std::function<int()> PictureCount;
    std::function<void(int)> ShowPictureOnCamera;
    std::function<void(int)> FetchCameraPicture;

    QLabel* Label1;
    QSpinBox* SpinEdit1;
    QLabel* Label2;
    QPushButton* OKBtn;
    QPushButton* Button1;
    QPushButton* CancelBtn;

private:
    void OKBtnClick();
};

// "Set Low Voltage Threshold". The threshold is kept in tenths of a volt,
// 0 standing for the default of 4.0 V.
class TLowvolts : public TFixedDialog {
public:
    explicit TLowvolts(QWidget* parent = nullptr);

    // Shows the threshold; on OK stores the value typed (0 for exactly 4.0,
    // else ten times the volts rounded to the nearest, halves to even).
    // Returns true on OK.
    bool Execute(i32& threshold);

    // The volts of a typed text: a decimal number with "." whatever the
    // locale; anything else raises the conversion error.
    static double ParseVolts(const QString& text);
    // The stored value for volts within range.
    static i32 ThresholdOf(double volts);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Edit1;
    QLabel* Label4;
    QPushButton* Button1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    void OKBtnClick();
    double volts_ = 4.0;
};

// "Delete Picture?".
class Tconfirmdelete : public TFixedDialog {
public:
    explicit Tconfirmdelete(QWidget* parent = nullptr);

    // True when the user answered "Yes". Whatever the answer, the
    // confirmation setting takes the check box.
    bool Execute(int n);

    // The "Deleting from camera" confirmation setting.
    flag* Confirm = nullptr;
    // Draws the cell of picture n into the rectangle.
    std::function<void(QPainter&, const QRect&, int n)> DrawCell;

    QLabel* Label1;
    QLabel* Image1;
    QCheckBox* CheckBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    int number_ = 0;
};

} // namespace lumvane
