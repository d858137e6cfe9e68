/*
 * Builds and runs the two AutoCapture settings dialogs: one for serial-port captures and one for a
 * camera drive or card reader. Each constructor lays out fixed-position controls and wires their
 * clicks. Each Execute copies a record into the controls, runs the dialog modally, and writes the
 * controls back into the record only when the dialog ends with mrOk. The card dialog edits a
 * private copy of the config record and assigns it to the caller's record only on OK, so Cancel
 * leaves both records untouched. Outside commands, sound playback and the file or folder pickers
 * are std::function members, so callers and tests can replace them.
 */
#include "app/autocapture/autocapsettings.h"

#include "app/autocapture/drivehelpers.h"
#include "app/ftp/ftpwidgets.h"
#include "library/ui/dialogs/dialogkit.h"
#include "platform/fs.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace lumvane {

namespace {

// Captions are plain Latin-1 literals, so the helper converts them here and callers can pass a
// const char*.
QCheckBox* PlaceCheck(QWidget* parent, const char* name, const QRect& geometry, const char* caption)
{
    return Place<QCheckBox>(parent, name, geometry, QString::fromLatin1(caption));
}

QRadioButton* PlaceRadio(QWidget* parent, const char* name, const QRect& geometry, const char* caption)
{
    return Place<QRadioButton>(parent, name, geometry, QString::fromLatin1(caption));
}

} // namespace

// ---------------------------------------------------------------------------
// Serial camera

