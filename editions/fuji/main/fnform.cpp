// FN-Lumvane's window frame: KX-Lumvane's pages fitted to this edition, its
// menus, the settings pages and their transfer to and from the records, the
// activity flags, the status fields and the picture display.

#include "editions/fuji/main/fnform.h"

#include "app/browser/diskcommands.h"
#include "app/naming/namingpanel.h"
#include "app/retouch/retouchpanels.h"
#include "app/widgets/named.h"
#include "editions/fuji/camera/fujicamint.h"
#include "editions/fuji/main/fncampanel.h"
#include "editions/fuji/minilab/fn_minilab.h"
#include "editions/fuji/naming/fn_namingpanel.h"
#include "editions/fuji/thumbmanager.h"
#include "editions/fuji/ui/thdirectoryoutline.h"
#include "library/pixel/retoucher.h"
#include "library/ui/dialogs/dialogkit.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/foldertree.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/fs_names.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumvane::fn {

namespace {

// The timed-capture picture sizes (CONTACT +328).
const char* const kTimedSizes[TimedPictureSizes] = {"Original",      "Three-quarter",    "Half",
                                                    "Quarter",       "VGA (640x480)",    "Medium (480x360)",
                                                    "Small (320x240)", "Tiny (160x120)"};

// The pages this edition stores by number (CONFIG +304); 11, the
// colour-correction page, is not one of them.
constexpr int kStoredPages[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13};

// Adapter that answers the picture saver's questions from this form: each override forwards to a
// member, hook or widget of the form, and a missing disk manager, command object or dialog hook
// gives an empty or neutral answer instead of a call.
class FormSavingHost : public tfnsavinghost {
public:
    explicit FormSavingHost(TForm1& form) : f_(form) {}
    bool SetBusy(int code) override { return f_.SetBusy(code); }
    void ControlsToSettings() override { f_.ControlsToSettings(); }
    void SettingsToControls() override { f_.SettingsToControls(); }
    bool BrowsePageShown() override { return f_.PageControl2->currentWidget() == f_.TabSheet12; }
    // Returns the browser's current file only when its last four characters read ".JPG" in any
    // case: "a.jpg" is returned, while "a.jpeg" or "a.rcd" gives an empty string, as does a form
    // without a disk manager.
    QString CurrentBrowserJpg() override
    {
        const QString file = f_.DiskManager ? f_.DiskManager->CurrentFile() : QString();
        return file.right(4).toUpper() == QLatin1String(".JPG") ? file : QString();
    }
    void OpenPictureFile(const QString& fileName) override { f_.OpenPictureFile(fileName, true); }
    void RefreshBrowser() override
    {
        // Without the disk command object the refresh does nothing.
        if (f_.DiskCommands)
            f_.DiskCommands->BitBtn19Click();
    }
    int PictureKind() override { return f_.PictureKind(); }
    QString ShownFileName() override { return f_.ShownFileName; }
    int32_t CurrentCameraPicture() override { return f_.CurrentCameraPicture; }
    JpegImage& CurrentJpeg() override { return f_.CurrentJpeg; }
    int32_t NextTimedPictureNumber() override { return f_.NextTimedNumber(); }
    QImage CameraThumbnail(int32_t n) override { return f_.FnCameraThumbnail(n); }
    // The form's ConfirmDialog hook, when set, decides alone; otherwise the form's own dialog
    // counts as yes only for mrOk. yesToAll is passed through to whichever one asks, so it can be
    // set there for the files that follow.
    bool Confirm(const QString& firstLine, const QString& fileName, bool& yesToAll) override
    {
        if (f_.ConfirmDialog)
            return f_.ConfirmDialog(firstLine, fileName, yesToAll);
        return f_.AskConfirm(firstLine, fileName, yesToAll) == mrOk;
    }
    QString SaveDialog(const QString& title, const QString& folder, const QString& name, bool& otherFilter) override
    {
        // The filter index starts at 1, the JPEG entry, and goes to the dialog by pointer; any
        // other index afterwards, such as 2 for "All files", sets otherFilter.
        int filter = 1;
        const QString chosen =
            f_.RunSaveDialog(title, folder, name, &filter, {QStringLiteral("JPEG (*.jpg)"), QStringLiteral("All files (*)")});
        otherFilter = filter != 1;
        return chosen;
    }

private:
    TForm1& f_;
};

} // namespace

