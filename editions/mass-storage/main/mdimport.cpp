// MD-Lumvane's "Capture" page: Start/Stop, the lamps and the status text,
// one import from the card drive and what follows it (sound, keywords,
// printing and contact sheets of the imported pictures).

#include "editions/mass-storage/main/mdform.h"

#include "app/browser/diskcommands.h"
#include "app/printing/printcommands.h"
#include "app/widgets/roundled.h"
#include "editions/mass-storage/import/driveimport.h"
#include "library/pixel/jpegimage.h"
#include "library/print/conman.h"
#include "library/print/pringraf.h"
#include "library/ui/dialogs/addkeywords.h"
#include "platform/guard.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lumvane::md {

namespace {

// Activity codes of the import for SetBusy.
constexpr int kBeginAutoCapture = 6;
constexpr int kEndAutoCapture = 7;

// Adapts this window to the import's panel interface, so the import's lamp states and its imported
// folder go straight to the form; it holds a reference and lives only as long as one
// AutoCaptureCard call.
class tformimportpanel : public timportpanel {
public:
    explicit tformimportpanel(TForm1& form) : form_(form) {}
    void SetAutoCaptureState(uint8_t state, int count) override { form_.SetAutoCaptureState(state, count); }
    void ShowImportedFolder(const QString& folder) override { form_.ShowCapturedFolder(folder); }

private:
    TForm1& form_;
};

// Compares the last four characters case-blind, so "a.jpg" and "B.JPG" count as pictures while
// "c.jpeg" or a movie does not.
bool isJpegFile(const QString& file) { return file.right(4).toUpper() == QStringLiteral(".JPG"); }

} // namespace

void TForm1::buildCapturePage()
{
    auto* layout = new QVBoxLayout(TabSheet8);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    AddAutoCaptureControls(layout);
    connect(Button1, &QPushButton::clicked, this, guardedHandler([this] { button1click(); }));
    layout->addStretch(1);
}

void TForm1::SetAutoCaptureState(uint8_t state, int count)
{
    // The frame's lamps and texts; this edition's record plays no alerts.
    lumvane::TForm1::SetAutoCaptureState(state, count);
    // After the frame's own handling, the idle state 5 also turns lamp 9 off, repainting it at
    // once.
    if (state == 5) {
        TRoundLed* allCaptured = RoundLeds[9];
        allCaptured->SetLedStatus(TLedStatus::lsOff);
        allCaptured->repaint();
    }
}

void TForm1::showImportStatus(const QString& text)
{
    Label37->setText(text);
    // The synchronous repaint lets each status text show during the long import and printing loop.
    Label37->repaint();
}

void TForm1::button1click()
{
    if (pagecontrol1->currentWidget() != TabSheet8)
        pagecontrol1->setCurrentWidget(TabSheet8);
    // Used both for Stop and after every started run, so the activity ends, the running flag
    // clears and the button reads "Start" again whatever happened.
    auto idle = [this] {
        SetBusy(kEndAutoCapture);
        Records.AutoCaptureData.running = 0;
        Button1->setText(QStringLiteral("Start"));
        StopRequested = true;
        SetAutoCaptureState(5, 0);
    };
    // A click while an import is running takes the Stop path and returns at once.
    if (Records.AutoCaptureData.running) {
        idle();
        return;
    }
    // When SetBusy refuses the activity, nothing is imported, but the state is still reset by the
    // idle call below.
    if (SetBusy(kBeginAutoCapture)) {
        Records.AutoCaptureData.running = 1;
        Button1->setText(QStringLiteral("Stop"));
        Label1->setText(QStringLiteral(" AutoCapture Active"));
        StopRequested = false;
        SetAutoCaptureState(0, 0);
        // A failure is shown, never passed off as a finished import.
        guarded([this] { AutoCaptureCard(); });
    }
    // Reached after the import finishes, fails or is refused.
    idle();
}

void TForm1::AutoCaptureCard()
{
    tformimportpanel panel(*this);
    // The card settings give the source, the namer gives the new names, and the panel routes
    // progress back to this window.
    const timportrun run = ImportFromCard(Records.CardCaptureData, Names, panel);
    switch (run.end) {
    // Nothing was copied, so the status text is left unchanged.
    case ImportEnd::NotStarted: return;
    case ImportEnd::Failed: showImportStatus(QStringLiteral("Import failed")); return;
    // A stopped import skips the follow-up steps but still reports "Finished".
    case ImportEnd::Stopped: break;
    case ImportEnd::Copied:
        try {
            importTail(run.imported);
        } catch (...) {
            // A throwing follow-up step leaves "Import failed" on screen and rethrows to
            // button1click's guarded call.
            showImportStatus(QStringLiteral("Import failed"));
            throw;
        }
        break;
    }
    showImportStatus(QStringLiteral("Finished"));
}

void TForm1::importTail(const QStringList& imported)
{
    tcardcapturedata& settings = Records.CardCaptureData;
    // State 3 marks the follow-up steps.
    SetAutoCaptureState(3, 0);

    if (settings.soundAfterImport && !settings.soundFile.isEmpty()) {
        // A sound that fails to play is ignored, so it never stops the keywords, printing or
        // sheets.
        try {
            PlayWave(settings.soundFile.text());
        } catch (...) {
        }
    }

    // Keywords go to every imported file, movies included, before the JPEG filter below.
    if (settings.keywordsAfterImport && !imported.isEmpty())
        DiskCommands->AddKeywords().AddKeywordsToFiles(imported);

    // Movies are neither printed nor put on contact sheets.
    QStringList pictures;
    for (const QString& file : imported)
        if (isJpegFile(file))
            pictures.append(file);

    if (settings.printAfterImport && !pictures.isEmpty()) {
        const qsizetype n = pictures.size();
        for (qsizetype i = 0; i < n; ++i) {
            showImportStatus(QStringLiteral("Printing Picture %1 of %2").arg(i + 1).arg(n));
            JpegImage picture;
            // Full-quality decoding for printing, unlike the fast decoding SetJpegOptions sets.
            picture.setFast(false);
            picture.loadFromFile(pictures.at(i));
            PrintQueue->PrintJPEG(picture, 24, QString());
        }
    }

    if (settings.contactSheetsAfterImport && !pictures.isEmpty()) {
        showImportStatus(QStringLiteral("Making Contact Sheets"));
        // Drops any sheet in progress, so the imported pictures start on a fresh sheet.
        ContactSheet->DiscardSheet();
        const flag autoPrint = settings.autoPrintFullSheet;
        // SaveContactSheet reads autoPrintFullSheet for each full sheet; it holds
        // printContactSheets during the batch and is restored on both the normal and the exception
        // path, so the stored setting survives.
        settings.autoPrintFullSheet = settings.printContactSheets;
        try {
            PrintCommands->DiskPictureBatch(pictures, false, 0, true, false);
            // A sheet filled to the last cell was saved when it became full.
            if (ContactSheet->InProgress()) {
                // The partly filled last sheet is shown, then saved the same way as a full one.
                PrintCommands->ShowCurrentSheet1Click();
                SaveContactSheet();
            }
        } catch (...) {
            settings.autoPrintFullSheet = autoPrint;
            throw;
        }
        settings.autoPrintFullSheet = autoPrint;
    }
}

} // namespace lumvane::md
