// The retouch page, the colour correction of the "Image" page and the
// resize-and-correction page on the main window, driven through their
// widgets.

#include "app/plumvane.h"
#include "app/retouch/colourcurve.h"
#include "app/retouch/retouchpanels.h"
#include "library/catalogue/pictureproperties.h"
#include "library/pixel/filters.h"
#include "library/pixel/retoucher.h"
#include "platform/edition.h"
#include "platform/guard.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// Uniform grey bitmap from the shared test helper.
QImage grey(int w, int h, int v) { return test::greyPicture(w, h, v); }

// A shown main window with helpers that reach its widgets by object name; panels refers to the
// form's retouch panels.
struct Window : test::ShownMainWindow {
    tretouchpanels& panels = *form.RetouchPanels;

    template <class T>
    T* find(const char* name) const
    {
        // findChild searches every descendant of the form by object name. A missing name fails the
        // test through EXPECT_NE, and null is returned.
        T* widget = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Goes through QPushButton::click, which does nothing on a disabled button.
    void click(const char* button) { find<QPushButton>(button)->click(); }
    // Puts an exact bitmap on display as a picture of the given kind.
    void show(const QImage& image, int kind = 2)
    {
        JpegImage picture;
        form.SetJpegOptions(picture);
        picture.setBitmap(image);
        // Kind 2 is the default here; the tests pass 6 to show a movie frame. The two false flags
        // are passed as the shown tests need.
        form.ShowPicture(picture, kind, false, false);
    }
    // Reads the displayed picture's own bitmap rather than the screen, so the checks see exact
    // pixel values.
    QColor at(int x, int y) const { return form.CurrentJpeg.bitmap().pixelColor(x, y); }
    // Runs the form's page-enter handler for the side page with this number, as a switch to that
    // page does.
    void page(int number) { form.ShowSidePageEnter(form.SidePage(number)); }
};

} // namespace

TEST(ColourCorrection, AutoCorrectTakesItsStrengthFromTheBrightnessSpread)
{
    Window w;
    // Greys of 74 and 178 have a spread of 52, which gives strength 10. The pixels then become
    // curve[74] = 72 and curve[178] = 213, as in the curve tests.
    QImage picture = grey(640, 480, 74);
    QPainter(&picture).fillRect(320, 0, 320, 480, QColor(178, 178, 178));
    w.show(picture);
    w.click("Button14");
    EXPECT_EQ(w.find<QSlider>("TrackBar8")->value(), 10);
    // The label shows strength 10 as "50 %".
    EXPECT_EQ(w.find<QLabel>("Label47")->text(), "50 %");
    EXPECT_EQ(w.at(10, 10), QColor(72, 72, 72));
    EXPECT_EQ(w.at(630, 470), QColor(213, 213, 213));
    EXPECT_TRUE(w.panels.Corrected);
    EXPECT_EQ(w.form.Label1->text(), " Ready");
    EXPECT_TRUE(w.prompts.shown().empty());
}

TEST(ColourCorrection, ManualCorrectionsNeverCompound)
{
    Window w;
    QSlider* strength = w.find<QSlider>("TrackBar8");
    w.show(grey(40, 30, 96));
    // At strength 20, 96 becomes 126, as in the strength table.
    strength->setValue(20);
    w.click("Button16");
    EXPECT_EQ(w.at(5, 5), QColor(126, 126, 126));
    // The next correction starts from the picture before the first.
    strength->setValue(0);
    // Strength 0 gives 96, not 126: the second correction starts from the uncorrected picture, not
    // from the first result.
    w.click("Button16");
    EXPECT_EQ(w.at(5, 5), QColor(96, 96, 96));
    strength->setValue(10);
    w.click("Button16");
    EXPECT_EQ(w.at(5, 5), QColor(111, 111, 111));
    strength->setValue(0);
    w.click("Button16");
    // Strength 0 brings back the exact original bitmap.
    EXPECT_EQ(w.form.CurrentJpeg.bitmap(), grey(40, 30, 96));

    // Loading another picture starts afresh.
    w.panels.ClearCorrectionMark();
    w.show(grey(40, 30, 200));
    strength->setValue(10);
    w.click("Button16");
    // At strength 10 the result is the curve value itself.
    const int v = ToneCurve()[200];
    EXPECT_EQ(w.at(5, 5), QColor(v, v, v));
}

