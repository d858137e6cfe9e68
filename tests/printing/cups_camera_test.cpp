// Printing the camera's pictures from the main window through a real CUPS
// server with a PDF printer: five pictures of a simulated camera in a 2 x 2
// layout give a full page and, at the end, a page with the fifth.

#include "app/camera/campanel.h"
#include "app/plumvane.h"
#include "app/printing/printcommands.h"
#include "library/print/pringraf.h"
#include "library/ui/qtprinter.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/print/cups_server.h"
#include "tests/support/test_env.h"
#include "tools/qvsim/cameras.h"
#include "tools/qvsim/qvsim.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

using namespace lumvane;

TEST(PrintCameraPictures, FivePicturesInATwoByTwoLayoutMakeTwoJobs)
{
    test::CupsServer cups;
    LUMVANE_START_CUPS_WITH_PDF_PRINTER(cups, "LumvanePDF");

    TestClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0)), 4};
    ScriptedPrompts prompts;
    qvsim::Simulator::Options options;
    options.model = qvsim::ModelKind::Classic;
    qvsim::Simulator sim(options);
    ASSERT_FALSE(sim.devicePath().isEmpty());
    qvsim::storeOf(sim).with([](qvsim::CameraState& s) {
        s.timeScale = 4;
        s.pictures.clear();
        for (int i = 0; i < 5; ++i)
            s.pictures.push_back(qvsim::classicPicture(i % 2 == 1, 200 + i));
    });
    test::mapPort(QStringLiteral("COM2:"), sim.devicePath());

    auto form = std::make_unique<TForm1>();
    form->InitMainWindow({});
    // The window prints on the system's default printer.
    auto* device = dynamic_cast<print::QtPrintDevice*>(form->Printer.get());
    ASSERT_TRUE(device);
    EXPECT_EQ(device->printer().printerName(), "LumvanePDF");
    form->ConfigData.outputFolder.set(test::freshDir("pictures"));
    form->ConfigData.saveJpeg = 0;
    form->ConfigData.saveCam = 0;
    form->ConfigData.printRows = 2;
    form->ConfigData.printColumns = 2;
    form->SettingsToControls();
    form->PrintCommands->ApplyPrintSettings();
    form->show();

    for (QAction* a : form->findChildren<QAction*>())
        if (a->text() == "&All Camera Pictures" && a->parent()->objectName() == "Print1")
            a->trigger();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join("|").toStdString();
    EXPECT_EQ(form->CameraPictureCount, 5);
    EXPECT_EQ(form->PrintQueue->Count(), 0) << "the last part page went out at the end";
    EXPECT_EQ(form->PrintQueue->JobCounter(), 2);

    const QStringList pdfs = test::waitForPdfs(cups, 2);
    ASSERT_EQ(pdfs.size(), 2) << cups.log().toStdString();
    std::map<std::string, int> pictures;  // job title: pictures on its page
    for (const QString& pdf : pdfs) {
        const QString info = test::runTool("pdfinfo", {pdf});
        const QRegularExpressionMatch title = QRegularExpression("Title:\\s+(.*)\\n").match(info);
        ASSERT_TRUE(title.hasMatch()) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
        const QImage page = test::firstPdfPage(pdf);
        ASSERT_FALSE(page.isNull());
        // cups-pdf puts the job title in brackets.
        QString name = title.captured(1).trimmed();
        if (name.startsWith('(') && name.endsWith(')'))
            name = name.mid(1, name.size() - 2);
        pictures[name.toStdString()] = test::quartersInUse(page);
    }
    EXPECT_EQ(pictures, (std::map<std::string, int>{{"KXL print #1", 4}, {"KXL print #2", 1}}));

    // Print Selected Camera Pictures with the same five leaves the fifth
    // waiting in the buffer.
    for (int n = 1; n <= 5; ++n)
        form->CameraSelection[0][static_cast<size_t>(n)] = 1;
    form->PrintCommands->Printselectedpictures1Click();
    EXPECT_EQ(form->PrintQueue->Count(), 1);
    EXPECT_EQ(form->PrintQueue->JobCounter(), 4);
    form->PrintQueue->Cancel();
    EXPECT_EQ(test::waitForPdfs(cups, 3).size(), 3);
    form.reset();
}
