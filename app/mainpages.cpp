// The side panel's pages: choosing them, their enter and exit handlers, the
// panel's width and the re-layout after a resize, the setup pages and the
// transfer between them and the settings records.

#include "app/plumvane.h"
#include "app/naming/namingpanel.h"
#include "app/retouch/retouchpanels.h"
#include "app/widgets/named.h"
#include "app/widgets/roundled.h"
#include "library/catalogue/imagecollection.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/drawgrid1.h"
#include "library/ui/foldertree.h"
#include "platform/clock.h"
#include "platform/guard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace lumvane {

namespace {

// Creates the vertical layout that every build*Page method starts from and installs it on the
// page. All side pages therefore share a 4-pixel inset and 3-pixel spacing.
QVBoxLayout* pageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    return layout;
}

// Returns the titled box and hands its inner layout back through the reference, so callers add the
// box's children to `inner` after the call. Callers reuse one `inner` variable across several
// groups, so each call overwrites it and later adds go to the newest box.
QGroupBox* group(const QString& title, QVBoxLayout*& inner)
{
    auto* box = new QGroupBox(title);
    inner = new QVBoxLayout(box);
    inner->setContentsMargins(4, 2, 4, 4);
    inner->setSpacing(2);
    return box;
}

// The range is inclusive at both ends. For example, slider("TrackBar7", 0, 9) gives ten positions.
QSlider* slider(const char* name, int low, int high)
{
    auto* s = named(new QSlider(Qt::Horizontal), name);
    s->setRange(low, high);
    return s;
}

// A folder list over the file system; the window's lists share one model.
tfoldertree* folderView(const char* name, QFileSystemModel*& model, QObject* owner)
{
    // The first call creates the model, owned by `owner`, and stores it in the caller's pointer.
    // Later calls reuse it. buildSidePages builds the files page before the saving page, so the
    // files page's call creates the model and the output-folder list shares it.
    if (!model)
        model = tfoldertree::NewModel(owner);
    return named(new tfoldertree(model), name);
}

}

// Sets up the tab strip and the resize timer. The pages themselves are filled by buildSidePages.
void TForm1::buildSidePanel()
{
    // The side panel is designed for a narrow standard font.
    QFont small = pagecontrol1->font();
    // Takes 1.5 points off the font but never goes below 7. For example, 9 becomes 7.5, and 8
    // becomes 7 rather than 6.5.
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.5));
    pagecontrol1->setFont(small);
    // Compact tabs, so the four shown ones fit the panel's width.
    pagecontrol1->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 3px 1px; border: 1px solid palette(mid); border-bottom: none;"
        " border-top-left-radius: 3px; border-top-right-radius: 3px; background: palette(button);"
        " margin-top: 2px; }"
        "QTabBar::tab:selected { background: palette(window); margin-top: 0px; }"));

    // Tab clicks are routed here so the handler can call the exit handler while the old page is
    // still current, then switch the page, then call the enter handler.
    connect(pagecontrol1->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        guarded([&] {
            // An index of -1 means the click hit no tab. Clicking the tab already shown would
            // otherwise run that page's exit and enter handlers and reload its controls for
            // nothing.
            if (index < 0 || index == pagecontrol1->currentIndex())
                return;
            pagecontrol1Changing();
            pagecontrol1->setCurrentIndex(index);
            pagecontrol1Change();
        });
    });

    // FormResize starts this timer and resizetimerTimer stops it. A burst of resize events
    // therefore leads to one re-layout.
    resizetimer = new QTimer(this);
    resizetimer->setObjectName(QStringLiteral("resizetimer"));
    resizetimer->setInterval(400);
    connect(resizetimer, &QTimer::timeout, this, [this] { resizetimerTimer(); });
}

void TForm1::buildSidePages()
{
    // The measuring label takes its caption's width at the panel's font, so
    // the wide panel grows with the font as designed.
    Label49->setFont(pagecontrol1->font());
    Label49->adjustSize();
    // The width comes from the caption at the panel's font, but is never narrower than 78 pixels.
    Label49->resize(std::max(Label49->width(), 78), Label49->height());
    // Builds side pages 3 to 9 in order. The files page (4) must come before the saving page (5)
    // because of the shared folder model described in folderView.
    buildSetupPage(SidePage(3));
    buildFilesPage(SidePage(4));
    buildSavingPage(SidePage(5));
    buildLumvanePage(SidePage(6));
    buildImagePage(SidePage(7));
    buildAutoCapturePage(SidePage(8));
    buildRotatePage(SidePage(9));

    // The retouch, resize-and-correction and movie maker pages are built by
    // their panels (the window's constructor makes them).
}

