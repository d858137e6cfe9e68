/*
 * Tests the FN saving commands of tfnpicturesaver: saving a camera picture or thumbnail under its
 * generated name, the overwrite question, and the Save As and default-name commands. Window
 * implements tfnsavinghost with fields the tests set (what is on display, dialog answers, busy
 * state) and counters and lists that record each callback. A test calls SavePictureJpeg,
 * SaveThumbnailJpeg, Other1Click or Defaultfilename1Click, then inspects the files on disk and
 * what the host was asked. The namer and the saver share Window's records, so names follow the
 * same rules as in the naming tests, on a fixed day.
 */
#include "editions/fuji/saving/fn_picturesaving.h"

#include "library/pixel/jpegimage.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace lumvane;
using namespace lumvane::fn;
using test::readFile;
using test::writeFile;

namespace {

QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(QColor(40, 120, 200));
    return image;
}

// The main window as the saving commands see it, with its settings over
// the built-in records in a fresh output folder on 5 January 2001.
struct Window : tfnsavinghost {
    // Declaration order matters: folder and clock come first, namer after the records it takes,
    // and saver after namer, so each gets fully built members; saver also keeps *this as its host.
    Window() : clock(QDateTime(QDate(2001, 1, 5), QTime(12, 0))), namer(config, extra, autoCapture), saver(*this, namer)
    {
        config.outputFolder.set(folder);
        config.dailyFolder = 0;
        extra.fileNameOption = fnoDateIndex;
        // A camera name is given only while a camera picture is on display, so other kinds are
        // named by date and number.
        namer.DisplayedCameraName = [this] { return kind == fpkCamera ? cameraName : QString(); };
        // A 32x24 picture in the current JPEG, so saves have something to write.
        jpeg.setBitmap(picture(32, 24));
    }

    // Every call must be a busy query; returning false while busy makes the saver refuse, as the
    // end of ChosenNamesExtensionsAndRefusals shows.
    bool SetBusy(int code) override
    {
        EXPECT_EQ(code, BusyQuery);
        return !busy;
    }
    void ControlsToSettings() override { ++controlsToSettings; }
    void SettingsToControls() override { ++settingsToControls; }
    bool BrowsePageShown() override { return browsing; }
    QString CurrentBrowserJpg() override { return browserJpg; }
    // Opening a file makes it the displayed disk picture, which the browser path relies on.
    void OpenPictureFile(const QString& fileName) override
    {
        opened << fileName;
        kind = fpkDisk;
        shown = fileName;
    }
    void RefreshBrowser() override { ++refreshed; }
    int PictureKind() override { return kind; }
    QString ShownFileName() override { return shown; }
    int32_t CurrentCameraPicture() override { return cameraPicture; }
    JpegImage& CurrentJpeg() override { return jpeg; }
    int32_t NextTimedPictureNumber() override { return nextTimed; }
    QImage CameraThumbnail(int32_t) override { return picture(64, 48); }
    // The question and the file name are recorded together; answer 0 declines, 1 accepts once, and
    // 2 accepts and sets yesToAll.
    bool Confirm(const QString& firstLine, const QString& fileName, bool& yesToAll) override
    {
        questions << firstLine + fileName;
        yesToAll = answer == 2;
        return answer != 0;
    }
    // Records the folder and the proposed name; an empty chosen acts as a cancel, and
    // chooseOtherFilter reports that another file type was picked.
    QString SaveDialog(const QString& title, const QString& dir, const QString& name, bool& otherFilter) override
    {
        EXPECT_EQ(title, "Save Picture As");
        dialogFolder = dir;
        proposed << name;
        otherFilter = chooseOtherFilter;
        return chosen;
    }

    QString folder = test::freshDir("fnsave");
    TestClock clock;
    tconfigdata config = defaultConfigData();
    textradata extra = defaultExtraData();
    tautocapturedata autoCapture = defaultAutoCaptureData();
    tfnfilenamer namer;
    tfnpicturesaver saver;
    JpegImage jpeg;

    bool busy = false;
    bool browsing = false;
    QString browserJpg;
    int kind = fpkNothing;
    QString shown;
    QString cameraName;
    int32_t cameraPicture = 0;
    int32_t nextTimed = 1;
    int answer = 1; // 0 No, 1 Yes, 2 Yes to All
    QString chosen;
    bool chooseOtherFilter = false;

    int controlsToSettings = 0;
    int settingsToControls = 0;
    int refreshed = 0;
    QStringList opened, questions, proposed;
    QString dialogFolder;
};

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

} // namespace

