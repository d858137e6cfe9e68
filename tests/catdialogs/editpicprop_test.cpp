/*
 * Tests the Picture Properties dialog (Teditpicprop) and the Add Keywords dialog (Taddkeywords).
 * itemOf builds the CurrentItemInfo that Execute is given. runEdit registers an answer that copies
 * what the dialog shows into Shown, applies an optional edit and presses a button or Escape. Each
 * test then compares Shown with the stored properties and reads the file back with readProps or
 * bytesOf to see what OK wrote and what Cancel or Escape left alone. ScopedEdition switches the
 * edition for the checks that differ by edition.
 */
#include "library/catalogue/imagecollection.h"
#include "library/catalogue/thumbnails.h"
#include "library/ui/dialogs/addkeywords.h"
#include "library/ui/dialogs/editpicprop.h"
#include "platform/edition.h"
#include "tests/catdialogs/support.h"
#include "tests/support/test_env.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

using namespace lumvane;
using test::child;
using test::Props;
using test::WhenModal;

namespace {

CurrentItemInfo itemOf(const QString& path, int kind)
{
    CurrentItemInfo item;
    item.path = path;
    item.kind = kind;
    item.thumbnail = Placeholder(kind == diskkind::Cam() ? 1 : 2);
    // The byte count on the Details tab comes from this field, not from the file: a touched empty
    // file still shows "1234 bytes".
    item.fileSize = 1234;
    return item;
}

// What the Picture Properties dialog showed when it came up.
struct Shown {
    // tab and orientation start at -1 so an answer that never ran cannot pass for a real reading,
    // and runEdit also checks ran.
    int tab = -1;
    QString title, description, keywords, kind, size, file, bytes;
    bool orientationVisible = false;
    int orientation = -1;
    bool focusInTitle = false;
};

// Opens the dialog on item, notes what it shows, lets edit change it and
// presses button (nullptr: Escape).
Shown runEdit(Teditpicprop& dlg, const CurrentItemInfo& item, const std::function<void(QWidget*)>& edit,
              const char* button)
{
    Shown s;
    WhenModal answer([&](QWidget* d) {
        s.tab = child<QTabWidget>(d, "PageControl1")->currentIndex();
        s.title = child<QLineEdit>(d, "Edit1")->text();
        s.focusInTitle = d->focusWidget() == child<QLineEdit>(d, "Edit1");
        s.description = child<QPlainTextEdit>(d, "Memo1")->toPlainText();
        s.keywords = child<QPlainTextEdit>(d, "Memo2")->toPlainText();
        s.kind = child<QLabel>(d, "Label3")->text();
        s.size = child<QLabel>(d, "Label4")->text();
        s.file = child<QLabel>(d, "Label6")->text();
        s.bytes = child<QLabel>(d, "Label8")->text();
        // isHidden reflects an explicit hide of the combo itself, unlike isVisible, which would
        // also depend on the tab page holding it.
        s.orientationVisible = !child<QComboBox>(d, "ComboBox1")->isHidden();
        s.orientation = child<QComboBox>(d, "ComboBox1")->currentIndex();
        if (edit)
            edit(d);
        if (button)
            child<QPushButton>(d, button)->click();
        else
            test::pressKey(d, Qt::Key_Escape);
    });
    // The return value is not used, and the outcome is judged from the files on disk.
    dlg.Execute(item);
    EXPECT_TRUE(answer.ran);
    return s;
}

} // namespace

