/*
 * Implements the camera panel's host by forwarding each call to members of the main window, and
 * wires the panel into that window. PlaceCameraPanel puts the panel's thumbnail and control groups
 * at the top of their side pages and hands over the window's settings controls. It then rebinds
 * every window action whose caption matches a camera command to the panel, and finally sets the
 * window's fetch and step hooks. The host holds a reference to the window, so the window must
 * outlive it.
 */
#include "app/camera/formhost.h"

#include "app/plumvane.h"
#include "app/retouch/retouchpanels.h"
#include "camera/thumbmanager.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/guard.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>

namespace lumvane {

bool tformcamerahost::SetBusy(int code) { return form_.SetBusy(code); }

void tformcamerahost::ShowProgress(int position, int count, const QString& text)
{
    // The window's ShowProgress takes a sender as its first argument; the host passes none.
    form_.ShowProgress(nullptr, position, count, text);
}

void tformcamerahost::SetStatusText(const QString& text) { form_.Label1->setText(text); }

void tformcamerahost::ShowFileStatus(const QString& name, qint32 size) { form_.ShowFileStatus(name, size); }

bool tformcamerahost::StopRequested() const { return form_.StopRequested; }

// The thumbnail page goes through the window's page-entry routine; any other number only sets the
// current tab, and nothing happens when SidePage gives null.
void tformcamerahost::ShowSidePage(int number)
{
    if (number == CameraThumbnailPage)
        form_.ShowSidePageEnter(form_.SidePage(number));
    else if (QWidget* page = form_.SidePage(number))
        form_.pagecontrol1->setCurrentWidget(page);
}

int tformcamerahost::CurrentSidePage() const { return form_.SidePageNumber(form_.pagecontrol1->currentWidget()); }

void tformcamerahost::SetSidePanelWidth(bool wide) { form_.SetSidePanelWidth(wide); }

// True only when the disk tab is current and a disk manager exists; the four disk methods below
// dereference DiskManager without a check and rely on this test.
bool tformcamerahost::DiskBrowserShowing() const
{
    return form_.PageControl2->currentWidget() == form_.TabSheet12 && form_.DiskManager;
}

void tformcamerahost::DiskBrowserSelectAll() { form_.DiskManager->SelectAll(); }
void tformcamerahost::DiskBrowserSelectNone() { form_.DiskManager->SelectNone(); }
void tformcamerahost::DiskBrowserInvertSelection() { form_.DiskManager->InvertSelection(); }
void tformcamerahost::OpenDiskBrowserItem() { form_.DiskManager->OpenCurrent(); }

void tformcamerahost::ControlsToSettings() { form_.ControlsToSettings(); }

// The returned reference is the window's CurrentJpeg member, which the window's NewJpegImage has
// just renewed.
JpegImage& tformcamerahost::NewJpegImage()
{
    form_.NewJpegImage();
    return form_.CurrentJpeg;
}

void tformcamerahost::WriteCaption(int n) { form_.WritePictureCaption(n); }

void tformcamerahost::ShowPicture(int kind) { form_.ShowPicture(form_.CurrentJpeg, kind, false, false); }

// A preview is always shown with the Avi picture kind, whatever the fetched item was.
void tformcamerahost::ShowPreview(const QImage& preview)
{
    form_.NewJpegImage();
    form_.CurrentJpeg.setBitmap(preview);
    form_.ShowPicture(form_.CurrentJpeg, PictureKindAvi, false, false);
}

void tformcamerahost::SetPictureKind(int kind) { form_.SetPictureKind(kind); }

QString tformcamerahost::MakeFileName(int number, int kind, const QString& extension)
{
    return form_.MakeFileName(number, kind, extension);
}

void tformcamerahost::MakeDailyFolder() { form_.MakeDailyFolder(); }

void tformcamerahost::SaveShownPictureAsJpeg(int n) { form_.SavePictureJpeg(n); }

// The thumbnail argument is dropped; the window's SaveThumbnailJpeg is given only n.
void tformcamerahost::SaveThumbnailAsJpeg(int n, const QImage&) { form_.SaveThumbnailJpeg(n); }

bool tformcamerahost::OverwriteAllowed(const QString& fileName) { return form_.OverwriteAllowed(fileName); }

void tformcamerahost::GridRowsChanged(int rows, int visibleRows)
{
    form_.CameraGridRows = rows;
    form_.CameraGridVisibleRows = visibleRows;
}

// Without retouch panels no correction happens; otherwise the correction mark is cleared before
// the default correction is applied.
void tformcamerahost::CorrectPicture()
{
    if (!form_.RetouchPanels)
        return;
    form_.RetouchPanels->ClearCorrectionMark();
    form_.RetouchPanels->DefaultCorrection();
}

void tformcamerahost::MovieFetched(const QByteArray& data, const QString& fileName)
{
    form_.CurrentMovie = data;
    form_.ShownFileName = fileName;
}

void PlaceCameraPanel(TForm1& form, tcamerapanel& panel)
{
    // Each group goes in at index 0 with stretch 1, so it sits above the page's other widgets and
    // takes the spare height. A page without a box layout gets a vertical one with no margins, and
    // a null page or group is skipped.
    const auto place = [](QWidget* page, QWidget* group) {
        if (!page || !group)
            return;
        auto* layout = qobject_cast<QBoxLayout*>(page->layout());
        if (!layout) {
            layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->insertWidget(0, group, 1);
    };
    place(form.SidePage(CameraThumbnailPage), panel.ThumbnailPage);
    place(form.SidePage(CameraControlPage), panel.ControlPage);
    panel.AdoptSettingsControls(form.ComboBox2, form.ComboBox1, form.RadioButton7, form.RadioButton8, form.Button5,
                                form.Button13, form.ComboBox4);

    // The camera commands by their captions (the Print menu's entries of the
    // same captions print and stay as they are).
    tcamerapanel* p = &panel;
    // Several captions lead to one handler because a command appears with and without an
    // accelerator ampersand; matching is by exact text, ampersands included, so "Select All" and
    // "&All Pictures" both select all.
    const std::map<QString, std::function<void()>> commands = {
        {QStringLiteral("Camera &Thumbnails"), [p] { p->ShowThumbnails1Click(); }},
        {QStringLiteral("Show All Camera Thumbnails"), [p] { p->ShowThumbnails1Click(); }},
        {QStringLiteral("Show Selected Camera Thumbnails"), [p] { p->ShowSelectedThumbnails1Click(); }},
        {QStringLiteral("Se&lected Camera Pictures"), [p] { p->ShowSelectedPictures1Click(); }},
        {QStringLiteral("Selected Camera Pictures"), [p] { p->ShowSelectedPictures1Click(); }},
        {QStringLiteral("&All Camera Pictures"), [p] { p->ShowAllPictures1Click(); }},
        {QStringLiteral("All Camera Pictures"), [p] { p->ShowAllPictures1Click(); }},
        {QStringLiteral("Camera Picture by N&umber..."), [p] { p->PicturebyNumber1Click(); }},
        {QStringLiteral("Camera Picture by Number..."), [p] { p->PicturebyNumber1Click(); }},
        {QStringLiteral("Picture"), [p] { p->ShowPictures1Click(); }},
        {QStringLiteral("Selected Thumbnail on Camera Display"), [p] { p->SelectedPictureonCameraDisplay1Click(); }},
        {QStringLiteral("&All Pictures"), [p] { p->SelectAll1Click(); }},
        {QStringLiteral("Select All"), [p] { p->SelectAll1Click(); }},
        {QStringLiteral("&No Pictures"), [p] { p->SelectNone1Click(); }},
        {QStringLiteral("Select None"), [p] { p->SelectNone1Click(); }},
        {QStringLiteral("&Invert Selection"), [p] { p->InvertSelection1Click(); }},
        {QStringLiteral("Invert Selection"), [p] { p->InvertSelection1Click(); }},
        {QStringLiteral("&Take Picture"), [p] { p->TakePicture1Click(); }},
        {QStringLiteral("Switch Power &Off"), [p] { p->SpeedButton1Click(); }},
        {QStringLiteral("&Reset Camera"), [p] { p->SpeedButton2Click(); }},
        {QStringLiteral("&Delete Selected Camera Pictures"), [p] { p->DeleteSelec1Click(); }},
        {QStringLiteral("Delete &Selected Pictures"), [p] { p->DeleteSelec1Click(); }},
        {QStringLiteral("Delete &All Camera Pictures"), [p] { p->DeleteAllPictures1Click(); }},
        {QStringLiteral("Delete &All Pictures"), [p] { p->DeleteAllPictures1Click(); }},
        {QStringLiteral("Report &Voltage"), [p] { p->ReportVoltage1Click(); }},
        {QStringLiteral("Co&nnection Wizard..."), [p] { p->ConnectionWizard1Click(); }},
        {QStringLiteral("Connection Wizard..."), [p] { p->ConnectionWizard1Click(); }},
    };
    // Every QAction child of the window is checked wherever it sits. An action whose parent menu's
    // object name starts with "Print" is left as it is, even when its caption matches.
    for (QAction* action : form.findChildren<QAction*>()) {
        const auto it = commands.find(action->text());
        if (it == commands.end())
            continue;
        auto* menu = qobject_cast<QMenu*>(action->parent());
        if (menu && menu->objectName().startsWith(QLatin1String("Print")))
            continue;
        // Existing triggered connections are removed first, so the action runs only the panel's
        // handler; the panel is the connection's context, so Qt drops the connection when the
        // panel is destroyed.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, &panel, guardedHandler(it->second));
    }

    // Hooks of the picture view and saving.
    form.FetchCameraPicture = [p](qint32 n) { p->FetchCameraPicture(n); };
    form.StepCameraPicture = [p](int step) { p->StepCameraPicture(step); };
}

} // namespace lumvane
