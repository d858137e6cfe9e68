#pragma once
// The naming controls of the "Saving" page: "Create daily folder", the
// "Filename Prefix" choice (Date1, Date2, Other) with its edit, and the sample
// name. The main window places the panel on its page and calls
// SettingsToControls when the page is entered and ControlsToSettings when it
// is left; the daily-folder box and the date styles change the settings at
// once.

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace lumvane {

class tfilenamer;

// The "Create daily folder" box of the saving pages (CheckBox17).
QCheckBox* NewDailyFolderBox(QWidget* parent);

class tnamingpanel : public QWidget {
    Q_OBJECT
public:
    tnamingpanel(tfilenamer& namer, QWidget* parent = nullptr);

    // Fills the controls from the settings: "Other" when name-by-date is off,
    // else "Date2" for date style 1, else "Date1".
    void SettingsToControls();
    // Name-by-date, the date style (unchanged for "Other"), the prefix cut to
    // 10 characters and the daily-folder box into the settings.
    void ControlsToSettings();

    QCheckBox* CheckBox17;
    QGroupBox* GroupBoxPrefix;
    QRadioButton* RadioButtonDate1;
    QRadioButton* RadioButtonDate2;
    QRadioButton* RadioButtonOther;
    QLineEdit* Edit1;
    QLabel* Label8;

private:
    void CheckBox17Click();
    void DateStyleClick(int style);
    void OtherClick();
    void UpdateSample();

    tfilenamer& namer_;
    bool filling_ = false;
};

} // namespace lumvane
