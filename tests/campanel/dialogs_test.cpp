/*
 * Tests the camera dialogs and the thumbnail cell painter. Each dialog test sets up a WhenModal
 * answer whose callback works the open dialog (typing, clicking, pressing keys) while Execute
 * runs, then checks what Execute returned and what it wrote back; ScriptedPrompts collects the
 * message boxes raised meanwhile. The dialogs reach the camera or the setting through fields the
 * test fills in: callbacks for the picture dialog, a pointer and a draw callback for the delete
 * dialog. The cell tests paint onto a white 64 by 64 image and probe pixels at known offsets.
 */
#include <gtest/gtest.h>

#include "app/camera/camdialogs.h"
#include "app/camera/thumbcell.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "tests/campanel/support.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QTest>

namespace lumvane {
namespace {

using test::WhenModal;

// Every caption of a dialog shows whole: no label or button text is cut off.
QStringList clippedCaptions(const QWidget& dialog)
{
    QStringList clipped;
    // Word-wrapped labels are checked by the height their text needs at the current width, other
    // labels by text width against the contents rect.
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        if (l->wordWrap() ? l->heightForWidth(l->width()) > l->height()
                          : l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
            clipped << l->objectName() + ": " + l->text();
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->fontMetrics().horizontalAdvance(b->text()) + 8 > b->width())
            clipped << b->objectName() + ": " + b->text();
    return clipped;
}

TEST(CameraDialogs, CaptionsShowWhole)
{
    Tshowpicnum pictureByNumber;
    TLowvolts lowVolts;
    Tconfirmdelete confirmDelete;
    // The second call to clippedCaptions only builds the failure message.
    for (const QWidget* d : std::initializer_list<const QWidget*>{&pictureByNumber, &lowVolts, &confirmDelete})
        EXPECT_TRUE(clippedCaptions(*d).isEmpty()) << d->objectName().toStdString() << ": "
                                                   << clippedCaptions(*d).join(" | ").toStdString();
}

// ---- Set Low Voltage Threshold ----

TEST(LowVolts, ShowsTheStoredThresholdInVolts)
{
    TLowvolts dialog;
    // Each case reopens the same dialog, so Edit1 must be refilled from the value on every
    // Execute: 45 shows 4.5, 37 shows 3.7, and 0 shows 4.0.
    for (const auto& c : {std::pair{0, "4.0"}, {45, "4.5"}, {60, "6.0"}, {37, "3.7"}}) {
        const i32 stored = c.first;
        const char* const shown = c.second;
        i32 t = stored;
        WhenModal answer([&](QWidget*) {
            EXPECT_EQ(dialog.Edit1->text(), QLatin1String(shown));
            dialog.CancelBtn->click();
        });
        // Cancel makes Execute return false and leaves the value untouched.
        EXPECT_FALSE(dialog.Execute(t));
        EXPECT_EQ(t, stored) << "cancel keeps the value";
    }
}

// What a typed value does: stored (tenths of a volt, 0 for 4.0), refused
// with the range warning, or refused as no number.
TEST(LowVolts, TableOfTypedValues)
{
    struct Case {
        const char* typed;
        int stored;      // -1: refused by range, -2: not a number
    };
    // The range is 3.5 to 6.0 inclusive and surrounding spaces are ignored; halves of a tenth go
    // to the even tenth, so 4.25 gives 42, 4.35 and 4.45 give 44 and 5.75 gives 58. A comma, even
    // as a thousands separator, makes the text no number.
    const Case cases[] = {
        {"4.0", 0},   {"4", 0},     {"4.5", 45},  {" 4.5 ", 45}, {"6.0", 60},  {"6", 60},    {"3.5", 35},
        {"4.25", 42}, {"4.35", 44}, {"4.45", 44}, {"5.75", 58},  {"3.4", -1},  {"6.01", -1}, {"0", -1},
        {"-4", -1},   {"4,5", -2},  {"abc", -2},  {"", -2},      {"nan", -2},  {"1,000", -2},
    };
    TLowvolts dialog;
    for (const Case& c : cases) {
        // A fresh ScriptedPrompts for each case, so texts() holds only this case's prompts.
        ScriptedPrompts prompts;
        // No case stores 99, so an unchanged t shows that a refusal wrote nothing back.
        i32 t = 99;
        QString error;
        bool closedByOk = false;
        WhenModal answer([&](QWidget*) {
            dialog.Edit1->setText(QLatin1String(c.typed));
            try {
                dialog.OKBtn->click();
            } catch (const Error& e) {
                error = e.message();
            }
            // A refused value leaves the dialog open, so Cancel is clicked to let Execute return.
            closedByOk = !dialog.isVisible();
            if (!closedByOk)
                dialog.CancelBtn->click();
        });
        // A click runs under the guard: a conversion error shows an error box.
        const bool ok = dialog.Execute(t);
        SCOPED_TRACE(c.typed);
        if (c.stored >= 0) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(t, c.stored);
            EXPECT_TRUE(prompts.texts().isEmpty());
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(t, 99);
            ASSERT_EQ(prompts.texts().size(), 1);
            // A range refusal is a warning; the not-a-number message quotes the text exactly as
            // typed.
            if (c.stored == -1) {
                EXPECT_EQ(prompts.texts()[0], QStringLiteral("Please enter a number in the range 3.5 to 6.0"));
                EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Warning);
            } else {
                EXPECT_EQ(prompts.texts()[0], QStringLiteral("'%1' is not a valid floating point value").arg(c.typed));
            }
        }
    }
}