TEST(FnPictureSaving, CameraPictureUnderItsGeneratedNameWithTheOverwriteQuestion)
{
    Window w;
    w.kind = fpkCamera;
    w.cameraPicture = 5;
    w.cameraName = "DSCF0067.JPG";
    w.extra.fileNameOption = fnoCameraName;
    // Under fnoCameraName the number 5 plays no part: the file takes the displayed camera name.
    w.saver.SavePictureJpeg(5);
    EXPECT_EQ(filesIn(w.folder), QStringList{"DSCF0067.JPG"}) << "written under the name as built";
    EXPECT_TRUE(w.questions.isEmpty());
    // One save calls ControlsToSettings and RefreshBrowser once each, and asks no question while
    // the file is new.
    EXPECT_EQ(w.controlsToSettings, 1);
    EXPECT_EQ(w.refreshed, 1);

    // Saving it again asks; "No" writes nothing.
    const QByteArray first = readFile(w.folder + "/DSCF0067.JPG");
    w.jpeg.setBitmap(picture(16, 16));
    w.answer = 0;
    // With answer 0 the existing file keeps its first bytes.
    w.saver.SavePictureJpeg(5);
    EXPECT_EQ(w.questions, QStringList{"Do you want to overwrite " + w.folder + "/DSCF0067.JPG"});
    EXPECT_EQ(readFile(w.folder + "/DSCF0067.JPG"), first);

    // "Yes to All" writes and turns the question off for the next saves.
    w.answer = 2;
    // Yes to All writes the file, clears config.confirmOverwrite and calls SettingsToControls
    // once, so the save after it asks nothing and the question count stays at 2.
    w.saver.SavePictureJpeg(5);
    EXPECT_NE(readFile(w.folder + "/DSCF0067.JPG"), first);
    EXPECT_EQ(w.config.confirmOverwrite, 0);
    EXPECT_EQ(w.settingsToControls, 1);
    w.saver.SavePictureJpeg(5);
    EXPECT_EQ(w.questions.size(), 2);
}

TEST(FnPictureSaving, AFileOfTheNameInAnotherCaseIsTheOneReplaced)
{
    Window w;
    w.kind = fpkCamera;
    w.extra.fileNameOption = fnoDateIndex;
    // The generated name is 05Jan01003.JPG, differing from this file only in case; the saver
    // replaces this file, so one file remains.
    writeFile(w.folder + "/05jan01003.jpg", "old");
    w.saver.SavePictureJpeg(3);
    EXPECT_EQ(w.questions.size(), 1);
    // The question names the file as it is spelt on the disk.
    EXPECT_EQ(w.questions, QStringList{"Do you want to overwrite " + w.folder + "/05jan01003.jpg"});
    EXPECT_EQ(filesIn(w.folder), QStringList{"05jan01003.jpg"});
    EXPECT_NE(readFile(w.folder + "/05jan01003.jpg"), "old");
}

TEST(FnPictureSaving, ThumbnailGoesUnderItsThumbnailName)
{
    Window w;
    w.config.dailyFolder = 1;
    // With the daily folder on, the thumbnail goes into the dated subfolder and comes from
    // CameraThumbnail at 64x48, not from the 32x24 current JPEG.
    w.saver.SaveThumbnailJpeg(12);
    const QString name = w.folder + "/05Jan01/TH05Jan01012.JPG";
    ASSERT_TRUE(QFileInfo::exists(name));
    JpegImage saved;
    saved.loadFromFile(name);
    EXPECT_EQ(saved.width(), 64);
    EXPECT_EQ(saved.height(), 48);
}

TEST(FnSaveAs, ProposedNamesByThePictureOnDisplay)
{
    Window w;
    struct Case {
        int kind;
        const char* proposed;
    };
    w.cameraPicture = 7;
    w.cameraName = "DSCF0067.JPG";
    w.nextTimed = 5;
    w.shown = w.folder + "/holiday/beach.jpg";
    // Camera pictures are proposed by date and cameraPicture 7. Contact sheets take a counter that
    // starts at 1 and rises with each proposal. A timed capture takes nextTimed minus one, so 5
    // gives 004, after the Lumvane prefix, and a disk picture takes its base name.
    const Case cases[] = {
        {fpkCamera, "05Jan01007"},         {fpkContactSheet, "CS05Jan01001"}, {fpkContactSheet, "CS05Jan01002"},
        {fpkTimedCapture, "Lumvane004"},    {fpkDisk, "beach"},
    };
    for (const Case& c : cases) {
        w.kind = c.kind;
        w.saver.Other1Click();
        EXPECT_EQ(w.proposed.takeLast(), c.proposed) << c.kind;
    }
    // The dialog opens in the output folder, with a trailing slash.
    EXPECT_EQ(w.dialogFolder, w.folder + "/");
    EXPECT_EQ(w.saver.ContactSheetCounter, 2);

    // The camera name under option 0 loses only its final ".JPG".
    w.kind = fpkCamera;
    w.extra.fileNameOption = fnoCameraName;
    w.saver.Other1Click();
    EXPECT_EQ(w.proposed.takeLast(), "DSCF0067");

    // Nothing saveable on display.
    for (int kind : {int(fpkNothing), 5}) {
        ScriptedPrompts prompts;
        w.kind = kind;
        w.saver.Other1Click();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Warning);
        EXPECT_EQ(prompts.shown()[0].text, "Nothing to save");
    }
    EXPECT_TRUE(w.proposed.isEmpty());
    EXPECT_TRUE(filesIn(w.folder).isEmpty());
}