// Maps the stored speed choice to the engine's fast speed index: 0, 4 and 5 give 11, 2 gives 8, 3
// gives 9, and 1 or any other value, negative ones included, gives 6. SettingsToControls uses it
// for both EngineSpeed and the engine's FastSpeedIndex.
uint8_t FastSpeedIndexOf(int speedChoice)
{
    switch (speedChoice) {
    case 0:
    case 4:
    case 5: return 11;
    case 2: return 8;
    case 3: return 9;
    default: return 6;
    }
}

// The order matters. The saver takes the host by reference, so the host comes first. fitFrame
// creates widgets that the later steps and the settings transfer use (ComboBox5, Label16, the
// autosave box). The camera panel is built only after fitFrame has dropped the click handlers of
// Button5 and Button13. fitMenus stores the panel's raw pointer in its lambdas, so it must follow
// the panel. The naming object reports a camera name only while a camera picture is shown.
TForm1::TForm1()
    : lumvane::TForm1(nullptr), Names(Records.ConfigData, Records.ExtraData, Records.AutoCaptureData)
{
    SavingHost = std::make_unique<FormSavingHost>(*this);
    Saver = std::make_unique<tfnpicturesaver>(*SavingHost, Names);
    Names.DisplayedCameraName = [this] { return PictureKind() == fpkCamera ? CurrentCameraName : QString(); };
    fitFrame();
    fitTimedCapture();
    FnCameraPanel = std::make_unique<tfncamerapanel>(*this);
    fitMenus();
    fitAutoCapture();
    PlaceFnMiniLab(*this);
}

TForm1::~TForm1() = default;

// An unchecked downcast: RegConfig must hold an fn::tregconfig object, or the reference is
// invalid.
fn::tregconfig& TForm1::Store() { return static_cast<fn::tregconfig&>(*RegConfig); }

// Fits the shared pages to this edition: page captions, removal of page 11, hiding of controls the
// edition lacks, and new widgets inserted into the setup, saving, image, timed-capture and debug
// pages. The results of the layout casts are used directly, so pages 3, 5, 6 and 7 are expected to
// be laid out by a QVBoxLayout.
void TForm1::fitFrame()
{
    // Page captions of this edition; no colour-correction page.
    auto caption = [this](int number, const QString& text) {
        pagecontrol1->setTabText(pagecontrol1->indexOf(SidePage(number)), text);
    };
    caption(4, QStringLiteral(" Disk"));
    caption(6, QStringLiteral("Timed"));
    caption(8, QStringLiteral("AutoCapture"));
    caption(10, QStringLiteral("Retouch"));
    caption(13, QStringLiteral("Movies"));
    // Page 11 is also left out of kStoredPages, so no stored page number brings it back.
    pagecontrol1->removeTab(pagecontrol1->indexOf(SidePage(11)));

    // No infrared link, no Casio colour correction, no colour-range
    // expansion, no CAM files, no saving of thumbnails or sheets from here.
    for (QWidget* w : {static_cast<QWidget*>(RadioButton7), static_cast<QWidget*>(RadioButton8),
                       static_cast<QWidget*>(CheckBoxRangeExpand), static_cast<QWidget*>(TrackBar1),
                       static_cast<QWidget*>(Label3), static_cast<QWidget*>(NamingPanel),
                       CheckBoxSaveJpeg->parentWidget(), TrackBarCorrection->parentWidget(),
                       static_cast<QWidget*>(CheckBoxCam)})
        if (w)
            w->hide();

    // Only page 9 is searched, so the "Button15" tool button that fitTimedCapture adds to page 6
    // is not the one hidden here.
    if (auto* camOrientation = SidePage(9)->findChild<QPushButton*>(QStringLiteral("Button15")))
        camOrientation->hide();

    // Setup page: the test's result under its button.
    QObject::disconnect(Button5, &QPushButton::clicked, nullptr, nullptr);
    // Every clicked connection of Button5 and Button13 is dropped here, so only handlers connected
    // after this point run on a click.
    QObject::disconnect(Button13, &QPushButton::clicked, nullptr, nullptr);
    auto* setup = qobject_cast<QVBoxLayout*>(SidePage(3)->layout());
    Label16 = named(new QLabel, "Label16");
    Label16->setWordWrap(true);
    Label16->setAlignment(Qt::AlignCenter);
    // Places the result label right below the test button; if Button5 were not in this layout,
    // indexOf would give -1 and the label would go to the top.
    setup->insertWidget(setup->indexOf(Button5) + 1, Label16);

    // Saving page: this edition's autosave box and naming controls.
    auto* saving = qobject_cast<QVBoxLayout*>(SidePage(5)->layout());
    CheckBoxAutosave = named(new QCheckBox(QStringLiteral("Autosave camera pictures")), "CheckBox11");
    saving->addWidget(CheckBoxAutosave);
    // The naming panel edits the same Names object that the saver and the file-name helpers use.
    FnNamingPanel = new tfnnamingpanel(Names);
    FnNamingPanel->setObjectName(QStringLiteral("FnNamingPanel"));
    saving->addWidget(FnNamingPanel);

    // Image page: the size lines of the picture on display.
    auto* image = qobject_cast<QVBoxLayout*>(SidePage(7)->layout());
    LabelOriginalSize = named(new QLabel, "Label40");
    LabelCurrentSize = named(new QLabel, "Label48");
    // Each insert goes before the layout's last item. With five items, the first label goes to
    // index 4 and the count becomes 6; the second then goes to index 5. Both labels keep their
    // order ahead of the former last item.
    image->insertWidget(image->count() - 1, LabelOriginalSize);
    image->insertWidget(image->count() - 1, LabelCurrentSize);

    // Timed-capture page: the picture size of timed capture.
    auto* timed = qobject_cast<QVBoxLayout*>(SidePage(6)->layout());
    timed->insertWidget(timed->count() - 1, new QLabel(QStringLiteral("Picture size")));
    ComboBox5 = named(new QComboBox, "ComboBox5");
    // The items follow kTimedSizes, so the combo index is the stored timedPictureSize, which
    // SettingsToControls clamps to 0..TimedPictureSizes-1.
    for (const char* size : kTimedSizes)
        ComboBox5->addItem(QString::fromLatin1(size));
    timed->insertWidget(timed->count() - 1, ComboBox5);

    // The hidden "Debug" page's probe.
    Debugsheet = Label49->parentWidget();
    // The probe widgets are placed by absolute geometry on Label49's parent, not through a layout.
    Label5 = named(new QLabel(QStringLiteral("FN-Lumvane"), Debugsheet), "Label5");
    Label5->setGeometry(0, 20, 120, 13);
    Label25 = named(new QLabel(Debugsheet), "Label25");
    Label25->setGeometry(0, 40, 120, 13);
    auto* blockSize = named(new QPushButton(QStringLiteral("Set Block Size"), Debugsheet), "BlockSizeButton");
    blockSize->setGeometry(0, 60, 120, 25);
    connect(blockSize, &QPushButton::clicked, this, guardedHandler([this] { BlockSizeButtonClick(); }));

    fitDiskPage();
}

