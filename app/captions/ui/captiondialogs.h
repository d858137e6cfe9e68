#pragma once
// The caption setting dialog ("Captions on Pictures") and the per-picture
// caption prompt ("Picture Caption"). Both are created on first use and kept.

#include "app/records/subrecords.h"
#include "library/print/canvas.h"
#include "library/ui/dialogs/dialogkit.h"

#include <QButtonGroup>
#include <QColor>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace lumvane {

// Edits one caption setting on a working copy; only OK copies it back.
class Tcaponpicdlg : public TFixedDialog {
public:
    explicit Tcaponpicdlg(QWidget* parent = nullptr);

    // Returns true when the dialog ended with OK (record then changed).
    bool Execute(tcaptionrecord& record);

    // The font and colour choosers; by default the font dialog (with its
    // colour list) and the colour dialog. Each returns true on OK.
    std::function<bool(print::PrintFont&)> ChooseFont;
    std::function<bool(QColor&)> ChooseColor;

    // The working copy and the preview as drawn.
    const tcaptionrecord& Working() const { return work_; }
    const QImage& PreviewImage() const { return preview_; }

    QLabel* Label1;          // the note
    QGroupBox* GroupBox1;    // What Caption to Write
    QRadioButton* RadioButton1;  // No Caption
    QRadioButton* RadioButton2;  // Prompt each time
    QRadioButton* RadioButton3;  // Standard Picture Information
    QRadioButton* RadioButton4;  // Custom Caption :
    QLineEdit* Edit1;
    QLabel* Label2;          // Add Field ==>
    QPushButton* Button1;    // Short Date
    QPushButton* Button2;    // Long Date
    QPushButton* Button3;    // Short Time
    QPushButton* Button4;    // Long Time
    QPushButton* Button5;    // Pic Number
    QGroupBox* GroupBox2;    // Caption Appearance
    QLabel* Label3;          // Position :
    QRadioButton* RadioButton5;  // Top
    QRadioButton* RadioButton6;  // Bottom
    QRadioButton* RadioButton7;  // Left
    QRadioButton* RadioButton8;  // Center
    QRadioButton* RadioButton9;  // Right
    QLabel* Label4;          // Background :
    QRadioButton* RadioButton10; // Transparent
    QRadioButton* RadioButton11; // Color
    QLabel* Shape1;          // background colour swatch
    QPushButton* Button6;    // Select Font
    QPushButton* Button7;    // Select Color
    QGroupBox* GroupBox3;    // Sample Caption
    QLabel* Image1;          // preview area
    QPushButton* Button8;    // Preview
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    void SetMode(int mode);
    void AddField(const char* name);
    void SelectFontClick();
    void SelectColorClick();
    void PaintSwatch();
    void ClearPreview();
    void PreviewClick();
    void ShowPreview();

    tcaptionrecord work_{};
    QImage preview_;
    QButtonGroup* modes_;
    QButtonGroup* positions_;
    QButtonGroup* alignments_;
    QButtonGroup* backgrounds_;
    bool loading_ = false;
};

// Asks for one picture's caption.
class Tcapprompt : public TFixedDialog {
public:
    explicit Tcapprompt(QWidget* parent = nullptr);

    // Shows the record's template; "OK" sets mode 2 and the template to the
    // typed text, "No Caption" (and Escape) mode 0, "Picture Info" mode 1.
    void Execute(tcaptionrecord& record);

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* OKBtn;
    QPushButton* Button1;    // No Caption
    QPushButton* Button2;    // Picture Info
};

} // namespace lumvane