TEST(ColourCorrection, ACorrectionAfterATurnStartsFromTheTurnedOriginal)
{
    Window w;
    const QImage original = test::quarters(64, 48);
    w.show(original);
    w.find<QSlider>("TrackBar8")->setValue(10);
    w.click("Button16");
    w.find<QToolButton>("SpeedButton5")->click();  // rotate clockwise
    // One clockwise turn swaps 64 x 48 to 48 x 64.
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(48, 64));
    w.find<QSlider>("TrackBar8")->setValue(0);
    w.click("Button16");
    // Strength 0 after the turn gives the original turned once: the source of the correction was
    // turned with the picture.
    EXPECT_EQ(w.form.CurrentJpeg.bitmap(), RotateBitmap(original, 1));
    EXPECT_EQ(w.form.RotationCount, 1);
}

TEST(ColourCorrection, LoadedCamPicturesGetTheDefaultCorrection)
{
    const QString dir = test::freshDir("defaultcorrection");
    const QString cam = test::writeCam(dir + "/one.cam", 64, 48);
    const QString jpg = test::writeJpeg(dir + "/two.jpg", 64, 48);
    Window w;
    w.form.ConfigData.pictureSize = 0;
    w.find<QSlider>("TrackBar8")->setValue(20);
    w.find<QRadioButton>("RadioButton11")->setChecked(true);  // "Off"
    guarded([&] { w.form.OpenPictureFile(cam, true); });
    EXPECT_FALSE(w.panels.Corrected);
    // The expected result is the uncorrected bitmap from the "Off" load with strength 20 applied.
    QImage expected = w.form.CurrentJpeg.bitmap();
    ApplyToneCurve(&expected, 20, {});

    w.find<QRadioButton>("RadioButton10")->setChecked(true);  // "Manual"
    guarded([&] { w.form.OpenPictureFile(cam, true); });
    EXPECT_TRUE(w.panels.Corrected);
    // The corrected load records 1 as its colour correction.
    EXPECT_EQ(w.form.ExtraData.colorCorrection, 1);
    EXPECT_EQ(w.form.CurrentJpeg.bitmap(), expected);

    // JPEG files are shown as they are.
    guarded([&] { w.form.OpenPictureFile(jpg, true); });
    EXPECT_FALSE(w.panels.Corrected);
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
}

TEST(PictureChanges, RefusedWithoutAPictureAndForMovieFrames)
{
    struct Case {
        const char* button;
        const char* noPicture;
        const char* movieFrame;
    };
    // Each row holds a button, its prompt with no picture, and its prompt for a movie frame.
    // Button9 has no movie-frame prompt, so its case ends after the first half.
    const Case cases[] = {
        {"BitBtn17", "No Image to retouch", "Can't retouch a movie frame"},
        {"Button16", "No Image to correct", "Can't correct a movie frame"},
        {"Button14", "No Image to correct", "Can't correct a movie frame"},
        {"Button17", "No Image to de-fringe", "Can't de-fringe a movie frame"},
        {"Button18", "No Image to de-fringe", "Can't de-fringe a movie frame"},
        {"Button4", "No Image to correct", "Can't correct a movie frame"},
        {"Button9", "No picture on display", nullptr},
    };
    for (const Case& c : cases) {
        // A fresh window for each case, so no prompts or picture carry over.
        Window w;
        w.click(c.button);
        ASSERT_EQ(w.prompts.shown().size(), 1u) << c.button;
        EXPECT_EQ(w.prompts.shown()[0].kind, PromptKind::Information);
        EXPECT_EQ(w.prompts.shown()[0].text, c.noPicture);
        // Kind 0: nothing is on display.
        EXPECT_EQ(w.form.PictureKind(), 0);
        if (!c.movieFrame)
            continue;
        w.prompts.clear();
        const QImage frame = test::quarters(32, 32);
        // Kind 6 is the kind these buttons refuse as a movie frame.
        w.show(frame, 6);
        w.click(c.button);
        ASSERT_EQ(w.prompts.shown().size(), 1u) << c.button;
        EXPECT_EQ(w.prompts.shown()[0].text, c.movieFrame);
        // The refusal leaves the frame unchanged.
        EXPECT_EQ(w.form.CurrentJpeg.bitmap(), frame) << c.button;
        EXPECT_EQ(w.form.PictureKind(), 6);
    }
}