// The index of each combo box item is what the settings record uses. Port index n-1 holds "COMn:",
// and speed index 0 is "Auto", followed by the baud rates.
void TForm1::buildSetupPage(QWidget* page)
{
    QVBoxLayout* l = pageLayout(page);
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    ComboBox2 = named(new QComboBox, "ComboBox2");
    // Every item is five characters long, which is why ControlsToSettings can store the current
    // text with left(5).
    for (int n = 1; n <= 8; ++n)
        ComboBox2->addItem(QStringLiteral("COM%1:").arg(n));
    ComboBox1 = named(new QComboBox, "ComboBox1");
    ComboBox1->addItems({QStringLiteral("Auto"), QStringLiteral("9600"), QStringLiteral("19200"),
                         QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")});
    form->addRow(QStringLiteral("Port:"), ComboBox2);
    form->addRow(QStringLiteral("Baud Rate:"), ComboBox1);
    l->addLayout(form);
    auto* link = new QHBoxLayout;
    RadioButton7 = named(new QRadioButton(QStringLiteral("Cable")), "RadioButton7");
    RadioButton8 = named(new QRadioButton(QStringLiteral("IrDA")), "RadioButton8");
    link->addWidget(RadioButton7);
    link->addWidget(RadioButton8);
    l->addLayout(link);
    Button5 = named(new QPushButton(QStringLiteral("Test Communications")), "Button5");
    Button13 = named(new QPushButton(QStringLiteral("Connection Wizard")), "Button13");
    // Both buttons only call NotAvailableYet, and they are connected without the guarded wrapper
    // that the other buttons use.
    for (QPushButton* b : {Button5, Button13}) {
        connect(b, &QPushButton::clicked, this, [] { NotAvailableYet(); });
        l->addWidget(b);
    }
    QVBoxLayout* inner = nullptr;
    // `inner` now points into the confirm box. The slide-show group further down reassigns it.
    QGroupBox* confirm = group(QStringLiteral("  Confirm before :  "), inner);
    CheckBoxDeleteFile = named(new QCheckBox(QStringLiteral("Deleting file")), "CheckBox4");
    CheckBoxOverwrite = named(new QCheckBox(QStringLiteral("Overwriting file")), "CheckBox15");
    CheckBoxDeleteCamera = named(new QCheckBox(QStringLiteral("Deleting from camera")), "CheckBox16");
    for (QCheckBox* c : {CheckBoxDeleteFile, CheckBoxOverwrite, CheckBoxDeleteCamera})
        inner->addWidget(c);
    l->addWidget(confirm);
    QGroupBox* slide = group(QStringLiteral("Slide show speed"), inner);
    // Ten positions, with a page step of 1, so a click on the groove moves one position. The value
    // is stored directly as the slide-show delay.
    TrackBar7 = slider("TrackBar7", 0, 9);
    TrackBar7->setPageStep(1);
    inner->addWidget(TrackBar7);
    auto* ends = new QHBoxLayout;
    ends->addWidget(new QLabel(QStringLiteral("Slow")));
    ends->addStretch(1);
    ends->addWidget(new QLabel(QStringLiteral("Fast")));
    inner->addLayout(ends);
    CheckBoxSlideFtp = named(new QCheckBox(QStringLiteral("Send slide show by FTP")), "CheckBox18");
    inner->addWidget(CheckBoxSlideFtp);
    inner->addWidget(new QLabel(QStringLiteral("Remote Filename")));
    Edit4 = named(new QLineEdit, "Edit4");
    inner->addWidget(Edit4);
    auto* internet = named(new QPushButton(QStringLiteral("Internet settings...")), "Button10");
    connect(internet, &QPushButton::clicked, this, guardedHandler([this] { InternetSettings1Click(); }));
    inner->addWidget(internet);
    l->addWidget(slide);
    l->addStretch(1);
}

// Each slider's label follows it through valueChanged. The labels start as "0 %" or "0" until
// SettingsToControls sets the sliders.
void TForm1::buildImagePage(QWidget* page)
{
    QVBoxLayout* l = pageLayout(page);
    QVBoxLayout* inner = nullptr;
    QGroupBox* options = group(QStringLiteral("  CAM to JPEG Options  "), inner);
    inner->addWidget(new QLabel(QStringLiteral("Size")));
    ComboBox4 = named(new QComboBox, "ComboBox4");
    ComboBox4->addItems({QStringLiteral("Default"), QStringLiteral("160 x 120"), QStringLiteral("320 x 240"),
                         QStringLiteral("480 x 360"), QStringLiteral("640 x 480"), QStringLiteral("1280 x 960"),
                         QStringLiteral("Half Size"), QStringLiteral("Quarter Size")});
    inner->addWidget(ComboBox4);
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(new QLabel(QStringLiteral("JPEG Quality")));
    qualityRow->addStretch(1);
    Label14 = named(new QLabel(QStringLiteral("0 %")), "Label14");
    qualityRow->addWidget(Label14);
    inner->addLayout(qualityRow);
    // The range is 0 to 100. ControlsToSettings stores a 0 as 1.
    TrackBar2 = slider("TrackBar2", 0, 100);
    connect(TrackBar2, &QSlider::valueChanged, this,
            [this](int v) { Label14->setText(QStringLiteral("%1 %").arg(v)); });
    inner->addWidget(TrackBar2);
    CheckBoxProgressive = named(new QCheckBox(QStringLiteral("Progressive JPEG")), "CheckBox3");
    inner->addWidget(CheckBoxProgressive);
    auto* expandRow = new QHBoxLayout;
    CheckBoxRangeExpand = named(new QCheckBox(QStringLiteral("Color Range Expand")), "CheckBox2");
    expandRow->addWidget(CheckBoxRangeExpand);
    expandRow->addStretch(1);
    Label3 = named(new QLabel(QStringLiteral("0")), "Label3");
    expandRow->addWidget(Label3);
    inner->addLayout(expandRow);
    // The colour-range level label shows the raw value, from 0 to 50.
    TrackBar1 = slider("TrackBar1", 0, 50);
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int v) { Label3->setText(QString::number(v)); });
    inner->addWidget(TrackBar1);
    l->addWidget(options);
    BitBtn5 = named(new QPushButton(QStringLiteral("Redisplay")), "BitBtn5");
    // Redisplay starts disabled. No code on these pages enables it.
    BitBtn5->setEnabled(false);
    connect(BitBtn5, &QPushButton::clicked, this, guardedHandler([this] { BitBtn5Click(); }));
    l->addWidget(BitBtn5);

    // `inner` is reassigned here. From now on it refers to the correction box, not the options
    // box.
    QGroupBox* correction = group(QStringLiteral("Casio Color Correction"), inner);
    auto* strengthRow = new QHBoxLayout;
    strengthRow->addWidget(new QLabel(QStringLiteral("Strength")));
    strengthRow->addStretch(1);
    LabelCorrection = named(new QLabel(QStringLiteral("0 %")), "Label47");
    strengthRow->addWidget(LabelCorrection);
    inner->addLayout(strengthRow);
    // Twenty-one steps shown as percentages in steps of five. For example, 13 shows "65 %" and 20
    // shows "100 %".
    TrackBarCorrection = slider("TrackBar8", 0, 20);
    connect(TrackBarCorrection, &QSlider::valueChanged, this,
            [this](int v) { LabelCorrection->setText(QStringLiteral("%1 %").arg(v * 5)); });
    inner->addWidget(TrackBarCorrection);
    // A separate variable is needed because `inner` must still point at the correction box on the
    // line that adds `defaults` to it.
    QVBoxLayout* modes = nullptr;
    QGroupBox* defaults = group(QStringLiteral("  Default Casio Correction "), modes);
    RadioButtonCorrAuto = named(new QRadioButton(QStringLiteral("Auto")), "RadioButton9");
    RadioButtonCorrManual = named(new QRadioButton(QStringLiteral("Manual")), "RadioButton10");
    RadioButtonCorrOff = named(new QRadioButton(QStringLiteral("Off")), "RadioButton11");
    // All three buttons sit in the `defaults` box, so Qt's default auto-exclusivity for radio
    // buttons keeps only one of them checked.
    for (QRadioButton* r : {RadioButtonCorrAuto, RadioButtonCorrManual, RadioButtonCorrOff})
        modes->addWidget(r);
    inner->addWidget(defaults);
    l->addWidget(correction);
    l->addStretch(1);
}

