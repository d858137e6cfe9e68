// The caption setting dialog and the per-picture prompt, driven offscreen
// through their components.

#include "app/captions/captions.h"
#include "app/captions/ui/captiondialogs.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/prompt.h"
#include "tests/catdialogs/support.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace lumvane;
using test::child;
using test::WhenModal;

namespace {

// The silver 0xC0C0C0 that an empty preview is filled with.
const QColor silver(0xC0, 0xC0, 0xC0);

// True when every pixel is silver; an image with no pixels also gives true.
bool allSilver(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != silver)
                return false;
    return true;
}

} // namespace

// ---- Picture Caption ----

TEST(CaptionPrompt, ButtonsSetModeAndTemplate)
{
    // Each row names the control pressed after typing a new template, together with the mode and
    // template expected in the record afterwards.
    struct Case {
        const char* press;  // component name, or "Escape"
        int mode;
        const char* captionTemplate;
    };
    // Only OK takes the typed text with mode 2. No Caption and Escape give mode 0, and Picture
    // Info gives mode 1; those three keep the old template.
    const Case cases[] = {
        {"OKBtn", 2, "Typed <PICNUM>"},
        {"Button1", 0, "before"},
        {"Button2", 1, "before"},
        {"Escape", 0, "before"},
    };
    Tcapprompt prompt;
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Picture Caption"));
    EXPECT_EQ(child<QLabel>(&prompt, "Label1")->text(), QStringLiteral("Enter caption for this picture :"));
    EXPECT_EQ(child<QPushButton>(&prompt, "Button1")->text(), QStringLiteral("No Caption"));
    EXPECT_EQ(child<QPushButton>(&prompt, "Button2")->text(), QStringLiteral("Picture Info"));
    for (const Case& c : cases) {
        // Every row starts from mode 3 and the template "before", so each row's change shows.
        tcaptionrecord r = defaultCaptionRecord();
        r.mode = 3;
        r.captionTemplate.set(QStringLiteral("before"));
        WhenModal act([&](QWidget* dialog) {
            auto* edit = child<QLineEdit>(dialog, "Edit1");
            // The prompt opens with the record's template in the edit box.
            EXPECT_EQ(edit->text(), QStringLiteral("before"));
            edit->setText(QStringLiteral("Typed <PICNUM>"));
            if (QLatin1String(c.press) == QLatin1String("Escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                child<QPushButton>(dialog, c.press)->click();
        });
        prompt.Execute(r);
        EXPECT_TRUE(act.ran);
        EXPECT_EQ(r.mode, c.mode) << c.press;
        EXPECT_EQ(r.captionTemplate.text(), QLatin1String(c.captionTemplate)) << c.press;
    }
}

// ---- Captions on Pictures ----

TEST(CaptionDialog, TitleByEdition)
{
    {
        // ScopedEdition sets the edition for its scope, and the dialog is built after it is set.
        ScopedEdition kx(EditionId::KX);
        Tcaponpicdlg dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Captions on Pictures"));
        EXPECT_EQ(child<QLabel>(&dialog, "Label1")->text(),
                  QStringLiteral("Captions are written onto JPEGs when produced from camera images or CAM files"));
    }
    ScopedEdition fn(EditionId::FN);
    Tcaponpicdlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Captions on Automatic Camera Pictures"));
}

TEST(CaptionDialog, ShowsTheRecordAndWritesBackOnlyOnOk)
{
    Tcaponpicdlg dialog;
    tcaptionrecord r = defaultCaptionRecord();
    r.mode = 2;
    r.captionTemplate.set(QStringLiteral("Hi"));
    r.position = 0;
    r.alignment = 1;
    r.transparent = 1;
    // A copy kept to compare byte for byte after Cancel.
    const tcaptionrecord before = r;
    WhenModal cancel([&](QWidget* d) {
        // Mode 2 checks RadioButton4, position 0 checks Top, alignment 1 checks Right and
        // transparent 1 checks RadioButton10.
        EXPECT_TRUE(child<QRadioButton>(d, "RadioButton4")->isChecked());
        EXPECT_EQ(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("Hi"));
        EXPECT_TRUE(child<QRadioButton>(d, "RadioButton5")->isChecked()) << "Top";
        EXPECT_TRUE(child<QRadioButton>(d, "RadioButton9")->isChecked()) << "Right";
        EXPECT_TRUE(child<QRadioButton>(d, "RadioButton10")->isChecked()) << "Transparent";
        // The preview is blank when the dialog opens.
        EXPECT_TRUE(allSilver(dialog.PreviewImage()));
        child<QRadioButton>(d, "RadioButton3")->click();
        child<QRadioButton>(d, "RadioButton6")->click();
        EXPECT_EQ(dialog.Working().mode, 1) << "a mode is taken at once";
        child<QPushButton>(d, "CancelBtn")->click();
    });
    EXPECT_FALSE(dialog.Execute(r));
    // Cancel leaves the record unchanged even though the working copy already held mode 1.
    EXPECT_EQ(recordBytes(r), recordBytes(before));

    WhenModal ok([&](QWidget* d) {
        child<QRadioButton>(d, "RadioButton3")->click();  // Standard Picture Information
        child<QRadioButton>(d, "RadioButton6")->click();  // Bottom
        child<QRadioButton>(d, "RadioButton8")->click();  // Center
        child<QRadioButton>(d, "RadioButton11")->click(); // Color
        child<QPushButton>(d, "OKBtn")->click();
    });
    EXPECT_TRUE(dialog.Execute(r));
    // The radio choices map to mode 1, position 1, alignment 2 and transparent 0; the template is
    // kept although the mode is no longer custom.
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.position, 1);
    EXPECT_EQ(r.alignment, 2);
    EXPECT_EQ(r.transparent, 0);
    EXPECT_EQ(r.captionTemplate.text(), QStringLiteral("Hi"));
}

TEST(CaptionDialog, FieldButtonsOnlyForCustomAndAppendTheirField)
{
    // A fixed test clock, so the example tips show a known date and time.
    TestClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))};
    // The clock runs on while the dialog is made: its example time is the
    // time before or after.
    const QString timeBefore = QStringLiteral("e.g. ") + ExpandField(QStringLiteral("LONGTIME"), 0);
    Tcaponpicdlg dialog;
    const QString timeAfter = QStringLiteral("e.g. ") + ExpandField(QStringLiteral("LONGTIME"), 0);
    EXPECT_EQ(dialog.Button1->toolTip(), QStringLiteral("e.g. ") + ExpandField(QStringLiteral("SHORTDATE"), 0));
    const QString timeTip = dialog.Button4->toolTip();
    EXPECT_TRUE(timeTip == timeBefore || timeTip == timeAfter) << timeTip.toStdString();
    tcaptionrecord r = defaultCaptionRecord();
    WhenModal act([&](QWidget* d) {
        const char* buttons[] = {"Button1", "Button2", "Button3", "Button4", "Button5"};
        // The field buttons and Label2 are disabled until the custom mode is chosen.
        for (const char* b : buttons)
            EXPECT_FALSE(child<QPushButton>(d, b)->isEnabled()) << b;
        EXPECT_FALSE(child<QLabel>(d, "Label2")->isEnabled());
        child<QRadioButton>(d, "RadioButton4")->click();
        EXPECT_TRUE(child<QLabel>(d, "Label2")->isEnabled());
        child<QLineEdit>(d, "Edit1")->setText(QStringLiteral("Shot "));
        // Each button appends its field in angle brackets followed by a space, in button order.
        for (const char* b : buttons)
            child<QPushButton>(d, b)->click();
        child<QPushButton>(d, "OKBtn")->click();
    });
    ASSERT_TRUE(dialog.Execute(r));
    EXPECT_EQ(r.mode, 2);
    EXPECT_EQ(r.captionTemplate.text(),
              QStringLiteral("Shot <SHORTDATE> <LONGDATE> <SHORTTIME> <LONGTIME> <PICNUM> "));
}

