/*
 * Builds and runs the five-tab Preferences dialog. The constructor lays out the tabs through the
 * build functions and wires the buttons. EditSettings copies five settings records into the
 * controls, runs the dialog modally and copies the controls back only when OK closed it. While the
 * user edits, handlers keep three read-outs current: the example file name, the pictures-per-page
 * totals and the JPEG quality percentage. The example name is made by briefly writing the Saving
 * tab's choices into the shared naming rules' import settings and then restoring them. Folder and
 * wave-file choosing, printer set-up and help go through replaceable function members.
 */
#include "editions/mass-storage/ui/preferences.h"

#include "app/autocapture/drivehelpers.h"
#include "app/ftp/ftpwidgets.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace lumvane::md {

namespace {

// A "Yes" / "No" pair in a group of its own.
void yesNo(QWidget* group, const char* yesName, const char* noName, QRadioButton** yes, QRadioButton** no)
{
    *yes = Place<QRadioButton>(group, yesName, QRect(10, 17, 50, 20), QStringLiteral("Yes"));
    *no = Place<QRadioButton>(group, noName, QRect(64, 17, 50, 20), QStringLiteral("No"));
}

// Checks the Yes button for true and the No button for false. The other button of the pair
// unchecks itself because radio buttons that share a parent are exclusive, which is why each pair
// gets its own group box.
void showPair(bool on, QRadioButton* yes, QRadioButton* no) { (on ? yes : no)->setChecked(true); }

// A spin box of the number groups with its place.
QSpinBox* number(QWidget* parent, const char* name, const QRect& geometry, int maximum)
{
    // The lower bound is always 1, so a zero or negative stored value shows as 1 and is written
    // back as 1 on OK.
    QSpinBox* box = printui::spinEdit(parent, name, 1, maximum);
    box->setGeometry(geometry);
    return box;
}

// The " Margins : " group at a place, its slider under its own name.
QSlider* margins(QWidget* parent, const char* groupName, const char* sliderName, const QRect& geometry)
{
    QSlider* slider = nullptr;
    // The helper names the two end labels the same way every time, so the slider is renamed below
    // to keep the two margin sliders apart by object name.
    QGroupBox* box = printui::marginsGroup(parent, groupName, "Label_smaller", "Label_larger", &slider);
    box->setGeometry(geometry);
    slider->setObjectName(QLatin1String(sliderName));
    return slider;
}

// Maps a margin to a slider position by rounding to the nearest integer; for example 0.1 at scale
// 100 gives 10, and 0.04 at scale 250 also gives 10. EditSettings divides by the same scale on OK.
int sliderOf(double margin, double scale) { return static_cast<int>(std::nearbyint(margin * scale)); }

} // namespace

// names is held by reference for the dialog's lifetime; ShowExampleFileName writes into its import
// settings and restores them.
Tpreferences::Tpreferences(tmdfilenamer& names, QWidget* parent)
    : TFixedDialog("preferences", QStringLiteral("Preferences"), 483, 382, parent), names_(names)
{
    PageControl1 = Place<QTabWidget>(this, "PageControl1", QRect(8, 6, 467, 338));
    // Five captions across the dialog's width, without scroll arrows.
    PageControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 6px; }"));
    // The order of this table fixes the tab indexes used below (0 to 4) and in OKBtnClick, which
    // jumps to index 1 for the prefix error.
    const std::pair<const char*, const char*> tabs[] = {
        {"TabSheet1", "Camera Capture"}, {"TabSheet2", "Saving Pictures"}, {"TabSheet3", "Contact Sheets"},
        {"TabSheet4", "Printing"},       {"TabSheet5", "Other"},
    };
    for (const auto& [name, caption] : tabs) {
        auto* tab = new QWidget;
        tab->setObjectName(QLatin1String(name));
        PageControl1->addTab(tab, QString::fromLatin1(caption));
    }
    // The tabs must be built before any connection below, because they create the buttons and spin
    // boxes those connections use.
    buildCaptureTab(PageControl1->widget(0));
    buildSavingTab(PageControl1->widget(1));
    buildContactTab(PageControl1->widget(2));
    buildPrintingTab(PageControl1->widget(3));
    buildOtherTab(PageControl1->widget(4));

    OKBtn = PlaceButton(this, "OKBtn", QRect(232, 350, 75, 25), QStringLiteral("OK"));
    Button8 = PlaceButton(this, "Button8", QRect(314, 350, 75, 25), QStringLiteral("Help"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(396, 350, 75, 25), QStringLiteral("Cancel"));
    OKBtn->setDefault(true);
    OnClick(OKBtn, [this] { OKBtnClick(); });
    OnClick(CancelBtn, [this] { done(mrCancel); });
    OnClick(Button8, [this] {
        // Help does nothing until OpenHelp is set from outside; the constructor leaves it empty.
        if (OpenHelp)
            OpenHelp();
    });
    // Button1, Button2 and Button5 exist only after buildCaptureTab and buildSavingTab have run;
    // connecting them earlier would use unset pointers.
    OnClick(Button1, [this] { Button1Click(); });
    OnClick(Button2, [this] { Button2Click(); });
    OnClick(Button5, [this] { Button5Click(); });
    // Both "Printer Setup..." buttons, one on the capture tab and one on the printing tab, call
    // the same hook, and they do nothing while PrinterSetup is empty.
    for (QPushButton* setup : {Button6, Button7})
        OnClick(setup, [this] {
            if (PrinterSetup)
                PrinterSetup();
        });

    // Default choosers; tests may replace both. An empty string stands for a cancelled dialog, and
    // the click handlers ignore it.
    ChooseFolder = [this](const QString& start) { return QFileDialog::getExistingDirectory(this, QString(), start); };
    // Starts from whatever the wave-file box holds and lists only .wav files.
    ChooseWaveFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), Edit2->text(), QStringLiteral("WAV files (*.wav)"));
    };
}

