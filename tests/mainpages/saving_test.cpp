// Saving the picture on display: Save As names and refusals, the copy of the
// properties file, and the overwrite question of generated names.

#include "app/plumvane.h"
#include "library/catalogue/pictureproperties.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/fs.h"
#include "platform/fs_names.h"
#include "platform/guard.h"
#include "platform/prompt.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

using namespace lumvane;

namespace {

// Builds its own prompts and form. prompts is declared first, so it is constructed before form and
// destroyed after it. Window is never copied, because the dialog lambda keeps this.
struct Window {
    ScriptedPrompts prompts;
    TForm1 form;
    // Records what the Save As dialog was offered: the proposed name and the filter index.
    QString dialogDefault;
    int dialogFilter = 0;
    // What the scripted dialog returns: the chosen path, and the filter written back through the
    // pointer. An empty answer acts as a cancelled dialog.
    QString answer;
    int answerFilter = 1;

    Window()
    {
        form.InitMainWindow({});
        form.show();
        // Replaces the real dialog. It checks the title, records the proposal, then hands back
        // answerFilter and answer in place of the user's choice.
        form.SaveAsDialog = [this](const QString& title, const QString& name, int* filter) {
            EXPECT_EQ(title, "Save Picture As");
            dialogDefault = name;
            dialogFilter = *filter;
            *filter = answerFilter;
            return answer;
        };
    }
    // Each call scripts one dialog answer and then runs the Save As command under the guard, as
    // open does in the picture view tests.
    void saveAs(const QString& name, int filter)
    {
        answer = name;
        answerFilter = filter;
        guarded([&] { form.Other1Click(); });
    }
    // The output folder goes through the Saving page, as the user sets it.
    void setOutput(const QString& folder, bool confirmOverwrite)
    {
        // With no daily folder and no naming by date, a generated name is the prefix followed by
        // the number, e.g. PIC and 7 give PIC007, as the spelling test asserts.
        form.ConfigData.outputFolder.set(folder);
        form.ConfigData.confirmOverwrite = confirmOverwrite;
        form.ConfigData.dailyFolder = 0;
        form.ConfigData.nameByDate = 0;
        form.ConfigData.filePrefix.set("PIC");
        // Pushes the settings into the Saving page's widgets, so CheckBox15 starts out matching
        // confirmOverwrite.
        form.SettingsToControls();
    }
};

QStringList filesIn(const QString& dir)
{
    // Lists plain files, hidden ones included, sorted by name. Directories such as "sub" are never
    // counted.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The folder's entries as the system gives them, in hex, for messages.
QByteArray rawNames(const QByteArray& folder)
{
    QByteArray names;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d))
            names += QByteArray(e->d_name).toHex() + ' ';
        ::closedir(d);
    }
    return names;
}

} // namespace

TEST(SaveAs, NamesGetTheJpegEndingAndOnlyTheFileNameIsLowerCased)
{
    const QString dir = test::freshDir("saveas");
    const QString src = test::writeJpeg(dir + "/Source.JPG", 64, 48);
    const QString out = dir + "/Out Folder";
    QDir().mkpath(out);
    Window w;
    w.form.OpenPictureFile(src, true);
    struct Case {
        const char* typed;
        const char* written;
    };
    // Only the file name is lowered; ".jpg" is added unless the lowered name already ends with it.
    // So "Keep.Jpg" becomes "keep.jpg", "A.JPEG" becomes "a.jpeg.jpg", and the folder "Out Folder"
    // keeps its case.
    const Case cases[] = {
        {"pic", "pic.jpg"},
        {"A.JPEG", "a.jpeg.jpg"},
        {"Keep.Jpg", "keep.jpg"},
        {"ab", "ab.jpg"},
    };
    for (const Case& c : cases) {
        w.saveAs(out + "/" + c.typed, 1);
        EXPECT_TRUE(QFileInfo::exists(out + "/" + c.written)) << c.typed;
    }
    // Four files for four cases: no typed name overwrote another.
    EXPECT_EQ(filesIn(out).size(), 4);
    // The proposal is the shown file's name without its ending, with its case kept.
    EXPECT_EQ(w.dialogDefault, "Source");
    EXPECT_EQ(w.dialogFilter, 1);
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
}