TEST(PictureProperties, ShowsTheStoredPropertiesAndWritesTheEditsOnOk)
{
    const QString dir = test::freshDir("props-edit");
    const QString jpg = dir + "/a.jpg";
    test::touch(jpg);
    // The stored keywords "beach" and "Sea" are shown lower-case as "beach\nsea".
    test::writeProps(jpg, {"Holiday", {"first line", "second line"}, {"beach", "Sea"}, 1});
    Teditpicprop dlg;
    EXPECT_EQ(dlg.windowTitle(), "Picture Properties");
    EXPECT_EQ(dlg.size(), QSize(396, 300));
    auto* tabs = child<QTabWidget>(&dlg, "PageControl1");
    EXPECT_EQ(tabs->tabText(0), "Details");
    EXPECT_EQ(tabs->tabText(1), "Description");
    EXPECT_EQ(tabs->tabText(2), "Keywords");
    // Another tab is selected beforehand, yet the dialog must open on the first tab with focus in
    // the title.
    tabs->setCurrentIndex(2);

    CurrentItemInfo item = itemOf(jpg, diskkind::Jpg());
    item.pictureWidth = 640;
    item.pictureHeight = 480;
    const Shown s = runEdit(dlg, item, [](QWidget* d) {
        child<QLineEdit>(d, "Edit1")->setText("New title");
        // "hello\r\nworld\n" is stored as the two lines hello and world with no empty last line.
        // The keywords "Sun\nsun\nSEA\n" are lower-cased, duplicates dropped and sorted, which
        // gives sea and sun.
        child<QPlainTextEdit>(d, "Memo1")->setPlainText("hello\r\nworld\n");
        child<QPlainTextEdit>(d, "Memo2")->setPlainText("Sun\nsun\nSEA\n");
    }, "Button1");
    EXPECT_EQ(s.tab, 0);
    EXPECT_TRUE(s.focusInTitle);
    EXPECT_EQ(s.title, "Holiday");
    EXPECT_EQ(s.description, "first line\nsecond line");
    EXPECT_EQ(s.keywords, "beach\nsea");
    EXPECT_EQ(s.kind, "JPEG File");
    EXPECT_EQ(s.size, "640 x 480");
    EXPECT_EQ(s.file, jpg);
    EXPECT_EQ(s.bytes, "1234 bytes");
    EXPECT_FALSE(s.orientationVisible);

    const Props p = test::readProps(jpg);
    EXPECT_EQ(p.title, "New title");
    EXPECT_EQ(p.description, QStringList({"hello", "world"}));
    EXPECT_EQ(p.keywords, QStringList({"sea", "sun"}));
    EXPECT_EQ(p.orientation, 1);  // not a CAM picture: kept as stored
}

TEST(PictureProperties, CancelEscapeAndClosingWriteNothingClearThenOkRemovesTheFile)
{
    const QString dir = test::freshDir("props-cancel");
    const QString jpg = dir + "/a.jpg";
    test::writeProps(jpg, {"Kept", {"line"}, {"word"}, 0});
    const QByteArray before = test::bytesOf(dir + "/a.KXJ");
    Teditpicprop dlg;
    // Button3 empties all three boxes, as the later run checks. Typing and then clearing must
    // still write nothing when the dialog is left by Button2 or Escape.
    auto scribble = [](QWidget* d) {
        child<QLineEdit>(d, "Edit1")->setText("changed");
        child<QPushButton>(d, "Button3")->click();
    };
    runEdit(dlg, itemOf(jpg, diskkind::Jpg()), scribble, "Button2");
    runEdit(dlg, itemOf(jpg, diskkind::Jpg()), scribble, nullptr);
    EXPECT_EQ(test::bytesOf(dir + "/a.KXJ"), before);

    // Each run starts from the file, not from what the last one showed.
    const Shown s = runEdit(dlg, itemOf(jpg, diskkind::Jpg()), [](QWidget* d) {
        child<QPushButton>(d, "Button3")->click();
        EXPECT_TRUE(child<QLineEdit>(d, "Edit1")->text().isEmpty());
        EXPECT_TRUE(child<QPlainTextEdit>(d, "Memo1")->toPlainText().isEmpty());
        EXPECT_TRUE(child<QPlainTextEdit>(d, "Memo2")->toPlainText().isEmpty());
    }, "Button1");
    EXPECT_EQ(s.title, "Kept");
    EXPECT_FALSE(QFile::exists(dir + "/a.KXJ"));
}

