// Applying a caption setting to a JPEG picture: which record, which text, the
// prompt of mode 3, and the cases that leave the picture as it was.

#include "app/captions/captions.h"
#include "library/pixel/jpegimage.h"
#include "platform/clock.h"
#include "platform/error.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// Encodes a 120 x 80 grey bitmap and loads those bytes into a fresh JpegImage. The returned
// picture therefore comes from loaded data, which hasOriginalData checks for the cases that draw
// nothing.
JpegImage greyPicture()
{
    QImage image(120, 80, QImage::Format_BGR888);
    image.fill(QColor(128, 128, 128));
    JpegImage source;
    source.setBitmap(image);
    JpegImage loaded;
    loaded.loadFromData(source.data());
    return loaded;
}

// Builds an Arial 10 record with the given mode and template, with every other field left at the
// default record's values.
tcaptionrecord withMode(int mode, const char* captionTemplate = "")
{
    tcaptionrecord r = defaultCaptionRecord();
    r.fontName.set(QStringLiteral("Arial"));
    r.fontSize = 10;
    r.mode = static_cast<u8>(mode);
    r.captionTemplate.set(QString::fromLatin1(captionTemplate));
    return r;
}

kx::tcapdata capData(const tcaptionrecord& general, const tcaptionrecord& timed)
{
    // Value-initialises the caption data so that fields other than the two records are zero.
    kx::tcapdata d{};
    d.caption = general;
    d.timedCaption = timed;
    return d;
}

// The picture's bitmap with text drawn as the record draws it.
QImage expected(const JpegImage& original, const QString& text, const tcaptionrecord& r)
{
    QImage image = original.bitmap();
    DrawCaption(image, text, r);
    return image;
}

// The clock is fixed so that time fields expand the same way every run. prompts, promptedTemplate
// and promptedMode record what the prompt callback saw.
class CaptionWrite : public ::testing::Test {
protected:
    TestClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))};
    JpegImage original = greyPicture();
    int prompts = 0;
    QString promptedTemplate;
    int promptedMode = -1;
    // Answers the prompt with a mode and, for mode 2, a typed text.
    CaptionPrompt answer(int mode, const char* typed = "")
    {
        // Copies mode and typed into the lambda and uses this for the recording fields. It saves
        // the record's template and mode as the prompt received them, then writes the answer into
        // the record.
        return [=, this](tcaptionrecord& r) {
            ++prompts;
            promptedTemplate = r.captionTemplate.text();
            promptedMode = r.mode;
            r.mode = static_cast<u8>(mode);
            if (mode == 2)
                r.captionTemplate.set(QString::fromLatin1(typed));
        };
    }
};

} // namespace

TEST_F(CaptionWrite, ModesThatDrawNothingLeaveTheLoadedBytes)
{
    // None of these draws anything: mode 0, mode 2 with an empty template, mode 2 with a template
    // that expands to nothing, and the unknown mode 9. The same record is passed as both general
    // and timed, so the record choice makes no difference.
    for (const tcaptionrecord& r : {withMode(0, "<PICNUM>"), withMode(2, ""), withMode(2, "<>"), withMode(9, "x")}) {
        JpegImage picture = original;
        WriteCaption(picture, 5, 1, capData(r, r), answer(1));
        EXPECT_TRUE(picture.hasOriginalData()) << int(r.mode);
    }
    EXPECT_EQ(prompts, 0) << "only mode 3 prompts";
}

TEST_F(CaptionWrite, CustomAndStandardTemplatesAreExpandedWithTheNumber)
{
    const tcaptionrecord custom = withMode(2, "Shot <picnum>");
    JpegImage picture = original;
    // No prompt is needed because mode 2 never prompts. Choice 1 selects the general record.
    WriteCaption(picture, 7, 1, capData(custom, withMode(0)), nullptr);
    EXPECT_EQ(picture.bitmap(), expected(original, QStringLiteral("Shot 7"), custom));

    // Mode 1 ignores the record's own template and draws the standard template, expanded with the
    // picture number.
    const tcaptionrecord standard = withMode(1, "ignored <PICNUM>");
    picture = original;
    WriteCaption(picture, 3, 1, capData(standard, withMode(0)), nullptr);
    EXPECT_EQ(picture.bitmap(), expected(original, ExpandCaption(StandardCaptionTemplate(), 3), standard));
}

TEST_F(CaptionWrite, ChoiceZeroTakesTheTimedCaptureRecord)
{
    const tcaptionrecord general = withMode(2, "general");
    const tcaptionrecord timed = withMode(2, "timed");
    JpegImage picture = original;
    // Choice 0 draws the timed-capture record's text and style; choice 1 draws the general
    // record's.
    WriteCaption(picture, 1, 0, capData(general, timed), nullptr);
    EXPECT_EQ(picture.bitmap(), expected(original, QStringLiteral("timed"), timed));
    picture = original;
    WriteCaption(picture, 1, 1, capData(general, timed), nullptr);
    EXPECT_EQ(picture.bitmap(), expected(original, QStringLiteral("general"), general));
}

TEST_F(CaptionWrite, PromptOpensEmptyAndItsAnswerDecides)
{
    const tcaptionrecord ask = withMode(3, "stale text");
    JpegImage picture = original;
    WriteCaption(picture, 4, 1, capData(ask, withMode(0)), answer(1));
    EXPECT_EQ(prompts, 1);
    // The prompt receives an empty template although the record holds "stale text", and it still
    // sees mode 3.
    EXPECT_EQ(promptedTemplate, QString()) << "the prompt opens empty";
    EXPECT_EQ(promptedMode, 3);
    // Answering 1 draws the standard caption for picture 4 in the asking record's style.
    EXPECT_EQ(picture.bitmap(), expected(original, ExpandCaption(StandardCaptionTemplate(), 4), ask));

    picture = original;
    WriteCaption(picture, 4, 1, capData(ask, withMode(0)), answer(0));
    EXPECT_TRUE(picture.hasOriginalData()) << "No Caption";

    picture = original;
    // Answering 2 with typed text expands that text with the picture number, so "Typed <PICNUM>"
    // becomes "Typed 4".
    WriteCaption(picture, 4, 1, capData(ask, withMode(0)), answer(2, "Typed <PICNUM>"));
    EXPECT_EQ(picture.bitmap(), expected(original, QStringLiteral("Typed 4"), ask));

    picture = original;
    WriteCaption(picture, 4, 1, capData(ask, withMode(0)), answer(2, ""));
    EXPECT_TRUE(picture.hasOriginalData()) << "an empty typed text draws nothing";
}

TEST_F(CaptionWrite, UnmatchedBracketRaisesAndLeavesThePicture)
{
    // The error can come from two places: a custom template given directly, or text typed at the
    // prompt. The first case passes an empty CaptionPrompt because mode 2 never asks.
    for (const auto& [record, prompt] :
         {std::pair{withMode(2, "a<b"), CaptionPrompt()}, std::pair{withMode(3), answer(2, "typed <oops")}}) {
        JpegImage picture = original;
        try {
            WriteCaption(picture, 1, 1, capData(record, withMode(0)), prompt);
            ADD_FAILURE() << "nothing raised";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unmatched \"<\" in caption"));
        }
        // After the error the picture must still hold its loaded bytes, with nothing drawn.
        EXPECT_TRUE(picture.hasOriginalData());
    }
}