TEST(SaveAs, PropertiesFollowANewNameButNotTheSameName)
{
    const QString dir = test::freshDir("props");
    const QString src = test::writeJpeg(dir + "/p.jpg", 64, 48);
    tpictureproperties props;
    props.SetPictureFile(src);
    props.SetTitle("Harbour");
    props.Save();
    Window w;
    w.form.OpenPictureFile(src, true);
    // Saving under a new name writes a properties file for the copy, and loading it for copy.jpg
    // gives back the title.
    w.saveAs(dir + "/copy", 1);
    tpictureproperties copied;
    copied.SetPictureFile(dir + "/copy.jpg");
    copied.Load();
    EXPECT_EQ(copied.Title(), "Harbour");

    // Saving over the shown file itself gives no prompt and adds no file: the count stays at the
    // two pictures and their two properties files.
    w.saveAs(src, 1);
    EXPECT_TRUE(w.prompts.shown().empty());
    EXPECT_EQ(filesIn(dir).size(), 4); // two pictures, two properties files
}

TEST(SaveAs, RefusalsAndTheCamCopy)
{
    const QString dir = test::freshDir("refusals");
    const QString jpg = test::writeJpeg(dir + "/j.jpg", 64, 48);
    const QString cam = test::writeCam(dir + "/Cam.CAM", 64, 48);
    Window w;
    w.form.PageControl2->setCurrentWidget(w.form.TabSheet11);
    // The Picture page is current but nothing is open, which gives the first refusal. The JPEG
    // then refuses filter 2, for CAM, and filter 3, for AVI.
    w.saveAs(dir + "/x", 1);
    w.form.OpenPictureFile(jpg, true);
    w.saveAs(dir + "/x", 2);
    w.saveAs(dir + "/x", 3);
    EXPECT_EQ(w.prompts.texts(), QStringList({"Nothing to save", "You can only save a camera picture as a CAM file",
                                              "You can only save an AVI as a AVI file"}));
    EXPECT_EQ(w.prompts.shown()[0].kind, PromptKind::Warning);
    EXPECT_EQ(w.prompts.shown()[1].kind, PromptKind::Error);
    // Cleared so that the empty check below covers only the CAM copy.
    w.prompts.clear();

    // A disk CAM file is copied byte for byte, keeping the typed case.
    w.form.OpenPictureFile(cam, true);
    // The typed "Second" keeps its case and gets a lower-case ".cam", unlike JPEG names, which are
    // lowered.
    w.saveAs(dir + "/Second", 2);
    QFile a(cam), b(dir + "/Second.cam");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_TRUE(w.prompts.shown().empty());
}

TEST(SaveAs, ACamCopyOverAnExistingFileAsksFirst)
{
    const QString dir = test::freshDir("camask");
    const QString cam = test::writeCam(dir + "/a.cam", 64, 48);
    const QString earlier = test::writeBytes(dir + "/b.cam", "earlier");
    Window w;
    w.setOutput(dir, true);
    int asked = 0;
    // The question names the existing file by its full path. Answering No leaves it byte for byte
    // as it was, and it is asked only once.
    w.form.ConfirmQuestion = [&](const QString&, const QString& name, bool&) {
        ++asked;
        EXPECT_EQ(name, earlier);
        return false;
    };
    w.form.OpenPictureFile(cam, true);
    w.saveAs(dir + "/b", 2);
    EXPECT_EQ(asked, 1);
    QFile kept(earlier);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "earlier");
}

TEST(SaveAs, FromTheBrowserAFolderIsNoPictureAndSheetsCountUp)
{
    const QString dir = test::freshDir("browse");
    QDir().mkpath(dir + "/sub");
    Window w;
    w.form.DiskManager->SetDirectory(dir);
    // Index 1 is the folder "sub", which the Save As command refuses from the browser page.
    w.form.DiskManager->GoTo(1);
    w.form.PageControl2->setCurrentWidget(w.form.TabSheet12);
    w.saveAs(dir + "/x", 1);
    EXPECT_EQ(w.prompts.texts(), QStringList({"Select a picture to save"}));

    w.setOutput(dir, false);
    JpegImage sheet;
    sheet.setBitmap(test::quarters(64, 48));
    w.form.ShowPicture(sheet, 4, false, false);
    // Both dialogs are cancelled, yet each proposal still uses up a contact sheet number: the two
    // proposed names differ and the counter ends at 2.
    w.saveAs(QString(), 1);
    const QString firstName = w.dialogDefault;
    w.saveAs(QString(), 1);
    EXPECT_NE(firstName, w.dialogDefault);
    EXPECT_EQ(w.form.ContactSheetCounter, 2);
}

