#pragma once
// The main window's printing and contact-sheet commands over the print
// buffer (`PrintQueue`) and the contact-sheet composer (`ContactSheet`):
// printer and page set-up, printing the picture on display, the camera's
// pictures and the disk browser's pictures, sending or dropping the part
// page, the print status, the sheet set-up and the sheet commands, and
// `SaveContactSheet`, the composer's sheet-full callback.
//
// `DiskPictureBatch` walks a list of picture files, shows each one and, as
// asked, saves a CAM picture as JPEG, adds it to the contact sheet and
// prints it; the disk print commands, the sheet's "Add" commands and "Save
// Selected CAM files as JPEGs" use it.

#include "library/ui/dialogs/dialogkit.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace lumvane {

class JpegImage;
class TForm1;
class Tcontactsetup;
class Tpagesetup;
class Tprintstatus;

namespace print {
class PrintDevice;
struct tcontactcaptions;
} // namespace print

class tprintcommands {
public:
    explicit tprintcommands(TForm1& form);
    ~tprintcommands();
    tprintcommands(const tprintcommands&) = delete;
    tprintcommands& operator=(const tprintcommands&) = delete;

    // ---- printing ----
    void Print1Click();                 // printer set-up
    void PageSetup1Click();
    void Print2Click();                 // the picture on display
    void Printselectedpictures1Click(); // selected camera pictures
    void Printallpictures1Click();      // all camera pictures
    void SelectedDiskPictures2Click();
    void AllDiskPictures2Click();
    void Flushprinter1Click();
    void CancelPrinting1Click();
    void PrintStatus1Click();

    // ---- contact sheets ----
    void ContactSheets1Click();         // set-up
    void AddCurrentPicture1Click();
    void AddSelectedDiskPictures1Click();
    void AddAllDiskPictures1Click();
    void ShowCurrentSheet1Click();
    void SaveCurrentSheet1Click();
    void ClearCurrentSheet1Click();
    // The composer's sheet-full callback: names the sheet and saves it.
    void SaveContactSheet();

    // ---- shared ----
    // The title printed under the picture on display: the title stored with
    // a disk JPEG or CAM picture, else empty.
    QString PrintTitle() const;
    // The disk browser's pictures a print, sheet or slide-show command
    // takes: the selected ones, or every one of the folder, in browser order.
    QStringList DiskPictureList(bool selectedOnly) const;
    // Shows each file and, as asked, waits delayMs, saves a CAM picture as
    // JPEG (convert), adds it to the sheet and prints it.
    void DiskPictureBatch(const QStringList& files, bool print, qint64 delayMs, bool sheet, bool convert);

    // The stored page layout and font into the print buffer; the stored
    // sheet settings into the composer.
    void ApplyPrintSettings();
    void ApplyContactSettings();
    // Prints on another printer from now on (a new, empty print buffer
    // with the stored layout).
    void UsePrinter(std::unique_ptr<print::PrintDevice> printer);
    // At close: offers to print the pictures the buffer holds.
    void PrintBufferAtClose();

    Tpagesetup& PageSetup();
    Tcontactsetup& ContactSetup();
    Tprintstatus& PrintStatus();

private:
    void printCameraPicture(int n);
    void addDiskPictures(bool selectedOnly);
    void showSheet();
    void saveCamAsJpeg(const QString& file);
    print::tcontactcaptions captions() const;

    TForm1& form_;
    FirstUse<Tpagesetup> pageSetup_;
    FirstUse<Tcontactsetup> contactSetup_;
    FirstUse<Tprintstatus> printStatus_;
};

// Makes the print buffer on the system's printer, the contact-sheet
// composer, the print commands and the slide shows, and connects their menu
// items and the slide-show delay slider.
void PlacePrintCommands(TForm1& form);

} // namespace lumvane