void TForm1::fitDiskPage()
{
    // The drive box above this edition's own folder tree.
    DirectoryOutline = new Tthdirectoryoutline(folderModel_);
    // The new outline replaces the shared folder tree; RefreshFolderTree and DriveComboBox4Change
    // work on it.
    SetFolderTree(DirectoryOutline);
    DriveComboBox4 = new TDriveComboBox;
    DriveComboBox4->setObjectName(QStringLiteral("DriveComboBox4"));
    // The drive box is filled for "/" before its change signal is connected, and with its signals
    // blocked in any case.
    showDriveOf(QStringLiteral("/"));
    // If page 4's layout is not a box layout, the drive box stays out of the page.
    if (auto* page = qobject_cast<QBoxLayout*>(SidePage(4)->layout()))
        page->insertWidget(0, DriveComboBox4);
    connect(DriveComboBox4, &QComboBox::currentIndexChanged, this, guardedHandler([this] { DriveComboBox4Change(); }));
}

// The blocker keeps Reload and SetRootOf from emitting currentIndexChanged, which would run
// DriveComboBox4Change and rebuild the tree while it is only being synced.
void TForm1::showDriveOf(const QString& folder)
{
    const QSignalBlocker quiet(DriveComboBox4);
    DriveComboBox4->Reload();
    DriveComboBox4->SetRootOf(folder);
}

QString TForm1::FolderLineText(const QString& folder) const { return fn::FolderLineText(folder); }

void TForm1::RefreshFolderTree()
{
    DirectoryOutline->BuildTree();
    // After each rebuild the drive box follows the tree's drive root, not the other way round.
    showDriveOf(DirectoryOutline->DriveRoot());
}

void TForm1::DriveComboBox4Change()
{
    const QString root = DriveComboBox4->Root();
    // An empty root, or a root the outline refuses, leaves the tree and the folder views as they
    // were.
    if (root.isEmpty() || !DirectoryOutline->Choose(root))
        return;
    DirectoryOutline->BuildTree();
    // The shared folder-change handler then brings the views in line with the newly chosen tree.
    directoryoutline1Change();
}

