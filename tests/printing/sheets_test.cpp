// Contact sheets from the main window: full sheets saved under generated
// names (with AutoSave) or through the save dialog, the sheet commands, and
// the CAM to JPEG batch.

#include "app/printing/printcommands.h"
#include "library/pixel/jpegimage.h"
#include "library/print/conman.h"
#include "tests/browser/fixture.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSpinBox>

using namespace lumvane;
using test::BrowserWindow;

namespace {

// Returns the size only after decode, because the image is read from the file's JPEG data.
QSize pictureSize(const QString& path)
{
    JpegImage jpeg;
    jpeg.loadFromFile(path);
    jpeg.decode();
    return jpeg.size();
}

// Unlike the menu-aware helper in the window print tests, this takes the first action with the
// caption from any menu, and fails the test when none matches.
void trigger(TForm1& form, const QString& caption)
{
    for (QAction* a : form.findChildren<QAction*>())
        if (a->text() == caption) {
            a->trigger();
            return;
        }
    ADD_FAILURE() << "no menu item " << caption.toStdString();
}

// The output folder exists before the window, as a chosen one does.
struct OutputFolder {
    // As the first base of SheetWindow, this is initialised before BrowserWindow builds the
    // window, so the folder already exists when the window opens.
    QString output = test::freshDir("sheets");
};

// A window whose sheets are 1 x 2 pictures of 200 x 100 pixels, written
// into a fresh output folder without daily folders.
struct SheetWindow : OutputFolder, BrowserWindow {
    // The settings are set first, then pushed to the controls, then applied, so that the composer
    // uses the 1 x 2 layout at 200 x 100.
    SheetWindow()
    {
        form.ConfigData.outputFolder.set(output);
        form.ConfigData.dailyFolder = 0;
        form.ContactData.rows = 1;
        form.ContactData.columns = 2;
        form.ContactData.sheetWidth = 200;
        form.ContactData.sheetHeight = 100;
        form.SettingsToControls();
        form.PrintCommands->ApplyContactSettings();
        // Stands in for the save dialog: it records "title|name", reports the chosen type and
        // returns the answer. A null answer acts as a cancel.
        form.SaveAsDialog = [this](const QString& title, const QString& name, int* type) {
            dialogs << title + "|" + name;
            *type = answerType;
            return answer;
        };
    }
    // Sorted by name, so two sheets compare in number order.
    QStringList written() const { return QDir(output).entryList(QDir::Files, QDir::Name); }

    QStringList dialogs;
    QString answer;
    // Type 1 saves a JPEG; in the cases below, type 2 is refused as a CAM file.
    int answerType = 1;
};

} // namespace

TEST(ContactSheets, FullSheetsAreSavedUnderTheNextNumbersWithAutoSave)
{
    SheetWindow w;
    w.form.ConfigData.autosaveContactSheets = 1;
    w.form.SettingsToControls();
    // Four pictures in 1 x 2 sheets make two full sheets, each saved under the next generated
    // number.
    trigger(w.form, "&Add All Disk Pictures");  // a, b, d and c: two full sheets
    EXPECT_TRUE(w.dialogs.isEmpty()) << w.dialogs.join("|");
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|");
    // The files on disk have lower-cased names, so the generated names are lower-cased before
    // comparing.
    const QString first = QFileInfo(w.form.MakeFileName(1, 2, "JPG")).fileName().toLower();
    const QString second = QFileInfo(w.form.MakeFileName(2, 2, "JPG")).fileName().toLower();
    EXPECT_TRUE(first.startsWith("cs") && first.endsWith("001.jpg")) << first;
    EXPECT_EQ(w.written(), (QStringList{first, second}));
    EXPECT_EQ(pictureSize(w.output + "/" + first), QSize(200, 100));
    EXPECT_EQ(w.form.ContactSheetCounter, 2);
    // The last sheet is on display.
    EXPECT_EQ(w.form.PictureKind(), 4);
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(200, 100));

    // A part sheet is shown and saved without being ended; Clear drops it.
    w.select({"a.jpg"});
    // A single picture leaves a part sheet of one, which is not saved.
    trigger(w.form, "Add &Selected Disk Pictures");
    EXPECT_EQ(w.form.ContactSheet->Count(), 1);
    w.prompts.clear();
    // Clearing drops the part sheet, so showing it afterwards reports an empty sheet.
    trigger(w.form, "&Clear Current Sheet");
    EXPECT_FALSE(w.form.ContactSheet->InProgress());
    trigger(w.form, "Show &Current Sheet");
    EXPECT_EQ(w.prompts.texts(), QStringList{"The current contact sheet is empty"});
}