TEST(PictureProperties, CamPicturesShowModeAndOrientationOtherKindsKeepTheirs)
{
    const QString dir = test::freshDir("props-cam");
    const QString cam = dir + "/c.CAM", jpg = dir + "/j.jpg", avi = dir + "/m.avi";
    test::writeProps(cam, {"cam", {}, {}, poRotateClockwise});
    test::writeProps(jpg, {"jpg", {}, {}, poRotateCounterClockwise});
    Teditpicprop dlg;

    const struct {
        int quality;
        const char* mode;
    } modes[] = {{0, "Type not known"}, {1, "Normal Mode"}, {2, "Fine Mode"}};
    for (const auto& m : modes) {
        CurrentItemInfo item = itemOf(cam, diskkind::Cam());
        item.camQuality = m.quality;
        // Button2 closes without writing, and the combo shows the stored clockwise orientation
        // each time.
        const Shown s = runEdit(dlg, item, nullptr, "Button2");
        EXPECT_EQ(s.kind, "CAM File");
        EXPECT_EQ(s.size, m.mode);
        EXPECT_TRUE(s.orientationVisible);
        EXPECT_EQ(s.orientation, poRotateClockwise);
    }
    runEdit(dlg, itemOf(cam, diskkind::Cam()),
            [](QWidget* d) { child<QComboBox>(d, "ComboBox1")->setCurrentIndex(poUpsideDown); }, "Button1");
    EXPECT_EQ(test::readProps(cam).orientation, poUpsideDown);

    // A JPG edited after that CAM keeps its own stored orientation.
    Shown s = runEdit(dlg, itemOf(jpg, diskkind::Jpg()), nullptr, "Button1");
    EXPECT_TRUE(s.size.isEmpty());  // size unknown (EXIF thumbnail)
    EXPECT_EQ(test::readProps(jpg).orientation, poRotateCounterClockwise);

    // m.avi was never created on disk, yet OK writes its properties to m.KXV. A movie shows no
    // kind, no size and no orientation combo.
    s = runEdit(dlg, itemOf(avi, diskkind::Avi()), [](QWidget* d) {
        child<QLineEdit>(d, "Edit1")->setText("movie");
    }, "Button1");
    EXPECT_TRUE(s.kind.isEmpty());
    EXPECT_TRUE(s.size.isEmpty());
    EXPECT_FALSE(s.orientationVisible);
    EXPECT_EQ(test::readProps(avi).title, "movie");
    EXPECT_TRUE(QFile::exists(dir + "/m.KXV"));
}