// Matches the exact action text, mnemonic ampersand included, so "Select All" and "&All Pictures"
// need separate entries. Each matching action loses all its triggered connections unless its
// parent is a menu whose object name starts with "Print". An empty handler hides the action;
// otherwise the handler runs through guardedHandler. A caption with no match changes nothing.
void TForm1::hookCommand(const QString& caption, const std::function<void()>& handler)
{
    for (QAction* action : findChildren<QAction*>()) {
        if (action->text() != caption)
            continue;
        auto* menu = qobject_cast<QMenu*>(action->parent());
        if (menu && menu->objectName().startsWith(QLatin1String("Print")))
            continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        if (!handler) {
            action->setVisible(false);
            continue;
        }
        QObject::connect(action, &QAction::triggered, this, guardedHandler(handler));
    }
}

// Routes this edition's menu commands to the camera panel and hides the ones the edition lacks. It
// must run after FnCameraPanel is set, because each lambda keeps the raw pointer p.
void TForm1::fitMenus()
{
    tfncamerapanel* p = FnCameraPanel.get();
    // The hook is captured by reference and read when the command runs, so a hook assigned after
    // fitMenus still takes effect; an empty hook shows NotAvailableYet instead.
    const auto open = [](const std::function<void()>& hook) {
        return [&hook] {
            if (hook)
                hook();
            else
                NotAvailableYet();
        };
    };
    // An empty handler hides the command through hookCommand. Several captions appear both with
    // and without an ampersand, to match each menu's spelling.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Camera &Thumbnails", [p] { p->ShowThumbnails1Click(); }},
        {"Show All Camera Thumbnails", [p] { p->ShowThumbnails1Click(); }},
        {"Picture", [p] { p->ShowPictures1Click(); }},
        {"&All Pictures", [p] { p->SelectAll1Click(); }},
        {"Select All", [p] { p->SelectAll1Click(); }},
        {"&No Pictures", [p] { p->SelectNone1Click(); }},
        {"Select None", [p] { p->SelectNone1Click(); }},
        {"&Invert Selection", [p] { p->InvertSelection1Click(); }},
        {"Invert Selection", [p] { p->InvertSelection1Click(); }},
        {"&Take Picture", [p] { p->TakePicture1Click(); }},
        {"Delete &All Camera Pictures", [p] { p->DeleteAllPictures1Click(); }},
        {"Delete &All Pictures", [p] { p->DeleteAllPictures1Click(); }},
        {"Co&nnection Wizard...", [p] { p->ConnectionWizard1Click(); }},
        {"Connection Wizard...", [p] { p->ConnectionWizard1Click(); }},
        {"&Minilab Wizard...", open(MinilabWizard)},
        {"Minilab Wizard...", open(MinilabWizard)},
        {"MiniLab Wizard", open(MinilabWizard)},
        {"MiniLab &Defaults...", open(MinilabDefaults)},
        {"MiniLab Defaults...", open(MinilabDefaults)},
        {"&Advanced Lumvane...", open(AdvancedLumvane)},
        // Commands of the Casio camera this edition has not.
        {"Switch Power &Off", {}},
        {"Report &Voltage", {}},
        {"Camera Picture by N&umber...", {}},
        {"Camera Picture by Number...", {}},
        {"Selected Thumbnail on Camera Display", {}},
        {"Save Selected CAM files as &JPEGs", {}},
        {"Save Selected CAM Files as JPEGs", {}},
        {"Define &Orientation for Selected CAM Files...", {}},
        {"Define Orientation for Selected CAM files...", {}},
        {"ReSize && C&orrection", {}},
        {"ReSize && Correction", {}},
        // Its camera panel fetches one picture at a time, deletes all the
        // pictures at once and has no reset of the link speed alone.
        {"&All Camera Pictures", {}},
        {"Se&lected Camera Pictures", {}},
        {"All Camera Pictures", {}},
        {"Selected Camera Pictures", {}},
        {"&Delete Selected Camera Pictures", {}},
        {"Delete &Selected Pictures", {}},
        {"&Reset Camera", {}},
        {"Show Selected Camera Thumbnails", {}},
    };
    for (const auto& [caption, handler] : commands)
        hookCommand(QString::fromLatin1(caption), handler);

    // The shared form's camera hooks now reach the panel and this edition's thumbnail cache.
    FetchCameraPicture = [p](qint32 n) { p->FetchCameraPicture(n); };
    StepCameraPicture = [p](int step) { p->StepCameraPicture(step); };
    CameraThumbnail = [this](qint32 n) { return FnCameraThumbnail(n); };
}