Tautocapturesettings::Tautocapturesettings(QWidget* parent)
    : TFixedDialog("autocapturesettings", QStringLiteral("AutoCapture Settings for serial port captures"), 520, 520,
                   parent)
{
    // Each group box becomes the parent of its controls, so the geometries inside it are relative
    // to the box rather than to the dialog.
    auto* actions = PlaceGroup(this, "GroupBox1", QRect(8, 8, 504, 108),
                               " AutoCapture Actions  -- What to do after a picture is captured ");
    CheckBox1 = PlaceCheck(actions, "CheckBox1", QRect(12, 20, 300, 20), "Save Thumbnail");
    CheckBox3 = PlaceCheck(actions, "CheckBox3", QRect(12, 40, 300, 20), "Send Picture using FTP to remote host");
    CheckBox2 = PlaceCheck(actions, "CheckBox2", QRect(12, 60, 330, 20), "Delete Picture from Camera after Saving to Disk");
    CheckBox10 = PlaceCheck(actions, "CheckBox10", QRect(12, 80, 300, 20), "Print Picture");
    Button9 = PlaceButton(actions, "Button9", QRect(376, 18, 116, 25), QStringLiteral("Internet Setup..."));
    Button10 = PlaceButton(actions, "Button10", QRect(376, 46, 116, 25), QStringLiteral("Printer Setup..."));
    Button11 = PlaceButton(actions, "Button11", QRect(376, 74, 116, 25), QStringLiteral("Page Setup..."));

    auto* saving = PlaceGroup(this, "GroupBox2", QRect(8, 120, 504, 138),
                              " Saving Pictures -- How and where to save pictures that are captured ");
    CheckBox4 = PlaceCheck(saving, "CheckBox4", QRect(12, 20, 330, 20),
                           "Save each picture in seperate file.......................");
    // This radio button has no caption on purpose: together with Edit5 and Label5 beside it, it
    // reads as "<prefix>NNN.jpg". Radio buttons that share a parent are exclusive, so it
    // alternates with RadioButton2.
    RadioButton1 = Place<QRadioButton>(saving, "RadioButton1", QRect(32, 42, 20, 20), QString());
    Edit5 = PlaceEdit(saving, "Edit5", QRect(52, 42, 100, 21), 255);
    PlaceLabel(saving, "Label5", QRect(156, 42, 60, 21), QStringLiteral("NNN.jpg "));
    RadioButton2 = PlaceRadio(saving, "RadioButton2", QRect(232, 42, 150, 20), "Date + NNN.jpg");
    CheckBox11 = PlaceCheck(saving, "CheckBox11", QRect(12, 66, 300, 20), "Save pictures in CAM format");
    CheckBox5 = PlaceCheck(saving, "CheckBox5", QRect(12, 88, 360, 20),
                           "Copy to single output file (for WebCam)...............");
    Edit6 = PlaceEdit(saving, "Edit6", QRect(32, 110, 120, 21), 255);
    PlaceLabel(saving, "Label6", QRect(156, 110, 110, 21), QStringLiteral(".jpg      Size....."));
    ComboBox5 = Place<QComboBox>(saving, "ComboBox5", QRect(270, 110, 160, 22));
    // The position of each entry is the value stored in outputSize by Execute: 0 is "Original" and
    // 8 is "Three-quarter". Reordering or inserting entries changes the meaning of saved records.
    ComboBox5->addItems({QStringLiteral("Original"), QStringLiteral("Tiny (160 x 120)"),
                         QStringLiteral("Small (320 x 240)"), QStringLiteral("Medium (480 x 360)"),
                         QStringLiteral("VGA (640 x 480)"), QStringLiteral("Large (1280 x 960)"),
                         QStringLiteral("Half Size"), QStringLiteral("Quarter Size"), QStringLiteral("Three-quarter")});
    ComboBox5->setToolTip(QStringLiteral("Sets the image size"));

    auto* sounds = PlaceGroup(this, "GroupBox3", QRect(8, 262, 504, 132),
                              "Sound  Alerts - Play a sound when autocapture events occur ");
    const char* soundCaptions[4] = {"Camera Connected...................", "All Pictures Captured................",
                                    "Camera Disconnected...............",
                                    "Error.........................................."};
    // Each of the four rows is placed 27 pixels below the one before and gets numbered object
    // names. For example, i = 2 gives y = 74, CheckBox8, Edit3, Browse Button5 and Preview
    // Button6.
    for (int i = 0; i < 4; ++i) {
        const int y = 20 + 27 * i;
        const QByteArray check = "CheckBox" + QByteArray::number(6 + i);
        const QByteArray edit = "Edit" + QByteArray::number(1 + i);
        const QByteArray browse = "Button" + QByteArray::number(1 + 2 * i);
        const QByteArray preview = "Button" + QByteArray::number(2 + 2 * i);
        SoundChecks[i] = PlaceCheck(sounds, check.constData(), QRect(12, y, 190, 20), soundCaptions[i]);
        SoundEdits[i] = PlaceEdit(sounds, edit.constData(), QRect(204, y, 150, 21), 255);
        BrowseButtons[i] = PlaceButton(sounds, browse.constData(), QRect(358, y - 2, 66, 25), QStringLiteral("Browse..."));
        PreviewButtons[i] = PlaceButton(sounds, preview.constData(), QRect(428, y - 2, 66, 25), QStringLiteral("Preview"));
        // The row's widgets are copied into locals so each lambda captures its own row, not the
        // loop index.
        QLineEdit* line = SoundEdits[i];
        QPushButton* play = PreviewButtons[i];
        // Browse opens the picker at the current text. A cancelled picker returns empty and leaves
        // the text unchanged.
        OnClick(BrowseButtons[i], [this, line] {
            const QString chosen = ChooseSoundFile(line->text());
            if (!chosen.isEmpty())
                line->setText(chosen);
        });
        // Preview does nothing for an empty file name.
        OnClick(play, [this, line, play] {
            if (line->text().isEmpty())
                return;
            play->setEnabled(false);
            // The button stays disabled while PlaySound runs. This guard's destructor re-enables
            // it when the lambda returns, including when PlaySound throws.
            struct Enable {
                QPushButton* b;
                ~Enable() { b->setEnabled(true); }
            } enable{play};
            // With no player assigned, the button is only disabled and re-enabled.
            if (PlaySound)
                PlaySound(line->text());
        });
    }

    auto* misc = PlaceGroup(this, "GroupBox4", QRect(8, 398, 504, 80), " Program Misc ");
    CheckBox12 = PlaceCheck(misc, "CheckBox12", QRect(12, 20, 260, 20), "Run AutoCapture when program starts");
    CheckBox13 = PlaceCheck(misc, "CheckBox13", QRect(12, 40, 260, 20), "Run minimized");
    CheckBox14 = PlaceCheck(misc, "CheckBox14", QRect(280, 20, 220, 20), "Stop when all pictures captured");

    OKBtn = PlaceButton(this, "OKBtn", QRect(346, 486, 75, 25), QStringLiteral("OK"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(431, 486, 75, 25), QStringLiteral("Cancel"));
    OKBtn->setDefault(true);
    // OK does not close the dialog directly; OKBtnClick may keep it open.
    OnClick(OKBtn, [this] { OKBtnClick(); });
    OnClick(CancelBtn, [this] { done(mrCancel); });
    OnClick(Button9, [this] { if (InternetSetup) InternetSetup(); });
    OnClick(Button10, [this] { if (PrinterSetup) PrinterSetup(); });
    OnClick(Button11, [this] { if (PageSetup) PageSetup(); });
    // This is the default picker, filtered to .wav files. The Browse lambdas look it up at click
    // time, so a replacement made after construction still takes effect.
    ChooseSoundFile = [this](const QString& start) {
        return QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("WAV Files (*.wav)"));
    };
}

