/*
 * Runs a step-by-step dialog for fetching pictures from a camera and for explaining the print and
 * contact sheet settings. The camera branch collects the pictures to fetch, the file kinds, the
 * save folder and whether to print, then hands a per-picture choice list to the host to run. A
 * second branch only shows the current printer, page layout and contact sheet settings. Every page
 * change goes through GoTo, which calls left on the old page and entered on the new one; entered
 * sets the Back target, the default button and the side panel page. Execute runs a nested event
 * loop until finish stores a result and quits it.
 */
#include "app/minilab/minilabwiz.h"

#include "app/menubutton.h"
#include "app/minilab/minilab.h"
#include "app/plumvane.h"
#include "app/printing/printcommands.h"
#include "library/print/pringraf.h"
#include "library/ui/qtprinter.h"
#include "platform/edition.h"
#include "platform/fs.h"
#include "platform/prompt.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMenu>
#include <QPrinter>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace lumvane {

namespace {

// Side-panel pages the wizard shows.
constexpr int kImagePage = 7;
constexpr int kSavingPage = 5;
constexpr int kRotatePage = 9;

} // namespace

// Pages not requested in pages may not be built, so each group of button handlers is wired only
// when its page exists. The last two lines call entered directly rather than GoTo, so that left is
// not run on whatever page the control held before.
Tminilabwiz::Tminilabwiz(tminilabhost& host, unsigned pages)
    : QDialog(&host.Form()), host_(host), pages_(pages)
{
    buildFrame();
    buildWelcomePage();
    buildCameraPages(pages);
    if (pages & HelpPages)
        buildHelpPages();

    // The buttons that run the main window's commands.
    TForm1& form = host_.Form();
    OnClick(BitBtn7, [this] { PressToolButton("BitBtn_11", "Connection Wizard..."); });
    if (camget5) {
        OnClick(BitBtn20, [&form] { form.PrintCommands->Print1Click(); });
        OnClick(BitBtn21, [&form] { form.PrintCommands->PageSetup1Click(); });
        OnClick(BitBtn22, [&form] { form.PrintCommands->PrintStatus1Click(); });
    }
    if (pages & HelpPages) {
        OnClick(BitBtn31, [this, &form] {
            form.PrintCommands->Print1Click();
            showPrinter();
        });
        OnClick(BitBtn32, [this, &form] {
            form.PrintCommands->PageSetup1Click();
            showPageLayout();
        });
        OnClick(Button1, [&form] { form.PrintCommands->PrintStatus1Click(); });
        OnClick(BitBtn34, [this, &form] {
            form.PrintCommands->ContactSheets1Click();
            showContactSettings();
        });
    }
    PageControl1->setCurrentWidget(TabSheet1);
    entered(TabSheet1);
}

Tminilabwiz::~Tminilabwiz() = default;

QString Tminilabwiz::YesNo(bool flag) { return flag ? QStringLiteral("Yes") : QStringLiteral("No"); }

// Returns the first non-null page in the list, or nullptr if all are null. Back targets use it to
// skip pages that were not built, and GoTo ignores a nullptr result.
QWidget* Tminilabwiz::firstOf(std::initializer_list<QWidget*> pages)
{
    for (QWidget* page : pages)
        if (page)
            return page;
    return nullptr;
}

QString Tminilabwiz::OutputFolder() const { return host_.Form().DestinationFolder(); }

// Does nothing when the main window has no page with that number or already shows it, so
// pagecontrol1Changing only runs on a real switch.
void Tminilabwiz::ShowSidePage(int number)
{
    TForm1& form = host_.Form();
    QWidget* page = form.SidePage(number);
    if (!page || form.pagecontrol1->currentWidget() == page)
        return;
    // What the user set on the page that was showing is kept, as when the
    // user changes pages.
    form.pagecontrol1Changing();
    form.ShowSidePageEnter(page);
}

