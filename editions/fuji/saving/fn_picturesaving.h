#pragma once
// FN-Lumvane's saving of camera pictures and their thumbnails under their
// generated names, and its Save As of the picture on display. Each file is
// written once under the name as built (no lower-casing, no second try).
// What the commands need of the main window comes through tfnsavinghost.

#include "editions/fuji/naming/fn_filenames.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace lumvane {
class JpegImage;
}

namespace lumvane::fn {

// What is on display in the picture area.
enum FnPictureKind : int {
    fpkNothing = 0,
    fpkCamera = 1,        // a camera picture
    fpkDisk = 2,          // a picture file from disk
    fpkContactSheet = 3,
    fpkTimedCapture = 4,  // the last timed-capture picture
};

// Activity codes of the main window the commands use.
inline constexpr int BusyQuery = 18;

class tfnsavinghost {
public:
    virtual ~tfnsavinghost() = default;

    // The main window's activity flags: code 18 asks whether nothing runs.
    virtual bool SetBusy(int code) = 0;
    virtual void ControlsToSettings() = 0;
    virtual void SettingsToControls() = 0;

    // Whether the picture area shows "Browse", the file of the browser's
    // current item when that is a JPG picture (empty otherwise), and opening
    // a picture file for display.
    virtual bool BrowsePageShown() = 0;
    virtual QString CurrentBrowserJpg() = 0;
    virtual void OpenPictureFile(const QString& fileName) = 0;
    // Refreshes the disk browser's listing.
    virtual void RefreshBrowser() = 0;

    // The picture on display: its kind (FnPictureKind), the file it was
    // opened from, the camera picture it is, the picture itself.
    virtual int PictureKind() = 0;
    virtual QString ShownFileName() = 0;
    virtual int32_t CurrentCameraPicture() = 0;
    virtual JpegImage& CurrentJpeg() = 0;
    // The next picture number of timed capture.
    virtual int32_t NextTimedPictureNumber() = 0;
    // The camera picture list's thumbnail of camera picture n (null when none).
    virtual QImage CameraThumbnail(int32_t n) = 0;

    // The "Confirm" question: true for "Yes" and "Yes to All"; yesToAll comes
    // out set for "Yes to All".
    virtual bool Confirm(const QString& firstLine, const QString& fileName, bool& yesToAll) = 0;
    // The save dialog with the title, the folder and the proposed name, its
    // only filter "JPEG|*.jpg" first: the chosen name, empty when cancelled;
    // otherFilter comes out set when the user chose a filter other than the
    // first.
    virtual QString SaveDialog(const QString& title, const QString& folder, const QString& name,
                               bool& otherFilter) = 0;
};

class tfnpicturesaver {
public:
    tfnpicturesaver(tfnsavinghost& host, tfnfilenamer& namer);

    // Camera thumbnail n as a JPEG under its generated name (kind 1).
    void SaveThumbnailJpeg(int32_t n);
    // The picture on display, camera picture n, as a JPEG under its
    // generated name (kind 0).
    void SavePictureJpeg(int32_t n);
    // Save As.
    void Other1Click();
    // Save under the default name.
    void Defaultfilename1Click();

    // The contact-sheet counter, shared with the saving of full sheets: each
    // use adds 1 first.
    int32_t ContactSheetCounter = 0;

private:
    // The overwrite question for a generated name: the name to write under
    // (an existing file of the name in another case keeps its spelling), or
    // nothing when the user said No.
    bool overwriteAllowed(const QString& name, QString& target);
    void setJpegOptions(JpegImage& image) const;

    tfnsavinghost& host_;
    tfnfilenamer& namer_;
};

} // namespace lumvane::fn
