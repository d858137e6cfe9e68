/*
 * Tests the page setup, contact sheet setup, print status and printer font dialogs by acting on
 * them while they run modally. whileShowing queues a zero-delay timer before each Execute, so its
 * action runs inside the dialog's event loop and then closes the dialog by clicking the named
 * button. Widgets are found by object name through child. Values go into Execute by reference, and
 * the tests check what comes back after OK or Cancel.
 */
#include "library/print/pringraf.h"
#include "library/print/recordingprinter.h"
#include "library/ui/contactsetup.h"
#include "library/ui/pagesetup.h"
#include "library/ui/printfontdialog.h"
#include "library/ui/printstatus.h"
#include "platform/edition.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace lumvane;
using namespace lumvane::print;

namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
// returning void; a missing name is recorded and null is returned.
template <class T>
T* child(QWidget& dialog, const char* name)
{
    T* w = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Runs act on the dialog once it is showing, then presses the button.
void whileShowing(QDialog& dialog, std::function<void()> act, const char* button)
{
    // The zero-delay timer fires from the event loop that Execute starts, once the widgets are
    // shown and filled. The dialog is captured by reference, so it must outlive the call.
    QTimer::singleShot(0, &dialog, [&dialog, act, button] {
        act();
        child<QPushButton>(dialog, button)->click();
    });
}

// Defaults handed to Tpagesetup::Execute; each test changes only the fields it checks.
struct PageValues {
    int rows = 2, columns = 3;
    double margin = 0.03;
    bool titles = false, borders = true;
    QString font = "Arial";
    uint32_t colour = 0;
    int size = 8;
    uint8_t style = 0;
};

bool runPageSetup(Tpagesetup& dialog, PageValues& v)
{
    return dialog.Execute(v.rows, v.columns, v.margin, v.titles, v.borders, v.font, v.colour, v.size, v.style);
}

} // namespace

TEST(PageSetupDialog, MarginIsKeptInRangeEvenWhenCancelled)
{
    Tpagesetup dialog;
    // Even on Cancel (BitBtn2), the margin comes back clamped to 0..0.10: 0.25 becomes 0.10, -0.5
    // becomes 0.0, and 0.05 stays as it is.
    for (auto [given, kept] : {std::pair{0.25, 0.10}, std::pair{-0.5, 0.0}, std::pair{0.05, 0.05}}) {
        PageValues v;
        v.margin = given;
        int position = -1;
        whileShowing(dialog, [&] { position = child<QSlider>(dialog, "TrackBar1")->value(); }, "BitBtn2");
        EXPECT_FALSE(runPageSetup(dialog, v));
        EXPECT_DOUBLE_EQ(v.margin, kept);
        // The slider shows the margin in hundredths: 0.10 gives 10 and 0.05 gives 5.
        EXPECT_EQ(position, int(kept * 100 + 0.5));
        EXPECT_EQ(v.rows, 2);
    }
}

TEST(PageSetupDialog, ShowsTheLayoutAndWritesItBackOnOk)
{
    Tpagesetup dialog;
    EXPECT_EQ(dialog.windowTitle(), "Page Setup");
    PageValues v;
    // A 40-character name; it comes back cut to 32 characters.
    v.font = QString(40, u'F');
    QString totalBefore, totalAfter;
    whileShowing(dialog, [&] {
        totalBefore = child<QLabel>(dialog, "Label4")->text();
        // SpinEdit2 holds the columns, and the total label updates at once: 2 x 3 = 6 before, 2 x
        // 5 = 10 after.
        child<QSpinBox>(dialog, "SpinEdit2")->setValue(5);
        totalAfter = child<QLabel>(dialog, "Label4")->text();
        child<QSpinBox>(dialog, "SpinEdit1")->setValue(9);  // beyond 6
        // Slider position 7 returns a margin of 0.07.
        child<QSlider>(dialog, "TrackBar1")->setValue(7);
        child<QCheckBox>(dialog, "CheckBox2")->setChecked(true);   // Print Titles
        child<QCheckBox>(dialog, "CheckBox1")->setChecked(false);  // Print Borders
    }, "BitBtn1");
    EXPECT_TRUE(runPageSetup(dialog, v));
    EXPECT_EQ(totalBefore, "( Giving a total of 6 pictures per page )");
    EXPECT_EQ(totalAfter, "( Giving a total of 10 pictures per page )");
    EXPECT_EQ(v.rows, 6);
    EXPECT_EQ(v.columns, 5);
    EXPECT_DOUBLE_EQ(v.margin, 0.07);
    EXPECT_TRUE(v.titles);
    EXPECT_FALSE(v.borders);
    EXPECT_EQ(v.font, QString(32, u'F'));
}