// The label above the list mirrors the folder chosen in the list. The drive combo box is filled
// only later, by OutputFolderToControls.
void TForm1::buildSavingPage(QWidget* page)
{
    QVBoxLayout* l = pageLayout(page);
    l->addWidget(new QLabel(QStringLiteral("Output directory currently is:")));
    LabelOutputFolder = named(new QLabel, "Label5");
    LabelOutputFolder->setWordWrap(true);
    LabelOutputFolder->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->addWidget(LabelOutputFolder);
    DriveComboBox2 = named(new QComboBox, "DriveComboBox2");
    l->addWidget(DriveComboBox2);
    DirectoryListBox2 = folderView("DirectoryListBox2", folderModel_, this);
    DirectoryListBox2->setMinimumHeight(90);
    // The label follows every change of the list. This handler is set without the guarded wrapper.
    DirectoryListBox2->OnChange = [this] { LabelOutputFolder->setText(DirectoryListBox2->Folder()); };
    // The stretch factor of 1 gives the list the page's spare height, with at least 90 pixels.
    l->addWidget(DirectoryListBox2, 1);
    QVBoxLayout* inner = nullptr;
    QGroupBox* automatic = group(QStringLiteral("  Automatically Save  "), inner);
    CheckBoxSaveJpeg = named(new QCheckBox(QStringLiteral("Pictures in JPEG format")), "CheckBox11");
    CheckBoxSaveCam = named(new QCheckBox(QStringLiteral("Pictures in CAM format")), "CheckBox12");
    CheckBoxSaveThumbs = named(new QCheckBox(QStringLiteral("Thumbnails")), "CheckBox13");
    CheckBoxSaveSheets = named(new QCheckBox(QStringLiteral("Contact Sheets")), "CheckBox14");
    for (QCheckBox* c : {CheckBoxSaveJpeg, CheckBoxSaveCam, CheckBoxSaveThumbs, CheckBoxSaveSheets})
        inner->addWidget(c);
    l->addWidget(automatic);
    // `*Namer` is dereferenced here, so Namer must already be set when buildSidePages runs.
    NamingPanel = new tnamingpanel(*Namer);
    l->addWidget(NamingPanel);
}

