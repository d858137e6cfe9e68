#pragma once
// The naming controls of FN-Lumvane's "Saving" page: "Create daily folder",
// the three date formats, the file-name option group " Filename " with the
// prefix edit of "Other :", and the sample name. The main window places the
// panel on its page and calls SettingsToControls when the page is entered
// and ControlsToSettings when it stores the page; the date buttons and the
// option group change the settings at once.

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace lumvane::fn {

class tfnfilenamer;

class tfnnamingpanel : public QWidget {
    Q_OBJECT
public:
    explicit tfnnamingpanel(tfnfilenamer& namer, QWidget* parent = nullptr);

    // The daily-folder box, the date button of the stored format ("YYMMDD"
    // for any format but 0 and 2), the option and the prefix ("PIC" when
    // none is stored); then the sample.
    void SettingsToControls();
    // The daily-folder box, the date format, the option and the prefix (at
    // most 10 characters) into the settings.
    void ControlsToSettings();
    void ShowSampleFileName();

    QCheckBox* CheckBox17;
    QGroupBox* GroupBoxDate;
    QRadioButton* RadioButton1; // "DDMMMYY"
    QRadioButton* RadioButton2; // "YYMMDD"
    QRadioButton* RadioButton3; // "YYMMMDD"
    QGroupBox* RadioGroup1;     // " Filename "
    QButtonGroup* RadioGroup1Buttons;
    QLineEdit* Edit1;
    QLabel* Label8;

private:
    void RadioButton1Click();
    void RadioGroup1Click();
    int checkedDateFormat() const;

    tfnfilenamer& namer_;
    bool filling_ = false;
};

} // namespace lumvane::fn