// Closes with mrOk unless no save option is set. If none of "separate file", "single output file"
// and "CAM format" is checked, the user is warned, and only a Yes answer closes the dialog. No and
// Cancel both leave it open for editing.
void Tautocapturesettings::OKBtnClick()
{
    if (!CheckBox4->isChecked() && !CheckBox5->isChecked() && !CheckBox11->isChecked() &&
        ask(PromptKind::Warning,
            QStringLiteral("You have not set AutoCapture to save your pictures. Is this what you want?"),
            YesButton | NoButton | CancelButton, YesButton) != YesButton)
        return;
    done(mrOk);
}

bool Tautocapturesettings::Execute(kx::tautocapturedata& data)
{
    // These two pointer arrays line up by index with the sound rows (connected, all captured,
    // disconnected, error), so the loops below can load and store all four rows the same way.
    ShortString<255>* soundFiles[4] = {&data.soundConnected, &data.soundAllCaptured, &data.soundDisconnected,
                                       &data.soundError};
    flag* soundOn[4] = {&data.playConnected, &data.playAllCaptured, &data.playDisconnected, &data.playError};
    for (size_t i = 0; i < 4; ++i) {
        SoundEdits[i]->setText(soundFiles[i]->text());
        SoundChecks[i]->setChecked(*soundOn[i] != 0);
    }
    CheckBox1->setChecked(data.saveThumbnail != 0);
    CheckBox2->setChecked(data.deleteFromCamera != 0);
    CheckBox3->setChecked(data.sendByFtp != 0);
    CheckBox10->setChecked(data.printEachPicture != 0);
    CheckBox4->setChecked(data.saveEachPicture != 0);
    CheckBox5->setChecked(data.copyToSingleFile != 0);
    CheckBox11->setChecked(data.saveCam != 0);
    CheckBox12->setChecked(data.runAtStart != 0);
    CheckBox13->setChecked(data.runMinimized != 0);
    CheckBox14->setChecked(data.keepWatching == 0);
    Edit5->setText(data.filePrefix.text());
    Edit6->setText(data.singleOutputName.text());
    // An outputSize outside 0..count-1 leaves the combo with no selection (index -1). If the user
    // then keeps it empty, -1 is what gets stored back.
    ComboBox5->setCurrentIndex(data.outputSize >= 0 && data.outputSize < ComboBox5->count() ? data.outputSize : -1);
    (data.nameByPrefix ? RadioButton1 : RadioButton2)->setChecked(true);

    // On Cancel or close the record is left exactly as it was passed in.
    if (exec() != mrOk)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        soundFiles[i]->set(SoundEdits[i]->text());
        setFlag(*soundOn[i], SoundChecks[i]);
    }
    setFlag(data.saveThumbnail, CheckBox1);
    setFlag(data.deleteFromCamera, CheckBox2);
    setFlag(data.sendByFtp, CheckBox3);
    setFlag(data.printEachPicture, CheckBox10);
    setFlag(data.saveEachPicture, CheckBox4);
    setFlag(data.copyToSingleFile, CheckBox5);
    setFlag(data.saveCam, CheckBox11);
    setFlag(data.runAtStart, CheckBox12);
    setFlag(data.runMinimized, CheckBox13);
    data.keepWatching = CheckBox14->isChecked() ? 0 : 1;
    data.filePrefix.set(Edit5->text());
    data.singleOutputName.set(Edit6->text());
    // The combo index is stored as is, so the mapping is the item order set in the constructor.
    data.outputSize = ComboBox5->currentIndex();
    // nameByPrefix follows RadioButton1; RadioButton2 ("Date + NNN.jpg") is its exclusive partner.
    setFlag(data.nameByPrefix, RadioButton1);
    return true;
}