// Looks the tool button up by object name. It triggers the first non-separator menu action when
// item is null, otherwise only the action whose text matches item exactly. A missing button, menu
// or action is silently ignored.
void Tminilabwiz::PressToolButton(const char* name, const char* item)
{
    auto* button = dynamic_cast<TMenuButton*>(host_.Form().findChild<QToolButton*>(QLatin1String(name)));
    if (!button || !button->ButtonMenu)
        return;
    for (QAction* action : button->ButtonMenu->actions()) {
        if (action->isSeparator() || (item && action->text() != QLatin1String(item)))
            continue;
        action->trigger();
        return;
    }
}

// ---------------------------------------------------------------------------
// Showing and closing

void Tminilabwiz::BackClick()
{
    if (backPage_)
        GoTo(backPage_);
}

void Tminilabwiz::Open()
{
    // The Opening hook runs first, so it can still change the current page before the Back
    // button's visibility is set from it.
    Opening();
    BitBtn15->setVisible(PageControl1->currentWidget() != TabSheet1);
    result_ = mrNone;
    if (!placed_) {
        // At first over the picture area, so the side panel the pages talk
        // about stays in sight; afterwards where the user left it.
        placed_ = true;
        const TForm1& form = host_.Form();
        move(form.PageControl2->mapToGlobal(QPoint(4, 24)));
    }
    show();
    raise();
    activateWindow();
}

// A second call while the loop is running only brings the dialog forward and does not nest another
// loop.
void Tminilabwiz::Execute()
{
    if (loop_) {
        show();
        raise();
        activateWindow();
        return;
    }
    Open();
    QEventLoop loop;
    loop_ = &loop;
    // The program ending ends the wizard too.
    const auto quitting = connect(qApp, &QCoreApplication::aboutToQuit, &loop, [this] { finish(mrCancel); });
    // finish may already have run during Open, for example from the Opening hook. In that case the
    // loop is not entered at all.
    if (result_ == mrNone)
        loop.exec();
    disconnect(quitting);
    loop_ = nullptr;
    // If the loop ended without finish storing a result, the outcome counts as a cancel.
    if (result_ == mrNone)
        result_ = mrCancel;
    hide();
}

// The Closing hook runs before the result is stored. When the dialog was shown with Open rather
// than Execute, there is no loop, so the dialog is only hidden.
void Tminilabwiz::finish(int result)
{
    Closing();
    result_ = result;
    if (loop_)
        loop_->quit();
    hide();
}

void Tminilabwiz::closeEvent(QCloseEvent* event)
{
    finish(mrCancel);
    event->accept();
}

// QDialog::reject is not called here, so Escape never closes the dialog.
void Tminilabwiz::reject()
{
    // Escape answers "No" on the print page; elsewhere it does nothing.
    if (PageControl1->currentWidget() == camget5 && camget5)
        BitBtn19->click();
}

// ---------------------------------------------------------------------------
// Pages

void Tminilabwiz::SetBackPage(QWidget* page)
{
    backPage_ = page;
    BitBtn3->setEnabled(page != nullptr);
}

// The folder is shown padded with three spaces on each side, in a box as wide as the text plus 6
// but at most the page width minus 8, centred on the page. For example, with a 400-pixel page and
// 200 pixels of text, the box is 206 wide at x 97. With 500 pixels of text, the box is 392 wide at
// x 4.
void Tminilabwiz::SetSaveFolder(const QString& folder)
{
    ChosenFolder = folder;
    const QString shown = QStringLiteral("   ") + folder + QStringLiteral("   ");
    StaticText1->setText(shown);
    const int pageWidth = camget4->width();
    const int width = std::min(StaticText1->fontMetrics().horizontalAdvance(shown) + 6, pageWidth - 8);
    StaticText1->setGeometry((pageWidth - width) / 2, StaticText1->y(), width, StaticText1->height());
}

