/*
 * Builds a font dialog from an embedded Qt font chooser plus a colour list, since the chooser
 * itself offers no colour. setStartFont loads a printer font into both parts, adding a Custom
 * colour entry when the colour is not listed, and chosenFont reads them back into a printer font;
 * colours are matched on their low 24 bits.
 */
#include "library/ui/printfontdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumvane {

namespace {
struct NamedColour {
    const char* name;
    uint32_t value;  // red in bits 0..7, green 8..15, blue 16..23
};
// Each entry becomes one colour-list item whose data is the value, which is what setStartFont
// looks up.
constexpr NamedColour basicColours[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080}, {"Green", 0x008000},   {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080}, {"Teal", 0x808000},    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},    {"Lime", 0x00FF00},    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},   {"White", 0xFFFFFF},
};

QIcon swatch(uint32_t value)
{
    QPixmap p(16, 12);
    p.fill(print::toQColor(value));
    return QIcon(p);
}
} // namespace

PrinterFontDialog::PrinterFontDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FontDialog1"));
    setWindowTitle(QStringLiteral("Font"));

    fonts_ = new QFontDialog(this);
    fonts_->setObjectName(QStringLiteral("FontList"));
    // No buttons of its own and no native dialog, so the chooser can sit inside this dialog and
    // use its OK and Cancel.
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // As a plain widget it lays out inside this dialog instead of opening a window of its own.
    fonts_->setWindowFlags(Qt::Widget);

    colour_ = new QComboBox(this);
    colour_->setObjectName(QStringLiteral("ColorBox"));
    for (const NamedColour& c : basicColours)
        colour_->addItem(swatch(c.value), QString::fromLatin1(c.name), QVariant::fromValue<uint>(c.value));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* colourRow = new QHBoxLayout;
    auto* colourLabel = new QLabel(QStringLiteral("&Color:"), this);
    colourLabel->setBuddy(colour_);
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(colour_);
    colourRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);
}

void PrinterFontDialog::setStartFont(const print::PrintFont& font)
{
    QFont f(font.name);
    // A name the system knows only as an alias ("Arial") starts on the font
    // that stands for it.
    f.setFamily(QFontInfo(f).family());
    // A size of 0 or less keeps the font's default size.
    if (font.size > 0)
        f.setPointSize(font.size);
    // Each style bit sets one font effect; bits not tested here are ignored.
    f.setBold(font.style & print::StyleBold);
    f.setItalic(font.style & print::StyleItalic);
    f.setUnderline(font.style & print::StyleUnderline);
    f.setStrikeOut(font.style & print::StyleStrikeOut);
    fonts_->setCurrentFont(f);

    // Only the low 24 bits take part, so a value with bits set above them still finds its basic
    // colour.
    int index = colour_->findData(QVariant::fromValue<uint>(font.colour & 0xFFFFFF));
    // An unlisted colour gets a Custom entry at the end; since the dialog is kept, that entry is
    // found again on later starts with the same colour.
    if (index < 0) {
        colour_->addItem(swatch(font.colour), QStringLiteral("Custom"), QVariant::fromValue<uint>(font.colour & 0xFFFFFF));
        index = colour_->count() - 1;
    }
    colour_->setCurrentIndex(index);
}

print::PrintFont PrinterFontDialog::chosenFont() const
{
    const QFont f = fonts_->currentFont();
    print::PrintFont font;
    font.name = f.family().left(32);
    // pointSize is -1 for a font sized in pixels, so such a font comes back as 8 points.
    font.size = f.pointSize() > 0 ? f.pointSize() : 8;
    font.colour = colour_->currentData().toUInt();
    font.style = (f.bold() ? print::StyleBold : 0) | (f.italic() ? print::StyleItalic : 0) |
                 (f.underline() ? print::StyleUnderline : 0) | (f.strikeOut() ? print::StyleStrikeOut : 0);
    return font;
}

} // namespace lumvane