Tpreferences::~Tpreferences() = default;

// ---------------------------------------------------------------------------
// The tabs

void Tpreferences::buildCaptureTab(QWidget* tab)
{
    // Drive and capture type share the first row; the Locate button fills the drive box through
    // Button1Click.
    QGroupBox* drive = PlaceGroup(tab, "GroupBox1", QRect(4, 4, 224, 60), QStringLiteral(" USB / Card drive "));
    DriveComboBox1 = Place<TDriveComboBox>(drive, "DriveComboBox1", QRect(8, 26, 130, 22));
    Button1 = PlaceButton(drive, "Button1", QRect(142, 25, 76, 25), QStringLiteral("Locate..."));
    QGroupBox* type = PlaceGroup(tab, "GroupBox6", QRect(234, 4, 223, 60), QStringLiteral(" Capture type "));
    RadioButton9 = Place<QRadioButton>(type, "RadioButton9", QRect(10, 18, 200, 20), QStringLiteral("Normal (DCF compliant)"));
    RadioButton10 = Place<QRadioButton>(type, "RadioButton10", QRect(10, 37, 200, 20), QStringLiteral("Copy complete card"));

    // The long captions take the tab's whole width.
    yesNo(PlaceGroup(tab, "GroupBox2", QRect(4, 68, 453, 42), QStringLiteral(" Delete pictures from camera after capture ")),
          "RadioButton1", "RadioButton2", &RadioButton1, &RadioButton2);
    QGroupBox* print =
        PlaceGroup(tab, "GroupBox3", QRect(4, 114, 453, 42), QStringLiteral(" Automatically Print pictures after capture "));
    yesNo(print, "RadioButton3", "RadioButton4", &RadioButton3, &RadioButton4);
    Button6 = PlaceButton(print, "Button6", QRect(340, 13, 104, 25), QStringLiteral("Printer Setup..."));
    QGroupBox* sheets = PlaceGroup(tab, "GroupBox4", QRect(4, 160, 453, 42),
                              QStringLiteral(" Automatically make Contact Sheets after capture "));
    yesNo(sheets, "RadioButton5", "RadioButton6", &RadioButton5, &RadioButton6);
    // Lives in the contact-sheets group but is read and written independently of the Yes/No pair.
    CheckBox1 = Place<QCheckBox>(sheets, "CheckBox1", QRect(340, 17, 110, 20), QStringLiteral("and Print them"));
    yesNo(PlaceGroup(tab, "GroupBox5", QRect(4, 206, 453, 42), QStringLiteral(" Prompt for Keywords after capture ")),
          "RadioButton7", "RadioButton8", &RadioButton7, &RadioButton8);
    QGroupBox* notify = PlaceGroup(tab, "GroupBox7", QRect(4, 252, 453, 46), QStringLiteral(" Notification "));
    CheckBox2 = Place<QCheckBox>(notify, "CheckBox2", QRect(10, 19, 170, 20), QStringLiteral("Play sound after capture"));
    // 255 is passed as the box's length limit here and for the other two edit boxes.
    Edit2 = PlaceEdit(notify, "Edit2", QRect(184, 18, 186, 22), 255);
    Button5 = PlaceButton(notify, "Button5", QRect(376, 17, 70, 25), QStringLiteral("Browse..."));
}