TEST(ContactSheets, TheSaveDialogNamesAFullSheet)
{
    SheetWindow w;
    w.form.ConfigData.autosaveContactSheets = 0;
    w.form.SettingsToControls();
    const QString proposed = QFileInfo(w.form.MakeFileName(1, 2, "JPG")).fileName();
    struct Case {
        int type;
        QString answer;
        QString written;  // empty: nothing
        QString message;
    };
    // The name always gets .jpg appended, even after .jpeg, and is lower-cased. A CAM type is
    // refused with a message, and an empty answer writes nothing.
    const Case cases[] = {
        {1, "sheet.jpeg", "sheet.jpeg.jpg", ""},
        {1, "x", "x.jpg", ""},
        {1, "Upper.JPG", "upper.jpg", ""},
        {2, "sheet.cam", "", "You cannot save a contact sheet as a CAM file"},
        {1, "", "", ""},  // cancelled
    };
    int number = 0;
    for (const Case& c : cases) {
        ++number;
        // Removes earlier output so that written() shows only this case's file.
        for (const QString& f : w.written())
            QFile::remove(w.output + "/" + f);
        w.prompts.clear();
        w.dialogs.clear();
        w.answerType = c.type;
        w.answer = c.answer.isEmpty() ? QString() : w.output + "/" + c.answer;
        w.select({"a.jpg", "b.jpg"});
        // Two pictures fill the 1 x 2 sheet, so the dialog opens exactly once.
        trigger(w.form, "Add &Selected Disk Pictures");
        ASSERT_EQ(w.dialogs.size(), 1) << c.answer.toStdString();
        EXPECT_EQ(w.dialogs.first(),
                  "Save Contact Sheet As|" + QFileInfo(w.form.MakeFileName(number, 2, "JPG")).fileName());
        EXPECT_EQ(w.written(), c.written.isEmpty() ? QStringList() : QStringList{c.written}) << c.answer.toStdString();
        EXPECT_EQ(w.prompts.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    // The proposed name starts with upper-case CS, although written names are lower-cased.
    EXPECT_EQ(proposed.left(2), "CS");
}

TEST(ContactSheets, SetupAppliesToTheComposerAndDropsThePartSheet)
{
    SheetWindow w;
    w.select({"a.jpg"});
    trigger(w.form, "Add &Selected Disk Pictures");
    ASSERT_TRUE(w.form.ContactSheet->InProgress());
    test::ModalAnswers answers({[](QWidget* d) {
        test::child<QSpinBox>(d, "SpinEdit3")->setValue(3);  // columns
        test::child<QPushButton>(d, "BitBtn1")->click();
    }});
    // Applying the setup changes the composer's columns and drops the part sheet.
    trigger(w.form, "&Setup...");
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_FALSE(w.form.ContactSheet->InProgress());
    EXPECT_EQ(w.form.ContactData.columns, 3);
    EXPECT_EQ(w.form.ContactSheet->Columns(), 3);
}

TEST(CamToJpeg, TheBatchWritesTheJpegAndItsPropertiesFile)
{
    BrowserWindow w;
    const QString folder = w.root + "/Camera Pictures";
    QDir().mkpath(folder);
    // A 64 x 48 CAM picture comes out as a 48 x 64 JPEG, because it is saved as shown, turned.
    test::writeCam(folder + "/IMG1.CAM", 64, 48);
    test::writeProps(folder + "/IMG1.CAM", test::Props{"Harbour", {"first line"}, {"boat"}, 1});
    w.showInTree(folder);
    w.select({"IMG1.CAM"});
    trigger(w.form, "Save Selected CAM files as &JPEGs");
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|");
    // Only the file's own name is lower-cased.
    ASSERT_TRUE(QFileInfo::exists(folder + "/img1.jpg"));
    EXPECT_EQ(pictureSize(folder + "/img1.jpg"), QSize(48, 64)) << "saved as shown, turned";
    const test::Props props = test::readProps(folder + "/img1.jpg");
    EXPECT_EQ(props.title, "Harbour");
    EXPECT_EQ(props.keywords, QStringList{"boat"});
    EXPECT_TRUE(QFileInfo::exists(folder + "/IMG1.KXC")) << "the CAM file keeps its own";
    EXPECT_FALSE(w.form.ActivityFlags[7]) << "the batch has ended";
}