// Clears the default flag on every other push button; passing nullptr leaves none as default.
void Tminilabwiz::setDefaultButton(QPushButton* button)
{
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setDefault(b == button);
    if (button)
        button->setFocus();
}

// Even when page is already current, left and entered both run again, which refreshes that page's
// contents.
void Tminilabwiz::GoTo(QWidget* page)
{
    if (!page)
        return;
    left(PageControl1->currentWidget());
    PageControl1->setCurrentWidget(page);
    entered(page);
}

void Tminilabwiz::left(QWidget* page)
{
    if (page == TabSheet1)
        BitBtn15->show();
    else if (page == camget4)
        FolderChangeMode = false;
    LeftPage(page);
}

void Tminilabwiz::entered(QWidget* page)
{
    // The default button is cleared first, so pages that set none end up with no default.
    setDefaultButton(nullptr);
    if (page == TabSheet1) {
        SetBackPage(nullptr);
        BitBtn15->hide();
    } else if (page == camget1) {
        SetBackPage(TabSheet1);
        PressToolButton("BitBtn_12");
    } else if (page == camget2) {
        SetBackPage(camget1);
        resetChoicePage();
    } else if (page == camget3) {
        SetBackPage(camget2);
        ShowSidePage(kImagePage);
        setDefaultButton(BitBtn14);
    } else if (page == camget4) {
        // While a folder change is in progress, the labels and buttons are left as they are, and
        // only the shown folder is refreshed.
        if (!FolderChangeMode) {
            ShowSidePage(kSavingPage);
            SetBackPage(firstOf({camget3, camget2}));
            const QString output = OutputFolder();
            // A folder the user already chose is kept; only an empty choice falls back to the
            // output folder.
            if (ChosenFolder.isEmpty())
                ChosenFolder = output;
            Label26->setText(QStringLiteral("The AutoSave Folder is : ") + output);
            FolderChangeMode = false;
            BitBtn25->show();
            BitBtn26->hide();
            Label27->hide();
        }
        SetSaveFolder(ChosenFolder);
        setDefaultButton(BitBtn16);
    } else if (page == camget5) {
        SetBackPage(camget4);
        setDefaultButton(BitBtn19);
    } else if (page == camget6) {
        SetBackPage(firstOf({camget5, camget4}));
        showSummary();
        setDefaultButton(BitBtn18);
    } else if (page == minihelp1) {
        SetBackPage(TabSheet1);
    } else if (page == print1) {
        SetBackPage(minihelp1);
        showPrinter();
        showPageLayout();
    } else if (page == print2) {
        SetBackPage(print1);
    } else if (page == contact1) {
        SetBackPage(minihelp1);
        showContactSettings();
    } else if (page == Contact2) {
        SetBackPage(contact1);
        // The preselected button follows the current autosave setting.
        setDefaultButton(host_.Form().ConfigData.autosaveContactSheets ? BitBtn36 : BitBtn37);
        Label45->setText(QStringLiteral("( This will save the sheet(s) in : ") + OutputFolder() + QStringLiteral(" )"));
    } else if (page == Contact3) {
        SetBackPage(Contact2);
    } else if (page == orient1) {
        SetBackPage(minihelp1);
        ShowSidePage(kRotatePage);
    } else if (page == cam1) {
        SetBackPage(minihelp1);
        ShowSidePage(kImagePage);
    } else if (page == cam2) {
        SetBackPage(cam1);
        ShowSidePage(kSavingPage);
        Label50->setText(QStringLiteral("The folder used for saving is currently : ") + OutputFolder());
    } else if (page == cam3) {
        SetBackPage(cam2);
    }
    EnteredPage(page);
}

// ---------------------------------------------------------------------------
// The camera branch

void Tminilabwiz::BitBtn1Click()
{
    // The host's stored folder may be empty, in which case the folder page later falls back to the
    // output folder.
    ChosenFolder = host_.MiniLabFolder();
    GoTo(camget1);
}