// ---------------------------------------------------------------------------
// Camera drive or card reader

Tusbautocapsettings::Tusbautocapsettings(QWidget* parent)
    : TFixedDialog("usbautocapsettings", QStringLiteral("USB / Card Autocapture Settings"), 420, 404, parent)
{
    auto* drive = PlaceGroup(this, "GroupBox1", QRect(8, 8, 404, 56), " USB / Card drive ");
    DriveComboBox1 = Place<TDriveComboBox>(drive, "DriveComboBox1", QRect(12, 22, 270, 22));
    Button1 = PlaceButton(drive, "Button1", QRect(300, 20, 92, 25), QStringLiteral("Locate..."));

    auto* what = PlaceGroup(this, "GroupBox2", QRect(8, 68, 404, 48), " What to copy ");
    RadioButton6 = PlaceRadio(what, "RadioButton6", QRect(12, 20, 170, 20), "Copy complete card ");
    RadioButton7 = PlaceRadio(what, "RadioButton7", QRect(200, 20, 170, 20), "Only pictures");

    auto* where = PlaceGroup(this, "GroupBox3", QRect(8, 120, 404, 80), " Where to save pictures ");
    Label1 = new TPathLabel(QStringLiteral("folder"), where);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 20, 380, 20);
    Label1->setAlignment(Qt::AlignCenter);
    Button2 = PlaceButton(where, "Button2", QRect(300, 46, 92, 25), QStringLiteral("Change..."));
    CheckBox1 = PlaceCheck(where, "CheckBox1", QRect(12, 48, 200, 20), "Create daily folder");

    GroupBox4 = PlaceGroup(this, "GroupBox4", QRect(8, 204, 404, 96), " Filenames for saving pictures ");
    RadioButton3 = PlaceRadio(GroupBox4, "RadioButton3", QRect(12, 20, 200, 20), "Original filename");
    // This captionless button pairs with Edit5 and Label5 as "<prefix>NNN.jpg". All three filename
    // choices share GroupBox4, so exactly one can be checked.
    RadioButton1 = Place<QRadioButton>(GroupBox4, "RadioButton1", QRect(12, 44, 20, 20), QString());
    Edit5 = PlaceEdit(GroupBox4, "Edit5", QRect(32, 44, 110, 21), 255);
    Label5 = PlaceLabel(GroupBox4, "Label5", QRect(146, 44, 60, 21), QStringLiteral("NNN.jpg "));
    RadioButton2 = PlaceRadio(GroupBox4, "RadioButton2", QRect(12, 68, 200, 20), "Date + NNN.jpg");

    auto* erase = PlaceGroup(this, "GroupBox5", QRect(8, 304, 404, 56),
                             " Delete pictures from camera / card after saving ");
    RadioButton4 = PlaceRadio(erase, "RadioButton4", QRect(12, 22, 80, 20), "Yes");
    RadioButton5 = PlaceRadio(erase, "RadioButton5", QRect(120, 22, 80, 20), "No");

    OKBtn = PlaceButton(this, "OKBtn", QRect(246, 370, 75, 25), QStringLiteral("OK"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(331, 370, 75, 25), QStringLiteral("Cancel"));
    OKBtn->setDefault(true);
    OnClick(OKBtn, [this] { done(mrOk); });
    OnClick(CancelBtn, [this] { done(mrCancel); });
    OnClick(Button1, [this] { Button1Click(); });
    OnClick(Button2, [this] { Button2Click(); });
    // Both buttons report each toggle, so the filename controls follow whichever copy mode ends up
    // checked.
    for (QRadioButton* b : {RadioButton6, RadioButton7})
        connect(b, &QRadioButton::toggled, this, [this] { RadioButton7Click(); });
    // This is the default folder picker; Button2Click calls it with the current folder text.
    ChooseFolder = [this](const QString& start) { return QFileDialog::getExistingDirectory(this, QString(), start); };
}