TEST(AutomaticSave, TheOverwriteQuestionAndItsBoxReachTheSetting)
{
    const QString out = test::freshDir("auto");
    Window w;
    w.setOutput(out, true);
    JpegImage picture;
    picture.setBitmap(test::quarters(64, 48));
    w.form.ShowPicture(picture, 1, false, false);

    int asked = 0;
    bool tick = false;
    bool answer = false;
    w.form.ConfirmQuestion = [&](const QString& first, const QString& second, bool& noMore) {
        ++asked;
        EXPECT_EQ(first, "Do you want to overwrite ");
        // The generated name ends in 005.JPG, but JPEGs are written under the lower-cased name, so
        // the case is ignored here.
        EXPECT_TRUE(second.endsWith("005.JPG", Qt::CaseInsensitive));
        noMore = tick;
        return answer;
    };
    // The folder is fresh, so the first save writes without asking. The name it is written under
    // is all lower case.
    w.form.SavePictureJpeg(5);
    EXPECT_EQ(asked, 0);
    const QStringList written = filesIn(out);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0], written[0].toLower());
    const QString file = out + "/" + written[0];
    const qint64 firstSize = QFileInfo(file).size();

    // Saying No leaves the earlier picture.
    w.form.CurrentJpeg.setBitmap(test::quarters(200, 100));
    w.form.SavePictureJpeg(5);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(QFileInfo(file).size(), firstSize);

    // OK with "Overwrite without asking" ticked writes and turns the setting off.
    tick = true;
    answer = true;
    w.form.SavePictureJpeg(5);
    EXPECT_EQ(asked, 2);
    EXPECT_NE(QFileInfo(file).size(), firstSize);
    EXPECT_EQ(w.form.ConfigData.confirmOverwrite, 0);
    EXPECT_FALSE(w.form.findChild<QCheckBox*>("CheckBox15")->isChecked());
    w.form.SavePictureJpeg(5);
    EXPECT_EQ(asked, 2);
}

TEST(AutomaticSave, TheOverwriteQuestionNamesTheFileAsItIsSpeltOnTheDisk)
{
    struct Case {
        const char* trace;
        QStringList onDisk; // file names in the folder before the save
        int asked;          // the index in onDisk of the file the question names
        const char* ending; // of the generated name
    };
    // The generated names are PIC007.JPG and PIC007.CAM; JPEGs are written
    // under the lower-cased name, CAM files under the name as generated.
    const Case cases[] = {
        {"written earlier", {"pic007.jpg"}, 0, "JPG"},
        {"spelt as generated", {"PIC007.JPG"}, 0, "JPG"},
        {"spelt otherwise", {"Pic007.Jpg"}, 0, "JPG"},
        {"two spellings: the one written", {"PIC007.JPG", "pic007.jpg"}, 1, "JPG"},
        {"a CAM file spelt otherwise", {"pic007.cam"}, 0, "CAM"},
    };
    Window w;
    JpegImage picture;
    picture.setBitmap(test::quarters(64, 48));
    w.form.ShowPicture(picture, 1, false, false);
    // One Window serves all cases. Each case gets a fresh folder, fresh settings and a new
    // question handler that captures only that case's list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        const QString out = test::freshDir("spelt");
        w.setOutput(out, true);
        // Asserts the generated spelling first, since each case's meaning depends on it.
        ASSERT_EQ(QFileInfo(w.form.MakeFileName(7, 0, c.ending)).fileName(), QString("PIC007.") + c.ending);
        for (const QString& name : c.onDisk)
            test::writeBytes(out + "/" + name, "earlier");
        QStringList asked;
        w.form.ConfirmQuestion = [&](const QString&, const QString& name, bool&) {
            asked << name;
            return false;
        };
        // JPEGs go through the full save. A CAM name is checked with OverwriteAllowed alone, which
        // returns false after the No.
        if (QString(c.ending) == "JPG")
            w.form.SavePictureJpeg(7);
        else
            EXPECT_FALSE(w.form.OverwriteAllowed(w.form.MakeFileName(7, 0, c.ending)));
        // Exactly one question, naming the file as it is spelt on the disk; with two spellings
        // present, the lower-case one that would be written is named.
        EXPECT_EQ(asked, QStringList{out + "/" + c.onDisk[c.asked]});
        EXPECT_EQ(filesIn(out).size(), c.onDisk.size()) << "nothing written after No";
    }
}