// Any exception from the host while counting is reported as a connection failure. PictureCount is
// only updated when the count is positive, so later pages can rely on it being at least 1.
void Tminilabwiz::BitBtn5Click()
{
    int count = 0;
    try {
        count = host_.GetPictureCount();
    } catch (...) {
        informationBox(Edition::programName() +
                       QStringLiteral(" cannot communicate with the camera. If you need help, click the \"Help me get "
                                      "the camera connected\" button."));
        return;
    }
    if (count <= 0) {
        informationBox(QStringLiteral("There are no pictures stored in the camera. You need to take some pictures "
                                      "before you can fetch them."));
        return;
    }
    PictureCount = count;
    Label5->setText(count == 1 ? QStringLiteral("There is 1 picture stored in the Camera.")
                               : QStringLiteral("There are %1 pictures stored in the Camera.").arg(count));
    GoTo(camget2);
}

void Tminilabwiz::BitBtn6Click() { informationBox(QStringLiteral("Connect the Camera and switch it on. Click OK to continue.")); }

// The spin box maximum is kept at 1 or more so it stays valid. Choice 0 means no way of choosing
// has been picked yet, and the summary then shows a blank.
void Tminilabwiz::resetChoicePage()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label7, SpinEdit1, Label8, SpinEdit2, Label6, BitBtn11})
        w->hide();
    for (QSpinBox* s : {SpinEdit1, SpinEdit2})
        s->setMaximum(std::max(PictureCount, 1));
    SpinEdit2->setValue(PictureCount);
    Choice = 0;
}

void Tminilabwiz::BitBtn8Click()
{
    Choice = 1;
    // Marks pictures 1 to min(PictureCount, MaxPictures). Entries above that are not cleared here,
    // but the run rebuilds its list from Choice instead of from Selected.
    const int last = std::min(PictureCount, host_.MaxPictures());
    for (int n = 1; n <= last; ++n)
        host_.Selected(n) = 1;
    GoTo(firstOf({camget3, camget4}));
}

void Tminilabwiz::BitBtn9Click()
{
    resetChoicePage();
    for (QWidget* w : std::initializer_list<QWidget*>{Label7, SpinEdit1, Label8, SpinEdit2, BitBtn11})
        w->show();
    Choice = 2;
}

void Tminilabwiz::BitBtn10Click()
{
    resetChoicePage();
    Label6->setText(QStringLiteral("Loading Thumbnails from Camera - Please wait..."));
    Label6->show();
    // repaint draws the message at once, before the thumbnail load started by the tool button
    // blocks the window.
    Label6->repaint();
    for (int n = 1; n <= host_.MaxPictures(); ++n)
        host_.Selected(n) = 0;
    PressToolButton("BitBtn_3");
    Label6->setText(QStringLiteral("Select the pictures you want to fetch and click \"Continue\""));
    BitBtn11->show();
    Choice = 3;
}

void Tminilabwiz::BitBtn11Click()
{
    const int max = host_.MaxPictures();
    // Thumbnail mode needs at least one marked picture among the first min(PictureCount, max);
    // Choice 1 and 0 pass straight through.
    if (Choice == 3) {
        bool any = false;
        for (int n = 1; n <= std::min(PictureCount, max); ++n)
            any = any || host_.Selected(n) != 0;
        if (!any) {
            errorBox(QStringLiteral("You have not selected any pictures. To select pictures, click on the thumbnails "
                                    "on the panel at the right of the screen. Use Shift-Click or Control-Click to "
                                    "select more than one picture."));
            return;
        }
    } else if (Choice == 2) {
        First = SpinEdit1->value();
        Last = SpinEdit2->value();
        // Equal numbers are allowed. For example, First 3 and Last 5 mark pictures 3, 4 and 5, and
        // clear every other entry up to max.
        if (Last < First) {
            errorBox(QStringLiteral("The first picture number must be lower than the last picture number."));
            return;
        }
        for (int n = 1; n <= max; ++n)
            host_.Selected(n) = n >= First && n <= Last ? 1 : 0;
    }
    GoTo(firstOf({camget3, camget4}));
}