void TForm1::buildRotatePage(QWidget* page)
{
    QVBoxLayout* l = pageLayout(page);
    auto* caption = new QLabel(QStringLiteral("Orientation of camera pictures"));
    caption->setWordWrap(true);
    l->addWidget(caption);
    auto* buttons = new QButtonGroup(page);
    buttons->setExclusive(false);
    // The array index is the orientation value stored in FtpConfigData.cameraOrientation: 0
    // normal, 1 clockwise, 2 upside down, 3 counter-clockwise.
    const char* captions[4] = {"Normal", "Rotated clockwise", "Upside down", "Rotated counter-clockwise"};
    const char* names[4] = {"SpeedButton24", "SpeedButton25", "SpeedButton26", "SpeedButton27"};
    for (int i = 0; i < 4; ++i) {
        auto* b = named(new QToolButton, names[i]);
        b->setText(QString::fromLatin1(captions[i]));
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(28);
        // SettingsToControls and ControlsToSettings walk this array by index.
        OrientationButtons[i] = b;
        connect(b, &QToolButton::clicked, this, guardedHandler([this, b] {
            // The buttons act as one group of which at most one is down.
            for (QToolButton* other : OrientationButtons)
                if (other != b)
                    other->setChecked(false);
            // All four buttons share one handler, which runs after the other buttons have been
            // released.
            SpeedButton24Click();
        }));
        l->addWidget(b);
    }
    l->addStretch(1);
}

// SetFolderTree may later replace the list created here. That method looks up the page through
// this list's parent.
void TForm1::buildFilesPage(QWidget* page)
{
    QVBoxLayout* l = pageLayout(page);
    directoryoutline1 = folderView("directoryoutline1", folderModel_, this);
    directoryoutline1->OnChange = guardedHandler([this] { directoryoutline1Change(); });
    l->addWidget(directoryoutline1, 1);
}