TEST(RetouchPage, ClicksChooseTheAreaInsideThePicture)
{
    Window w;
    // At zoom 4 the preview area is 132 x 84.
    w.form.SetZoom(4);
    const QImage picture = test::quarters(640, 480);
    w.show(picture);
    // Image1 has the picture's own size, so click points are picture coordinates.
    ASSERT_EQ(w.form.Image1->size(), QSize(640, 480));
    struct Case {
        QPoint click;
        QRect area;
        QPoint origin;
    };
    // The area is centred on the click and kept inside the picture. (320,200) gives 320-66 = 254
    // and 200-42 = 158. (630,470) gives 564 and 428, past 640-132 = 508 and 480-84 = 396, so the
    // area moves to (508,396) while RetouchRegion and RetouchTop keep (564,428). (10,10) gives -56
    // and -32, and both the area and the origin become 0.
    const Case cases[] = {
        {{10, 10}, {0, 0, 132, 84}, {0, 0}},
        {{630, 470}, {508, 396, 132, 84}, {564, 428}},
        {{320, 200}, {254, 158, 132, 84}, {254, 158}},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(w.form.Image1, Qt::LeftButton, {}, c.click);
        EXPECT_EQ(w.panels.PreviewArea(), c.area) << c.click.x();
        EXPECT_EQ(QPoint(w.form.RetouchRegion, w.form.RetouchTop), c.origin);
        // With every slider at 0 the preview is the area itself.
        EXPECT_EQ(w.form.Retoucher->PreviewBitmap(), picture.copy(c.area));
    }

    // A picture smaller than the area: the area is what there is of it.
    w.show(test::quarters(100, 60));
    QTest::mouseClick(w.form.Image1, Qt::LeftButton, {}, QPoint(90, 50));
    // A 100 x 60 picture is smaller than 132 x 84, so the whole picture is the area.
    EXPECT_EQ(w.panels.PreviewArea(), QRect(0, 0, 100, 60));
}

TEST(RetouchPage, EnteringCentresTheAreaOnANewPicture)
{
    Window w;
    w.form.SetZoom(4);
    w.show(grey(400, 300, 90));
    // -1 means no area has been chosen before the page is entered.
    EXPECT_EQ(w.form.RetouchRegion, -1);
    w.page(10);
    // (400-132)/2 = 134 and (300-84)/2 = 108.
    EXPECT_EQ(w.panels.PreviewArea(), QRect(134, 108, 132, 84));
    EXPECT_EQ(QPoint(w.form.RetouchRegion, w.form.RetouchTop), QPoint(134, 108));
    // Another picture while the page shows: the area is chosen afresh.
    w.show(grey(200, 100, 90));
    // (200-132)/2 = 34 and (100-84)/2 = 8.
    EXPECT_EQ(w.panels.PreviewArea(), QRect(34, 8, 132, 84));
}

