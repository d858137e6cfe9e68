// Printing disk pictures and the picture on display from the main window
// into the print buffer (on a recording printer): titles from the
// properties files, part pages, Page Setup while a page is open and the
// question at close.

#include "app/printing/printcommands.h"
#include "library/print/pringraf.h"
#include "library/print/recordingprinter.h"
#include "tests/browser/fixture.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QSpinBox>

using namespace lumvane;
using namespace lumvane::print;
using test::BrowserWindow;

namespace {

struct PrintWindow : BrowserWindow {
    RecordingPrintDevice* printer = nullptr;
    PrintWindow()
    {
        form.ConfigData.printRows = 1;
        form.ConfigData.printColumns = 2;
        form.DiskManData.printTitles = 1;
        auto device = std::make_unique<RecordingPrintDevice>();
        printer = device.get();
        form.PrintCommands->UsePrinter(std::move(device));
    }
    void trigger(const QString& caption, const QString& menu = {})
    {
        for (QAction* a : form.findChildren<QAction*>())
            if (a->text() == caption && (menu.isEmpty() || a->parent()->objectName() == menu)) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& call : printer->callsOf(RecordingPrintDevice::Call::Text))
            out << call.text;
        return out;
    }
};

} // namespace

TEST(PrintFromTheWindow, SelectedDiskPicturesWithTheirTitlesLeaveThePartPage)
{
    PrintWindow w;
    w.select({"a.jpg", "d.jpg", "c.cam"});
    w.trigger("Selected &Disk Pictures", "Print1");
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|");
    EXPECT_EQ(w.printer->printedTitles(), QStringList{"KXL print #1"});
    EXPECT_EQ(w.texts(), (QStringList{"Alpha", "Gamma"})) << "d.jpg has no title";
    EXPECT_EQ(w.form.PrintQueue->Count(), 1) << "the part page waits";

    // Page Setup while the page is open: the settings keep the new layout,
    // the buffer keeps its own.
    test::ModalAnswers answers({[](QWidget* d) {
        test::child<QSpinBox>(d, "SpinEdit1")->setValue(3);
        test::child<QPushButton>(d, "BitBtn1")->click();
    }});
    w.trigger("Pa&ge Setup...", "File1");
    EXPECT_EQ(w.prompts.texts(), QStringList{"Cannot change this while printing"});
    EXPECT_EQ(w.form.ConfigData.printRows, 3);
    EXPECT_EQ(w.form.PrintQueue->Rows(), 1);

    // "Send Current Page to Printer", then the new layout takes.
    w.trigger("Send Current Page to Printer");
    EXPECT_EQ(w.printer->printedTitles(), (QStringList{"KXL print #1", "KXL print #2"}));
    EXPECT_EQ(w.form.PrintQueue->Count(), 0);
    w.form.PrintCommands->ApplyPrintSettings();
    EXPECT_EQ(w.form.PrintQueue->Rows(), 3);
}

TEST(PrintFromTheWindow, PictureOnDisplayAndTheQuestionAtClose)
{
    PrintWindow w;
    // Nothing on display.
    w.form.PageControl2->setCurrentWidget(w.form.TabSheet11);
    w.trigger("&Current Picture on Display", "Print1");
    EXPECT_EQ(w.prompts.texts(), QStringList{"No picture on display"});

    // On the Browse page "Print Picture on Display" prints the selection.
    w.form.PageControl2->setCurrentWidget(w.form.TabSheet12);
    w.select({"b.jpg"});
    w.trigger("Print Picture on Display");
    EXPECT_EQ(w.form.PrintQueue->Count(), 1);
    w.trigger("Cancel Printing", "Print1");
    EXPECT_EQ(w.form.PrintQueue->Count(), 0);

    w.form.OpenPictureFile(w.root + "/a.jpg", false);
    w.trigger("&Current Picture on Display", "Print1");
    EXPECT_EQ(w.texts(), QStringList{"Alpha"});
    EXPECT_EQ(w.form.PrintQueue->Count(), 1);

    // Closing with a picture in the buffer asks; No drops the page.
    w.prompts.clear();
    w.prompts.queue(NoButton);
    w.form.PrintCommands->PrintBufferAtClose();
    EXPECT_EQ(w.prompts.texts(),
              QStringList{"You have some pictures in the printer buffer. Do you want to print these now?"});
    EXPECT_TRUE(w.printer->printedTitles().isEmpty());
    // Yes prints it.
    w.trigger("&Current Picture on Display", "Print1");
    w.prompts.queue(YesButton);
    w.form.PrintCommands->PrintBufferAtClose();
    EXPECT_EQ(w.printer->printedTitles(), QStringList{"KXL print #3"});
    // An empty buffer asks nothing.
    w.prompts.clear();
    w.form.PrintCommands->PrintBufferAtClose();
    EXPECT_TRUE(w.prompts.texts().isEmpty());
}