TEST(CaptionDialog, FontAndColourChoices)
{
    Tcaponpicdlg dialog;
    print::PrintFont offered;
    // ChooseFont and ChooseColor are replaced by callbacks that record what the dialog offers and
    // return set choices, so no system dialog opens.
    dialog.ChooseFont = [&](print::PrintFont& f) {
        offered = f;
        // A 40-character name checks that the record cuts it to 32.
        f.name = QString(40, QLatin1Char('F'));
        f.size = 14;
        f.colour = 0x123456;
        f.style = 5;
        return true;
    };
    QColor offeredColour;
    dialog.ChooseColor = [&](QColor& c) {
        offeredColour = c;
        c = QColor(1, 2, 3);
        return true;
    };
    tcaptionrecord r = defaultCaptionRecord();
    WhenModal act([&](QWidget* d) {
        child<QPushButton>(d, "Button6")->click();
        child<QPushButton>(d, "Button7")->click();
        EXPECT_EQ(dialog.Shape1->pixmap().toImage().pixelColor(8, 8), QColor(1, 2, 3));
        child<QPushButton>(d, "OKBtn")->click();
    });
    ASSERT_TRUE(dialog.Execute(r));
    // The dialog offers MS Sans Serif 8 in colour 0x008000 and a white background by default.
    EXPECT_EQ(offered.name, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(offered.size, 8);
    EXPECT_EQ(offered.colour, 0x008000u);
    EXPECT_EQ(offeredColour, QColor(255, 255, 255));
    EXPECT_EQ(r.fontName.text(), QString(32, QLatin1Char('F'))) << "cut to 32";
    EXPECT_EQ(r.fontSize, 14);
    EXPECT_EQ(r.fontColor, 0x123456);
    EXPECT_EQ(r.fontStyle, 5);
    // QColor(1, 2, 3) is stored as 0x030201, with red in the low byte.
    EXPECT_EQ(r.backgroundColor, 0x030201);
}

TEST(CaptionDialog, Preview)
{
    Tcaponpicdlg dialog;
    tcaptionrecord r = defaultCaptionRecord();
    r.fontName.set(QStringLiteral("Arial"));
    r.fontSize = 10;
    // 0x0000FF holds red in the low byte, which is why the checks below look for red ink.
    r.fontColor = 0x0000FF;
    r.transparent = 1;
    // 0x00FF00 is green in either byte order, and it marks the background box found below.
    r.backgroundColor = 0x00FF00;
    ScriptedPrompts prompts;
    WhenModal act([&](QWidget* d) {
        auto* preview = child<QPushButton>(d, "Button8");
        preview->click();
        EXPECT_TRUE(allSilver(dialog.PreviewImage())) << "mode 0 previews nothing";
        // Both modes must draw some red text.
        for (const char* mode : {"RadioButton2", "RadioButton3"}) {
            child<QRadioButton>(d, mode)->click();
            preview->click();
            const QImage& image = dialog.PreviewImage();
            bool ink = false;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ink = ink || image.pixelColor(x, y) == QColor(255, 0, 0);
            EXPECT_TRUE(ink) << mode;
        }
        // On a solid background, the drawn text's box starts at (10, 10).
        child<QRadioButton>(d, "RadioButton11")->click();
        preview->click();
        QRect box;
        const QImage& image = dialog.PreviewImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(0, 255, 0))
                    box |= QRect(x, y, 1, 1);
        EXPECT_EQ(box.topLeft(), QPoint(10, 10));
        EXPECT_EQ(box.height(), 15) << "Arial 10 on a 96-dpi preview";
        child<QRadioButton>(d, "RadioButton4")->click();
        // An unmatched "<" leaves the preview empty and raises one prompt, which is checked after
        // the dialog closes.
        child<QLineEdit>(d, "Edit1")->setText(QStringLiteral("bad <field"));
        preview->click();
        EXPECT_TRUE(allSilver(dialog.PreviewImage())) << "a bad template leaves the preview empty";
        child<QPushButton>(d, "CancelBtn")->click();
    });
    dialog.Execute(r);
    // Exactly one prompt appears over the whole session: the bad template's.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Unmatched \"<\" in caption"));
}