TEST(RetouchPage, ApplyUndoAndRevert)
{
    Window w;
    w.show(grey(60, 40, 100));
    w.page(10);
    QSlider* brightness = w.find<QSlider>("TrackBar3");
    QPushButton* undo = w.find<QPushButton>("Button6");
    brightness->setValue(20);
    EXPECT_EQ(w.find<QLabel>("Label20")->text(), "20");
    // The slider's 20 reaches the engine negated.
    EXPECT_EQ(w.form.Retoucher->Brightness(), -20);
    EXPECT_FALSE(undo->isEnabled());
    w.click("BitBtn17");
    // The grey of 100 is raised by 20 to 120.
    EXPECT_EQ(w.at(3, 3), QColor(120, 120, 120));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(w.form.Label1->text(), " Ready");
    // A second Apply starts from the picture the retoucher was given.
    w.click("BitBtn17");
    // 120 again, not 140: Apply does not build on its own result.
    EXPECT_EQ(w.at(3, 3), QColor(120, 120, 120));

    w.click("Button6");
    // Undo takes back the second Apply, leaving the 120 of the first, and then there is nothing
    // left to undo.
    EXPECT_EQ(w.at(3, 3), QColor(120, 120, 120));
    EXPECT_FALSE(undo->isEnabled());
    // Nothing more to undo: the engine's message reaches the error box.
    guarded([&] { w.panels.Button6Click(); });
    EXPECT_EQ(w.prompts.texts().join("|"), "Cannot Undo");
    EXPECT_EQ(w.at(3, 3), QColor(120, 120, 120));

    w.click("Button8");
    // Revert brings back the picture as loaded and shows it as a new picture.
    EXPECT_EQ(w.at(3, 3), QColor(100, 100, 100));
    // Shown as a new picture: the area is chosen afresh.
    EXPECT_EQ(w.panels.PreviewArea(), QRect(0, 0, 60, 40));

    // Reset puts all six sliders and their labels to 0.
    w.click("Button7");
    for (const char* name : {"TrackBar3", "TrackBar4", "TrackBar6", "TrackBar9", "TrackBar10", "TrackBar11"})
        EXPECT_EQ(w.find<QSlider>(name)->value(), 0) << name;
    for (const char* name : {"Label20", "Label21", "Label22", "Label23", "Label24", "Label25"})
        EXPECT_EQ(w.find<QLabel>(name)->text(), "0") << name;
    EXPECT_EQ(w.form.Retoucher->Brightness(), 0);
}

TEST(RetouchPage, SlidersDriveTheEngine)
{
    Window w;
    w.show(grey(60, 40, 100));
    w.find<QSlider>("TrackBar4")->setValue(30);
    w.find<QSlider>("TrackBar6")->setValue(40);
    // Contrast reaches the engine negated; sharpness does not.
    EXPECT_EQ(w.form.Retoucher->Contrast(), -30);
    EXPECT_EQ(w.form.Retoucher->Sharpness(), 40);

    // Locked: one colour slider moves all three.
    QSlider* green = w.find<QSlider>("TrackBar10");
    // While locked, moving green to -30 moves all three colour sliders, and each saturation
    // becomes 30.
    green->setValue(-30);
    for (const char* name : {"TrackBar9", "TrackBar10", "TrackBar11"})
        EXPECT_EQ(w.find<QSlider>(name)->value(), -30) << name;
    for (const char* name : {"Label23", "Label24", "Label25"})
        EXPECT_EQ(w.find<QLabel>(name)->text(), "-30") << name;
    EXPECT_EQ(w.form.Retoucher->RedSaturation(), 30);
    EXPECT_EQ(w.form.Retoucher->GreenSaturation(), 30);
    EXPECT_EQ(w.form.Retoucher->BlueSaturation(), 30);

    // Unlocked: each on its own; right of the middle doubles.
    QCheckBox* lock = w.find<QCheckBox>("CheckBox1");
    lock->click();
    EXPECT_FALSE(lock->isChecked());
    w.find<QSlider>("TrackBar9")->setValue(50);
    // Unlocked, red at 50 is doubled and negated to -100; green keeps its 30.
    EXPECT_EQ(w.form.Retoucher->RedSaturation(), -100);
    EXPECT_EQ(w.form.Retoucher->GreenSaturation(), 30);
    // Locking again gives red's position to all three.
    lock->click();
    // Locking again copies red's 50 to blue, which reads -100 in the engine.
    EXPECT_EQ(w.find<QSlider>("TrackBar11")->value(), 50);
    EXPECT_EQ(w.form.Retoucher->BlueSaturation(), -100);
}

