/*
 * Saves pictures as JPEG files through tfnsavinghost, which stands for the main window, and
 * tfnfilenamer, which builds names and holds the JPEG and overwrite options. The fixed-name saves
 * make the daily folder, copy the controls into the settings, ask about overwriting through
 * overwriteAllowed and then write. Other1Click proposes a bare name in the save dialog and writes
 * the displayed JPEG where the user chose. Defaultfilename1Click picks the save that fits the kind
 * of picture on display.
 */
#include "editions/fuji/saving/fn_picturesaving.h"

#include "app/browser/filecopy.h"
#include "library/pixel/jpegimage.h"
#include "platform/fs.h"
#include "platform/prompt.h"


namespace lumvane::fn {

namespace {

// The file-name part of a path.
QString fileNamePart(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

} // namespace

tfnpicturesaver::tfnpicturesaver(tfnsavinghost& host, tfnfilenamer& namer) : host_(host), namer_(namer) {}

void tfnpicturesaver::setJpegOptions(JpegImage& image) const
{
    image.setQuality(namer_.Config.jpegQuality);
    image.setProgressive(namer_.Config.progressiveJpeg != 0);
}

bool tfnpicturesaver::overwriteAllowed(const QString& name, QString& target)
{
    // The file of the name is replaced, also when it is spelt in another case.
    target = TargetPath(name);
    // Returns true without asking when confirmation is off or no file of the name exists.
    if (!namer_.Config.confirmOverwrite || !fs::existsIgnoringCase(name))
        return true;
    bool yesToAll = false;
    // The question names the file that is replaced, as it is spelt on the disk.
    const bool yes = host_.Confirm(QStringLiteral("Do you want to overwrite "), target, yesToAll);
    // "Yes to All" turns confirmation off in the options and shows that on the controls, so later
    // saves in this run no longer ask.
    if (yesToAll) {
        namer_.Config.confirmOverwrite = 0;
        host_.SettingsToControls();
    }
    return yes;
}

void tfnpicturesaver::SaveThumbnailJpeg(int32_t n)
{
    namer_.MakeDailyFolder();
    // Copies the controls into the settings before the name and the JPEG options are read from
    // them.
    host_.ControlsToSettings();
    QString target;
    if (!overwriteAllowed(namer_.MakeFileName(n, nkThumbnail, QStringLiteral("JPG")), target))
        return;
    JpegImage thumbnail;
    setJpegOptions(thumbnail);
    thumbnail.setBitmap(host_.CameraThumbnail(n));
    // A camera with no thumbnail gives an empty image, and then no file is written.
    if (!thumbnail.isEmpty())
        thumbnail.saveToFile(target);
}

void tfnpicturesaver::SavePictureJpeg(int32_t n)
{
    namer_.MakeDailyFolder();
    host_.ControlsToSettings();
    QString target;
    if (!overwriteAllowed(namer_.MakeFileName(n, nkPicture, QStringLiteral("JPG")), target))
        return;
    host_.CurrentJpeg().saveToFile(target);
    host_.RefreshBrowser();
}

void tfnpicturesaver::Other1Click()
{
    // A false answer means some other activity runs, and the command does nothing.
    if (!host_.SetBusy(BusyQuery))
        return;
    if (host_.BrowsePageShown()) {
        const QString file = host_.CurrentBrowserJpg();
        if (file.isEmpty()) {
            warningBox(QStringLiteral("Select a picture to save"));
            return;
        }
        // Opens the browser's selected JPG for display, so that the steps below save that file's
        // picture.
        host_.OpenPictureFile(file);
    }

    const int kind = host_.PictureKind();
    QString name;
    switch (kind) {
    case fpkDisk: name = host_.ShownFileName(); break;
    case fpkCamera: name = namer_.MakeFileName(host_.CurrentCameraPicture(), nkPicture, QStringLiteral("JPG")); break;
    case fpkContactSheet:
        // Raised before use, so the first sheet saved gets number 1.
        ++ContactSheetCounter;
        name = namer_.MakeFileName(ContactSheetCounter, nkContactSheet, QStringLiteral("JPG"));
        break;
    case fpkTimedCapture:
        // The next timed number less one names the last picture taken.
        name = namer_.MakeFileName(host_.NextTimedPictureNumber() - 1, nkTimedPicture, QStringLiteral("JPG"));
        break;
    default: warningBox(QStringLiteral("Nothing to save")); return;
    }
    // The proposal drops a ".JPG" suffix in any case and then the folder, so "/pics/DSC001.jpg"
    // becomes "DSC001".
    if (name.right(4).toUpper() == QLatin1String(".JPG"))
        name.chop(4);
    name = fileNamePart(name);

    namer_.MakeDailyFolder();
    bool otherFilter = false;
    QString chosen = host_.SaveDialog(QStringLiteral("Save Picture As"), namer_.MakeFileName(0, nkFolder, QString()),
                                      name, otherFilter);
    // Nothing is saved on Cancel or when a filter other than JPEG was chosen.
    if (chosen.isEmpty() || otherFilter)
        return;
    // Only the file-name part is checked for a dot, so "/a.b/pic" becomes "/a.b/pic.jpg".
    if (!fileNamePart(chosen).contains(QLatin1Char('.')))
        chosen += QStringLiteral(".jpg");

    JpegImage& picture = host_.CurrentJpeg();
    setJpegOptions(picture);
    picture.saveToFile(chosen);
    // A disk picture saved under another file takes its properties file along.
    if (kind == fpkDisk && !SameFile(chosen, host_.ShownFileName()))
        CopyPropertiesFile(host_.ShownFileName(), chosen);
    host_.RefreshBrowser();
}

void tfnpicturesaver::Defaultfilename1Click()
{
    if (!host_.SetBusy(BusyQuery))
        return;
    switch (host_.PictureKind()) {
    case fpkCamera:
    case fpkTimedCapture: SavePictureJpeg(host_.CurrentCameraPicture()); break;
    // A disk picture has no generated name, so saving it under the default name falls back to Save
    // As.
    case fpkDisk: Other1Click(); break;
    default: warningBox(QStringLiteral("Nothing to save")); break;
    }
}

} // namespace lumvane::fn