void Tminilabwiz::SaveKindClick(bool cam, bool jpeg)
{
    SaveCam = cam;
    SaveJpeg = jpeg;
    GoTo(camget4);
}

void Tminilabwiz::BitBtn17Click()
{
    // The ChooseFolder hook, when set, replaces the standard dialog. Cancelling gives an empty
    // string, which leaves the folder unchanged; otherwise the folder is stored with a trailing
    // slash.
    const QString chosen = ChooseFolder
                               ? ChooseFolder(ChosenFolder)
                               : QFileDialog::getExistingDirectory(this, QStringLiteral("Select Folder"), ChosenFolder,
                                                                   QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty())
        SetSaveFolder(fs::withSlash(chosen));
}

void Tminilabwiz::BitBtn24Click() { SetSaveFolder(OutputFolder()); }

// Switches the folder page into change mode, where the user edits the folder on the side panel and
// confirms with BitBtn26.
void Tminilabwiz::BitBtn25Click()
{
    BitBtn25->hide();
    BitBtn26->show();
    Label27->show();
    FolderChangeMode = true;
}

void Tminilabwiz::BitBtn26Click()
{
    FolderChangeMode = false;
    BitBtn26->hide();
    Label27->hide();
    BitBtn25->show();
    // Reads the side panel controls into the settings first, so OutputFolder returns the folder
    // the user just set.
    host_.Form().ControlsToSettings();
    const QString output = OutputFolder();
    SetSaveFolder(output);
    Label26->setText(QStringLiteral("The Default AutoSave Folder is : ") + output);
}

void Tminilabwiz::PrintClick(bool print)
{
    Print = print;
    GoTo(camget6);
}

void Tminilabwiz::showSummary()
{
    CheckBox1->setChecked(host_.Defaults().fetchThumbnails != 0);
    switch (Choice) {
    case 1: Label19->setText(QStringLiteral(":  All Pictures")); break;
    case 2: Label19->setText(QStringLiteral(":  Pictures %1 to %2").arg(First).arg(Last)); break;
    case 3: Label19->setText(QStringLiteral(":  Selected Pictures")); break;
    default: Label19->clear(); break;
    }
    // When neither kind is set, the summary reads as JPG files.
    Label20->setText(SaveCam && SaveJpeg ? QStringLiteral(":  CAM and JPG files")
                     : SaveCam           ? QStringLiteral(":  CAM files")
                                         : QStringLiteral(":  JPG files"));
    Label21->setText(QStringLiteral(":  ") + ChosenFolder);
    Label23->setText(QStringLiteral(":  ") + YesNo(Print));
    // Label24 confirms that defaults were saved, so it stays hidden until BitBtn23 is pressed.
    Label24->hide();
}

void Tminilabwiz::KeepChoicesAsDefaults(bool)
{
    TForm1& form = host_.Form();
    form.ControlsToSettings();
    tminilabdefaults& d = host_.Defaults();
    // The defaults are reset to a fresh value before being filled in, so any field not set below
    // returns to its initial value.
    d = tminilabdefaults{};
    d.fetchThumbnails = CheckBox1->isChecked();
    d.fetchPictures = 1;
    d.saveJpeg = SaveJpeg;
    d.saveCam = SaveCam;
    d.print = Print;
    // The wizard folder is stored as empty when it matches the output folder, so it keeps
    // following that folder later. The settings are read from the controls before the change and
    // pushed back after it.
    host_.SetMiniLabFolder(ChosenFolder != OutputFolder() ? ChosenFolder : QString());
    form.SettingsToControls();
}

void Tminilabwiz::BitBtn23Click()
{
    KeepChoicesAsDefaults(false);
    Label24->show();
}

