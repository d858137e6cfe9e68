/*
 * Runs the print and contact-sheet commands of the main window by moving settings and pictures
 * between the form, a print buffer (tlvprinter) and a contact-sheet composer (tconman). Layouts
 * are kept on the form, and ApplyPrintSettings / ApplyContactSettings copy them into the buffer
 * and composer after a setup dialog accepts them. A disk batch opens each file through the form
 * and then passes the form's current JPEG to the sheet and/or the buffer, all inside one busy
 * activity. PlacePrintCommands must run before any command: it creates the printer, buffer,
 * composer, this object and the slide show, sends a full sheet to SaveContactSheet, and connects
 * the menu entries.
 */
#include "app/printing/printcommands.h"

#include "app/browser/diskcommandtable.h"
#include "app/browser/filecopy.h"
#include "app/camera/campanel.h"
#include "app/menucommands.h"
#include "app/plumvane.h"
#include "app/printing/slideshow.h"
#include "app/retouch/retouchpanels.h"
#include "app/savenames.h"
#include "library/catalogue/imagecollection.h"
#include "library/catalogue/pictureproperties.h"
#include "library/pixel/jpegimage.h"
#include "library/print/conman.h"
#include "library/print/pringraf.h"
#include "library/ui/contactsetup.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/drawgrid1.h"
#include "library/ui/pagesetup.h"
#include "library/ui/printstatus.h"
#include "library/ui/qtprinter.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QSlider>
#include <QTabWidget>

