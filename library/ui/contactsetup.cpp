/*
 * Builds the contact-sheet setup dialog, with spin boxes for sheet size and grid, a margin
 * control, caption and other check boxes and a font choice. Execute loads the caller's values into
 * the widgets and runs the dialog modally. Only when the dialog is accepted does it write the
 * widget values back through its reference arguments. The label under the grid line is refreshed
 * whenever one of the spin boxes changes.
 */
#include "library/ui/contactsetup.h"

#include "library/print/conman.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace lumvane {

using namespace printui;

Tcontactsetup::Tcontactsetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("contactsetup"));
    setWindowTitle(QStringLiteral("Contact Sheet Setup"));

    QGroupBox* size = groupBox(this, "GroupBox1", QStringLiteral(" Contact Sheet Size "));
    // Sheet width and height are each limited to 1 .. maxSheetSide; columns and rows below are
    // limited to 1 .. 10.
    const int side = print::maxSheetSide();
    width_ = spinEdit(size, "SpinEdit1", 1, side);
    height_ = spinEdit(size, "SpinEdit2", 1, side);
    auto* sizeLayout = new QGridLayout(size);
    sizeLayout->addWidget(label(size, "Label1", QStringLiteral("Width ")), 0, 0);
    sizeLayout->addWidget(width_, 0, 1);
    sizeLayout->addWidget(label(size, "Label2", QStringLiteral("Pixels")), 0, 2);
    sizeLayout->addWidget(label(size, "Label3", QStringLiteral("Height")), 1, 0);
    sizeLayout->addWidget(height_, 1, 1);
    sizeLayout->addWidget(label(size, "Label4", QStringLiteral("Pixels")), 1, 2);
    // An empty stretching fourth column keeps the fields and their "Pixels" labels at the left.
    sizeLayout->setColumnStretch(3, 1);

    QGroupBox* number = groupBox(this, "GroupBox2", QStringLiteral(" Number of Pictures on each page : "));
    columns_ = spinEdit(number, "SpinEdit3", 1, 10);
    rows_ = spinEdit(number, "SpinEdit4", 1, 10);
    total_ = label(number, "Label8", QString());
    total_->setAlignment(Qt::AlignCenter);
    auto* line = new QHBoxLayout;
    line->addWidget(label(number, "Label5", QStringLiteral("Make contact sheets using")));
    line->addWidget(columns_);
    line->addWidget(label(number, "Label6", QStringLiteral("columns and ")));
    line->addWidget(rows_);
    line->addWidget(label(number, "Label7", QStringLiteral("rows")));
    line->addStretch(1);
    auto* numberLayout = new QVBoxLayout(number);
    numberLayout->addLayout(line);
    numberLayout->addWidget(total_);

    // margin_ is filled in by marginsGroup through its pointer argument.
    QGroupBox* margins = marginsGroup(this, "GroupBox3", "Label9", "Label10", &margin_);

    QGroupBox* caption = groupBox(this, "GroupBox4", QStringLiteral(" Caption "));
    title_ = checkBox(caption, "CheckBox1", QStringLiteral("Picture Title"));
    fileName_ = checkBox(caption, "CheckBox2", QStringLiteral("Filename"));
    fileSize_ = checkBox(caption, "CheckBox3", QStringLiteral("File Size"));
    auto* fontButton = new QPushButton(QStringLiteral("Font..."), caption);
    fontButton->setObjectName(QStringLiteral("Button1"));
    auto* captionLayout = new QGridLayout(caption);
    captionLayout->addWidget(title_, 0, 0);
    captionLayout->addWidget(fileName_, 1, 0);
    captionLayout->addWidget(fileSize_, 2, 0);
    // The font button spans the three check-box rows in the second column, right-aligned and
    // centred vertically.
    captionLayout->addWidget(fontButton, 0, 1, 3, 1, Qt::AlignRight | Qt::AlignVCenter);
    font_ = std::make_unique<FontChoice>(this, fontButton);

    QGroupBox* other = groupBox(this, "GroupBox5", QStringLiteral(" Other "));
    borders_ = checkBox(other, "CheckBox4", QStringLiteral("Print Borders"));
    autoSave_ = checkBox(other, "CheckBox5", QStringLiteral("AutoSave when sheet full"));
    auto* otherLayout = new QVBoxLayout(other);
    otherLayout->addWidget(borders_);
    otherLayout->addWidget(autoSave_);

    auto* buttons = new QWidget(this);
    addOkCancel(this, buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(size);
    layout->addWidget(number);
    layout->addWidget(margins);
    auto* lower = new QHBoxLayout;
    lower->addWidget(caption, 1);
    lower->addWidget(other, 1);
    layout->addLayout(lower);
    layout->addWidget(buttons);
    setFixedSize(440, 500);

    // All four spin boxes refresh the total, although its text is built only from rows and
    // columns.
    for (QSpinBox* s : {width_, height_, columns_, rows_})
        connect(s, &QSpinBox::valueChanged, this, &Tcontactsetup::updateTotal);
}

Tcontactsetup::~Tcontactsetup() = default;

void Tcontactsetup::updateTotal() { total_->setText(totalText(rows_->value(), columns_->value())); }

bool Tcontactsetup::Execute(int& rows, int& columns, int& sheetWidth, int& sheetHeight, double& margin,
                            bool& borders, bool& autoSave, bool& title, bool& fileName, bool& fileSize,
                            QString& fontName, uint32_t& fontColour, int& fontSize, uint8_t& fontStyle)
{
    clampMargin(margin, 0.04);
    width_->setValue(sheetWidth);
    height_->setValue(sheetHeight);
    columns_->setValue(columns);
    rows_->setValue(rows);
    // The total is refreshed here explicitly, since setValue emits no valueChanged when a spin box
    // already holds that value.
    updateTotal();
    // The control holds the margin times 250, rounded to nearest with halves to even: 0.03 gives
    // 7.5, stored as 8, which comes back as 8 / 250 = 0.032 when accepted.
    margin_->setValue(static_cast<int>(std::nearbyint(margin * 250)));
    title_->setChecked(title);
    fileName_->setChecked(fileName);
    fileSize_->setChecked(fileSize);
    borders_->setChecked(borders);
    autoSave_->setChecked(autoSave);
    font_->set(fontName, fontColour, fontSize, fontStyle);

    // When the dialog is not accepted, false is returned before any argument is assigned from the
    // widgets.
    if (exec() != QDialog::Accepted)
        return false;
    rows = rows_->value();
    columns = columns_->value();
    sheetWidth = width_->value();
    sheetHeight = height_->value();
    margin = margin_->value() / 250.0;
    title = title_->isChecked();
    fileName = fileName_->isChecked();
    fileSize = fileSize_->isChecked();
    borders = borders_->isChecked();
    autoSave = autoSave_->isChecked();
    // The font choice writes its four values straight into the caller's font arguments.
    font_->get(fontName, fontColour, fontSize, fontStyle);
    return true;
}

} // namespace lumvane