// ---------------------------------------------------------------------------
// Names and the settings the shared commands use

QString TForm1::MakeFileName(qint32 number, int kind, const QString& extension)
{
    // kind is narrowed to uint8_t, so a value outside 0..255 wraps: 256 becomes 0.
    return Names.MakeFileName(number, static_cast<uint8_t>(kind), extension);
}

void TForm1::MakeDailyFolder() { Names.MakeDailyFolder(); }

// The destination folder is the folder part of the naming rule, built for number 0 with no
// extension.
QString TForm1::DestinationFolder() { return Names.MakeFileName(0, nkFolder, QString()); }

int32_t TForm1::NextTimedNumber()
{
    // A set NextTimedPictureNumber hook wins; otherwise the next number stored in the record is
    // used.
    return NextTimedPictureNumber ? NextTimedPictureNumber() : Records.ConfigData.lumvane.nextPictureNumber;
}

QImage TForm1::FnCameraThumbnail(int32_t n) const
{
    // Slots run from 1 to MaxCameraPictures. Slot 0, larger slots, a missing cache or a slot with
    // no cached bitmap all give a null image.
    const QImage* bitmap = FujiThumbs && n >= 1 && n <= MaxCameraPictures ? FujiThumbs->GetBitmap(n) : nullptr;
    return bitmap ? *bitmap : QImage();
}

tprintlayout TForm1::PrintLayout() const { return PrintLayoutOf(Records.ConfigData, Records.DiskManData); }

void TForm1::StorePrintLayout(const tprintlayout& layout)
{
    lumvane::StorePrintLayout(layout, Records.ConfigData, Records.DiskManData);
}

tcontactlayout TForm1::ContactLayout() const
{
    // The contact record holds the whole layout except autoSave, which lives in the config record;
    // StoreContactLayout writes it back there.
    return ContactLayoutOf(Records.ContactData, Records.ConfigData.autosaveContactSheets != 0);
}

void TForm1::StoreContactLayout(const tcontactlayout& layout)
{
    lumvane::StoreContactLayout(layout, Records.ContactData);
    Records.ConfigData.autosaveContactSheets = layout.autoSave;
}

bool TForm1::ConfirmFileDelete() const { return Records.ConfigData.confirmFileDelete != 0; }
bool TForm1::ConfirmOverwrite() const { return Records.ConfigData.confirmOverwrite != 0; }
void TForm1::SetConfirmOverwrite(bool on) { Records.ConfigData.confirmOverwrite = on; }

// ---------------------------------------------------------------------------
// Settings pages