TEST(PictureProperties, MdLumvaneShowsTheFilesDateAndTimeAndNoKindForAMovie)
{
    const QString dir = test::freshDir("props-md");
    const QString mov = dir + "/clip.MOV", jpg = dir + "/a.jpg";
    const QDateTime stamp(QDate(2002, 1, 1), QTime(10, 20, 30));
    for (const QString& path : {mov, jpg}) {
        test::touch(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The modification time set here is what the edition's date and time lines must show.
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    // The expected lines use the default locale's short date and long time formats, so the check
    // holds under any locale. The exact spacing after each colon is part of the expected text.
    const QString date = "Date : " + QLocale().toString(stamp.date(), QLocale::ShortFormat);
    const QString time = "Time :" + QLocale().toString(stamp.time(), QLocale::LongFormat);

    {
        // The edition applies until the end of this block. The dialog constructed after the block
        // uses the other edition, with its date and time lines hidden.
        ScopedEdition md(EditionId::MD);
        Teditpicprop dlg;
        QString dateLine, timeLine;
        const auto stampLines = [&](QWidget* d) {
            dateLine = child<QLabel>(d, "Label9")->text();
            timeLine = child<QLabel>(d, "Label10")->text();
        };
        const Shown s = runEdit(dlg, itemOf(mov, diskkind::Mov()), [&](QWidget* d) {
            stampLines(d);
            child<QLineEdit>(d, "Edit1")->setText("movie");
        }, "Button1");
        EXPECT_TRUE(s.kind.isEmpty());
        EXPECT_TRUE(s.size.isEmpty());
        EXPECT_EQ(s.bytes, "1234 bytes");
        EXPECT_EQ(dateLine, date);
        EXPECT_EQ(timeLine, time);
        EXPECT_EQ(test::readProps(mov).title, "movie");
        // A MOV's properties go to a file with the KXO extension.
        EXPECT_TRUE(QFile::exists(dir + "/clip.KXO"));

        CurrentItemInfo item = itemOf(jpg, diskkind::Jpg());
        item.pictureWidth = 1600;
        item.pictureHeight = 1200;
        // Button2 leaves the JPG's properties unwritten while its kind, size and date are still
        // read.
        const Shown p = runEdit(dlg, item, stampLines, "Button2");
        EXPECT_EQ(p.kind, "JPEG File");
        EXPECT_EQ(p.size, "1600 x 1200");
        EXPECT_EQ(dateLine, date);
    }
    // The other editions have no date and time lines.
    Teditpicprop kx;
    EXPECT_TRUE(child<QLabel>(&kx, "Label9")->isHidden());
    EXPECT_TRUE(child<QLabel>(&kx, "Label10")->isHidden());
}

// A keyword box holding only a line break stores no keywords, but unlike a fully cleared dialog it
// still creates the properties file.
TEST(PictureProperties, AnEmptyKeywordLineKeepsTheFile)
{
    const QString dir = test::freshDir("props-empty-keyword");
    const QString jpg = dir + "/a.jpg";
    Teditpicprop dlg;
    runEdit(dlg, itemOf(jpg, diskkind::Jpg()), [](QWidget* d) {
        child<QPlainTextEdit>(d, "Memo2")->setPlainText("\n");
    }, "Button1");
    EXPECT_TRUE(QFile::exists(dir + "/a.KXJ"));
    EXPECT_TRUE(test::readProps(jpg).keywords.isEmpty());
}

TEST(PictureProperties, OkWithoutEditsKeepsEveryStoredCharacter)
{
    // Texts come from other computers in Windows-1252; a no-break space
    // (byte A0) in any box must come back as the same byte.
    const QString dir = test::freshDir("props-nbsp");
    const QString jpg = dir + "/a.jpg";
    const QString nbsp = QString(QChar(0x00A0));
    test::writeProps(jpg, {"t" + nbsp + "x", {"one" + nbsp + "line", QString::fromUtf8("caf\u00e9 \u20ac")},
                           {"k" + nbsp + "w"}, 0});
    const QByteArray before = test::bytesOf(dir + "/a.KXJ");
    // ASSERT stops here if the stored text is not the single byte A0, because the byte comparison
    // below relies on it.
    ASSERT_TRUE(before.contains("one\xA0line"));
    Teditpicprop dlg;
    // OK with no edits must write back byte for byte what was read.
    runEdit(dlg, itemOf(jpg, diskkind::Jpg()), nullptr, "Button1");
    EXPECT_EQ(test::bytesOf(dir + "/a.KXJ"), before);

    Taddkeywords add;
    WhenModal answer([&](QWidget* d) {
        child<QPlainTextEdit>(d, "Memo1")->setPlainText("a" + nbsp + "b");
        child<QPushButton>(d, "Button1")->click();
    });
    add.Execute(1, {jpg});
    // The added keyword is merged with the stored one and sorted, with the no-break space kept in
    // both.
    EXPECT_EQ(test::readProps(jpg).keywords, QStringList({"a" + nbsp + "b", "k" + nbsp + "w"}));
}

namespace {

// Each run checks that the box starts empty and has focus, then types, presses the button and
// returns the count line.
QString runAdd(Taddkeywords& dlg, int count, const QStringList& files, const QString& typed, const char* button)
{
    QString line;
    WhenModal answer([&](QWidget* d) {
        line = child<QLabel>(d, "Label1")->text();
        auto* memo = child<QPlainTextEdit>(d, "Memo1");
        EXPECT_TRUE(memo->toPlainText().isEmpty());
        EXPECT_EQ(d->focusWidget(), memo);
        memo->setPlainText(typed);
        child<QPushButton>(d, button)->click();
    });
    dlg.Execute(count, files);
    EXPECT_TRUE(answer.ran);
    return line;
}

} // namespace

TEST(AddKeywords, AddsEveryLineToEachPictureLowerCaseSortedOnce)
{
    const QString dir = test::freshDir("addkw");
    const QString jpg = dir + "/a.jpg", cam = dir + "/b.CAM";
    test::writeProps(jpg, {"Title", {}, {"sun", "zoo"}, 0});
    Taddkeywords dlg;
    EXPECT_EQ(dlg.windowTitle(), "Add Keywords to Selected Pictures");
    EXPECT_EQ(dlg.size(), QSize(285, 300));
    EXPECT_EQ(child<QGroupBox>(&dlg, "GroupBox1")->title(), " Keywords to Add : ");
    EXPECT_EQ(child<QPushButton>(&dlg, "Button1")->text(), "Add");

    // One JPG, one CAM and an AVI selected: three counted, the two pictures keyed.
    EXPECT_EQ(runAdd(dlg, 3, {jpg, cam}, "SUN\nBeach\nbeach\n", "Button1"), "You have selected 3 pictures");
    // "SUN", "Beach" and "beach" become sun and beach, and they merge with the stored sun and zoo
    // into one sorted list with the title untouched.
    EXPECT_EQ(test::readProps(jpg).keywords, QStringList({"beach", "sun", "zoo"}));
    EXPECT_EQ(test::readProps(jpg).title, "Title");
    EXPECT_EQ(test::readProps(cam).keywords, QStringList({"beach", "sun"}));

    // Button2 discards the typed text.
    EXPECT_EQ(runAdd(dlg, 1, {cam}, "more", "Button2"), "You have selected 1 picture");
    EXPECT_EQ(test::readProps(cam).keywords, QStringList({"beach", "sun"}));

    // "Add" with an empty box changes nothing.
    const QString fresh = dir + "/c.jpg";
    runAdd(dlg, 1, {fresh}, "", "Button1");
    // No properties file is created for a picture that had none.
    EXPECT_FALSE(QFile::exists(dir + "/c.KXJ"));
}