// The folder is taken by reference. When it is empty, this method writes the current path, cut to
// 255 characters, into the settings record itself.
void TForm1::OutputFolderToControls(ShortString<255>& outputFolder, u8 drive)
{
    guarded([&] {
        // The single item's data holds the stored drive byte. ControlsToSettings reads it back, so
        // the byte makes the round trip unchanged.
        DriveComboBox2->clear();
        // The stored drive letter is kept; the folder list shows the whole file system.
        DriveComboBox2->addItem(QStringLiteral("/"), static_cast<int>(drive));
        // No output folder yet: the current folder, which the page shows, is
        // the one new pictures and today's folder go to from now on.
        if (outputFolder.isEmpty())
            outputFolder.set(QDir::currentPath().left(255));
        // The label is set from the stored text rather than read back from the list.
        const QString folder = outputFolder.text();
        DirectoryListBox2->Choose(folder);
        LabelOutputFolder->setText(folder);
    });
}

// Precondition: buildFilesPage has run, so the old list sits in its page's layout. replaceWidget
// keeps the new tree at the old list's position.
void TForm1::SetFolderTree(tfoldertree* tree)
{
    tree->setObjectName(QStringLiteral("directoryoutline1"));
    tree->OnChange = guardedHandler([this] { directoryoutline1Change(); });
    QWidget* page = directoryoutline1->parentWidget();
    // replaceWidget hands back the old layout item, which is deleted along with the old list. The
    // member pointer is then moved to the new tree.
    delete page->layout()->replaceWidget(directoryoutline1, tree);
    delete directoryoutline1;
    directoryoutline1 = tree;
}

// Creates Button1 but does not connect it, so the caller connects its click.
void TForm1::AddAutoCaptureControls(QVBoxLayout* l)
{
    Button1 = named(new QPushButton(QStringLiteral("Start")), "Button1");
    l->addWidget(Button1);
    struct Lamp {
        int number;
        const char* label;
        const char* text;
        TLedOnColors on;
    };
    // Each lamp's number is used both as its index in RoundLeds and as its object-name suffix. For
    // example, the first lamp becomes RoundLed10 at RoundLeds[10], so RoundLeds needs at least 11
    // slots.
    const Lamp lamps[] = {
        {10, "Label36", "Waiting for connection", TLedOnColors::lcYellow},
        {7, "Label17", "Camera connected", TLedOnColors::lcLime},
        {8, "Label34", "Capture in progress", TLedOnColors::lcAqua},
        {9, "Label35", "All pictures captured", TLedOnColors::lcLime},
    };
    for (const Lamp& lamp : lamps) {
        auto* row = new QHBoxLayout;
        auto* led = new TRoundLed;
        led->setObjectName(QStringLiteral("RoundLed%1").arg(lamp.number));
        led->SetLedOnColor(lamp.on); // the paired dark colour follows
        // Only slots 7 to 10 are filled here.
        RoundLeds[static_cast<size_t>(lamp.number)] = led;
        row->addWidget(led);
        row->addWidget(named(new QLabel(QString::fromLatin1(lamp.text)), lamp.label), 1);
        l->addLayout(row);
    }
    Label37 = named(new QLabel, "Label37");
    Label37->setAlignment(Qt::AlignCenter);
    l->addWidget(Label37);
}

void TForm1::buildAutoCapturePage(QWidget* page)
{
    QVBoxLayout* l = pageLayout(page);
    auto* title = named(new QLabel(QStringLiteral("  AutoCapture  ")), "StaticText1");
    title->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    title->setAlignment(Qt::AlignCenter);
    l->addWidget(title);
    Image12 = named(new QLabel, "Image12");
    // The 64×64 size is fixed, so the image label never changes the page's layout.
    Image12->setFixedSize(64, 64);
    l->addWidget(Image12, 0, Qt::AlignHCenter);
    AddAutoCaptureControls(l);
    // This connection must come after AddAutoCaptureControls, which is where Button1 is created.
    connect(Button1, &QPushButton::clicked, this, guardedHandler([this] { button1click(); }));
    Button12 = named(new QPushButton(QStringLiteral("< Settings")), "Button12");
    connect(Button12, &QPushButton::clicked, this, guardedHandler([this] { Button12Click(); }));
    l->addWidget(Button12);
    RadioButton17 = named(new QRadioButton(QStringLiteral("Serial")), "RadioButton17");
    RadioButton18 = named(new QRadioButton(QStringLiteral("USB / Card")), "RadioButton18");
    l->addWidget(RadioButton17);
    l->addWidget(RadioButton18);
    l->addStretch(1);
}

// ---------------------------------------------------------------------------
// Settings and the pages