void TForm1::SettingsToControls()
{
    tconfigdata& c = Records.ConfigData;
    TrackBar7->setValue(Records.DiskManData.slideShowDelay);

    // The fourth character of the port name picks the port list entry, so "COM3:" gives index 2.
    // Only digits 1 to 8 count: "COM0:" or a name shorter than four characters resets the record
    // to "COM1:". "COM12:" reads its '1' and selects index 0.
    const QString port = c.portName.text();
    const int digit = port.size() >= 4 && port[3].isDigit() ? port[3].digitValue() : -1;
    if (digit >= 1 && digit <= 8) {
        ComboBox2->setCurrentIndex(digit - 1);
    } else {
        c.portName.set(QStringLiteral("COM1:"));
        ComboBox2->setCurrentIndex(0);
    }
    ComboBox3->setCurrentIndex(0);
    {
        // The blocker keeps the speed list's change handler from running while the stored choice
        // is shown. A choice outside the list shows item 0, but the record keeps it until
        // ControlsToSettings stores the shown index.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setCurrentIndex(c.speedChoice >= 0 && c.speedChoice < ComboBox1->count() ? c.speedChoice : 0);
    }
    EngineSpeed = FastSpeedIndexOf(c.speedChoice);
    // The engine, when present, gets the same index as EngineSpeed.
    if (FujiEngine)
        FujiEngine->FastSpeedIndex = FastSpeedIndexOf(c.speedChoice);

    CheckBoxDeleteFile->setChecked(c.confirmFileDelete != 0);
    CheckBoxDeleteCamera->setChecked(c.confirmCameraDelete != 0);
    CheckBoxProgressive->setChecked(c.progressiveJpeg != 0);
    CheckBoxAutosave->setChecked(c.saveJpeg != 0);
    CheckBoxOverwrite->setChecked(c.confirmOverwrite != 0);
    TrackBar2->setValue(c.jpegQuality);
    Label14->setText(QStringLiteral("%1 %").arg(TrackBar2->value()));

    OutputFolderToControls(c.outputFolder, c.outputDrive);
    FnNamingPanel->SettingsToControls();

    const int orientation = Records.FtpConfigData.cameraOrientation;
    // Only the button whose index equals the stored orientation is checked. A value outside 0..3
    // leaves all four unchecked, and ControlsToSettings then stores 0.
    for (int i = 0; i < 4; ++i)
        OrientationButtons[i]->setChecked(i == orientation);

    // A stored picture size past the end of the list shows item 0; the record itself is not
    // changed.
    ComboBox4->setCurrentIndex(c.pictureSize < ComboBox4->count() ? c.pictureSize : 0);
    // Unlike pictureSize, a bad timed size is corrected in the record too, so ComboBox5 and the
    // timed-capture resize read the same value.
    if (Records.ContactData.timedPictureSize < 0 || Records.ContactData.timedPictureSize >= TimedPictureSizes)
        Records.ContactData.timedPictureSize = 0;
    ComboBox5->setCurrentIndex(Records.ContactData.timedPictureSize);

    CheckBoxSlideFtp->setChecked(Records.CapData.sendSlideShowByFtp != 0);
    Edit4->setText(Records.CapData.slideShowRemoteName.text());
    // The shared capture records are refreshed, so the shared timed-capture steps read the values
    // just loaded.
    MirrorCaptureSettings();
}

void TForm1::ControlsToSettings()
{
    // The reverse of SettingsToControls, plus fixed values: plainResize is always 0 and autoload
    // always 1.
    tconfigdata& c = Records.ConfigData;
    Records.DiskManData.slideShowDelay = TrackBar7->value();
    // Keeps only the first five characters of the chosen port item.
    c.portName.set(ComboBox2->currentText().left(5));
    c.speedChoice = ComboBox1->currentIndex();
    c.confirmFileDelete = CheckBoxDeleteFile->isChecked();
    c.confirmCameraDelete = CheckBoxDeleteCamera->isChecked();
    c.progressiveJpeg = CheckBoxProgressive->isChecked();
    c.saveJpeg = CheckBoxAutosave->isChecked();
    c.confirmOverwrite = CheckBoxOverwrite->isChecked();
    c.plainResize = 0;
    // A quality of 0 is stored as 1: slider 0 gives 1, slider 75 gives 75.
    c.jpegQuality = TrackBar2->value() == 0 ? 1 : TrackBar2->value();
    // A drive item without data gives 0, which is what QVariant::toInt returns for an invalid
    // value.
    c.outputDrive = static_cast<u8>(DriveComboBox2->currentData().toInt());
    const QString folder = DirectoryListBox2->Folder();
    // An empty folder keeps the stored one; a longer one is cut to 255 characters.
    if (!folder.isEmpty())
        c.outputFolder.set(folder.left(255));
    FnNamingPanel->ControlsToSettings();

    Records.FtpConfigData.cameraOrientation = 0;
    // The first checked button wins; with none checked, the orientation stays 0.
    for (int i = 0; i < 4; ++i)
        if (OrientationButtons[i]->isChecked()) {
            Records.FtpConfigData.cameraOrientation = i;
            break;
        }
    // 2 records that the browser page TabSheet12 was in front; any other page gives 1.
    Records.DiskManData.pictureAreaPage = PageControl2->currentWidget() == TabSheet12 ? 2 : 1;
    Records.DiskManData.filterJpg = CheckBoxJpg->isChecked();
    Records.DiskManData.filterFolders = CheckBoxFolders->isChecked();
    Records.DiskManData.autoload = 1;
    // currentIndex is -1 for an empty or unselected list, and max turns that into 0.
    c.pictureSize = static_cast<u8>(std::max(ComboBox4->currentIndex(), 0));
    Records.ContactData.timedPictureSize = std::max(ComboBox5->currentIndex(), 0);
    Records.CapData.sendSlideShowByFtp = CheckBoxSlideFtp->isChecked();
    Records.CapData.slideShowRemoteName.set(Edit4->text().left(255));

    // The shared commands (slide shows, the empty-folder sweep) read these
    // from the shared records.
    DiskManData.slideShowDelay = Records.DiskManData.slideShowDelay;
    // These copies must follow the edition's records, because the shared slide-show and folder
    // commands read only the shared ones; MirrorCaptureSettings does the same for capture.
    CapData.sendSlideShowByFtp = Records.CapData.sendSlideShowByFtp;
    CapData.slideShowRemoteName = Records.CapData.slideShowRemoteName;
    ConfigData.outputFolder = c.outputFolder;
    MirrorCaptureSettings();
}