TEST(LowVolts, NumbersReadTheSameWhateverTheLocale)
{
    // Saved first and restored last; the EXPECTs in between do not abort the test, so the default
    // locale is restored even when one fails.
    const QLocale saved;
    // German writes 4,5, so a parser that followed the locale would accept the comma and refuse
    // the dot.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TLowvolts::ParseVolts(QStringLiteral("4.5")), 4.5);
    EXPECT_THROW(TLowvolts::ParseVolts(QStringLiteral("4,5")), Error);
    TLowvolts dialog;
    i32 t = 45;
    WhenModal answer([&](QWidget*) {
        EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("4.5"));
        dialog.CancelBtn->click();
    });
    dialog.Execute(t);
    QLocale::setDefault(saved);
}

TEST(LowVolts, DefaultButtonPutsFourVolts)
{
    TLowvolts dialog;
    i32 t = 55;
    WhenModal answer([&](QWidget*) {
        // Button1 only fills the edit; OK then stores 4.0 as 0.
        dialog.Button1->click();
        EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("4.0"));
        dialog.OKBtn->click();
    });
    EXPECT_TRUE(dialog.Execute(t));
    EXPECT_EQ(t, 0);
}

// ---- Show Picture by Number ----

struct FakeCamera {
    // Stands in for the camera behind the dialog: count answers PictureCount, while shown and
    // fetched record the numbers passed to the other two callbacks, in call order.
    int count = 0;
    std::vector<int> shown, fetched;
    void connect(Tshowpicnum& d)
    {
        d.PictureCount = [this] { return count; };
        d.ShowPictureOnCamera = [this](int n) { shown.push_back(n); };
        d.FetchCameraPicture = [this](int n) { fetched.push_back(n); };
    }
};

TEST(ShowPictureByNumber, EmptyCameraShowsNoDialog)
{
    ScriptedPrompts prompts;
    Tshowpicnum dialog;
    FakeCamera cam;
    cam.connect(dialog);
    // With no pictures only the warning appears, so no WhenModal answer is set up and nothing is
    // fetched.
    dialog.Execute();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("The camera memory is empty")});
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Warning);
    EXPECT_TRUE(cam.fetched.empty());
}