TEST(RetouchPage, TheThirdSliderFollowsTheEdition)
{
    for (const auto& [id, caption, hint] : {std::tuple{EditionId::KX, "Blur/Sharpen", ""},
                                            std::tuple{EditionId::FN, "g", "Gamma"}}) {
        // The edition is set before the form is built, so the slider gets its caption and hint
        // from it.
        const ScopedEdition edition(id);
        const Edition::RetouchSlider third = Edition::retouchThirdSlider();
        EXPECT_EQ(third.caption, caption);
        EXPECT_EQ(third.hint, hint);
        EXPECT_EQ(third.gamma, id == EditionId::FN);
        ScriptedPrompts prompts;
        TForm1 form;
        auto* slider = form.findChild<QSlider*>("TrackBar6");
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->toolTip(), hint);
        bool captioned = false;
        // The caption is found among the labels that share the slider's parent.
        for (QLabel* label : slider->parentWidget()->findChildren<QLabel*>())
            captioned = captioned || label->text() == caption;
        EXPECT_TRUE(captioned) << caption;
    }
}

TEST(CorrectionPage, DeFringeRunsOneDirection)
{
    // Every row has a bright column between darker ones: vertical fringes.
    QImage stripes = grey(4, 8, 100);
    // Column 2 is bright in every row.
    for (int y = 0; y < 8; ++y)
        stripes.setPixelColor(2, y, QColor(200, 200, 200));
    QImage expected = stripes;
    QImage expectedResult;
    // The reference result from the filter called directly; the call with true gives what the
    // "Vertical" button must produce.
    DeFringe(&expected, &expectedResult, true, {}, false);
    // Checks that the filter does change these stripes, so the equality below means something.
    ASSERT_NE(expectedResult, stripes);

    Window w;
    w.show(stripes);
    w.click("Button18");  // "Horizontal": nothing to find across the rows
    EXPECT_EQ(w.form.CurrentJpeg.bitmap(), stripes);
    w.click("Button17");  // "Vertical"
    EXPECT_EQ(w.form.CurrentJpeg.bitmap(), expectedResult);
    EXPECT_EQ(w.form.Label1->text(), " Ready");
}

TEST(CorrectionPage, ColourExpandWithShiftStartsFromTheFile)
{
    const QString dir = test::freshDir("expand");
    // Left half 140 and right half 110, so that the expansion visibly changes the picture.
    QImage flat = grey(64, 48, 110);
    QPainter(&flat).fillRect(0, 0, 32, 48, QColor(140, 140, 140));
    // Stored as a JPEG file and opened, because Apply with Shift reads the picture from the file
    // again.
    const QString jpg = test::writeBytes(dir + "/flat.jpg", test::jpegBytes(flat));
    Window w;
    guarded([&] { w.form.OpenPictureFile(jpg, true); });
    w.page(11);
    w.find<QSlider>("TrackBar5")->setValue(40);
    EXPECT_EQ(w.find<QLabel>("Label38")->text(), "40");
    w.click("Button4");
    const QImage once = w.form.CurrentJpeg.bitmap();
    EXPECT_NE(once, flat);
    // Shift held on the button: the picture comes from the file again first.
    QPushButton* apply = w.find<QPushButton>("Button4");
    apply->setFocus();
    // The key press leaves Shift held for the click that follows.
    QTest::keyPress(apply, Qt::Key_Shift, Qt::ShiftModifier);
    w.click("Button4");
    // The same as the first result: the picture is read from the file and expanded once at 40, not
    // expanded a second time.
    EXPECT_EQ(w.form.CurrentJpeg.bitmap(), once);
    QTest::keyRelease(apply, Qt::Key_Shift, Qt::ShiftModifier);
    w.find<QSlider>("TrackBar5")->setValue(0);
    w.click("Button4");
    // Without Shift, strength 0 leaves the current picture as it is.
    EXPECT_EQ(w.form.CurrentJpeg.bitmap(), once);
}

