/*
 * Builds the Internet Preferences window with every widget at a fixed position. Execute fills it
 * from the owner's FTP, contact and extra records and from the timed-capture settings, then runs
 * it modally. Only the OK button calls saveSettings, which writes everything back; Cancel leaves
 * every record as it was. storedEntry_ is set by Execute and read by ReadEntries each time
 * RadioButton2 turns on, so the dial-up entry list is always re-read from the owner's DialUpLink,
 * which CreateDialUp makes on demand.
 */
#include "app/ftp/hostsetup.h"

#include "app/ftp/ftppublisher.h"
#include "app/ftp/ftpwidgets.h"
#include "app/timedcapture/lumvaneconf.h"
#include "platform/guard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace lumvane {

namespace {

// Radio buttons that share a parent widget are exclusive as one set. This group makes each listed
// pair exclude only each other, so RadioButton1/2 and RadioButton3/4 stay independent even though
// all four sit in GroupBox1. The group is parented to owner and goes with it.
QButtonGroup* group(QWidget* owner, std::initializer_list<QRadioButton*> buttons)
{
    auto* g = new QButtonGroup(owner);
    for (QRadioButton* b : buttons)
        g->addButton(b);
    return g;
}

} // namespace

THostsetup::THostsetup(tftppublisher& owner, QWidget* parent)
    : TFixedDialog("hostsetup", QStringLiteral("Internet Preferences"), 460, 477, parent), owner_(owner)
{
    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", QRect(8, 8, 444, 132), QStringLiteral(" Connection to the Internet "));
    RadioButton1 = Place<QRadioButton>(GroupBox1, "RadioButton1", QRect(12, 22, 200, 22), QStringLiteral("Network Connection"));
    RadioButton2 = Place<QRadioButton>(GroupBox1, "RadioButton2", QRect(12, 48, 190, 22),
                                       QStringLiteral("Dial-Up Connection using "));
    ComboBox1 = Place<QComboBox>(GroupBox1, "ComboBox1", QRect(206, 48, 226, 22));
    RadioButton3 = Place<QRadioButton>(GroupBox1, "RadioButton3", QRect(32, 76, 220, 22),
                                       QStringLiteral("Use Default ISP Username"));
    RadioButton4 = Place<QRadioButton>(GroupBox1, "RadioButton4", QRect(32, 102, 136, 22), QStringLiteral("Use this Username"));
    Edit1 = PlaceEdit(GroupBox1, "Edit1", QRect(170, 102, 96, 22), 32);
    PlaceLabel(GroupBox1, "Label1", QRect(272, 102, 92, 22), QStringLiteral("and Password"));
    Edit2 = PlacePasswordEdit(GroupBox1, "Edit2", QRect(366, 102, 66, 22), 32);
    group(this, {RadioButton1, RadioButton2});
    group(this, {RadioButton3, RadioButton4});

    GroupBox2 = Place<QGroupBox>(this, "GroupBox2", QRect(8, 148, 444, 228),
                                 QStringLiteral(" Remote Host to send files to "));
    RadioButton5 = Place<QRadioButton>(GroupBox2, "RadioButton5", QRect(12, 22, 200, 22), QStringLiteral("Use these details :"));
    Label2 = PlaceLabel(GroupBox2, "Label2", QRect(36, 50, 84, 22), QStringLiteral("Hostname :"));
    Edit3 = PlaceEdit(GroupBox2, "Edit3", QRect(124, 50, 308, 22), 255);
    Label3 = PlaceLabel(GroupBox2, "Label3", QRect(36, 78, 84, 22), QStringLiteral("Directory :"));
    Edit4 = PlaceEdit(GroupBox2, "Edit4", QRect(124, 78, 308, 22), 255);
    Label4 = PlaceLabel(GroupBox2, "Label4", QRect(36, 106, 84, 22), QStringLiteral("Username :"));
    Edit5 = PlaceEdit(GroupBox2, "Edit5", QRect(124, 106, 308, 22), 255);
    Label5 = PlaceLabel(GroupBox2, "Label5", QRect(36, 134, 84, 22), QStringLiteral("Password :"));
    Edit6 = PlacePasswordEdit(GroupBox2, "Edit6", QRect(124, 134, 308, 22), 40);
    RadioButton6 = Place<QRadioButton>(GroupBox2, "RadioButton6", QRect(12, 164, 240, 22),
                                       QStringLiteral("Use Host Information File"));
    Edit7 = PlaceEdit(GroupBox2, "Edit7", QRect(36, 192, 304, 22), 255);
    Button1 = PlaceButton(GroupBox2, "Button1", QRect(348, 190, 84, 25), QStringLiteral("Browse..."));
    group(this, {RadioButton5, RadioButton6});

    GroupBox3 = Place<QGroupBox>(this, "GroupBox3", QRect(8, 384, 444, 52), QStringLiteral(" FTP Progress "));
    CheckBox1 = Place<QCheckBox>(GroupBox3, "CheckBox1", QRect(12, 22, 200, 22), QStringLiteral("Show FTP Progress"));

    OKBtn = PlaceButton(this, "OKBtn", QRect(288, 444, 75, 25), QStringLiteral("OK"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(377, 444, 75, 25), QStringLiteral("Cancel"));
    OKBtn->setDefault(true);

    // OK stores the settings before closing with mrOk, so Execute sees mrOk only after the records
    // already hold the new values.
    OnClick(OKBtn, [this] {
        saveSettings();
        done(mrOk);
    });
    OnClick(CancelBtn, [this] { done(mrCancel); });
    OnClick(Button1, [this] { Button1Click(); });
    // Only the switch to dial-up re-reads the entries; turning it off leaves the list as it was.
    // The read goes through guarded.
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            guarded([this] { ReadEntries(); });
    });
    // Each change between the two buttons toggles both, so DetailsChosen runs twice; it only reads
    // the state, so running twice does no harm.
    for (QRadioButton* b : {RadioButton5, RadioButton6})
        connect(b, &QRadioButton::toggled, this, [this] { DetailsChosen(); });

    // A replaceable function, so something other than a real file dialog can be put here. The
    // default offers .hif files first and accepts only an existing file. It returns the first
    // chosen path, or an empty string when the dialog is cancelled or nothing is chosen.
    BrowseDialog = [this] {
        QFileDialog dialog(this);
        dialog.setNameFilters({QStringLiteral("Host Information Files (*.hif)"), QStringLiteral("All Files (*)")});
        dialog.setDefaultSuffix(QStringLiteral("hif"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                       : QString();
    };
}

void THostsetup::ReadEntries()
{
    owner_.CreateDialUp();
    TDialUp& link = *owner_.DialUpLink;
    link.GetEntries();
    // The blocker keeps clear, addItems and setCurrentIndex from sending the combo box's change
    // signals while the list is rebuilt.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(link.Entries);
    // A stored index past the end of the list selects nothing. For example, storedEntry_ 3 with
    // two entries gives -1.
    ComboBox1->setCurrentIndex(storedEntry_ < ComboBox1->count() ? storedEntry_ : -1);
}

void THostsetup::DetailsChosen()
{
    // Only the four labels follow the choice; the edit boxes stay enabled either way.
    const bool details = RadioButton5->isChecked();
    for (QLabel* label : {Label2, Label3, Label4, Label5})
        label->setEnabled(details);
}

void THostsetup::Button1Click()
{
    // With no BrowseDialog set, or when the dialog is cancelled, Edit7 keeps its text.
    const QString file = BrowseDialog ? BrowseDialog() : QString();
    if (!file.isEmpty())
        Edit7->setText(file);
}

bool THostsetup::Execute()
{
    const tftppublisherfields& f = owner_.Fields();
    const bool ownLogin = f.ExtraData.dialWithStoredLogin != 0;
    (ownLogin ? RadioButton4 : RadioButton3)->setChecked(true);
    Edit1->setText(f.FtpConfigData.dialUpUserName.text());
    Edit2->setText(f.FtpConfigData.dialUpPassword.text());
    CheckBox1->setChecked(f.FtpConfigData.showFtpProgress != 0);

    // A negative stored entry means the network connection. Zero or more means dial-up with that
    // entry.
    storedEntry_ = f.ContactData.dialUpEntry;
    ComboBox1->clear();
    if (storedEntry_ < 0) {
        RadioButton1->setChecked(true);
    } else {
        // setChecked(true) on a button that is already checked emits no toggled signal, so in that
        // case the entries are read directly. Otherwise checking the button triggers the read
        // through the toggled handler.
        if (RadioButton2->isChecked())
            guarded([this] { ReadEntries(); });
        else
            RadioButton2->setChecked(true);
        // Any error from this read is swallowed; the availability check below decides the choice.
        try {
            ReadEntries();
        } catch (...) {
        }
        // Without a dial-up service there is nothing to dial: the dialog
        // offers the network the computer has, which only OK stores.
        if (!owner_.DialUpLink || !owner_.DialUpLink->Available())
            RadioButton1->setChecked(true);
    }

    // The destination details come from the timed-capture settings, not from the FTP records.
    tlumvanesettings work{};
    f.LumvaneManager.GetSettings(work);
    Edit3->setText(work.ftpHost.text());
    Edit4->setText(work.ftpFolder.text());
    Edit5->setText(work.ftpUserName.text());
    Edit6->setText(work.ftpPassword.text());

    (f.ContactData.hostFromFile ? RadioButton6 : RadioButton5)->setChecked(true);
    // Called by hand because setChecked on an already checked button sends no toggled signal, and
    // the labels would keep a stale state.
    DetailsChosen();
    Edit7->setText(f.ExtraData.hostInformationFile.text());

    const bool ok = exec() == mrOk;
    // The passwords stay in the settings only.
    Edit2->clear();
    Edit6->clear();
    return ok;
}

void THostsetup::saveSettings()
{
    const tftppublisherfields& f = owner_.Fields();
    tlumvanesettings work{};
    // Starting from the current settings keeps every field this dialog does not show.
    f.LumvaneManager.GetSettings(work);
    work.ftpHost.set(Edit3->text());
    work.ftpFolder.set(Edit4->text());
    work.ftpUserName.set(Edit5->text());
    work.ftpPassword.set(Edit6->text());
    // A run in progress keeps running with the new destination.
    work.running = f.LumvaneManager.Settings.running;
    f.LumvaneManager.SetSettings(work);

    f.FtpConfigData.showFtpProgress = CheckBox1->isChecked() ? 1 : 0;
    f.ContactData.hostFromFile = RadioButton6->isChecked() ? 1 : 0;
    f.ExtraData.hostInformationFile.set(Edit7->text());
    // When dial-up is chosen but the combo box has no selection, -1 is stored, and the next
    // Execute treats that as the network connection.
    f.ContactData.dialUpEntry = RadioButton2->isChecked() ? ComboBox1->currentIndex() : -1;
    // With the entry's own login, no stored user name or password is kept.
    if (RadioButton3->isChecked()) {
        f.ExtraData.dialWithStoredLogin = 0;
        f.FtpConfigData.dialUpUserName.clear();
        f.FtpConfigData.dialUpPassword.clear();
    } else {
        f.ExtraData.dialWithStoredLogin = 1;
        f.FtpConfigData.dialUpUserName.set(Edit1->text());
        f.FtpConfigData.dialUpPassword.set(Edit2->text());
    }
}

} // namespace lumvane
