#pragma once
// Contact Sheet Setup: sheet size, the grid of pictures, margins, caption
// lines and font, borders and saving a full sheet at once.

#include "library/ui/printdialogparts.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace lumvane {

class Tcontactsetup : public QDialog {
    Q_OBJECT
public:
    explicit Tcontactsetup(QWidget* parent = nullptr);
    ~Tcontactsetup() override;

    // Shows the dialog with these values; on OK writes every value back and
    // returns true. The margin is first kept within 0 .. 0.04 in the caller's
    // value itself, whatever the answer.
    bool Execute(int& rows, int& columns, int& sheetWidth, int& sheetHeight, double& margin, bool& borders,
                 bool& autoSave, bool& title, bool& fileName, bool& fileSize, QString& fontName,
                 uint32_t& fontColour, int& fontSize, uint8_t& fontStyle);

private:
    void updateTotal();

    QSpinBox* width_;
    QSpinBox* height_;
    QSpinBox* columns_;
    QSpinBox* rows_;
    QLabel* total_;
    QSlider* margin_;
    QCheckBox* title_;
    QCheckBox* fileName_;
    QCheckBox* fileSize_;
    QCheckBox* borders_;
    QCheckBox* autoSave_;
    std::unique_ptr<printui::FontChoice> font_;
};

} // namespace lumvane