TEST(ContactSetupDialog, RangesMarginAndWriteBack)
{
    struct Case { EditionId edition; int side; };
    // The edition decides the largest width and height: 4000 for KX and MD, 1280 for FN.
    for (const Case& c : {Case{EditionId::KX, 4000}, Case{EditionId::MD, 4000}, Case{EditionId::FN, 1280}}) {
        ScopedEdition edition(c.edition);
        Tcontactsetup dialog;
        EXPECT_EQ(dialog.windowTitle(), "Contact Sheet Setup");
        int rows = 4, columns = 6, width = 640, height = 480, size = 8;
        double margin = 0.1;
        bool borders = true, autoSave = false, title = false, fileName = true, fileSize = false;
        QString font = "Arial";
        uint32_t colour = 0;
        uint8_t style = 0;

        // Cancel: only the margin is touched, kept within 0.04.
        int maxWidth = 0, maxHeight = 0, position = -1;
        whileShowing(dialog, [&] {
            maxWidth = child<QSpinBox>(dialog, "SpinEdit1")->maximum();
            maxHeight = child<QSpinBox>(dialog, "SpinEdit2")->maximum();
            position = child<QSlider>(dialog, "TrackBar1")->value();
            // Discarded by Cancel, as the width check below shows.
            child<QSpinBox>(dialog, "SpinEdit1")->setValue(99);
        }, "BitBtn2");
        EXPECT_FALSE(dialog.Execute(rows, columns, width, height, margin, borders, autoSave, title, fileName,
                                    fileSize, font, colour, size, style));
        EXPECT_EQ(maxWidth, c.side);
        EXPECT_EQ(maxHeight, c.side);
        // Here one slider step is 0.004: a margin of 0.1 is clamped to 0.04, which shows as 10.
        EXPECT_EQ(position, 10);
        EXPECT_DOUBLE_EQ(margin, 0.04);
        EXPECT_EQ(width, 640);

        // OK: margin 0.005 shows as round(1.25) = 1; position 3 gives 0.012.
        margin = 0.005;
        QString total;
        whileShowing(dialog, [&] {
            position = child<QSlider>(dialog, "TrackBar1")->value();
            child<QSlider>(dialog, "TrackBar1")->setValue(3);
            child<QSpinBox>(dialog, "SpinEdit3")->setValue(7);   // columns
            child<QSpinBox>(dialog, "SpinEdit4")->setValue(11);  // rows, beyond 10
            // Above the maximum, so the height comes back as c.side.
            child<QSpinBox>(dialog, "SpinEdit2")->setValue(5000);
            // Read after the rows were capped from 11 to 10: 7 x 10 = 70.
            total = child<QLabel>(dialog, "Label8")->text();
            child<QCheckBox>(dialog, "CheckBox1")->setChecked(true);  // Picture Title
            child<QCheckBox>(dialog, "CheckBox3")->setChecked(true);  // File Size
            child<QCheckBox>(dialog, "CheckBox5")->setChecked(true);  // AutoSave
        }, "BitBtn1");
        EXPECT_TRUE(dialog.Execute(rows, columns, width, height, margin, borders, autoSave, title, fileName,
                                   fileSize, font, colour, size, style));
        EXPECT_EQ(position, 1);
        EXPECT_DOUBLE_EQ(margin, 0.012);
        EXPECT_EQ(total, "( Giving a total of 70 pictures per page )");
        EXPECT_EQ(columns, 7);
        EXPECT_EQ(rows, 10);
        EXPECT_EQ(height, c.side);
        // fileName and borders were already true and are left unchanged.
        EXPECT_TRUE(title && fileName && fileSize && autoSave && borders);
    }
}