void Tpreferences::buildSavingTab(QWidget* tab)
{
    QGroupBox* folder = PlaceGroup(tab, "GroupBox8", QRect(4, 4, 453, 116), QStringLiteral(" Picture Folder "));
    PlaceLabel(folder, "Label1", QRect(10, 22, 112, 20), QStringLiteral("Picture folder root "));
    Edit1 = PlaceEdit(folder, "Edit1", QRect(122, 21, 240, 22), 255);
    Button2 = PlaceButton(folder, "Button2", QRect(368, 20, 76, 25), QStringLiteral("Browse..."));
    CheckBox3 = Place<QCheckBox>(folder, "CheckBox3", QRect(10, 52, 170, 20), QStringLiteral("Create Monthly Folder"));
    PlaceLabel(folder, "Label2", QRect(190, 52, 100, 20), QStringLiteral("Month Format :"));
    ComboBox2 = Place<QComboBox>(folder, "ComboBox2", QRect(292, 50, 152, 22));
    CheckBox4 = Place<QCheckBox>(folder, "CheckBox4", QRect(10, 82, 170, 20), QStringLiteral("Create Daily Folder"));
    PlaceLabel(folder, "Label3", QRect(190, 82, 100, 20), QStringLiteral("Day Format :"));
    ComboBox1 = Place<QComboBox>(folder, "ComboBox1", QRect(292, 80, 152, 22));

    QGroupBox* naming = PlaceGroup(tab, "GroupBox9", QRect(4, 124, 453, 96), QStringLiteral(" Filenames for saving pictures "));
    RadioButton11 = Place<QRadioButton>(naming, "RadioButton11", QRect(10, 20, 200, 20), QStringLiteral("Camera filename"));
    // Has no caption; the prefix box beside it stands in as its label.
    RadioButton12 = Place<QRadioButton>(naming, "RadioButton12", QRect(10, 44, 20, 20), QString());
    Edit3 = PlaceEdit(naming, "Edit3", QRect(30, 43, 110, 22), 255);
    PlaceLabel(naming, "Label4", QRect(144, 44, 60, 20), QStringLiteral("NNN.jpg "));
    RadioButton13 = Place<QRadioButton>(naming, "RadioButton13", QRect(10, 68, 200, 20), QStringLiteral("Day + NNN.jpg"));

    QGroupBox* example = PlaceGroup(tab, "GroupBox10", QRect(4, 224, 453, 52), QStringLiteral(" Example Picture Filename "));
    // Filled only by ShowExampleFileName.
    Label10 = Place<TPathLabel>(example, "Label10", QRect(8, 22, 437, 20));
    Label10->setAlignment(Qt::AlignCenter);

    // The example follows every change of the root box and a click on
    // the other naming controls (typing a prefix alone does not refresh it).
    connect(Edit1, &QLineEdit::textChanged, this, [this] { guarded([this] { ShowExampleFileName(); }); });
    // The lambdas capture this, and the connections are owned by the dialog, so they end with it.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{CheckBox3, CheckBox4, RadioButton11,
                                                                        RadioButton12, RadioButton13})
        connect(b, &QAbstractButton::clicked, this, [this] { guarded([this] { ShowExampleFileName(); }); });
    for (QComboBox* list : {ComboBox1, ComboBox2})
        connect(list, &QComboBox::activated, this, [this] { guarded([this] { ShowExampleFileName(); }); });
    // The filter refreshes the example when the mouse is released over either box; see
    // eventFilter.
    Edit1->installEventFilter(this);
    Edit3->installEventFilter(this);
}