namespace lumvane {

namespace {

// Activity codes of the main window.
constexpr int BeginDiskBatch = 14;
// Picture kinds of the picture view.
constexpr int KindDiskJpeg = 2;
constexpr int KindDiskCam = 3;
constexpr int KindContactSheet = 4;

// Runs body inside a begin / end activity pair; nothing when the begin is
// refused. The end also runs after a failure, then afterwards().
template <class Body, class After>
void withActivity(TForm1& form, int begin, Body&& body, After&& afterwards)
{
    // A refused begin skips both body and afterwards; the end code is always begin + 1.
    if (!form.SetBusy(begin))
        return;
    try {
        body();
    } catch (...) {
        form.SetBusy(begin + 1);
        // A failure inside afterwards is swallowed here so that the body's own exception is the
        // one rethrown.
        try {
            afterwards();
        } catch (...) {
        }
        throw;
    }
    form.SetBusy(begin + 1);
    afterwards();
}

} // namespace

// Only a reference is kept, so the form must outlive this object.
tprintcommands::tprintcommands(TForm1& form) : form_(form) {}

tprintcommands::~tprintcommands() = default;

Tpagesetup& tprintcommands::PageSetup() { return pageSetup_.Get(); }
Tcontactsetup& tprintcommands::ContactSetup() { return contactSetup_.Get(); }
Tprintstatus& tprintcommands::PrintStatus() { return printStatus_.Get(); }

// ---------------------------------------------------------------------------
// Settings into the buffer and the composer

void tprintcommands::ApplyPrintSettings()
{
    // Dereferences PrintQueue without a check, so it must already exist, as PlacePrintCommands and
    // UsePrinter ensure.
    print::tlvprinter& queue = *form_.PrintQueue;
    const tprintlayout l = form_.PrintLayout();
    queue.SetRows(l.rows);
    queue.SetColumns(l.columns);
    queue.Margin = l.margin;
    // At most the first 32 characters of the font name are kept; a 40-character name is cut to 32.
    queue.FontName = l.fontName.left(32);
    queue.FontSize = l.fontSize;
    queue.FontColor = l.fontColor;
    queue.FontStyle = l.fontStyle;
    queue.Titles = l.titles;
    queue.Borders = l.borders;
}

void tprintcommands::ApplyContactSettings()
{
    // Needs ContactSheet to exist; the font name is cut to 32 characters, as for the print buffer.
    print::tconman& sheet = *form_.ContactSheet;
    const tcontactlayout c = form_.ContactLayout();
    sheet.FontName = c.fontName.left(32);
    sheet.FontSize = c.fontSize;
    sheet.FontColor = c.fontColor;
    sheet.FontStyle = c.fontStyle;
    sheet.Borders = c.borders;
    sheet.Margin = c.margin;
    sheet.SetRows(c.rows);
    sheet.SetColumns(c.columns);
    sheet.SheetWidth = c.sheetWidth;
    sheet.SheetHeight = c.sheetHeight;
}

print::tcontactcaptions tprintcommands::captions() const
{
    // Read fresh on each call, so a caption change stored by the setup dialog applies to the next
    // picture added.
    const tcontactlayout c = form_.ContactLayout();
    return {c.captionTitle, c.captionFileName, c.captionFileSize};
}

void tprintcommands::UsePrinter(std::unique_ptr<print::PrintDevice> printer)
{
    // The old buffer is destroyed before the device it was built on is replaced, and the new
    // buffer is built on the new device.
    form_.PrintQueue.reset();
    form_.Printer = std::move(printer);
    form_.PrintQueue = std::make_unique<print::tlvprinter>(*form_.Printer);
    ApplyPrintSettings();
}

void tprintcommands::PrintBufferAtClose()
{
    // With an empty buffer nothing is asked; otherwise Yes sends the partly filled page and No
    // drops it.
    print::tlvprinter& queue = *form_.PrintQueue;
    if (queue.Count() == 0)
        return;
    if (confirmBox(QStringLiteral("You have some pictures in the printer buffer. Do you want to print these now?")))
        queue.Flush();
    else
        queue.Cancel();
}

// ---------------------------------------------------------------------------
// Printing

void tprintcommands::Print1Click()
{
    // Only while the form is idle, and only a Qt print device gets a dialog; the result of exec is
    // ignored.
    if (!form_.Idle())
        return;
    if (auto* device = dynamic_cast<print::QtPrintDevice*>(form_.Printer.get())) {
        QPrintDialog dialog(&device->printer(), &form_);
        dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
        dialog.exec();
    }
}

void tprintcommands::PageSetup1Click()
{
    // The controls are copied into the settings first, so the dialog starts from what the user
    // sees now.
    form_.ControlsToSettings();
    tprintlayout stored = form_.PrintLayout();
    tprintlayout l = stored;
    const bool ok = PageSetup().Execute(l.rows, l.columns, l.margin, l.titles, l.borders, l.fontName, l.fontColor,
                                        l.fontSize, l.fontStyle);
    // The dialog keeps the margin within its range in the stored value itself.
    stored.margin = l.margin;
    // On OK every edited value is stored; on Cancel only the clamped margin changes.
    form_.StorePrintLayout(ok ? l : stored);
    if (ok) {
        // While a page is open the buffer refuses ("Cannot change this while
        // printing") and keeps its layout and font; the settings keep the new values.
        ApplyPrintSettings();
    }
    // Refreshes the controls from whatever was stored, OK or Cancel.
    form_.SettingsToControls();
}

void tprintcommands::Print2Click()
{
    // On that tab the command prints the selected disk pictures instead, and the idle check below
    // is skipped; the batch's own activity decides whether it runs.
    if (form_.PageControl2->currentWidget() == form_.TabSheet12) {
        SelectedDiskPictures2Click();
        return;
    }
    if (!form_.Idle())
        return;
    // A picture kind of 0 or an empty current JPEG gives the warning instead of a print.
    if (form_.PictureKind() != 0 && !form_.CurrentJpeg.isEmpty())
        form_.PrintQueue->PrintJPEG(form_.CurrentJpeg, form_.DisplayDepth, PrintTitle());
    else
        warningBox(QStringLiteral("No picture on display"));
}

QString tprintcommands::PrintTitle() const
{
    // For example, a kind 2 picture shown from a file ending ".jpg" loads its properties for the
    // title; the same kind with any other ending, or any kind but 2 and 3, prints untitled.
    const int kind = form_.PictureKind();
    const QString ending = UpperExtension(form_.ShownFileName);
    // A camera download cache file shown as kind 2 has no properties.
    if ((kind != KindDiskJpeg && kind != KindDiskCam) ||
        (ending != QLatin1String(".JPG") && ending != QLatin1String(".CAM")))
        return QString();
    tpictureproperties properties;
    properties.SetPictureFile(form_.ShownFileName);
    properties.Load();
    return properties.Title();
}

void tprintcommands::printCameraPicture(int n)
{
    // Events are pumped so that a stop request can be seen before the fetch starts.
    form_.WaitPumping(0);
    if (form_.StopRequested)
        return;
    // Without a fetch callback, the JPEG that is already current is printed.
    if (form_.FetchCameraPicture)
        form_.FetchCameraPicture(n);
    form_.WaitPumping(0);
    // Camera pictures always print without a title.
    form_.PrintQueue->PrintJPEG(form_.CurrentJpeg, form_.DisplayDepth, QString());
    form_.WaitPumping(0);
}

void tprintcommands::Printallpictures1Click()
{
    print::tlvprinter& queue = *form_.PrintQueue;
    // Pictures already waiting go out on their own page first, so the batch starts on a fresh
    // page.
    queue.Flush();
    withActivity(
        form_, BeginCameraPictures,
        [this] {
            // The count is refreshed before the loop reads CameraPictureCount.
            if (form_.CameraPanel)
                form_.CameraPanel->RefreshCount();
            // Camera pictures are numbered from 1; the stop flag is checked before each picture.
            for (int n = 1; n <= form_.CameraPictureCount && !form_.StopRequested; ++n)
                printCameraPicture(n);
        },
        // The last part page goes out at the end, also after a failure.
        [&queue] { queue.Flush(); });
}

void tprintcommands::Printselectedpictures1Click()
{
    // Slot 0 of the selection is not a picture; slots 1 and up flag pictures 1 and up.
    const auto& selection = form_.CameraSelection[0];
    // With no flagged picture the thumbnail page is shown and the user is told how to select, and
    // nothing prints.
    if (std::none_of(selection.begin() + 1, selection.end(), [](u8 s) { return s != 0; })) {
        form_.ShowSidePageEnter(form_.SidePage(CameraThumbnailPage));
        if (form_.CameraPanel)
            form_.CameraPanel->DrawGrid11->viewport()->update();
        informationBox(QStringLiteral("Select one or more Camera Thumbnails to print using the panel on the right"));
        return;
    }
    // Unlike printing all pictures, no flush follows the batch, so a partly filled page stays in
    // the buffer.
    form_.PrintQueue->Flush();
    // The last part page waits for more pictures.
    withActivity(
        form_, BeginCameraPictures,
        [&] {
            for (size_t n = 1; n < selection.size() && !form_.StopRequested; ++n)
                if (selection[n])
                    printCameraPicture(static_cast<int>(n));
        },
        [] {});
}

QStringList tprintcommands::DiskPictureList(bool selectedOnly) const
{
    // A bit mask of the picture kinds that batches may take; a file is kept only when the bit for
    // its kind is set.
    const uint8_t kinds = DiskCommandTable().batchKinds;
    const tdiskthumbmanager& browser = *form_.DiskManager;
    QStringList files;
    if (selectedOnly) {
        browser.GetSelectedFiles(files, kinds);
        return files;
    }
    const timagecollection& entries = browser.Collection();
    // The collection is indexed from 1 through Count(), inclusive.
    for (int i = 1; i <= entries.Count(); ++i)
        if (kinds & diskkind::Bit(entries.KindOf(i)))
            files.append(entries.FileName(i));
    return files;
}

void tprintcommands::SelectedDiskPictures2Click()
{
    // Settings are taken from the controls before the batch opens pictures.
    form_.ControlsToSettings();
    const QStringList files = DiskPictureList(true);
    // Prints only, with no delay between files, no sheet and no conversion.
    if (files.isEmpty())
        warningBox(QStringLiteral("No Pictures are Selected"));
    else
        DiskPictureBatch(files, true, 0, false, false);
}

void tprintcommands::AllDiskPictures2Click()
{
    // An empty list does nothing here, without a warning.
    const QStringList files = DiskPictureList(false);
    if (!files.isEmpty())
        DiskPictureBatch(files, true, 0, false, false);
}

void tprintcommands::Flushprinter1Click() { form_.PrintQueue->Flush(); }

void tprintcommands::CancelPrinting1Click() { form_.PrintQueue->Cancel(); }

void tprintcommands::PrintStatus1Click() { PrintStatus().Execute(*form_.PrintQueue); }

// ---------------------------------------------------------------------------
// The batch over disk pictures

void tprintcommands::DiskPictureBatch(const QStringList& files, bool print, qint64 delayMs, bool sheet, bool convert)
{
    // Thumbnail loading is stopped before the batch starts opening files itself.
    form_.DiskManager->StopLoading();
    // The disk-batch activity is never refused.
    withActivity(
        form_, BeginDiskBatch,
        [&] {
            // Files are handled in list order, each one opened as the current picture before it is
            // used.
            for (const QString& file : files) {
                form_.OpenPictureFile(file, true);
                form_.WaitPumping(delayMs);
                // A stop ends the loop, but withActivity still runs the end of the activity.
                if (form_.StopRequested)
                    return;
                // Only pictures opened as kind 3 are converted, and the JPEG is saved before it is
                // added or printed.
                if (convert && form_.PictureKind() == KindDiskCam)
                    saveCamAsJpeg(file);
                if (sheet)
                    form_.ContactSheet->AddJPEG(form_.CurrentJpeg, form_.DisplayDepth, captions(), file);
                // The title is taken from the file just opened, because PrintTitle reads the
                // form's shown file.
                if (print)
                    form_.PrintQueue->PrintJPEG(form_.CurrentJpeg, form_.DisplayDepth, PrintTitle());
            }
        },
        [] {});
}

void tprintcommands::saveCamAsJpeg(const QString& file)
{
    // The check ignores case; the thrown error leaves the batch through withActivity, which still
    // ends the activity.
    if (file.right(4).toUpper() != QLatin1String(".CAM"))
        throw Error(QStringLiteral("Error trying to save CAM file ") + file);
    // Only the file name is lower-cased, never the folders above it.
    const QString jpeg = LowerFileNameOnly(file.left(file.size() - 3) + QStringLiteral("JPG"));
    form_.SetJpegOptions(form_.CurrentJpeg);
    SaveJpegTwice(form_.CurrentJpeg, jpeg);
    // The properties file is copied after the JPEG is written, so the new picture carries the CAM
    // file's properties.
    CopyPropertiesFile(file, jpeg);
}

// ---------------------------------------------------------------------------
// Contact sheets

void tprintcommands::ContactSheets1Click()
{
    // Same pattern as page setup: start from the controls, keep the clamped margin on Cancel,
    // store the edits on OK.
    form_.ControlsToSettings();
    tcontactlayout stored = form_.ContactLayout();
    tcontactlayout c = stored;
    const bool ok = ContactSetup().Execute(c.rows, c.columns, c.sheetWidth, c.sheetHeight, c.margin, c.borders,
                                           c.autoSave, c.captionTitle, c.captionFileName, c.captionFileSize,
                                           c.fontName, c.fontColor, c.fontSize, c.fontStyle);
    stored.margin = c.margin;
    form_.StoreContactLayout(ok ? c : stored);
    if (ok) {
        // A sheet in progress is dropped before the new layout is applied.
        form_.ContactSheet->DiscardSheet();
        ApplyContactSettings();
    }
    form_.SettingsToControls();
}

void tprintcommands::showSheet()
{
    // The correction mark is cleared before the sheet replaces the picture on display.
    if (form_.RetouchPanels)
        form_.RetouchPanels->ClearCorrectionMark();
    JpegImage sheet;
    form_.SetJpegOptions(sheet);
    // The sheet bitmap is wrapped in a JPEG image with the form's options and shown as kind 4.
    sheet.setBitmap(form_.ContactSheet->Sheet());
    form_.ShowPicture(sheet, KindContactSheet, false, false);
}

void tprintcommands::AddCurrentPicture1Click()
{
    if (!form_.Idle())
        return;
    // Added with an empty file name, so no file name caption is available for this picture.
    if (form_.PictureKind() != 0 && !form_.CurrentJpeg.isEmpty())
        form_.ContactSheet->AddJPEG(form_.CurrentJpeg, form_.DisplayDepth, captions(), QString());
    else
        warningBox(QStringLiteral("No picture on display"));
}

void tprintcommands::addDiskPictures(bool selectedOnly)
{
    // Only the selected-pictures path reads the controls first and warns when the list is empty.
    if (selectedOnly)
        form_.ControlsToSettings();
    const QStringList files = DiskPictureList(selectedOnly);
    if (files.isEmpty()) {
        if (selectedOnly)
            warningBox(QStringLiteral("No Pictures are Selected"));
        return;
    }
    // Adds to the sheet only; a sheet that fills during the batch goes to SaveContactSheet through
    // OnSheetFull.
    DiskPictureBatch(files, false, 0, true, false);
    // The sheet is shown only when it still holds pictures after the batch.
    if (!form_.ContactSheet->Sheet().isNull())
        showSheet();
}

void tprintcommands::AddSelectedDiskPictures1Click() { addDiskPictures(true); }

void tprintcommands::AddAllDiskPictures1Click() { addDiskPictures(false); }

void tprintcommands::ShowCurrentSheet1Click()
{
    // A null sheet bitmap means no picture has been added since the sheet was last discarded or
    // saved.
    if (form_.ContactSheet->Sheet().isNull())
        informationBox(QStringLiteral("The current contact sheet is empty"));
    else
        showSheet();
}

void tprintcommands::SaveCurrentSheet1Click()
{
    if (form_.ContactSheet->Sheet().isNull()) {
        informationBox(QStringLiteral("The current contact sheet is empty"));
        return;
    }
    // The sheet goes on filling; only what it holds now is saved.
    showSheet();
    form_.Other1Click();
}

void tprintcommands::ClearCurrentSheet1Click() { form_.ContactSheet->DiscardSheet(); }

void tprintcommands::SaveContactSheet()
{
    // The counter goes up before the dialog, so a cancelled save still uses up a number.
    ++form_.ContactSheetCounter;
    form_.MakeDailyFolder();
    QString name = form_.MakeFileName(form_.ContactSheetCounter, 2, QStringLiteral("JPG"));
    // With auto save on, the generated name is used without any dialog.
    if (!form_.ContactLayout().autoSave) {
        int type = 1;
        const QFileInfo proposed(name);
        const QString chosen =
            form_.RunSaveDialog(QStringLiteral("Save Contact Sheet As"), proposed.path(), proposed.fileName(), &type);
        if (chosen.isEmpty())
            return;
        // Type 1 gets a ".jpg" extension; type 2 is refused; any other type keeps the chosen name
        // as typed.
        if (type == 2) {
            errorBox(QStringLiteral("You cannot save a contact sheet as a CAM file"));
            return;
        }
        name = type == 1 ? WithExtension(chosen, QStringLiteral(".jpg")) : chosen;
    }
    JpegImage sheet;
    sheet.setBitmap(form_.ContactSheet->Sheet());
    form_.SetJpegOptions(sheet);
    // Only the file name part is lower-cased before the save.
    SaveJpegTwice(sheet, LowerFileNameOnly(name));
}

// ---------------------------------------------------------------------------

void PlacePrintCommands(TForm1& form)
{
    // The device is created before the buffer that is built on it, and the command object before
    // the callbacks that capture it.
    form.Printer = std::make_unique<print::QtPrintDevice>();
    form.PrintQueue = std::make_unique<print::tlvprinter>(*form.Printer);
    form.ContactSheet = std::make_unique<print::tconman>();
    form.PrintCommands = std::make_unique<tprintcommands>(form);
    form.SlideShows = std::make_unique<tslideshow>(form);
    tprintcommands* p = form.PrintCommands.get();
    tslideshow* s = form.SlideShows.get();
    // The callbacks keep raw pointers, so they stay valid only while the form keeps these objects.
    form.ContactSheet->OnSheetFull = [p](print::tconman&) { p->SaveContactSheet(); };

    const QString printMenu = QStringLiteral("Print1");
    // Entries with a third value belong to that named menu; the rest are matched without one, so
    // several labels reach the same command.
    ConnectMenuCommands(&form, {
        {QStringLiteral("&Current Picture on Display"), [p] { p->Print2Click(); }, printMenu},
        {QStringLiteral("&Selected Camera Pictures"), [p] { p->Printselectedpictures1Click(); }, printMenu},
        {QStringLiteral("Selected &Disk Pictures"), [p] { p->SelectedDiskPictures2Click(); }, printMenu},
        {QStringLiteral("&All Camera Pictures"), [p] { p->Printallpictures1Click(); }, printMenu},
        {QStringLiteral("A&ll Disk Pictures"), [p] { p->AllDiskPictures2Click(); }, printMenu},
        {QStringLiteral("&Flush Printer"), [p] { p->Flushprinter1Click(); }, printMenu},
        {QStringLiteral("Cancel Printing"), [p] { p->CancelPrinting1Click(); }, printMenu},
        {QStringLiteral("Print Picture on Display"), [p] { p->Print2Click(); }},
        {QStringLiteral("Print Selected Camera Pictures"), [p] { p->Printselectedpictures1Click(); }},
        {QStringLiteral("Print All Camera Pictures"), [p] { p->Printallpictures1Click(); }},
        {QStringLiteral("Print Selected Disk Pictures"), [p] { p->SelectedDiskPictures2Click(); }},
        {QStringLiteral("Print All Disk Pictures"), [p] { p->AllDiskPictures2Click(); }},
        {QStringLiteral("Send Current Page to Printer"), [p] { p->Flushprinter1Click(); }},
        {QStringLiteral("P&rinter Setup..."), [p] { p->Print1Click(); }},
        {QStringLiteral("Printer Setup..."), [p] { p->Print1Click(); }},
        {QStringLiteral("Pa&ge Setup..."), [p] { p->PageSetup1Click(); }},
        {QStringLiteral("Page Setup..."), [p] { p->PageSetup1Click(); }},
        {QStringLiteral("Print Status..."), [p] { p->PrintStatus1Click(); }},
        {QStringLiteral("Contact Sheets..."), [p] { p->ContactSheets1Click(); }},
        {QStringLiteral("&Setup..."), [p] { p->ContactSheets1Click(); }, QStringLiteral("Contacts1")},
        {QStringLiteral("Add Current &Picture..."), [p] { p->AddCurrentPicture1Click(); }},
        {QStringLiteral("Add &Selected Disk Pictures"), [p] { p->AddSelectedDiskPictures1Click(); }},
        {QStringLiteral("&Add All Disk Pictures"), [p] { p->AddAllDiskPictures1Click(); }},
        {QStringLiteral("Show &Current Sheet"), [p] { p->ShowCurrentSheet1Click(); }},
        {QStringLiteral("&Save Current Sheet"), [p] { p->SaveCurrentSheet1Click(); }},
        {QStringLiteral("&Clear Current Sheet"), [p] { p->ClearCurrentSheet1Click(); }},
        {QStringLiteral("Slide Show - Selected Disk Pictures"), [s] { s->SelectedDiskPictures1Click(); }},
        {QStringLiteral("Slide Show - All Disk Pictures"), [s] { s->AllDiskPictures1Click(); }},
    }, {"Print1"});
    // The slide-show delay slider of the setup page (editions with slide shows).
    if (form.TrackBar7) {
        // The handler is connected and then called once, so the slider's starting value takes
        // effect at once.
        QObject::connect(form.TrackBar7, &QSlider::valueChanged, &form, guardedHandler([s] { s->TrackBar7Change(); }));
        s->TrackBar7Change();
    }
}

} // namespace lumvane
