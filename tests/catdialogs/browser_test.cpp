// The dialogs on the thumbnail browser: what they take from its current item
// and selection, and the hits they hand to it.

#include "library/catalogue/imagecollection.h"
#include "library/ui/dialogs/addkeywords.h"
#include "library/ui/dialogs/defineor.h"
#include "library/ui/dialogs/editpicprop.h"
#include "library/ui/dialogs/findpics.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/drawgrid1.h"
#include "tests/catdialogs/support.h"
#include "tests/support/test_env.h"

#include <QFile>

#include <memory>

using namespace lumvane;
using test::child;
using test::WhenModal;

namespace {

// A thumbnail grid plus an active manager showing folder. The manager is built with the grid's
// address, so it is released first.
struct Browser {
    TDrawGrid1 grid;
    std::unique_ptr<tdiskthumbmanager> man;

    explicit Browser(const QString& folder)
    {
        grid.resize(400, 300);
        man = std::make_unique<tdiskthumbmanager>(&grid);
        man->Active = true;
        man->SetDirectory(folder);
    }
    ~Browser() { man.reset(); }

    // Returns the 1-based collection index of the file whose path ends in "/name", matching case
    // exactly, or 0 when no file does.
    int indexOf(const QString& name) const
    {
        for (int i = 1; i <= man->Collection().Count(); ++i)
            if (man->Collection().FileName(i).endsWith("/" + name))
                return i;
        return 0;
    }
};

// Two CAM pictures, three JPG pictures and a movie.
QString mixedFolder(const char* name)
{
    const QString dir = test::freshDir(name);
    for (const char* file : {"c1.CAM", "c2.cam", "j1.jpg", "j2.JPG", "j3.jpg", "m.avi"})
        test::touch(dir + "/" + file);
    return dir;
}

} // namespace

TEST(DialogsOnTheBrowser, DefineOrientationKeysOnlyTheSelectedCamPictures)
{
    const QString dir = mixedFolder("browser-orient");
    Browser b(dir);
    // Every item is selected, but the dialog counts and changes only the two CAM pictures.
    b.man->SelectAll();
    Tdefineor dlg;
    QString line;
    // While the dialog is modal, the callback reads its count line, picks clockwise and presses
    // OK.
    WhenModal answer([&](QWidget* d) {
        line = child<QLabel>(d, "Label1")->text();
        child<QComboBox>(d, "ComboBox1")->setCurrentIndex(poRotateClockwise);
        child<QPushButton>(d, "OKBtn")->click();
    });
    dlg.ExecuteForSelection(*b.man);
    EXPECT_EQ(line, "You have selected 2 CAM files");
    EXPECT_EQ(test::readProps(dir + "/c1.CAM").orientation, poRotateClockwise);
    EXPECT_EQ(test::readProps(dir + "/c2.cam").orientation, poRotateClockwise);
    // Neither the JPG pictures nor the movie may get a properties file.
    for (const char* props : {"j1.KXJ", "j2.KXJ", "j3.KXJ", "m.KXV"})
        EXPECT_FALSE(QFile::exists(dir + "/" + props)) << props;
}

TEST(DialogsOnTheBrowser, AddKeywordsCountsMoviesButKeysPicturesOnly)
{
    const QString dir = test::freshDir("browser-keywords");
    test::touch(dir + "/a.jpg");
    test::touch(dir + "/m.avi");
    Browser b(dir);
    // The count includes the movie, but only a.jpg gets keywords.
    b.man->SelectAll();
    Taddkeywords dlg;
    QString line;
    WhenModal answer([&](QWidget* d) {
        line = child<QLabel>(d, "Label1")->text();
        // Three lines with two spellings of sun: they are stored lower-cased, deduplicated and
        // sorted.
        child<QPlainTextEdit>(d, "Memo1")->setPlainText("Sun\nsun\nSEA");
        child<QPushButton>(d, "Button1")->click();
    });
    dlg.Execute(*b.man);
    EXPECT_EQ(line, "You have selected 2 pictures");
    EXPECT_EQ(test::readProps(dir + "/a.jpg").keywords, QStringList({"sea", "sun"}));
    EXPECT_FALSE(QFile::exists(dir + "/m.KXV"));
}

TEST(DialogsOnTheBrowser, PicturePropertiesShowsTheCurrentItem)
{
    const QString dir = mixedFolder("browser-props");
    // Only the orientation is set, and the dialog's combo box must show it.
    test::writeProps(dir + "/c1.CAM", {"", {}, {}, poUpsideDown});
    Browser b(dir);
    // GoTo takes the 1-based index looked up by name.
    b.man->GoTo(b.indexOf("c1.CAM"));
    const CurrentItemInfo item = CurrentItemOf(*b.man);
    EXPECT_EQ(item.path, dir + "/c1.CAM");
    EXPECT_EQ(item.kind, diskkind::Cam());
    EXPECT_EQ(item.fileSize, 7);
    EXPECT_FALSE(item.thumbnail.isNull());

    Teditpicprop dlg;
    QString kind, mode, size;
    int orientation = -1;
    WhenModal answer([&](QWidget* d) {
        kind = child<QLabel>(d, "Label3")->text();
        mode = child<QLabel>(d, "Label4")->text();
        size = child<QLabel>(d, "Label8")->text();
        orientation = child<QComboBox>(d, "ComboBox1")->currentIndex();
        child<QPushButton>(d, "Button2")->click();
    });
    dlg.Execute(*b.man);
    EXPECT_EQ(kind, "CAM File");
    EXPECT_EQ(mode, "Type not known");  // no thumbnail made yet
    EXPECT_EQ(size, "7 bytes");
    EXPECT_EQ(orientation, poUpsideDown);
}

TEST(DialogsOnTheBrowser, FindPicturesHandsItsHitsToTheBrowser)
{
    const QString dir = mixedFolder("browser-find");
    // Only j2.JPG and c2.cam carry the keyword; the search runs in keyword mode on the drive
    // holding dir.
    test::writeProps(dir + "/j2.JPG", {"", {}, {"harbour"}, 0});
    test::writeProps(dir + "/c2.cam", {"", {}, {"harbour"}, 0});
    Browser b(dir);
    Tfindpics dlg;
    test::chooseTestDrive(dlg.DriveComboBox1, dir);
    WhenModal answer([](QWidget* d) {
        child<QLineEdit>(d, "Edit1")->setText("harbour");
        child<QComboBox>(d, "ComboBox1")->setCurrentIndex(Tfindpics::mmKeywords);
        child<QPushButton>(d, "Button1")->click();
        child<QPushButton>(d, "Button2")->click();
    });
    EXPECT_TRUE(dlg.Execute(*b.man));
    // Afterwards the browser's collection holds just the hits; the names are sorted because their
    // order is not checked.
    QStringList shown;
    for (int i = 1; i <= b.man->Collection().Count(); ++i)
        shown << b.man->Collection().FileName(i).mid(dir.size() + 1);
    shown.sort();
    EXPECT_EQ(shown, QStringList({"c2.cam", "j2.JPG"}));
}