void Tpreferences::buildContactTab(QWidget* tab)
{
    QGroupBox* size = PlaceGroup(tab, "GroupBox11", QRect(4, 4, 220, 80), QStringLiteral(" Contact Sheet Size "));
    PlaceLabel(size, "Label11", QRect(10, 22, 50, 20), QStringLiteral("Width "));
    // Sheet size in pixels, from 1 to 4000.
    SpinEdit1 = number(size, "SpinEdit1", QRect(62, 20, 80, 22), 4000);
    PlaceLabel(size, "Label12", QRect(148, 22, 50, 20), QStringLiteral("Pixels"));
    PlaceLabel(size, "Label13", QRect(10, 50, 50, 20), QStringLiteral("Height"));
    SpinEdit2 = number(size, "SpinEdit2", QRect(62, 48, 80, 22), 4000);
    PlaceLabel(size, "Label14", QRect(148, 50, 50, 20), QStringLiteral("Pixels"));

    QGroupBox* other = PlaceGroup(tab, "GroupBox12", QRect(230, 4, 227, 80), QStringLiteral(" Other "));
    CheckBox8 = Place<QCheckBox>(other, "CheckBox8", QRect(10, 18, 210, 20), QStringLiteral("Print Borders"));
    CheckBox9 = Place<QCheckBox>(other, "CheckBox9", QRect(10, 37, 210, 20), QStringLiteral("AutoSave when sheet full"));
    CheckBox10 = Place<QCheckBox>(other, "CheckBox10", QRect(10, 56, 210, 20), QStringLiteral("AutoPrint when sheet full"));

    QGroupBox* count =
        PlaceGroup(tab, "GroupBox13", QRect(4, 88, 453, 70), QStringLiteral(" Number of Pictures on each page : "));
    PlaceLabel(count, "Label15", QRect(10, 22, 160, 20), QStringLiteral("Make contact sheets using"));
    // Columns come before rows on this tab, matching the caption "columns and ... rows"; the
    // printing tab has the opposite order.
    SpinEdit3 = number(count, "SpinEdit3", QRect(172, 20, 50, 22), 10);
    PlaceLabel(count, "Label16", QRect(228, 22, 76, 20), QStringLiteral("columns and "));
    SpinEdit4 = number(count, "SpinEdit4", QRect(306, 20, 50, 22), 10);
    PlaceLabel(count, "Label17", QRect(362, 22, 40, 20), QStringLiteral("rows"));
    // Filled by ShowPicturesPerPage.
    Label20 = PlaceLabel(count, "Label20", QRect(8, 46, 437, 18), QString(), Qt::AlignCenter);

    TrackBar1 = margins(tab, "GroupBox14", "TrackBar1", QRect(4, 162, 220, 64));
    QGroupBox* caption = PlaceGroup(tab, "GroupBox15", QRect(230, 162, 227, 86), QStringLiteral(" Caption "));
    CheckBox5 = Place<QCheckBox>(caption, "CheckBox5", QRect(10, 18, 120, 20), QStringLiteral("Picture Title"));
    CheckBox6 = Place<QCheckBox>(caption, "CheckBox6", QRect(10, 39, 120, 20), QStringLiteral("Filename"));
    CheckBox7 = Place<QCheckBox>(caption, "CheckBox7", QRect(10, 60, 120, 20), QStringLiteral("File Size"));
    Button3 = PlaceButton(caption, "Button3", QRect(140, 36, 76, 25), QStringLiteral("Font..."));
    // The FontChoice is owned by the dialog through contactFont_ and drives Button3; EditSettings
    // fills it and reads it back.
    contactFont_ = std::make_unique<printui::FontChoice>(this, Button3);
}

void Tpreferences::buildPrintingTab(QWidget* tab)
{
    QGroupBox* count =
        PlaceGroup(tab, "GroupBox16", QRect(4, 4, 453, 70), QStringLiteral(" Number of pictures on each page : "));
    PlaceLabel(count, "Label21", QRect(10, 22, 130, 20), QStringLiteral("Print pictures using"));
    // From 1 to 6 each way for printing, against 1 to 10 on the contact tab.
    SpinEdit5 = number(count, "SpinEdit5", QRect(142, 20, 50, 22), 6);
    PlaceLabel(count, "Label22", QRect(198, 22, 60, 20), QStringLiteral("rows and "));
    SpinEdit6 = number(count, "SpinEdit6", QRect(260, 20, 50, 22), 6);
    PlaceLabel(count, "Label23", QRect(316, 22, 60, 20), QStringLiteral("columns"));
    Label30 = PlaceLabel(count, "Label30", QRect(8, 46, 437, 18), QString(), Qt::AlignCenter);

    TrackBar2 = margins(tab, "GroupBox17", "TrackBar2", QRect(4, 78, 220, 64));
    QGroupBox* titles = PlaceGroup(tab, "GroupBox18", QRect(230, 78, 227, 86), QStringLiteral(" Titles and Borders : "));
    CheckBox11 = Place<QCheckBox>(titles, "CheckBox11", QRect(10, 22, 120, 20), QStringLiteral("Print Borders"));
    CheckBox12 = Place<QCheckBox>(titles, "CheckBox12", QRect(10, 48, 120, 20), QStringLiteral("Print Titles"));
    Button4 = PlaceButton(titles, "Button4", QRect(140, 34, 76, 25), QStringLiteral("Font..."));
    printFont_ = std::make_unique<printui::FontChoice>(this, Button4);
    Button7 = PlaceButton(tab, "Button7", QRect(4, 170, 110, 25), QStringLiteral("Printer Setup..."));

    // SpinEdit3 and SpinEdit4 come from the contact tab, so buildContactTab must run first. Each
    // change refreshes both totals.
    for (QSpinBox* box : {SpinEdit3, SpinEdit4, SpinEdit5, SpinEdit6})
        connect(box, &QSpinBox::valueChanged, this, [this] { ShowPicturesPerPage(); });
}