void Tusbautocapsettings::RadioButton7Click()
{
    // The filename and daily-folder controls apply only to "Only pictures", so they are disabled
    // while "Copy complete card" is chosen.
    const bool pictures = RadioButton7->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox4, RadioButton3, RadioButton1, RadioButton2, Edit5,
                                                      Label5, CheckBox1})
        w->setEnabled(pictures);
}

int Tusbautocapsettings::chosenDrive() const
{
    const QString text = DriveComboBox1->currentText();
    // Maps the combo text's first letter to a drive code, with A as 1. For example, "c: ..." gives
    // 'C' = 67, minus 64 = 3. No selection gives an empty text and 0.
    return text.isEmpty() ? 0 : text.at(0).toUpper().unicode() - 64;
}

void Tusbautocapsettings::Button1Click()
{
    // Declining the prompt leaves the drive list and selection unchanged.
    if (ask(PromptKind::Information, QStringLiteral("Connect USB or Insert Card into reader"),
            OkButton | CancelButton, OkButton) != OkButton)
        return;
    // The wait cursor covers the reload and the search, and is restored before any message box is
    // shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DriveComboBox1->Reload();
    const QChar found = LocateCardDrive();
    QApplication::restoreOverrideCursor();
    if (found.isNull()) {
        informationBox(QStringLiteral("Cannot find USB camera or card"));
        return;
    }
    // Selects the combo entry whose first letter matches the found drive. If several entries
    // match, the last one stays selected.
    for (int i = 0; i < DriveComboBox1->count(); ++i)
        if (DriveComboBox1->itemText(i).at(0).toUpper() == found)
            DriveComboBox1->setCurrentIndex(i);
    informationBox(QStringLiteral("USB camera or card found on drive ") + found + QLatin1Char(':'));
}

void Tusbautocapsettings::Button2Click()
{
    // The picker starts at the folder shown; an empty result means it was cancelled and nothing
    // changes.
    const QString chosen = ChooseFolder(Label1->text());
    if (chosen.isEmpty())
        return;
    // The folder is shown with a trailing slash and is copied into config_ at once. Because
    // config_ reaches the caller only on OK, Cancel still discards it.
    Label1->setText(fs::withSlash(chosen));
    config_.outputFolder.set(Label1->text());
}

bool Tusbautocapsettings::Execute(kx::tautocapturedata& data, kx::tconfigdata& config)
{
    // The dialog works on a private copy, so the caller's config changes only on OK.
    config_ = config;
    DriveComboBox1->Reload();
    // Clearing the selection first means a drive code of 0, or one with no matching entry, leaves
    // no drive selected. For example, drive 3 matches an entry starting with 'C' (67).
    DriveComboBox1->setCurrentIndex(-1);
    for (int i = 0; i < DriveComboBox1->count(); ++i)
        if (data.drive > 0 && DriveComboBox1->itemText(i).at(0).toUpper().unicode() == data.drive + 64)
            DriveComboBox1->setCurrentIndex(i);
    (data.deleteFromCard ? RadioButton4 : RadioButton5)->setChecked(true);
    Edit5->setText(data.filePrefix.text());
    // Keeping original names takes priority over the prefix and date choice when the record is
    // loaded.
    if (data.keepOriginalNames)
        RadioButton3->setChecked(true);
    else
        (data.nameByPrefix ? RadioButton1 : RadioButton2)->setChecked(true);
    Label1->setText(config_.outputFolder.text());
    CheckBox1->setChecked(config_.dailyFolder != 0);
    (data.copyCompleteCard ? RadioButton6 : RadioButton7)->setChecked(true);
    // Called explicitly because setting an already-checked button emits no toggle, which would
    // leave the enabled state stale.
    RadioButton7Click();

    if (exec() != mrOk)
        return false;
    setFlag(data.deleteFromCard, RadioButton4);
    data.filePrefix.set(Edit5->text());
    setFlag(data.keepOriginalNames, RadioButton3);
    setFlag(data.nameByPrefix, RadioButton1);
    config_.outputFolder.set(Label1->text());
    setFlag(config_.dailyFolder, CheckBox1);
    setFlag(data.copyCompleteCard, RadioButton6);
    // Stores 0 when no drive is selected; AutoCaptureCard treats 0 as not set up.
    data.drive = chosenDrive();
    config = config_;
    return true;
}

} // namespace lumvane
