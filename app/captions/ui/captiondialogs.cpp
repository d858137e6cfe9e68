/*
 * Builds the caption setting dialog and the per-picture caption prompt. Tcaponpicdlg::Execute
 * copies the record into work_ and loads the controls while loading_ is set, so their change
 * signals do not write back. After that, button-group and edit signals edit work_ directly. Font
 * and colour choices go through the replaceable ChooseFont and ChooseColor members, and Preview
 * draws work_ with DrawCaptionText into a fixed-size image. Only OK copies work_ back. Tcapprompt
 * maps its three buttons onto caption modes 2, 0 and 1.
 */
#include "app/captions/ui/captiondialogs.h"

#include "app/captions/captions.h"
#include "library/ui/printfontdialog.h"
#include "platform/edition.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace lumvane {

namespace {

// Matches the size of the Image1 label that shows the preview.
constexpr int previewWidth = 337;
constexpr int previewHeight = 38;
const QColor silver(0xC0, 0xC0, 0xC0);

QRadioButton* PlaceRadio(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
                         QButtonGroup* group, int id)
{
    auto* r = Place<QRadioButton>(parent, name, geometry);
    r->setText(text);
    group->addButton(r, id);
    return r;
}

QButtonGroup* NewGroup(QObject* owner)
{
    auto* g = new QButtonGroup(owner);
    g->setExclusive(true);
    return g;
}

// Checks the button with that id. When no button has the id, it unchecks the current one instead;
// an exclusive group will not let its last checked button be unchecked, so exclusivity is switched
// off briefly. For example, a stored mode of 7 leaves no mode checked.
void Check(QButtonGroup* group, int id)
{
    if (QAbstractButton* b = group->button(id))
        b->setChecked(true);
    else if (QAbstractButton* checked = group->checkedButton()) {
        group->setExclusive(false);
        checked->setChecked(false);
        group->setExclusive(true);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Captions on Pictures

Tcaponpicdlg::Tcaponpicdlg(QWidget* parent)
    : TFixedDialog("caponpicdlg",
                   Edition::pick(QStringLiteral("Captions on Pictures"), QStringLiteral("Captions on Pictures"),
                                 QStringLiteral("Captions on Automatic Camera Pictures")),
                   385, 482, parent)
{
    Label1 = PlaceLabel(this, "Label1", QRect(8, 4, 369, 32),
                        QStringLiteral("Captions are written onto JPEGs when produced from camera images or CAM files"));
    Label1->setWordWrap(true);

    modes_ = NewGroup(this);
    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", QRect(8, 40, 369, 168));
    GroupBox1->setTitle(QStringLiteral(" What Caption to Write "));
    // Button ids are the record's mode values (0 none, 3 prompt, 1 standard, 2 custom), so the
    // on-screen order differs from the numbers.
    RadioButton1 = PlaceRadio(GroupBox1, "RadioButton1", QRect(12, 20, 160, 18), QStringLiteral("No Caption"), modes_, 0);
    RadioButton2 = PlaceRadio(GroupBox1, "RadioButton2", QRect(12, 42, 160, 18), QStringLiteral("Prompt each time"), modes_, 3);
    RadioButton3 = PlaceRadio(GroupBox1, "RadioButton3", QRect(12, 64, 220, 18),
                              QStringLiteral("Standard Picture Information"), modes_, 1);
    RadioButton4 = PlaceRadio(GroupBox1, "RadioButton4", QRect(12, 86, 136, 18), QStringLiteral("Custom Caption :"), modes_, 2);
    Edit1 = Place<QLineEdit>(GroupBox1, "Edit1", QRect(150, 84, 207, 22));
    Edit1->setMaxLength(255);
    Label2 = PlaceLabel(GroupBox1, "Label2", QRect(12, 116, 90, 16), QStringLiteral("Add Field ==>"));
    Button1 = PlaceButton(GroupBox1, "Button1", QRect(104, 112, 80, 22), QStringLiteral("Short Date"));
    Button2 = PlaceButton(GroupBox1, "Button2", QRect(188, 112, 80, 22), QStringLiteral("Long Date"));
    Button3 = PlaceButton(GroupBox1, "Button3", QRect(272, 112, 80, 22), QStringLiteral("Short Time"));
    Button4 = PlaceButton(GroupBox1, "Button4", QRect(104, 138, 80, 22), QStringLiteral("Long Time"));
    Button5 = PlaceButton(GroupBox1, "Button5", QRect(188, 138, 80, 22), QStringLiteral("Pic Number"));
    // Examples of the formats as they are when the dialog is made.
    Button1->setToolTip(QStringLiteral("e.g. ") + ExpandField(QStringLiteral("SHORTDATE"), 0));
    Button2->setToolTip(QStringLiteral("e.g. ") + ExpandField(QStringLiteral("LONGDATE"), 0));
    Button3->setToolTip(QStringLiteral("e.g. ") + ExpandField(QStringLiteral("SHORTTIME"), 0));
    Button4->setToolTip(QStringLiteral("e.g. ") + ExpandField(QStringLiteral("LONGTIME"), 0));

    positions_ = NewGroup(this);
    alignments_ = NewGroup(this);
    backgrounds_ = NewGroup(this);
    GroupBox2 = Place<QGroupBox>(this, "GroupBox2", QRect(8, 214, 369, 128));
    GroupBox2->setTitle(QStringLiteral(" Caption Appearance "));
    Label3 = PlaceLabel(GroupBox2, "Label3", QRect(12, 22, 70, 16), QStringLiteral("Position :"));
    RadioButton5 = PlaceRadio(GroupBox2, "RadioButton5", QRect(104, 22, 60, 18), QStringLiteral("Top"), positions_, 0);
    RadioButton6 = PlaceRadio(GroupBox2, "RadioButton6", QRect(170, 22, 70, 18), QStringLiteral("Bottom"), positions_, 1);
    // Alignment ids 0, 2 and 1 are the values DrawCaption reads as left, centre and right.
    RadioButton7 = PlaceRadio(GroupBox2, "RadioButton7", QRect(104, 46, 60, 18), QStringLiteral("Left"), alignments_, 0);
    RadioButton8 = PlaceRadio(GroupBox2, "RadioButton8", QRect(170, 46, 70, 18), QStringLiteral("Center"), alignments_, 2);
    RadioButton9 = PlaceRadio(GroupBox2, "RadioButton9", QRect(246, 46, 60, 18), QStringLiteral("Right"), alignments_, 1);
    Label4 = PlaceLabel(GroupBox2, "Label4", QRect(12, 70, 90, 16), QStringLiteral("Background :"));
    // The id is stored directly as the transparent flag, so "Transparent" is 1 and "Color" is 0.
    RadioButton10 = PlaceRadio(GroupBox2, "RadioButton10", QRect(104, 70, 100, 18), QStringLiteral("Transparent"),
                               backgrounds_, 1);
    RadioButton11 = PlaceRadio(GroupBox2, "RadioButton11", QRect(210, 70, 60, 18), QStringLiteral("Color"), backgrounds_, 0);
    Shape1 = Place<QLabel>(GroupBox2, "Shape1", QRect(274, 71, 16, 16));
    Button6 = PlaceButton(GroupBox2, "Button6", QRect(104, 96, 90, 24), QStringLiteral("Select Font"));
    Button7 = PlaceButton(GroupBox2, "Button7", QRect(204, 96, 90, 24), QStringLiteral("Select Color"));

    GroupBox3 = Place<QGroupBox>(this, "GroupBox3", QRect(8, 348, 369, 90));
    GroupBox3->setTitle(QStringLiteral(" Sample Caption "));
    Image1 = Place<QLabel>(GroupBox3, "Image1", QRect(16, 20, previewWidth, previewHeight));
    Button8 = PlaceButton(GroupBox3, "Button8", QRect(140, 62, 90, 22), QStringLiteral("Preview"));

    OKBtn = PlaceButton(this, "OKBtn", QRect(104, 448, 80, 25), QStringLiteral("OK"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(200, 448, 80, 25), QStringLiteral("Cancel"));
    OKBtn->setDefault(true);

    // Uses the same resolution as DrawCaption's canvas, so a font's point size gives the same
    // pixel height in the preview as on the picture.
    preview_ = QImage(previewWidth, previewHeight, QImage::Format_RGB32);
    preview_.setDotsPerMeterX(3780);
    preview_.setDotsPerMeterY(3780);

    // The default choosers return false on cancel, and the caller then leaves work_ unchanged.
    // QColorDialog returns an invalid colour when cancelled.
    ChooseFont = [this](print::PrintFont& font) {
        PrinterFontDialog dialog(this);
        dialog.setStartFont(font);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        font = dialog.chosenFont();
        return true;
    };
    ChooseColor = [this](QColor& colour) {
        const QColor chosen = QColorDialog::getColor(colour, this);
        if (!chosen.isValid())
            return false;
        colour = chosen;
        return true;
    };

    // idToggled also fires for the button being unchecked, so on filters that out. loading_ is
    // checked inside SetMode, which still updates the enabled state during loading.
    QObject::connect(modes_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            SetMode(id);
    });
    QObject::connect(positions_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on && !loading_)
            work_.position = static_cast<u8>(id);
    });
    QObject::connect(alignments_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on && !loading_)
            work_.alignment = static_cast<u8>(id);
    });
    QObject::connect(backgrounds_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on && !loading_)
            work_.transparent = static_cast<flag>(id);
    });
    QObject::connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Trimmed to 255 characters to match the edit's own limit.
        if (!loading_)
            work_.captionTemplate.set(text.left(255));
    });
    OnClick(Button1, [this] { AddField("SHORTDATE"); });
    OnClick(Button2, [this] { AddField("LONGDATE"); });
    OnClick(Button3, [this] { AddField("SHORTTIME"); });
    OnClick(Button4, [this] { AddField("LONGTIME"); });
    OnClick(Button5, [this] { AddField("PICNUM"); });
    OnClick(Button6, [this] { SelectFontClick(); });
    OnClick(Button7, [this] { SelectColorClick(); });
    OnClick(Button8, [this] { PreviewClick(); });
    OnClick(OKBtn, [this] { done(mrOk); });
    OnClick(CancelBtn, [this] { done(mrCancel); });
    // Before any Execute, this sets work_.mode to 0 and disables the field buttons; no mode radio
    // is checked yet.
    SetMode(0);
}

