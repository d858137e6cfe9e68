#pragma once
// Page Setup: the layout of the printed page (rows and columns of pictures,
// margins, titles, borders and the title font).

#include "library/ui/printdialogparts.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace lumvane {

class Tpagesetup : public QDialog {
    Q_OBJECT
public:
    explicit Tpagesetup(QWidget* parent = nullptr);
    ~Tpagesetup() override;

    // Shows the dialog with these values; on OK writes them back and returns
    // true. The margin is first kept within 0 .. 0.10 in the caller's value
    // itself, whatever the answer.
    bool Execute(int& rows, int& columns, double& margin, bool& titles, bool& borders, QString& fontName,
                 uint32_t& fontColour, int& fontSize, uint8_t& fontStyle);

private:
    void updateTotal();

    QSpinBox* rows_;
    QSpinBox* columns_;
    QLabel* total_;
    QSlider* margin_;
    QCheckBox* borders_;
    QCheckBox* titles_;
    std::unique_ptr<printui::FontChoice> font_;
};

} // namespace lumvane