TEST(FnSaveAs, ChosenNamesExtensionsAndRefusals)
{
    Window w;
    w.kind = fpkCamera;
    QDir().mkpath(w.folder + "/a.b");
    struct Case {
        QString chosen;
        QString written;
    };
    // A name without an extension gets ".jpg", and any extension typed is kept, even "V2"; a dot
    // only in the folder name does not count as an extension.
    const Case cases[] = {
        {w.folder + "/shot", "shot.jpg"},
        {w.folder + "/Shot.V2", "Shot.V2"},
        {w.folder + "/pic.jpeg", "pic.jpeg"},
        {w.folder + "/a.b/plain", "a.b/plain.jpg"},
    };
    for (const Case& c : cases) {
        w.chosen = c.chosen;
        w.saver.Other1Click();
        EXPECT_TRUE(QFileInfo(w.folder + "/" + c.written).isFile()) << c.written.toStdString();
    }
    EXPECT_EQ(filesIn(w.folder), QStringList({"Shot.V2", "pic.jpeg", "shot.jpg"}));
    // Four saves, four browser refreshes.
    EXPECT_EQ(w.refreshed, 4);

    // The main window's JPEG options go with the picture.
    w.config.jpegQuality = 33;
    w.config.progressiveJpeg = 1;
    w.chosen = w.folder + "/options";
    w.saver.Other1Click();
    EXPECT_EQ(w.jpeg.quality(), 33);
    EXPECT_TRUE(w.jpeg.progressive());

    // Cancel, another filter, or an activity running: nothing is written.
    const int before = static_cast<int>(filesIn(w.folder).size());
    w.chosen.clear();
    w.saver.Other1Click();
    w.chosen = w.folder + "/other";
    w.chooseOtherFilter = true;
    w.saver.Other1Click();
    w.chooseOtherFilter = false;
    w.busy = true;
    w.saver.Other1Click();
    w.saver.Defaultfilename1Click();
    EXPECT_EQ(filesIn(w.folder).size(), before);
    // Seven dialogs: five from the saves above, one for the cancel and one for the other filter;
    // while busy, neither command opens one.
    EXPECT_EQ(w.proposed.size(), 7) << "no dialog while busy";
}

TEST(FnSaveAs, DiskPictureFromTheBrowserWithItsPropertiesFile)
{
    Window w;
    const QString picture = w.folder + "/beach.jpg";
    w.jpeg.saveToFile(picture);
    // The properties file sits beside the picture, with the same base name and a KXJ extension.
    writeFile(w.folder + "/beach.KXJ", "properties");

    // A browser item that is not a JPG picture is refused.
    w.browsing = true;
    {
        ScriptedPrompts prompts;
        w.saver.Other1Click();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].text, "Select a picture to save");
        EXPECT_TRUE(w.opened.isEmpty());
    }

    // The current JPG is opened first; saved under another name, its
    // properties file goes along.
    w.browserJpg = picture;
    w.chosen = w.folder + "/copy";
    w.saver.Other1Click();
    EXPECT_EQ(w.opened, QStringList{picture});
    EXPECT_EQ(w.proposed.last(), "beach");
    // The properties file is copied with the same bytes under the new base name.
    EXPECT_EQ(readFile(w.folder + "/copy.KXJ"), "properties");

    // Under its own name: written, and its properties file left as it is.
    w.chosen = picture;
    w.saver.Other1Click();
    EXPECT_EQ(readFile(w.folder + "/beach.KXJ"), "properties");
    EXPECT_EQ(filesIn(w.folder), QStringList({"beach.KXJ", "beach.jpg", "copy.KXJ", "copy.jpg"}));
}

TEST(FnSaveAs, DefaultFileNameSavesCameraAndTimedPicturesAndAsksForDiskPictures)
{
    Window w;
    w.kind = fpkCamera;
    w.cameraPicture = 9;
    // Under fnoDateIndex with cameraPicture 9 the file is written as 05Jan01009.JPG, without a
    // dialog.
    w.saver.Defaultfilename1Click();
    EXPECT_TRUE(QFileInfo::exists(w.folder + "/05Jan01009.JPG"));

    w.kind = fpkTimedCapture;
    w.cameraPicture = 10;
    w.extra.fileNameOption = fnoCameraName; // no camera picture on display: by date
    w.saver.Defaultfilename1Click();
    EXPECT_TRUE(QFileInfo::exists(w.folder + "/05Jan01010.JPG"));

    // For a disk picture the command opens the dialog with the base name proposed, rather than
    // saving directly.
    w.kind = fpkDisk;
    w.shown = w.folder + "/05Jan01010.JPG";
    w.saver.Defaultfilename1Click();
    EXPECT_EQ(w.proposed, QStringList{"05Jan01010"});

    ScriptedPrompts prompts;
    // A contact sheet gets "Nothing to save" from this command, though Other1Click proposes a name
    // for it.
    w.kind = fpkContactSheet;
    w.saver.Defaultfilename1Click();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, "Nothing to save");
}