void Tpreferences::buildOtherTab(QWidget* tab)
{
    QGroupBox* jpeg = PlaceGroup(tab, "GroupBox19", QRect(4, 4, 453, 92), QStringLiteral(" JPEG Settings "));
    PlaceLabel(jpeg, "Label41", QRect(10, 24, 90, 20), QStringLiteral("JPEG Quality"));
    TrackBar4 = Place<QSlider>(jpeg, "TrackBar4", QRect(100, 20, 280, 30), Qt::Horizontal);
    // A stored quality outside 1 to 100 is clamped by the slider and written back clamped on OK.
    TrackBar4->setRange(1, 100);
    TrackBar4->setTickPosition(QSlider::TicksBelow);
    TrackBar4->setTickInterval(10);
    TrackBar4->setPageStep(10);
    Label40 = PlaceLabel(jpeg, "Label40", QRect(388, 24, 56, 20), QString());
    CheckBox13 = Place<QCheckBox>(jpeg, "CheckBox13", QRect(10, 60, 200, 20), QStringLiteral("Progresive JPEG"));
    // The label is also filled by hand in EditSettings, because setValue emits nothing when the
    // value is already the slider's.
    connect(TrackBar4, &QSlider::valueChanged, this, [this] { TrackBar4Change(); });

    QGroupBox* misc = PlaceGroup(tab, "GroupBox20", QRect(4, 100, 453, 90), QStringLiteral(" Misc "));
    CheckBox14 = Place<QCheckBox>(misc, "CheckBox14", QRect(10, 20, 300, 20), QStringLiteral("Confirm before deleting files"));
    CheckBox15 =
        Place<QCheckBox>(misc, "CheckBox15", QRect(10, 42, 300, 20), QStringLiteral("Confirm before overwriting files"));
    CheckBox16 = Place<QCheckBox>(misc, "CheckBox16", QRect(10, 64, 300, 20), QStringLiteral("Run AutoCapture on startup"));
}

// ---------------------------------------------------------------------------
// Handlers

bool Tpreferences::eventFilter(QObject* watched, QEvent* event)
{
    // Only the release counts, so clicking into either box refreshes the example once per click.
    // Every event still goes on to the base filter.
    if ((watched == Edit1 || watched == Edit3) && event->type() == QEvent::MouseButtonRelease)
        guarded([this] { ShowExampleFileName(); });
    return TFixedDialog::eventFilter(watched, event);
}

int32_t Tpreferences::chosenScheme() const
{
    // When neither of the first two is checked, including when none is checked because the stored
    // scheme matched no case in EditSettings, the result is nsDayNumber.
    if (RadioButton11->isChecked())
        return nsCameraName;
    if (RadioButton12->isChecked())
        return nsPrefixNumber;
    return nsDayNumber;
}

void Tpreferences::ShowExampleFileName()
{
    // A reference into the naming rules' own settings, which MakeFileName reads. kept is a full
    // copy to restore afterwards.
    tcardcapturedata& settings = names_.CardCaptureData;
    const tcardcapturedata kept = settings;
    settings.pictureRoot.set(Edit1->text());
    settings.monthFolder = CheckBox3->isChecked();
    settings.dayFolder = CheckBox4->isChecked();
    // An empty selection (index -1) is shown as format 0 in the example.
    settings.monthFormat = std::max(ComboBox2->currentIndex(), 0);
    settings.dayFormat = std::max(ComboBox1->currentIndex(), 0);
    settings.namingScheme = chosenScheme();
    settings.filePrefix.set(Edit3->text());
    QString example;
    try {
        // Builds the name for picture 1 from a camera file named DSCF0001 with extension jpg,
        // under the dialog's current choices.
        example = names_.MakeFileName(1, mkPicture, QStringLiteral("DSCF0001"), QStringLiteral("jpg"));
    } catch (...) {
        // Restores before rethrowing, so a failing MakeFileName never leaves the dialog's
        // unconfirmed choices in the shared settings.
        settings = kept;
        throw;
    }
    // Restored on success too; only EditSettings on OK changes the records.
    settings = kept;
    Label10->setText(example);
}