void Tcaponpicdlg::SetMode(int mode)
{
    if (!loading_)
        work_.mode = static_cast<u8>(mode);
    // The field buttons are only useful while typing a custom template.
    const bool custom = mode == 2;
    Label2->setEnabled(custom);
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5})
        b->setEnabled(custom);
}

void Tcaponpicdlg::AddField(const char* name)
{
    // Appends "<NAME> " at the end rather than at the cursor. The textChanged handler then stores
    // the result in work_.
    Edit1->setText(Edit1->text() + QLatin1Char('<') + QLatin1String(name) + QStringLiteral("> "));
}

void Tcaponpicdlg::SelectFontClick()
{
    print::PrintFont font;
    font.name = work_.fontName.text();
    font.size = work_.fontSize;
    font.colour = static_cast<uint32_t>(work_.fontColor);
    font.style = work_.fontStyle;
    // With no chooser set, or when the user cancels, the font settings stay as they were.
    if (!ChooseFont || !ChooseFont(font))
        return;
    // The name is cut to 32 characters and the size narrowed to i16 to fit the record's fields.
    work_.fontName.set(font.name.left(32));
    work_.fontColor = static_cast<i32>(font.colour);
    work_.fontSize = static_cast<i16>(font.size);
    work_.fontStyle = font.style;
}