// A page is stored under its side number when kStoredPages lists it, and as 1 otherwise. So page
// 11, or a page with an unknown number, is stored as page 1.
int TForm1::StoredPageNumber(QWidget* page) const
{
    const int number = SidePageNumber(page);
    for (int n : kStoredPages)
        if (n == number)
            return n;
    return 1;
}

// The inverse, used for loading: numbers not in kStoredPages, such as 11 or 12, give nullptr.
QWidget* TForm1::PageOfStoredNumber(int number) const
{
    for (int n : kStoredPages)
        if (n == number)
            return SidePage(n);
    return nullptr;
}

void TForm1::SetSidePanelWidth(bool wide)
{
    // The camera grid's page is as wide as its two columns and, when the
    // rows do not fit, the scroll bar; the other pages as in every edition.
    if (pagecontrol1->currentWidget() != SidePage(1)) {
        lumvane::TForm1::SetSidePanelWidth(wide);
        return;
    }
    // The width argument is ignored on the camera page. The panel is 172 pixels wide when the grid
    // needs a scroll bar, and 156 pixels, sixteen fewer, otherwise.
    const bool scrolls = FnCameraPanel && FnCameraPanel->GridNeedsScrollBar();
    pagecontrol1->setFixedWidth(scrolls ? WideCameraPanel : NarrowCameraPanel);
}

void TForm1::pagecontrol1Change()
{
    // Both conditions are read before the shared handler runs, so they reflect the state on
    // entering the page.
    const bool newPicture = RetouchRegion == -1 && PictureKind() != 0;
    lumvane::TForm1::pagecontrol1Change();
    if (SidePage(10) != pagecontrol1->currentWidget() || !RetouchPanels)
        return;
    // A picture the page has not seen starts with every slider at zero.
    if (newPicture)
        RetouchPanels->Button7Click();
    // Undo is offered only when a retoucher exists and reports that undo is available.
    RetouchPanels->Button6->setEnabled(Retoucher && Retoucher->UndoAvailable());
}

void TForm1::BlockSizeButtonClick()
{
    // Shows the pixel width of Label5's text, measured in Label5's own font.
    Label25->setText(QString::number(QFontMetrics(Label5->font()).horizontalAdvance(Label5->text())));
}

// ---------------------------------------------------------------------------
// Activity flags, status line and progress

bool TForm1::SetBusy(int code)
{
    // Codes 0 to 15 are the shared ones; the ninth flag also refuses
    // MiniLab's start (code 10).
    if (code >= 0 && code < 16) {
        // Code 10 is refused while a copy runs: the busy text is shown, ShowBusyState gets false,
        // and the shared handler is not called.
        if (code == 10 && CopyFlag) {
            Label1->setText(QStringLiteral(" Program is busy"));
            ShowBusyState(false);
            return false;
        }
        return lumvane::TForm1::SetBusy(code);
    }
    // Codes outside 0..15 are handled here. BeginCopy, EndCopy and BusyQuery reach this branch
    // only because they lie outside that range.
    bool result = false;
    if (code == BeginCopy) {
        // Starting a copy clears StopRequested and ReadyNote and always returns true.
        CopyFlag = true;
        StopRequested = false;
        result = true;
        ReadyNote.clear();
    } else if (code == EndCopy) {
        CopyFlag = false;
    } else if (code == BusyQuery) {
        // Idle only when no copy runs and the first six activity flags are all clear.
        result = !CopyFlag;
        for (int f = 0; f < 6; ++f)
            if (ActivityFlags[static_cast<size_t>(f)])
                result = false;
    } else {
        // Any other code, negative ones included, is refused without calling ShowBusyState.
        Label1->setText(QStringLiteral(" Program is busy"));
        return false;
    }
    // ShowBusyState gets true only for a query. BeginCopy returns true and EndCopy returns false.
    ShowBusyState(code == BusyQuery);
    return result;
}