void Tpreferences::ShowPicturesPerPage()
{
    // Each total is worked out from its own tab's two spin boxes, passed in the order they appear
    // on that tab.
    Label30->setText(printui::totalText(SpinEdit5->value(), SpinEdit6->value()));
    Label20->setText(printui::totalText(SpinEdit3->value(), SpinEdit4->value()));
}

// For example, a slider at 85 shows "85 %".
void Tpreferences::TrackBar4Change() { Label40->setText(QStringLiteral("%1 %").arg(TrackBar4->value())); }

void Tpreferences::reloadDrives()
{
    // After the reload the first character of each entry is upper-cased, so that selectDrive and
    // ShownDrive can compare and return upper-case letters.
    DriveComboBox1->Reload();
    // The box shows the drive letters in upper case.
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        QString text = DriveComboBox1->itemText(i);
        text[0] = text[0].toUpper();
        DriveComboBox1->setItemText(i, text);
    }
}

void Tpreferences::selectDrive(QChar letter)
{
    // The loop does not stop at a match, so the last matching entry wins. With no match the
    // current entry stays as it was.
    for (int i = 0; i < DriveComboBox1->count(); ++i)
        if (DriveComboBox1->itemText(i).at(0) == letter.toUpper())
            DriveComboBox1->setCurrentIndex(i);
}

uint8_t Tpreferences::ShownDrive() const
{
    const QString text = DriveComboBox1->currentText();
    // Takes the first character of the shown entry, upper-cased, as a Latin-1 byte; for example an
    // entry starting with "e" gives 'E'. An empty box gives 0.
    return text.isEmpty() ? 0 : static_cast<uint8_t>(text.at(0).toUpper().toLatin1());
}

