/*
 * Builds the Page Setup dialog once; Execute loads it from the caller's values, runs it modally
 * and writes the controls back only on OK. The spin boxes drive the total line through
 * updateTotal, the margin travels as hundredths on a 0 .. 10 track bar, and a FontChoice holds the
 * title font and opens the font dialog.
 */
#include "library/ui/pagesetup.h"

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

Tpagesetup::Tpagesetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("pagesetup"));
    setWindowTitle(QStringLiteral("Page Setup"));

    QGroupBox* number = groupBox(this, "GroupBox1", QStringLiteral(" Number of pictures on each page : "));
    // Rows and columns each run 1 .. 6, so the total shown is at most 36.
    rows_ = spinEdit(number, "SpinEdit1", 1, 6);
    columns_ = spinEdit(number, "SpinEdit2", 1, 6);
    total_ = label(number, "Label4", QString());
    total_->setAlignment(Qt::AlignCenter);
    auto* line = new QHBoxLayout;
    line->addWidget(label(number, "Label1", QStringLiteral("Print pictures using")));
    line->addWidget(rows_);
    line->addWidget(label(number, "Label2", QStringLiteral("rows and ")));
    line->addWidget(columns_);
    line->addWidget(label(number, "Label3", QStringLiteral("columns")));
    line->addStretch(1);
    auto* numberLayout = new QVBoxLayout(number);
    numberLayout->addLayout(line);
    numberLayout->addWidget(total_);

    QGroupBox* margins = marginsGroup(this, "GroupBox2", "Label5", "Label6", &margin_);

    QGroupBox* extras = groupBox(this, "GroupBox3", QStringLiteral(" Titles and Borders : "));
    borders_ = checkBox(extras, "CheckBox1", QStringLiteral("Print Borders"));
    titles_ = checkBox(extras, "CheckBox2", QStringLiteral("Print Titles"));
    auto* fontButton = new QPushButton(QStringLiteral("Font..."), extras);
    fontButton->setObjectName(QStringLiteral("Button1"));
    auto* extrasLayout = new QGridLayout(extras);
    extrasLayout->addWidget(borders_, 0, 0);
    extrasLayout->addWidget(titles_, 1, 0);
    extrasLayout->addWidget(fontButton, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    // The FontChoice keeps the font between runs and opens the font dialog when this button is
    // clicked; the dialog owns it through font_.
    font_ = std::make_unique<FontChoice>(this, fontButton);

    auto* buttons = new QWidget(this);
    addOkCancel(this, buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(number);
    layout->addWidget(margins);
    layout->addWidget(extras);
    layout->addWidget(buttons);
    setFixedSize(420, 340);

    // Every change in either spin box rewrites the total line, so 3 rows and 4 columns read as 12.
    connect(rows_, &QSpinBox::valueChanged, this, &Tpagesetup::updateTotal);
    connect(columns_, &QSpinBox::valueChanged, this, &Tpagesetup::updateTotal);
}

Tpagesetup::~Tpagesetup() = default;

void Tpagesetup::updateTotal() { total_->setText(totalText(rows_->value(), columns_->value())); }

bool Tpagesetup::Execute(int& rows, int& columns, double& margin, bool& titles, bool& borders, QString& fontName,
                         uint32_t& fontColour, int& fontSize, uint8_t& fontStyle)
{
    // The clamp writes into the caller's margin before the dialog shows, so even on Cancel a
    // margin of 0.25 comes back as 0.10 and a negative one as 0.
    clampMargin(margin, 0.10);
    rows_->setValue(rows);
    columns_->setValue(columns);
    // Called directly because setValue reports nothing when the value is already the one shown,
    // which would leave the total line blank when the counts match what the boxes hold, such as 1
    // on the first run.
    updateTotal();
    // The margin becomes track-bar steps of one hundredth: 0.07 gives 7, and 0.074 rounds to 7.
    margin_->setValue(static_cast<int>(std::nearbyint(margin * 100)));
    titles_->setChecked(titles);
    borders_->setChecked(borders);
    font_->set(fontName, fontColour, fontSize, fontStyle);

    if (exec() != QDialog::Accepted)
        return false;
    rows = rows_->value();
    columns = columns_->value();
    // Steps go back to hundredths: 5 becomes 0.05.
    margin = margin_->value() / 100.0;
    titles = titles_->isChecked();
    borders = borders_->isChecked();
    font_->get(fontName, fontColour, fontSize, fontStyle);
    return true;
}

} // namespace lumvane