void Tminilabwiz::BitBtn18Click()
{
    TForm1& form = host_.Form();
    if (!form.SetBusy(BeginMiniLab)) {
        warningBox(MiniLabBusyText());
        return;
    }
    std::function<void()> restore;
    // end runs on both the normal and the exception path. It restores the records saved by
    // KeepRecords, if that call was reached, and clears the busy state.
    const auto end = [&] {
        if (restore)
            restore();
        form.SetBusy(EndMiniLab);
    };
    try {
        const int max = host_.MaxPictures();
        // Index 0 is unused, so picture n maps to choice[n]. For example, Choice 2 with First 2,
        // Last 4 and max 6 gives {0,0,1,1,1,0,0}.
        std::vector<u8> choice(static_cast<size_t>(max) + 1, 0);
        for (int n = 1; n <= max; ++n) {
            const bool chosen = Choice == 1   ? n <= PictureCount
                                : Choice == 3 ? host_.Selected(n) != 0
                                : Choice == 2 ? n >= First && n <= Last
                                              : false;
            choice[static_cast<size_t>(n)] = chosen ? 1 : 0;
        }
        form.ControlsToSettings();
        // The records are saved before KeepChoicesAsDefaults changes the settings, and they are
        // restored only after the run.
        restore = host_.KeepRecords();
        KeepChoicesAsDefaults(true);
        hide();
        // The dialog is hidden while the host runs. If the run throws, it is shown again and the
        // exception passes on after end.
        try {
            host_.RunMiniLab(choice);
            host_.ShowResultFolder(ChosenFolder);
        } catch (...) {
            show();
            throw;
        }
        // On success the wizard returns to the welcome page, ready for the next time it is opened.
        GoTo(TabSheet1);
        finish(mrOk);
    } catch (...) {
        end();
        throw;
    }
    end();
}

// ---------------------------------------------------------------------------
// The help branch

void Tminilabwiz::showPrinter()
{
    TForm1& form = host_.Form();
    auto* device = dynamic_cast<print::QtPrintDevice*>(form.Printer.get());
    // Without a printer the page says so rather than showing an empty name.
    const QString name = device ? device->printer().printerName() : QString();
    Label30->setText(device && name.isEmpty() ? QStringLiteral("No printer installed") : name);
    Label31->setText(form.Printer && form.Printer->landscape() ? QStringLiteral("Landscape") : QStringLiteral("Portrait"));
}

void Tminilabwiz::showPageLayout()
{
    const print::tlvprinter& queue = *host_.Form().PrintQueue;
    Label33->setText(QString::number(queue.Rows()));
    Label35->setText(QString::number(queue.Columns()));
    // The third value is the number of pictures per page, for example 2 rows by 3 columns gives 6.
    Label37->setText(QString::number(queue.Rows() * queue.Columns()));
}

void Tminilabwiz::showContactSettings()
{
    const kx::tcontactdata& c = host_.Form().ContactData;
    const QString values[6] = {
        QStringLiteral("%1 x %2 pixels").arg(c.sheetWidth).arg(c.sheetHeight),
        QString::number(c.columns),
        QString::number(c.rows),
        YesNo(c.captionTitle != 0),
        YesNo(c.captionFileName != 0),
        YesNo(c.captionFileSize != 0),
    };
    // Fills the value labels in order. If there are fewer than six labels, the remaining values
    // are not shown.
    for (size_t i = 0; i < ContactValues.size() && i < 6; ++i)
        ContactValues[i]->setText(QStringLiteral(":  ") + values[i]);
}

void Tminilabwiz::ContactAutoSaveClick(bool autoSave)
{
    TForm1& form = host_.Form();
    // The settings are read from the controls before the flag changes and pushed back afterwards,
    // so other edits on the side panel are not lost.
    form.ControlsToSettings();
    form.ConfigData.autosaveContactSheets = autoSave ? 1 : 0;
    form.SettingsToControls();
    GoTo(Contact3);
}

} // namespace lumvane