void Tcaponpicdlg::SelectColorClick()
{
    QColor colour = print::toQColor(static_cast<uint32_t>(work_.backgroundColor));
    if (!ChooseColor || !ChooseColor(colour))
        return;
    work_.backgroundColor = static_cast<i32>(print::toColourValue(colour));
    // Only the background swatch is repainted here; font changes show at the next Preview.
    PaintSwatch();
}

void Tcaponpicdlg::PaintSwatch()
{
    QPixmap swatch(16, 16);
    swatch.fill(print::toQColor(static_cast<uint32_t>(work_.backgroundColor)));
    Shape1->setPixmap(swatch);
}

void Tcaponpicdlg::ClearPreview()
{
    preview_.fill(silver);
    ShowPreview();
}

void Tcaponpicdlg::ShowPreview()
{
    Image1->setPixmap(QPixmap::fromImage(preview_));
}

void Tcaponpicdlg::PreviewClick()
{
    // In mode 0 the old preview image stays on screen.
    if (work_.mode == 0)
        return;
    ClearPreview();
    QString sample;
    switch (work_.mode) {
    // In prompt mode the real text is typed later for each picture, so a fixed sample stands in
    // for it.
    case 3:
        sample = QStringLiteral("Sample Caption");
        break;
    case 1:
        sample = ExpandCaption(StandardCaptionTemplate(), 1);
        break;
    case 2:
        // A custom template with an unmatched '<' makes ExpandCaption throw here, after the
        // preview has already been cleared.
        sample = ExpandCaption(work_.captionTemplate.text(), 1);
        break;
    default:
        break;
    }
    {
        QPainter painter(&preview_);
        // This pads with two blanks and draws at a fixed (10, 10), ignoring the record's position
        // and alignment.
        DrawCaptionText(painter, QPoint(10, 10), QStringLiteral("  ") + sample + QStringLiteral("  "), work_);
    }
    ShowPreview();
}