TEST(AutomaticSave, TheConfirmDialogsYesToAllStopsTheQuestions)
{
    const QString out = test::freshDir("confirm");
    Window w;
    w.setOutput(out, true);
    JpegImage picture;
    picture.setBitmap(test::quarters(64, 48));
    w.form.ShowPicture(picture, 1, false, false);
    w.form.SavePictureJpeg(9);
    QString asked;
    // With no handler set, the real Confirm dialog is shown. The zero-delay timer runs inside that
    // dialog's event loop during the second save, reads its labels and presses Yes to All.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // A failed assertion here returns only from the lambda, not from the test.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Confirm");
        const auto labels = dialog->findChildren<QLabel*>();
        for (QLabel* l : labels)
            asked += l->text();
        dialog->findChild<QPushButton*>("YesToAllBtn")->click();
    });
    w.form.SavePictureJpeg(9);
    EXPECT_TRUE(asked.startsWith("Do you want to overwrite ")) << asked.toStdString();
    EXPECT_EQ(w.form.ConfigData.confirmOverwrite, 0);
    EXPECT_FALSE(w.form.findChild<QCheckBox*>("CheckBox15")->isChecked());
}

TEST(Orientation, TheRotatePageButtonsSetTheCameraOrientation)
{
    Window w;
    const char* names[] = {"SpeedButton24", "SpeedButton25", "SpeedButton26", "SpeedButton27"};
    // The buttons map to orientations 0 to 3 in order. Clicking them from the last down to the
    // first ends with names[0] down.
    for (int i = 3; i >= 0; --i) {
        w.form.findChild<QToolButton*>(names[i])->click();
        EXPECT_EQ(w.form.FtpConfigData.cameraOrientation, i);
    }
    // Clicking the button that is down lets it up: all up is Normal.
    w.form.FtpConfigData.cameraOrientation = 2;
    w.form.findChild<QToolButton*>(names[0])->click();
    EXPECT_EQ(w.form.FtpConfigData.cameraOrientation, 0);
}

TEST(FileNames, APictureWhoseNameIsNotUtf8OpensFromTheBrowserAndIsSavedBesideIt)
{
    // "café ÿ.jpg" written in Latin-1, as an older system or card left it.
    const QString dir = test::freshDir("bytes");
    const QByteArray nativeDir = QFile::encodeName(dir);
    const QByteArray rawName("caf\xe9 \xff.jpg");
    {
        // The picture is written under a plain name first. The system rename then gives it the raw
        // byte name, which a QString path could not spell.
        QFile out(QString::fromUtf8(nativeDir + "/plain.tmp"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(test::jpegBytes(test::quarters(64, 48)));
    }
    ASSERT_EQ(::rename(nativeDir + "/plain.tmp", nativeDir + "/" + rawName), 0);

    Window w;
    w.form.DiskManager->Active = true;
    w.form.DiskManager->SetDirectory(dir);
    w.form.DiskManager->LoadThumbnails();
    w.form.DiskManager->GoTo(2); // after the parent folder's item
    const QString listed = w.form.DiskManager->CurrentFile();
    // The browser's name round-trips through fs::encodeName to the exact bytes on disk. A width of
    // 64 shows that the thumbnail loader read the file too.
    EXPECT_EQ(fs::encodeName(listed), nativeDir + "/" + rawName);
    EXPECT_EQ(w.form.DiskManager->PictureWidthOf(2), 64);

    w.form.OpenPictureFile(listed, true);
    EXPECT_EQ(w.form.PictureKind(), 2);
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(64, 48));
    EXPECT_EQ(w.form.ShownFileName, listed);

    // Save As proposes the shown name; the copy is written beside it under
    // the name with the same bytes.
    w.saveAs(QString(), 1); // cancelled: only the proposal is seen
    // The proposal keeps the raw bytes of the shown name, without its ending.
    EXPECT_EQ(fs::encodeName(w.dialogDefault), QByteArray("caf\xe9 \xff"));
    w.saveAs(dir + "/" + w.dialogDefault + " copy", 1);
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
    const QByteArray copy = nativeDir + "/caf\xe9 \xff copy.jpg";
    struct stat st {};
    // If the copy is missing, the failure message lists the folder's raw names in hex.
    ASSERT_EQ(::stat(copy.constData(), &st), 0) << rawNames(nativeDir).constData();
    JpegImage saved;
    saved.loadFromFile(fs::decodeName(copy));
    EXPECT_EQ(saved.size(), QSize(64, 48));
    // Nothing was written under a mangled name.
    EXPECT_EQ(w.form.DiskManager->Collection().Count(), 3);
    // A replacement character in any listed name would mean the bytes were decoded lossily
    // somewhere.
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.contains(QChar(0xFFFD))) << qPrintable(name);
    // Qt cannot remove what it cannot name: the test's own files go here.
    ::unlink(copy.constData());
    ::unlink(nativeDir + "/" + rawName);
}