TEST(ShowPictureByNumber, ShowOnCameraKeepsTheDialogAndFetchFetches)
{
    Tshowpicnum dialog;
    FakeCamera cam;
    cam.count = 7;
    cam.connect(dialog);
    WhenModal answer([&](QWidget* d) {
        EXPECT_EQ(dialog.Label2->text(), QStringLiteral("There are 7 pictures in the camera."));
        EXPECT_EQ(dialog.SpinEdit1->maximum(), 7);
        EXPECT_EQ(dialog.SpinEdit1->minimum(), 1);
        // OK shows picture 5 on the camera and leaves the dialog open.
        dialog.SpinEdit1->setValue(5);
        dialog.OKBtn->click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.SpinEdit1->setValue(9); // beyond the count: held at 7
        dialog.SpinEdit1->setFocus();
        // Return in the spin box fetches the current number, held at 7, and closes the dialog.
        QTest::keyClick(dialog.SpinEdit1, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
    });
    dialog.Execute();
    EXPECT_EQ(cam.shown, std::vector<int>{5});
    EXPECT_EQ(cam.fetched, std::vector<int>{7});

    // The value is kept for the next use; Close fetches nothing.
    cam.count = 9;
    // The second Execute keeps the spin value from the first but rereads the count for the label;
    // Cancel adds nothing to fetched.
    WhenModal again([&](QWidget*) {
        EXPECT_EQ(dialog.SpinEdit1->value(), 7);
        EXPECT_EQ(dialog.Label2->text(), QStringLiteral("There are 9 pictures in the camera."));
        dialog.CancelBtn->click();
    });
    dialog.Execute();
    EXPECT_EQ(cam.fetched.size(), 1u);
}

// ---- Delete Picture? ----

TEST(ConfirmDelete, CheckBoxFollowsAndSetsTheSettingWhateverTheAnswer)
{
    Tconfirmdelete dialog;
    // Confirm points at the setting that the check box shows and writes back.
    flag confirm = 1;
    dialog.Confirm = &confirm;
    std::vector<int> drawn;
    // DrawCell is called once per Execute with the picture number and a 63 by 63 rect; drawing a
    // plain cell here gives Image1 a pixmap.
    dialog.DrawCell = [&](QPainter& p, const QRect& r, int n) {
        drawn.push_back(n);
        EXPECT_EQ(r, QRect(0, 0, 63, 63));
        DrawThumbnailCell(p, r, false, false, false, QString::number(n), nullptr);
    };
    WhenModal first([&](QWidget*) {
        EXPECT_TRUE(dialog.CheckBox1->isChecked());
        EXPECT_FALSE(dialog.Image1->pixmap().isNull());
        dialog.CheckBox1->setChecked(false);
        dialog.CancelBtn->click();
    });
    // Cancel returns false, but the check box state is still written to confirm.
    EXPECT_FALSE(dialog.Execute(3));
    EXPECT_EQ(confirm, 0) << "unticked and No still turns the confirmation off";
    EXPECT_EQ(drawn, std::vector<int>{3});

    WhenModal second([&](QWidget* d) {
        EXPECT_FALSE(dialog.CheckBox1->isChecked());
        dialog.CheckBox1->setChecked(true);
        // Return accepts, so Execute returns true and the ticked box sets confirm back to 1.
        test::pressKey(d, Qt::Key_Return);
    });
    EXPECT_TRUE(dialog.Execute(4));
    EXPECT_EQ(confirm, 1);
    EXPECT_EQ(drawn, (std::vector<int>{3, 4}));
}

// ---- the thumbnail cell ----

QRgb at(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

TEST(ThumbnailCell, FramesWellThumbnailAndSelection)
{
    QImage thumb(52, 36, QImage::Format_RGB32);
    thumb.fill(QColor(0, 0, 255));
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        // The tile nests from outside in: selection frame at inset 1, raised frame (silver at 2
        // and 3 top-left, grey at 61 bottom-right), sunken well from 4 (grey top-left, silver at
        // 59 and 43), and the 52 by 36 thumbnail at 6..57 by 6..41, with a caption band below from
        // row 48.
        DrawThumbnailCell(p, QRect(0, 0, 64, 64), false, true, true, QStringLiteral("12"), &thumb);
    }
    EXPECT_EQ(at(img, 0, 0), 0xFFFFFFu) << "outside the tile";
    EXPECT_EQ(at(img, 1, 1), 0xFF0000u) << "selection frame inset by 1";
    EXPECT_EQ(at(img, 62, 62), 0xFF0000u);
    EXPECT_EQ(at(img, 2, 30), ThumbCellSilver) << "raised frame left";
    EXPECT_EQ(at(img, 3, 30), ThumbCellSilver);
    EXPECT_EQ(at(img, 30, 2), ThumbCellSilver) << "raised frame top";
    EXPECT_EQ(at(img, 61, 30), ThumbCellGrey) << "raised frame right";
    EXPECT_EQ(at(img, 30, 61), ThumbCellGrey) << "raised frame bottom";
    EXPECT_EQ(at(img, 4, 20), ThumbCellGrey) << "well left";
    EXPECT_EQ(at(img, 20, 4), ThumbCellGrey) << "well top";
    EXPECT_EQ(at(img, 59, 20), ThumbCellSilver) << "well right";
    EXPECT_EQ(at(img, 20, 43), ThumbCellSilver) << "well bottom";
    EXPECT_EQ(at(img, 6, 6), 0x0000FFu) << "thumbnail";
    EXPECT_EQ(at(img, 57, 41), 0x0000FFu);
    EXPECT_NE(at(img, 58, 42), 0x0000FFu);
    // Red caption and red "F" mark below the well.
    int red = 0;
    // Counts strongly red pixels in the band under the well; more than 4 means the caption or mark
    // was painted red.
    for (int y = 48; y < 58; ++y)
        for (int x = 6; x < 60; ++x)
            red += qRed(img.pixel(x, y)) > 180 && qGreen(img.pixel(x, y)) < 90;
    EXPECT_GT(red, 4);
}

TEST(ThumbnailCell, MarksOnlyWithAThumbnail)
{
    // Counts dark pixels in the right half of the band under the well, where the F or AVI mark
    // goes.
    auto markPixels = [](bool movie, bool fine, bool withThumb) {
        QImage thumb(52, 36, QImage::Format_RGB32);
        thumb.fill(Qt::green);
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            DrawThumbnailCell(p, QRect(0, 0, 64, 64), movie, fine, false, QString(), withThumb ? &thumb : nullptr);
        }
        int dark = 0;
        for (int y = 48; y < 58; ++y)
            for (int x = 32; x < 60; ++x)
                dark += qGray(img.pixel(x, y)) < 80;
        return dark;
    };
    EXPECT_EQ(markPixels(false, false, true), 0);
    EXPECT_GT(markPixels(false, true, true), 0);
    EXPECT_GT(markPixels(true, false, true), markPixels(false, true, true)) << "AVI is wider than F";
    // Without a thumbnail no mark is drawn, even with both flags set.
    EXPECT_EQ(markPixels(true, true, false), 0);
}

} // namespace
} // namespace lumvane