void TForm1::SettingsToControls()
{
    // QSlider clamps the value to 0 to 9. An out-of-range stored delay shows clamped, and
    // ControlsToSettings writes back the clamped value.
    TrackBar7->setValue(DiskManData.slideShowDelay);

    // The port: its fourth character names it ("COM1:" .. "COM8:").
    const QString port = ConfigData.portName.text();
    // For example, "COM3:" has '3' at index 3 and selects item 2. A name that is too short, or has
    // no digit there, gives -1.
    const int digit = port.size() >= 4 && port[3].isDigit() ? port[3].digitValue() : -1;
    if (digit >= 1 && digit <= 8) {
        ComboBox2->setCurrentIndex(digit - 1);
    } else {
        // An unusable port name is replaced in the record itself, not only in the control.
        ConfigData.portName.set(QStringLiteral("COM1:"));
        ComboBox2->setCurrentIndex(0);
    }

    // This combo box is reset to its first item on every load.
    ComboBox3->setCurrentIndex(0);

    const int speed = ConfigData.speedChoice;
    // An out-of-range speed shows "Auto", but EngineSpeed is still computed from the raw stored
    // value.
    ComboBox1->setCurrentIndex(speed >= 0 && speed < ComboBox1->count() ? speed : 0);
    EngineSpeed = EngineSpeedIndex(speed);

    CheckBoxDeleteFile->setChecked(ConfigData.confirmFileDelete != 0);
    CheckBoxDeleteCamera->setChecked(ConfigData.confirmCameraDelete != 0);
    CheckBoxRangeExpand->setChecked(ConfigData.colorRangeExpand != 0);
    CheckBoxProgressive->setChecked(ConfigData.progressiveJpeg != 0);
    TrackBar1->setValue(ConfigData.colorRangeLevel);
    TrackBar2->setValue(ConfigData.jpegQuality);
    // The label is set directly because setValue emits valueChanged only when the value actually
    // changes.
    Label14->setText(QStringLiteral("%1 %").arg(TrackBar2->value()));

    // Runs only when both exist, so a load before that page's controls are ready skips them.
    if (LumvaneManager && SpinEdit2)
        LumvaneManagerToControls();

    // Can fill an empty output folder in the record with the current path.
    OutputFolderToControls(ConfigData.outputFolder, ConfigData.outputDrive);
    CheckBoxSaveJpeg->setChecked(ConfigData.saveJpeg != 0);
    CheckBoxSaveCam->setChecked(ConfigData.saveCam != 0);
    CheckBoxSaveThumbs->setChecked(ConfigData.saveThumbnails != 0);
    CheckBoxSaveSheets->setChecked(ConfigData.autosaveContactSheets != 0);
    CheckBoxOverwrite->setChecked(ConfigData.confirmOverwrite != 0);
    NamingPanel->SettingsToControls();

    const int orientation = FtpConfigData.cameraOrientation;
    // An orientation outside 0 to 3 leaves all four buttons up. ControlsToSettings then stores 0.
    for (int i = 0; i < 4; ++i)
        OrientationButtons[i]->setChecked(i == orientation);

    (ExtraData.cameraLink == 1 ? RadioButton8 : RadioButton7)->setChecked(true);

    // A size index past the end of the list selects "Default".
    ComboBox4->setCurrentIndex(ConfigData.pictureSize < ComboBox4->count() ? ConfigData.pictureSize : 0);
    TrackBarCorrection->setValue(ExtraData.manualCorrectionLevel);
    // The slider holds the level inside 0..20 even when the stored one is damaged.
    LabelCorrection->setText(QStringLiteral("%1 %").arg(TrackBarCorrection->value() * 5));
    (ExtraData.colorCorrection == 2   ? RadioButtonCorrAuto
     : ExtraData.colorCorrection == 1 ? RadioButtonCorrManual
                                      : RadioButtonCorrOff)
        ->setChecked(true);

    CheckBoxSlideFtp->setChecked(CapData.sendSlideShowByFtp != 0);
    Edit4->setText(CapData.slideShowRemoteName.text());

    (AutoCaptureData.source == 1 ? RadioButton18 : RadioButton17)->setChecked(true);

    // These two sliders also clamp out-of-range stored values.
    TrackBar5->setValue(AutoCaptureData.correctionLevel);
    TrackBar12->setValue(AutoCaptureData.correctionQuality);
}