void Tpreferences::Button1Click()
{
    // Locating is refused in "Copy complete card" mode; the user has to pick the drive in the box.
    if (RadioButton10->isChecked()) {
        showMessage(QStringLiteral("Cannot locate non-DCF compliant camera. Please enter drive letter in box manually"));
        return;
    }
    // Anything but OK, including closing the prompt, cancels the search.
    if (ask(PromptKind::Information, QStringLiteral("Connect USB or Insert Card into reader"), OkButton | CancelButton,
            OkButton) != OkButton)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QChar found;
    // The wait cursor is restored on both paths; the catch restores it before rethrowing so a
    // failure never leaves it showing.
    try {
        reloadDrives();
        found = LocateCardDrive();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // A null letter from LocateCardDrive means nothing was found, and the drive box keeps its
    // entry.
    if (found.isNull()) {
        showMessage(QStringLiteral("Cannot find USB camera or card"));
        return;
    }
    // Only selects the drive; the records change only through EditSettings on OK.
    selectDrive(found);
    showMessage(QStringLiteral("USB camera or card found on drive ") + found + QLatin1Char(':'));
}

void Tpreferences::Button2Click()
{
    // Starts at the current root. The chosen folder goes through fs::withSlash before it is shown,
    // and a cancel leaves the box as it was.
    const QString chosen = ChooseFolder(Edit1->text());
    if (!chosen.isEmpty())
        Edit1->setText(fs::withSlash(chosen));
}

void Tpreferences::Button5Click()
{
    const QString chosen = ChooseWaveFile();
    if (!chosen.isEmpty())
        Edit2->setText(chosen);
}

bool Tpreferences::UsablePrefix(const QString& text)
{
    // For example, "IMG_" passes, while "a/b", "a\b" and "x..y" fail, and so does any text
    // containing a tab or other control character. An empty text passes.
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

void Tpreferences::OKBtnClick()
{
    // The prefix is checked whatever naming scheme is chosen. On failure the dialog stays open on
    // the Saving Pictures tab with the prefix box focused.
    if (!UsablePrefix(Edit3->text())) {
        PageControl1->setCurrentIndex(1);
        Edit3->setFocus();
        warningBox(QStringLiteral("The file name prefix cannot hold \"/\", \"\\\", \"..\" or control characters."));
        return;
    }
    done(mrOk);
}

// ---------------------------------------------------------------------------
// Running the dialog

bool Tpreferences::EditSettings(tconfigdata& config, tdiskmandata& diskMan, tcontactdata& contact,
                                tautocapturedata& autoCapture, tcardcapturedata& cardCapture)
{
    // Printing.
    SpinEdit5->setValue(config.printRows);
    // Printing rows and columns go to SpinEdit5 and SpinEdit6, and each setValue refreshes the
    // totals through the valueChanged connection.
    SpinEdit6->setValue(config.printColumns);
    // Clamps the stored margin in the record itself, before the dialog is even shown, so the
    // record keeps the clamped value after a cancel as well.
    printui::clampMargin(diskMan.printMargin, 0.1);
    TrackBar2->setValue(sliderOf(diskMan.printMargin, 100));
    CheckBox11->setChecked(diskMan.printBorders != 0);
    CheckBox12->setChecked(diskMan.printTitles != 0);
    try {
        // A failure while loading the stored font is swallowed so that it cannot stop the dialog
        // from opening.
        printFont_->set(diskMan.printFontName.text(), static_cast<uint32_t>(diskMan.printFontColor),
                        diskMan.printFontSize, diskMan.printFontStyle);
    } catch (...) {
    }

    // Contact sheets.
    SpinEdit1->setValue(contact.sheetWidth);
    SpinEdit2->setValue(contact.sheetHeight);
    // Rows go to SpinEdit4 and columns to SpinEdit3, matching the contact tab's caption order.
    SpinEdit4->setValue(contact.rows);
    SpinEdit3->setValue(contact.columns);
    printui::clampMargin(contact.margin, 0.04);
    // Uses scale 250 here against 100 for the print margin; sliderOf has the worked numbers.
    TrackBar1->setValue(sliderOf(contact.margin, 250));
    CheckBox5->setChecked(contact.captionTitle != 0);
    CheckBox6->setChecked(contact.captionFileName != 0);
    CheckBox7->setChecked(contact.captionFileSize != 0);
    CheckBox8->setChecked(contact.printBorders != 0);
    CheckBox9->setChecked(config.autosaveContactSheet != 0);
    try {
        contactFont_->set(contact.fontName.text(), static_cast<uint32_t>(contact.fontColor), contact.fontSize,
                          contact.fontStyle);
    } catch (...) {
    }
    // Stored in the import settings, although its check box sits on the contact tab.
    CheckBox10->setChecked(cardCapture.autoPrintFullSheet != 0);

    // Other.
    TrackBar4->setValue(config.jpegQuality);
    // Called directly because setValue emits no signal when the value is unchanged, which would
    // leave the percentage label empty.
    TrackBar4Change();
    CheckBox13->setChecked(config.progressiveJpeg != 0);
    CheckBox14->setChecked(config.confirmFileDelete != 0);
    CheckBox15->setChecked(config.confirmOverwrite != 0);
    CheckBox16->setChecked(autoCapture.runAtStart != 0);

    // Camera capture.
    reloadDrives();
    if (cardCapture.driveLetter != 0)
        selectDrive(QChar(QLatin1Char(static_cast<char>(cardCapture.driveLetter))));
    // Notes the drive shown at start. On OK the stored letter is replaced only if the user changed
    // the box, so a stored drive that is not present now is not overwritten by whatever entry
    // happened to show.
    notedDrive_ = ShownDrive();
    showPair(cardCapture.deleteAfterImport != 0, RadioButton1, RadioButton2);
    showPair(cardCapture.printAfterImport != 0, RadioButton3, RadioButton4);
    showPair(cardCapture.contactSheetsAfterImport != 0, RadioButton5, RadioButton6);
    showPair(cardCapture.keywordsAfterImport != 0, RadioButton7, RadioButton8);
    (cardCapture.dcfCapture ? RadioButton9 : RadioButton10)->setChecked(true);
    CheckBox1->setChecked(cardCapture.printContactSheets != 0);
    CheckBox2->setChecked(cardCapture.soundAfterImport != 0);
    Edit2->setText(cardCapture.soundFile.text());

    // Saving.
    {
        // Blocks textChanged while the root is loaded so that the example is not built from
        // controls that are still half filled; it is built once, below.
        const QSignalBlocker quiet(Edit1);
        Edit1->setText(cardCapture.pictureRoot.text());
    }
    CheckBox3->setChecked(cardCapture.monthFolder != 0);
    CheckBox4->setChecked(cardCapture.dayFolder != 0);
    // The format lists are rebuilt on each run to show today's date in each of the eight formats.
    const QDate today = clockService().now().date();
    ComboBox2->clear();
    ComboBox1->clear();
    for (int i = 0; i < 8; ++i) {
        ComboBox2->addItem(MonthFolderText(i, today));
        ComboBox1->addItem(DateText(i, today));
    }
    // A stored format outside 0 to 7 leaves no selection, and that -1 is written back unless the
    // user picks an entry.
    ComboBox2->setCurrentIndex(cardCapture.monthFormat >= 0 && cardCapture.monthFormat < 8 ? cardCapture.monthFormat : -1);
    ComboBox1->setCurrentIndex(cardCapture.dayFormat >= 0 && cardCapture.dayFormat < 8 ? cardCapture.dayFormat : -1);
    Edit3->setText(cardCapture.filePrefix.text());
    // An unknown scheme checks no naming button; chosenScheme then reports nsDayNumber.
    switch (cardCapture.namingScheme) {
    case nsCameraName: RadioButton11->setChecked(true); break;
    case nsPrefixNumber: RadioButton12->setChecked(true); break;
    case nsDayNumber: RadioButton13->setChecked(true); break;
    default: break;
    }

    // Both read-outs are filled once all controls hold the record values.
    ShowPicturesPerPage();
    ShowExampleFileName();
    if (exec() != mrOk)
        return false;

    config.printRows = SpinEdit5->value();
    config.printColumns = SpinEdit6->value();
    // Divides by the same scale sliderOf used, so an unmoved slider gives back the clamped margin;
    // for example 10 becomes 0.1.
    diskMan.printMargin = TrackBar2->value() / 100.0;
    setFlag(diskMan.printBorders, CheckBox11);
    setFlag(diskMan.printTitles, CheckBox12);
    {
        QString name;
        uint32_t colour = 0;
        int size = 0;
        uint8_t style = 0;
        // The same four temporaries are used for both font choices, so each record takes its
        // values straight after its own get.
        printFont_->get(name, colour, size, style);
        diskMan.printFontName.set(name);
        // Narrowing casts into the record's field types.
        diskMan.printFontColor = static_cast<i32>(colour);
        diskMan.printFontSize = static_cast<i16>(size);
        diskMan.printFontStyle = style;
        contactFont_->get(name, colour, size, style);
        contact.fontName.set(name);
        contact.fontColor = static_cast<i32>(colour);
        contact.fontSize = static_cast<i16>(size);
        contact.fontStyle = style;
    }

    contact.sheetWidth = SpinEdit1->value();
    contact.sheetHeight = SpinEdit2->value();
    contact.rows = SpinEdit4->value();
    contact.columns = SpinEdit3->value();
    contact.margin = TrackBar1->value() / 250.0;
    setFlag(contact.captionTitle, CheckBox5);
    setFlag(contact.captionFileName, CheckBox6);
    setFlag(contact.captionFileSize, CheckBox7);
    setFlag(contact.printBorders, CheckBox8);
    setFlag(config.autosaveContactSheet, CheckBox9);
    setFlag(cardCapture.autoPrintFullSheet, CheckBox10);

    config.jpegQuality = TrackBar4->value();
    setFlag(config.progressiveJpeg, CheckBox13);
    setFlag(config.confirmFileDelete, CheckBox14);
    setFlag(config.confirmOverwrite, CheckBox15);
    setFlag(autoCapture.runAtStart, CheckBox16);

    // See notedDrive_ above: the stored letter changes only when the shown drive differs from the
    // one noted when the dialog opened.
    if (ShownDrive() != notedDrive_)
        cardCapture.driveLetter = ShownDrive();
    // Only the Yes button of each pair is read; the No button needs no storing.
    setFlag(cardCapture.deleteAfterImport, RadioButton1);
    setFlag(cardCapture.printAfterImport, RadioButton3);
    setFlag(cardCapture.contactSheetsAfterImport, RadioButton5);
    setFlag(cardCapture.keywordsAfterImport, RadioButton7);
    setFlag(cardCapture.dcfCapture, RadioButton9);
    setFlag(cardCapture.printContactSheets, CheckBox1);
    setFlag(cardCapture.soundAfterImport, CheckBox2);
    cardCapture.soundFile.set(Edit2->text());

    cardCapture.pictureRoot.set(Edit1->text());
    setFlag(cardCapture.monthFolder, CheckBox3);
    setFlag(cardCapture.dayFolder, CheckBox4);
    // Written as shown, which can be -1 for no selection.
    cardCapture.monthFormat = ComboBox2->currentIndex();
    cardCapture.dayFormat = ComboBox1->currentIndex();
    cardCapture.namingScheme = chosenScheme();
    cardCapture.filePrefix.set(Edit3->text());
    return true;
}

} // namespace lumvane::md