bool Tcaponpicdlg::Execute(tcaptionrecord& record)
{
    work_ = record;
    // While loading_ is set, the toggled and textChanged handlers leave work_ alone, so checking
    // radios or setting the text cannot overwrite or trim the copied record.
    loading_ = true;
    Check(modes_, work_.mode);
    // Called directly because no toggle signal fires when the mode radio was already checked from
    // the previous run.
    SetMode(work_.mode);
    Check(positions_, work_.position);
    Check(alignments_, work_.alignment);
    Check(backgrounds_, work_.transparent ? 1 : 0);
    Edit1->setText(work_.captionTemplate.text());
    loading_ = false;
    PaintSwatch();
    ClearPreview();
    // Cancel or closing the dialog leaves the caller's record untouched.
    if (exec() != mrOk)
        return false;
    record = work_;
    return true;
}

// ---------------------------------------------------------------------------
// Picture Caption

namespace {
// A result code of its own for the Picture Info button, told apart from OK and Cancel in Execute.
constexpr int mrPictureInfo = 10;
}

Tcapprompt::Tcapprompt(QWidget* parent) : TFixedDialog("capprompt", QStringLiteral("Picture Caption"), 360, 112, parent)
{
    Label1 = PlaceLabel(this, "Label1", QRect(12, 10, 336, 16), QStringLiteral("Enter caption for this picture :"));
    Edit1 = Place<QLineEdit>(this, "Edit1", QRect(12, 32, 336, 22));
    Edit1->setMaxLength(255);
    OKBtn = PlaceButton(this, "OKBtn", QRect(30, 72, 90, 25), QStringLiteral("OK"));
    Button1 = PlaceButton(this, "Button1", QRect(135, 72, 90, 25), QStringLiteral("No Caption"));
    Button2 = PlaceButton(this, "Button2", QRect(240, 72, 90, 25), QStringLiteral("Picture Info"));
    OKBtn->setDefault(true);
    OnClick(OKBtn, [this] { done(mrOk); });
    OnClick(Button1, [this] { done(mrCancel); });
    OnClick(Button2, [this] { done(mrPictureInfo); });
}

void Tcapprompt::Execute(tcaptionrecord& record)
{
    // Starts from the record's template; WriteCaption clears it before calling the prompt.
    Edit1->setText(record.captionTemplate.text());
    Edit1->setFocus();
    switch (exec()) {
    case mrOk:
        record.mode = 2;
        record.captionTemplate.set(Edit1->text().left(255));
        break;
    case mrPictureInfo:
        record.mode = 1;
        break;
    // "No Caption" and any other ending, such as Escape, give mode 0.
    default:
        record.mode = 0;
        break;
    }
}

} // namespace lumvane
