// "Run MiniLab Using Defaults" with printing through a real CUPS server with
// a PDF printer: each picture is fetched once, by the print command, and
// the part page goes out at the end as one job.

#include "app/minilab/minilab.h"
#include "app/minilab/minilabwiz.h"
#include "app/printing/printcommands.h"
#include "library/print/pringraf.h"
#include "library/ui/qtprinter.h"
#include "tests/minilab/fixture.h"
#include "tests/print/cups_server.h"
#include "tests/support/test_env.h"

#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace lumvane;
using test::MiniLabWindow;

TEST(MiniLabPrint, EachPictureIsFetchedOnceAndThePartPageIsPrinted)
{
    test::CupsServer cups;
    // Starts the CUPS server with a PDF printer of this name, which the window's printer is then
    // expected to be.
    LUMVANE_START_CUPS_WITH_PDF_PRINTER(cups, "LumvanePDF");

    MiniLabWindow w;
    // Only a QtPrintDevice exposes the QPrinter whose name is checked.
    auto* device = dynamic_cast<print::QtPrintDevice*>(w.form->Printer.get());
    ASSERT_TRUE(device);
    EXPECT_EQ(device->printer().printerName(), "LumvanePDF");
    // The wizard's printing help names it.
    Tminilabwiz& wizard = w.form->MiniLab->Wizard();
    // Opening the wizard and clicking BitBtn2 and then BitBtn27 reaches the page whose Label30
    // names the printer.
    wizard.Open();
    wizard.BitBtn2->click();
    wizard.BitBtn27->click();
    EXPECT_EQ(wizard.Label30->text(), QStringLiteral("LumvanePDF"));
    wizard.close();
    // A 2 by 2 grid gives four slots per page, applied by ApplyPrintSettings before the run.
    w.form->ConfigData.printRows = 2;
    w.form->ConfigData.printColumns = 2;
    w.form->PrintCommands->ApplyPrintSettings();
    // Sets the nine MiniLab default bytes directly in ConfigData.minilab.
    w.setDefaults({1, 0, 1, 1, 1, 1, 0, 0, 0});
    w.trigger(QStringLiteral("Run MiniLab Using Defaults"));
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|");

    EXPECT_EQ(w.thumbnailDownloads(), 3);
    EXPECT_EQ(w.pictureDownloads(), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    // Three pictures each saved as two files give six.
    EXPECT_EQ(MiniLabWindow::filesIn(w.output).size(), 6) << "saved by the defaults as they are printed";
    EXPECT_EQ(w.form->PrintQueue->Count(), 0);
    // An empty queue with a job counter of 1 means all pictures went out as one job.
    EXPECT_EQ(w.form->PrintQueue->JobCounter(), 1);

    const QStringList pdfs = test::waitForPdfs(cups, 1);
    ASSERT_EQ(pdfs.size(), 1) << cups.log().toStdString();
    const QString info = test::runTool("pdfinfo", {pdfs.front()});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("KXL print #1"))) << info.toStdString();
    const QImage page = test::firstPdfPage(pdfs.front());
    ASSERT_FALSE(page.isNull());
    // Three pictures in four slots leave one quarter of the page empty.
    EXPECT_EQ(test::quartersInUse(page), 3) << "three of the page's four quarters hold a picture";
}