TEST(CorrectionPage, ResizeStartsFromTheFileAndRecompresses)
{
    const QString dir = test::freshDir("resize");
    const QString jpg = test::writeJpeg(dir + "/big.jpg", 640, 480);
    // The file size is kept to show later that Apply writes new data.
    const qint64 fileSize = QFileInfo(jpg).size();
    Window w;
    guarded([&] { w.form.OpenPictureFile(jpg, true); });
    w.page(11);
    auto* sizes = w.find<QComboBox>("ComboBox6");
    EXPECT_EQ(sizes->currentText(), "Original");
    QSlider* quality = w.find<QSlider>("TrackBar12");
    EXPECT_EQ(quality->value(), 80);
    EXPECT_EQ(w.find<QLabel>("Label39")->text(), "JPEG Quality 80 %");
    quality->setValue(30);
    EXPECT_EQ(w.find<QLabel>("Label39")->text(), "JPEG Quality 30 %");

    // "Original" still recompresses at the chosen quality.
    w.click("Button9");
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(640, 480));
    // The data size differs from the file's, so "Original" was recompressed at quality 30.
    const qint64 recompressed = w.form.CurrentJpeg.data().size();
    EXPECT_NE(recompressed, fileSize);
    // The sizes are in whole kilobytes: bytes / 1024, truncated.
    EXPECT_EQ(w.find<QLabel>("Label40")->text(), QString("Original size : %1KB").arg(fileSize / 1024));
    EXPECT_EQ(w.find<QLabel>("Label48")->text(), QString("Current size : %1KB").arg(recompressed / 1024));

    sizes->setCurrentIndex(6);  // "Half Size"
    w.click("Button9");
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(320, 240));
    sizes->setCurrentIndex(7);  // "Quarter Size": from the file, not from the half
    w.click("Button9");
    // 160 x 120 is a quarter of the file's 640 x 480; a quarter of the half would be 80 x 60.
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(160, 120));
    EXPECT_EQ(w.form.PictureKind(), 2);
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();

    // Leaving the page stores the sliders.
    w.form.pagecontrol1Changing();
    EXPECT_EQ(w.form.AutoCaptureData.correctionQuality, 30);
}

TEST(CorrectionPage, ResizeOfANewPictureIsNotTurnedByTheOneBefore)
{
    const QString dir = test::freshDir("resize-turn");
    const QString first = test::writeJpeg(dir + "/a.jpg", 64, 48);
    const QString second = test::writeJpeg(dir + "/b.jpg", 64, 48);
    Window w;
    guarded([&] { w.form.OpenPictureFile(first, true); });
    w.find<QToolButton>("SpeedButton5")->click();
    EXPECT_EQ(w.form.RotationCount, 1);
    guarded([&] { w.form.OpenPictureFile(second, true); });
    // Opening the second picture resets the turn count to 0.
    EXPECT_EQ(w.form.RotationCount, 0);
    w.page(11);
    w.find<QComboBox>("ComboBox6")->setCurrentIndex(6);  // "Half Size"
    w.click("Button9");
    // 32 x 24 rather than 24 x 32: the earlier picture's turn is not applied.
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(32, 24));
    // A turn of this picture is kept through the resize.
    w.find<QToolButton>("SpeedButton5")->click();
    w.click("Button9");
    // This picture's own turn is kept through the resize, giving 24 x 32.
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(24, 32));
    EXPECT_EQ(w.form.RotationCount, 1);
}

TEST(CorrectionPage, SizeTextByEdition)
{
    // 5000 / 1024 = 4 gives "4KB", and 1023 gives "0KB".
    EXPECT_EQ(tretouchpanels::SizeText(5000), "4KB");
    EXPECT_EQ(tretouchpanels::SizeText(1023), "0KB");
    const ScopedEdition md(EditionId::MD);
    // Under the MD edition the exact byte count is shown.
    EXPECT_EQ(tretouchpanels::SizeText(5000), "5000 bytes");
}