// The reverse of SettingsToControls. It also forces resizeWithoutSmoothing and autoload to 1,
// whatever the controls show.
void TForm1::ControlsToSettings()
{
    DiskManData.slideShowDelay = TrackBar7->value();
    // For example, "COM3:" is stored as is, because every item is exactly five characters long.
    ConfigData.portName.set(ComboBox2->currentText().left(5));
    ConfigData.speedChoice = ComboBox1->currentIndex();
    ConfigData.resizeWithoutSmoothing = 1;
    ConfigData.confirmFileDelete = CheckBoxDeleteFile->isChecked();
    ConfigData.confirmCameraDelete = CheckBoxDeleteCamera->isChecked();
    ConfigData.colorRangeExpand = CheckBoxRangeExpand->isChecked();
    ConfigData.progressiveJpeg = CheckBoxProgressive->isChecked();
    ConfigData.colorRangeLevel = TrackBar1->value();
    // The quality is never stored as 0. For example, 0 is stored as 1 and 75 is stored as 75,
    // giving a range of 1 to 100.
    ConfigData.jpegQuality = TrackBar2->value() == 0 ? 1 : TrackBar2->value();

    // The byte put into the combo box by OutputFolderToControls goes back unchanged.
    ConfigData.outputDrive = static_cast<u8>(DriveComboBox2->currentData().toInt());
    const QString folder = DirectoryListBox2->Folder();
    // An empty folder from the list keeps the stored folder.
    if (!folder.isEmpty())
        ConfigData.outputFolder.set(folder.left(255));
    ConfigData.saveJpeg = CheckBoxSaveJpeg->isChecked();
    ConfigData.saveCam = CheckBoxSaveCam->isChecked();
    ConfigData.saveThumbnails = CheckBoxSaveThumbs->isChecked();
    ConfigData.autosaveContactSheets = CheckBoxSaveSheets->isChecked();
    ConfigData.confirmOverwrite = CheckBoxOverwrite->isChecked();

    NamingPanel->ControlsToSettings();

    // The first checked button wins. With none checked, the value is 0.
    FtpConfigData.cameraOrientation = 0;
    for (int i = 0; i < 4; ++i)
        if (OrientationButtons[i]->isChecked()) {
            FtpConfigData.cameraOrientation = i;
            break;
        }

    // 2 when TabSheet12 is shown in the picture area, otherwise 1.
    DiskManData.pictureAreaPage = PageControl2->currentWidget() == TabSheet12 ? 2 : 1;
    DiskManData.filterCam = CheckBoxCam->isChecked();
    DiskManData.filterJpg = CheckBoxJpg->isChecked();
    DiskManData.filterFolders = CheckBoxFolders->isChecked();
    DiskManData.autoload = 1;
    ExtraData.cameraLink = RadioButton7->isChecked() ? 0 : 1;
    // An empty selection (index -1) is stored as 0.
    ConfigData.pictureSize = static_cast<u8>(std::max(ComboBox4->currentIndex(), 0));
    ExtraData.manualCorrectionLevel = TrackBarCorrection->value();
    // The encoding is 2 for auto, 1 for manual and 0 for off, matching what SettingsToControls
    // decodes.
    ExtraData.colorCorrection = RadioButtonCorrAuto->isChecked() ? 2 : RadioButtonCorrManual->isChecked() ? 1 : 0;
    CapData.sendSlideShowByFtp = CheckBoxSlideFtp->isChecked();
    CapData.slideShowRemoteName.set(Edit4->text().left(255));
    AutoCaptureData.source = RadioButton18->isChecked() ? 1 : 0;
    AutoCaptureData.correctionLevel = TrackBar5->value();
    AutoCaptureData.correctionQuality = TrackBar12->value();
}

// Records the depth, but both pixel formats stay at 24 whatever depth is passed.
void TForm1::SetDisplayDepth(int depth)
{
    DisplayDepth = depth;
    JpegPixelFormat = 24;
    BitmapPixelFormat = 24;
}

// For example, 6 grid rows with 4 visible gives true, which widens the panel on the camera page.
bool TForm1::wideCameraPage() const { return CameraGridRows > CameraGridVisibleRows; }

// Calls no exit or enter handler itself. It only shows the page and widens the panel.
void TForm1::ShowSidePageWide(QWidget* page)
{
    pagecontrol1->setCurrentWidget(page);
    SetSidePanelWidth(true);
}