void TForm1::ShowProgress(QObject*, int position, int count, const QString& text)
{
    // With a count, the text is followed by it, as in " Loading 3"; otherwise only a leading space
    // is added. Empty text leaves the label as it is.
    if (!text.isEmpty())
        Label1->setText(count > 0 ? QStringLiteral(" %1 %2").arg(text).arg(count) : QLatin1Char(' ') + text);
    // A negative position advances the bar by its size: at 40, position -15 gives 55. Both paths
    // stop at 100.
    if (position >= 0)
        ProgressBar1->setValue(std::min(position, 100));
    else
        ProgressBar1->setValue(std::min(ProgressBar1->value() - position, 100));
    // Repainted at once, so the status shows during long work that does not return to the event
    // loop.
    Panel1->repaint();
}

void TForm1::ShowFileStatus(const QString& fileName, qint32 size)
{
    lumvane::TForm1::ShowFileStatus(fileName, size);
    // Both lines show the same byte count; a size of 0 leaves them blank after the caption.
    const QString sizeText = size == 0 ? QString() : QString::number(size);
    LabelOriginalSize->setText(QStringLiteral("Original size : ") + sizeText);
    LabelCurrentSize->setText(QStringLiteral("Current size : ") + sizeText);
}

// ---------------------------------------------------------------------------
// Pictures

void TForm1::SetJpegOptions(JpegImage& image) const
{
    image.setQuality(Records.ConfigData.jpegQuality);
    image.setProgressive(Records.ConfigData.progressiveJpeg != 0);
}

void TForm1::Other1Click() { Saver->Other1Click(); }

// Opens a .JPG or .RCD file into CurrentJpeg and shows it as a disk picture; the ending is
// compared in upper case. Nothing happens when the busy query refuses or the ending differs. The
// controls are written to the records before the file is read.
void TForm1::OpenPictureFile(const QString& fileName, bool showProgress)
{
    if (!SetBusy(BusyQuery))
        return;
    ControlsToSettings();
    const QString ending = fileName.right(4).toUpper();
    if (ending != QLatin1String(".JPG") && ending != QLatin1String(".RCD"))
        return;
    const tbusyuntilready busy(*this);
    ShowProgress(nullptr, 10, 0, QStringLiteral("Loading"));
    // The whole file is read before any decoding; for JPEGs its size becomes the byte count on the
    // status line.
    const QByteArray data = fs::readWholeFile(fileName);
    NewJpegImage();
    if (ending == QLatin1String(".JPG")) {
        try {
            lumvane::TForm1::CurrentJpeg.loadFromData(data);
            if (showProgress)
                ShowProgress(nullptr, 30, 0, QStringLiteral("Decoding"));
            lumvane::TForm1::CurrentJpeg.decode();
        } catch (...) {
            // Any failure while loading or decoding leaves a fresh empty image behind before the
            // error is raised.
            NewJpegImage();
            throw Error("Unable to parse the JPEG data");
        }
        ShownFileName = fileName;
        ShowPicture(lumvane::TForm1::CurrentJpeg, fpkDisk, false, false);
        ShowFileStatus(fileName, static_cast<qint32>(data.size()));
    } else {
        // RCD data needs the camera engine to convert it; without an engine the error is raised
        // after only NewJpegImage has run.
        if (!FujiEngine)
            throw Error("Camera engine not ready");
        FujiEngine->StreamToJpeg(data, lumvane::TForm1::CurrentJpeg);
        ShownFileName = fileName;
        ShowPicture(lumvane::TForm1::CurrentJpeg, fpkDisk, false, false);
    }
    // A picture from disk is tied to no camera slot, since slots start at 1, and starts unrotated.
    lumvane::TForm1::CurrentCameraPicture = 0;
    RotationCount = 0;
}

void TForm1::ShowPicture(const JpegImage& graphic, int kind, bool keepRetouch, bool forceLayout)
{
    // A zero-sized picture is not shown at all, and no retouch reset happens.
    if (graphic.width() <= 0 || graphic.height() <= 0)
        return;
    lumvane::TForm1::ShowPicture(graphic, kind, keepRetouch, forceLayout);
    // A new picture on the "Retouch" page starts with every slider at zero.
    if (!keepRetouch && kind != 5 && RetouchPanels && pagecontrol1->currentWidget() == SidePage(10)) {
        // The same reset as in pagecontrol1Change, skipped when the retouch state is to be kept or
        // the kind is 5.
        RetouchPanels->Button7Click();
        if (Retoucher)
            RetouchPanels->Button6->setEnabled(Retoucher->UndoAvailable());
    }
}

} // namespace lumvane::fn
