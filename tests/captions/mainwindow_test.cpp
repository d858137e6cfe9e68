// The main window's caption commands and the caption written into a picture
// opened from a CAM file.

#include "app/plumvane.h"
#include "platform/guard.h"
#include "tests/catdialogs/support.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace lumvane;
using test::child;
using test::WhenModal;

namespace {

// Wraps a shown main window and sets the configured picture size to 0 before any test step runs.
struct Window : test::ShownMainWindow {
    Window() { form.ConfigData.pictureSize = 0; }
    QAction* action(const char* name) const { return form.findChild<QAction*>(QString::fromLatin1(name)); }
    // Searches the drop-down menu of the tool button named BitBtn_12 for an item by its visible
    // text. It returns nullptr when no item matches, which the test checks before triggering.
    QAction* setupButtonItem(const QString& text) const
    {
        auto* button = form.findChild<QToolButton*>(QStringLiteral("BitBtn_12"));
        for (QAction* a : button->findChild<QMenu*>()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // Opens the file through guarded(...), which receives whatever the open call raises.
    void open(const QString& file) { guarded([&] { form.OpenPictureFile(file, true); }); }
};

} // namespace

TEST(MainWindowCaptions, MenuEntriesEditTheirRecordAndOkStoresIt)
{
    // Each case reaches the caption dialog by a different route. The timed flag says whether the
    // timed-capture record or the general record should change.
    struct Case {
        QAction* (*entry)(const Window&);
        bool timed;
    };
    const Case cases[] = {
        {[](const Window& w) { return w.action("Captions1"); }, false},
        {[](const Window& w) { return w.action("LumvaneCaptions1"); }, true},
        {[](const Window& w) { return w.setupButtonItem("Picture Captions..."); }, false},
        {[](const Window& w) { return w.setupButtonItem("Lumvane Captions..."); }, true},
    };
    for (const Case& c : cases) {
        Window w;
        QAction* entry = c.entry(w);
        ASSERT_NE(entry, nullptr);
        // These are references into the window's stored caption data, so the checks after each
        // dialog see what the dialog stored.
        tcaptionrecord& edited = c.timed ? w.form.CapData.timedCaption : w.form.CapData.caption;
        const tcaptionrecord& other = c.timed ? w.form.CapData.caption : w.form.CapData.timedCaption;
        {
            // WhenModal runs the lambda on the next modal dialog. Choosing RadioButton3 and then
            // cancelling must leave the record's mode at 0.
            WhenModal cancel([](QWidget* d) {
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Captions on Pictures"));
                child<QRadioButton>(d, "RadioButton3")->click();
                child<QPushButton>(d, "CancelBtn")->click();
            });
            entry->trigger();
            EXPECT_TRUE(cancel.ran);
            EXPECT_EQ(edited.mode, 0);
        }
        {
            // The same choice confirmed with OKBtn stores mode 1, as the check after the block
            // shows.
            WhenModal ok([](QWidget* d) {
                child<QRadioButton>(d, "RadioButton3")->click();
                child<QPushButton>(d, "OKBtn")->click();
            });
            entry->trigger();
            EXPECT_TRUE(ok.ran);
        }
        EXPECT_EQ(edited.mode, 1);
        // The other record stays at 0, so each entry edits only its own record.
        EXPECT_EQ(other.mode, 0);
        // Neither dialog run may show a message prompt. The streamed texts name any prompt that
        // did appear.
        EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
    }
}

TEST(MainWindowCaptions, OpeningACamFileWritesTheGeneralCaption)
{
    // Writes a 160 x 120 CAM file into a fresh folder. The same file is opened three times with
    // different caption settings.
    const QString cam = test::writeCam(test::freshDir("capcam") + "/pic.cam", 160, 120);
    Window w;

    // No caption: the picture is exactly the decoded file.
    w.open(cam);
    // The decoded file's bytes and bitmap with no caption are the baseline that the later opens
    // are compared against.
    const QByteArray plainBytes = w.form.CurrentJpeg.data();
    const QImage plain = w.form.CurrentJpeg.bitmap();
    ASSERT_FALSE(plainBytes.isEmpty());

    // A prompt answered with "No Caption" leaves it as well.
    w.form.CapData.caption.mode = 3;
    WhenModal none([](QWidget* d) { child<QPushButton>(d, "Button1")->click(); });
    w.open(cam);
    EXPECT_TRUE(none.ran);
    EXPECT_EQ(w.form.CurrentJpeg.data(), plainBytes);

    // The standard caption changes the bottom caption band only; the
    // timed-capture record plays no part.
    w.form.CapData.caption.mode = 1;
    // Clearing the timed record shows that opening a file uses only the general record.
    w.form.CapData.timedCaption.mode = 0;
    w.open(cam);
    const QImage captioned = w.form.CurrentJpeg.bitmap();
    ASSERT_EQ(captioned.size(), plain.size());
    int changedTop = 0, changedBottom = 0;
    for (int y = 0; y < captioned.height(); ++y)
        for (int x = 0; x < captioned.width(); ++x)
            if (captioned.pixel(x, y) != plain.pixel(x, y))
                ++(y < captioned.height() / 2 ? changedTop : changedBottom);
    EXPECT_EQ(changedTop, 0);
    EXPECT_GT(changedBottom, 0);
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
}