// Runs the new page's enter handler, but not pagecontrol1Changing for the page being left, unlike
// a tab click.
void TForm1::ShowSidePageEnter(QWidget* page)
{
    pagecontrol1->setCurrentWidget(page);
    pagecontrol1Change();
}

// Page 4 has no enter branch in pagecontrol1Change, so entering it only widens the panel.
void TForm1::PicturesonDisk1Click()
{
    PageControl2->setCurrentWidget(TabSheet12);
    ShowSidePageEnter(SidePage(4));
}

// Pages 3 and 7 share TabSheet3Enter. Pages 10 and 11 do nothing when RetouchPanels is null. Any
// page other than 1 ends wide, while page 1's width comes from TabSheet1Enter.
void TForm1::pagecontrol1Change()
{
    QWidget* page = pagecontrol1->currentWidget();
    const int number = SidePageNumber(page);
    if (number == 1)
        TabSheet1Enter();
    else if (number == 3 || number == 7)
        TabSheet3Enter();
    else if (number == 5)
        TabSheet5Enter();
    else if (number == 6)
        TabSheet6Enter();
    else if (number == 8)
        TabSheet8Enter();
    else if (number == 10 && RetouchPanels)
        RetouchPanels->TabSheet10Enter();
    else if (number == 11 && RetouchPanels)
        RetouchPanels->tabcorrectionEnter();
    if (number != 1)
        SetSidePanelWidth(true);
}

// Pages 3, 5 and 7 share TabSheet3Exit. Page 5 has its own enter handler but saves through that
// shared exit. Pages 8 and 10 have no exit handler here.
void TForm1::pagecontrol1Changing()
{
    const int number = SidePageNumber(pagecontrol1->currentWidget());
    if (number == 1)
        TabSheet1Exit();
    else if (number == 3 || number == 5 || number == 7)
        TabSheet3Exit();
    else if (number == 6)
        TabSheet6Exit();
    else if (number == 11 && RetouchPanels)
        RetouchPanels->tabcorrectionExit();
}

// The camera page stays narrow unless the grid has rows hidden below the visible ones.
void TForm1::TabSheet1Enter() { SetSidePanelWidth(wideCameraPage()); }
void TForm1::TabSheet1Exit() { SetSidePanelWidth(true); }

// Label3 is refreshed from the slider before the reload. Any value that SettingsToControls then
// changes updates the label through valueChanged.
void TForm1::TabSheet3Enter()
{
    SetSidePanelWidth(true);
    Label3->setText(QString::number(TrackBar1->value()));
    SettingsToControls();
}

// SettingsToControls has already chosen the folder once through OutputFolderToControls. The check
// allows for a null list.
void TForm1::TabSheet5Enter()
{
    SetSidePanelWidth(true);
    SettingsToControls();
    // The folder list is read again from the file system.
    if (DirectoryListBox2)
        DirectoryListBox2->Choose(ConfigData.outputFolder.text());
}

// Commits every control to the settings records, not only the controls on the page being left.
void TForm1::TabSheet3Exit() { ControlsToSettings(); }

void TForm1::resizeEvent(QResizeEvent* event)
{
    // The base class runs first so the window has its new size before the re-layout is scheduled.
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::FormResize()
{
    // Starts the timer only when it is idle, so later resize events in a burst do not push the
    // re-layout back.
    if (resizetimer && !resizetimer->isActive())
        resizetimer->start(clockService().timerMs(400));
}

void TForm1::resizetimerTimer()
{
    // The timer is stopped only after every step succeeds. An exception leaves it running, so the
    // whole re-layout runs again on the next timeout.
    try {
        // With the disk pictures shown, only the disk manager is re-laid out. Otherwise the
        // current picture is redrawn, if there is one.
        if (PageControl2->currentWidget() == TabSheet12) {
            if (DiskManager)
                DiskManager->Resize();
        } else if (pictureKind_ != 0 && !CurrentJpeg.isEmpty()) {
            ShowPicture(CurrentJpeg, pictureKind_, true, true);
        }
        // Uses the same rule as pagecontrol1Change and TabSheet1Enter. Every page except the
        // camera page is wide, and the camera page is wide only when rows are hidden.
        SetSidePanelWidth(pagecontrol1->currentWidget() != SidePage(1) || wideCameraPage());
        resizetimer->stop();
    } catch (...) {
        // Tried again at the next tick.
    }
}

} // namespace lumvane