TEST(PrintStatusDialog, PageDiagramInPortraitAndLandscape)
{
    const QColor face(200, 200, 200);
    // Portrait: 105 x 140 from x = 17; landscape: 140 x 105 from y = 17.
    const QImage portrait = Tprintstatus::PageDiagram(false, 2, 2, 1, face);
    EXPECT_EQ(QColor(portrait.pixel(16, 70)), face);
    EXPECT_EQ(QColor(portrait.pixel(17, 70)), QColor(Qt::black));
    EXPECT_EQ(QColor(portrait.pixel(121, 70)), QColor(Qt::black));
    EXPECT_EQ(QColor(portrait.pixel(122, 70)), face);

    const QImage landscape = Tprintstatus::PageDiagram(true, 2, 2, 3, face);
    EXPECT_EQ(QColor(landscape.pixel(70, 16)), face);
    EXPECT_EQ(QColor(landscape.pixel(70, 17)), QColor(Qt::black));
    EXPECT_EQ(QColor(landscape.pixel(70, 121)), QColor(Qt::black));
    EXPECT_EQ(QColor(landscape.pixel(70, 122)), face);
    // Cells 65 x 45 at (5 + (c-1) 65 + 5 (c-1), 17 + 5 + ...): three green, the last grey.
    const int cw = (140 - 15) / 2, ch = (105 - 15) / 2;
    const auto centre = [&](int r, int c) {
        return QColor(landscape.pixel((c - 1) * cw + 5 * c + cw / 2, 17 + (r - 1) * ch + 5 * r + ch / 2));
    };
    EXPECT_EQ(centre(1, 1), QColor(0, 128, 0));
    EXPECT_EQ(centre(2, 1), QColor(0, 128, 0));
    EXPECT_EQ(centre(2, 2), QColor(128, 128, 128));
    // Grey cells have a dotted outline, green ones a solid one.
    const int x0 = 5 * 2 + cw, y0 = 17 + 10 + ch;  // cell (2, 2)
    EXPECT_NE(QColor(landscape.pixel(x0 + 1, y0)), QColor(landscape.pixel(x0 + 2, y0)));
    // Two neighbouring black pixels on the top edge of cell (1, 1) show a solid line.
    EXPECT_EQ(QColor(landscape.pixel(6, 22)), QColor(Qt::black));
    EXPECT_EQ(QColor(landscape.pixel(7, 22)), QColor(Qt::black));
}

TEST(PrintStatusDialog, ShowsTheBufferAndSendsOrDropsThePage)
{
    RecordingPrintDevice device(QSize(800, 600), 100, true);
    tlvprinter buffer(device);
    buffer.SetRows(2);
    buffer.SetColumns(3);
    Tprintstatus dialog;
    EXPECT_EQ(dialog.windowTitle(), "Print Status");

    QStringList texts;
    bool cancelEnabled = true, sendEnabled = true;
    whileShowing(dialog, [&] {
        for (const char* name : {"Label6", "Label7", "Label8", "Label9", "Label10"})
            texts << child<QLabel>(dialog, name)->text();
        cancelEnabled = child<QPushButton>(dialog, "BitBtn2")->isEnabled();
        sendEnabled = child<QPushButton>(dialog, "BitBtn3")->isEnabled();
    }, "BitBtn1");
    dialog.Execute(buffer);
    // With the buffer empty, the count is 0 and the Cancel and Send buttons are disabled.
    EXPECT_EQ(texts, (QStringList{": Landscape", ": 3", ": 2", ": 6", ": 0"}));
    EXPECT_FALSE(cancelEnabled);
    EXPECT_FALSE(sendEnabled);

    QImage page;
    buffer.AddPicture(QImage(4, 4, QImage::Format_BGR888), QString());
    buffer.AddPicture(QImage(4, 4, QImage::Format_BGR888), QString());
    whileShowing(dialog, [&] {
        sendEnabled = child<QPushButton>(dialog, "BitBtn3")->isEnabled();
        page = child<QLabel>(dialog, "Image1")->pixmap().toImage();
    }, "BitBtn3");
    dialog.Execute(buffer);
    EXPECT_TRUE(sendEnabled);
    EXPECT_EQ(page.size(), QSize(140, 140));
    EXPECT_EQ(device.printedTitles(), QStringList{"KXL print #1"});
    EXPECT_FALSE(buffer.Printing());

    buffer.AddPicture(QImage(4, 4, QImage::Format_BGR888), QString());
    // BitBtn2 drops the page: one Abort, no new job title, and an empty buffer.
    whileShowing(dialog, [] {}, "BitBtn2");
    dialog.Execute(buffer);
    EXPECT_EQ(device.callsOf(RecordingPrintDevice::Call::Abort).size(), 1u);
    EXPECT_EQ(device.printedTitles().size(), 1);
    EXPECT_EQ(buffer.Count(), 0);
}

TEST(PrinterFontDialogTest, StartsFromTheStoredFontAndReturnsTheChoice)
{
    // Uses the first installed family, so the test does not depend on any particular font.
    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty());
    PrinterFontDialog dialog;
    EXPECT_EQ(dialog.objectName(), "FontDialog1");
    dialog.setStartFont(PrintFont{family, 14, 0x0000FF, StyleItalic | StyleUnderline});
    const PrintFont chosen = dialog.chosenFont();
    EXPECT_EQ(chosen.name, family);
    EXPECT_EQ(chosen.size, 14);
    EXPECT_EQ(chosen.colour, 0x0000FFu);
    // Masked, so that style bits the dialog adds on its own do not matter.
    EXPECT_EQ(chosen.style & (StyleItalic | StyleUnderline), StyleItalic | StyleUnderline);

    dialog.setStartFont(PrintFont{family, 8, 0x123456, 0});  // not one of the sixteen: kept as it is
    EXPECT_EQ(dialog.chosenFont().colour, 0x123456u);
}
