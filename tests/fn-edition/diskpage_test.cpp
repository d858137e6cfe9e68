// FN-Lumvane's disk page: its own folder tree, an outline of one drive's
// folders, with the drive box above it and the folder line above the
// browser, at start-up, with the drive box, "Today" and "Refresh".

#include "editions/fuji/main/fnform.h"

#include "editions/fuji/ui/thdirectoryoutline.h"
#include "library/ui/dialogs/dialogkit.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/edition.h"
#include "platform/prompt.h"
#include "platform/xdg.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lumvane;
using lumvane::test::writeFile;

namespace {

QString keyFolder() { return xdg::configDir() + "/FNLumvane"; }

TEST(FnFolderLine, ShowsTwoBlanksAndTheFolderWithItsFirstLetterUpperCased)
{
    const std::pair<const char*, const char*> cases[] = {
        {"c:\\pictures\\today", "  C:\\pictures\\today"},
        {"/home/me/Pictures", "  /home/me/Pictures"},
        {"\u00e9t\u00e9/a", "  \u00c9t\u00e9/a"},
        {"", "  "},
    };
    for (const auto& [folder, shown] : cases)
        EXPECT_EQ(fn::FolderLineText(QString::fromUtf8(folder)), QString::fromUtf8(shown)) << folder;
    EXPECT_EQ(fn::CapitaliseFirst(QStringLiteral("x")), QStringLiteral("X"));
}

// Two drives over temporary folders: "C:" and the card "E:".
class FnDiskPage : public ::testing::Test {
protected:
    ScopedEdition edition{EditionId::FN};
    ScriptedPrompts prompts;
    TestClock clock{QDateTime(QDate(2001, 1, 5), QTime(12, 0)), 4};
    QString work = test::freshDir("fndiskpage");
    QString cdrive = work + "/c";
    QString card = work + "/card";
    fn::tconfigdata config = fn::defaultConfigData();
    fn::textradata extra = fn::defaultExtraData();
    std::unique_ptr<fn::TForm1> form;

    FnDiskPage()
    {
        QDir(keyFolder()).removeRecursively();
        for (const QString& folder : {cdrive + "/pictures/old", card + "/dcim/100fuji", work + "/elsewhere"})
            QDir().mkpath(folder);
        xdg::makePrivateDir(xdg::configDir());
        writeFile(drives::mapFile(), QStringLiteral("C:=%1\nE:=%2\n").arg(cdrive, card).toUtf8());
        test::mapPort(QStringLiteral("COM1:"), work + "/no-port");
        config.portName.set(QStringLiteral("COM1:"));
        config.outputFolder.set(card + "/dcim");
        config.dailyFolder = 1;
    }
    ~FnDiskPage() override
    {
        if (form) {
            form->Timer3->stop();
            form->close();
        }
        form.reset();
    }

    void start(const QString& browserFolder)
    {
        extra.browserFolder.set(browserFolder);
        writeFile(keyFolder() + "/CONFIG.bin", recordBytes(config));
        writeFile(keyFolder() + "/EXTRA.bin", recordBytes(extra));
        QDir::setCurrent(cdrive);
        form = std::make_unique<fn::TForm1>();
        form->InitMainWindow({QStringLiteral("-NOAUTO")});
        form->show();
        form->Timer3->stop();
    }

    fn::Tthdirectoryoutline& tree() { return *form->DirectoryOutline; }

    // The entries the tree shows at its top.
    QStringList topEntries()
    {
        auto* model = qobject_cast<QFileSystemModel*>(tree().model());
        QStringList shown;
        const QModelIndex parent = tree().rootIndex();
        for (int row = 0; row < model->rowCount(parent); ++row)
            if (!tree().isRowHidden(row, parent))
                shown << model->filePath(model->index(row, 0, parent));
        return shown;
    }

    // Where the tree, the browser, the folder line and the drive box stand
    // (driveRoot without its final "/", empty for "/").
    void expectShowing(const QString& folder, const QString& driveRoot)
    {
        EXPECT_EQ(QDir::cleanPath(tree().Folder()), QDir::cleanPath(folder));
        EXPECT_EQ(QDir::cleanPath(form->DiskManager->Folder()), QDir::cleanPath(folder));
        EXPECT_EQ(QDir::cleanPath(form->Label27->text().mid(2)), QDir::cleanPath(folder));
        EXPECT_TRUE(form->Label27->text().startsWith(QLatin1String("  /")));
        EXPECT_EQ(form->DriveComboBox4->Root(), driveRoot + "/");
        EXPECT_EQ(topEntries(), QStringList{driveRoot.isEmpty() ? QStringLiteral("/") : driveRoot});
        EXPECT_TRUE(tree().isExpanded(tree().currentIndex().parent()));
    }
};

TEST_F(FnDiskPage, StartUpBuildsTheTreeOnTheBrowserFoldersDrive)
{
    start(card + "/dcim/100fuji");
    ASSERT_EQ(form->directoryoutline1, form->DirectoryOutline);
    EXPECT_EQ(form->directoryoutline1->objectName(), QStringLiteral("directoryoutline1"));
    expectShowing(card + "/dcim/100fuji", card);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join("|").toStdString();
}

TEST_F(FnDiskPage, TheDriveBoxTakesTreeAndBrowserToTheDrivesRoot)
{
    start(card + "/dcim/100fuji");
    const int c = form->DriveComboBox4->findData(cdrive + "/");
    ASSERT_GE(c, 0);
    form->DriveComboBox4->setCurrentIndex(c);
    expectShowing(cdrive, cdrive);

    // A folder chosen in the tree moves the browser and the folder line.
    ASSERT_TRUE(tree().Choose(cdrive + "/pictures"));
    form->directoryoutline1Change();
    expectShowing(cdrive + "/pictures", cdrive);
}

// "Today" goes to today's folder on the card, another drive than the
// browser's: the drive box, the tree and the browser all follow.
TEST_F(FnDiskPage, TodayMovesEverythingToTodaysFolderOnItsDrive)
{
    start(cdrive + "/pictures");
    form->BitBtn7->click();
    const QString today = form->DestinationFolder();
    ASSERT_TRUE(QFileInfo(today).isDir()) << today.toStdString();
    ASSERT_TRUE(today.startsWith(card + "/dcim/")) << today.toStdString();
    expectShowing(today, card);
}

// The browser entering a folder (or the MiniLab showing its result) moves
// the tree; "Refresh" builds the tree again on the file system as it is.
TEST_F(FnDiskPage, TheTreeFollowsTheBrowserAndRefreshShowsNewFolders)
{
    start(cdrive + "/pictures");
    form->DiskManager->SetDirectory(card + "/dcim");
    form->DiskFolderChanged();
    expectShowing(card + "/dcim", card);

    QDir().mkpath(card + "/dcim/101fuji");
    form->BitBtn19->click();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        auto* model = qobject_cast<QFileSystemModel*>(tree().model());
        bool listed = false;
        const auto& listing = form->DiskManager->Collection();
        for (int i = 1; i <= listing.Count(); ++i)
            listed = listed || QDir::cleanPath(listing.FileName(i)) == card + "/dcim/101fuji";
        return model->index(card + "/dcim/101fuji").isValid() && listed;
    }));
    expectShowing(card + "/dcim", card);
}

// From the card to a folder of "C:", the whole file system, deep below
// many others: the tree shows it.
TEST_F(FnDiskPage, TheChosenFolderIsInViewOnTheOtherDrive)
{
    writeFile(drives::mapFile(), QStringLiteral("E:=%1\n").arg(card).toUtf8());
    for (int i = 0; i < 80; ++i)
        QDir().mkpath(work + QStringLiteral("/a%1").arg(i, 2, 10, QLatin1Char('0')));
    QDir().mkpath(work + "/zz/deep");
    start(card + "/dcim");
    form->resize(640, 480);
    form->PicturesonDisk1Click();
    form->DiskManager->SetDirectory(work + "/zz/deep");
    form->DiskFolderChanged();
    const auto inView = [&] {
        const QRect shown = tree().visualRect(tree().currentIndex());
        return tree().currentIndex().isValid() && !shown.isEmpty() && tree().viewport()->rect().contains(shown);
    };
    EXPECT_TRUE(QTest::qWaitFor(inView, 3000));
    expectShowing(work + "/zz/deep", QStringLiteral(""));
}

// Without an output folder setting the Saving page shows the current folder
// at start, the browser's: "Today" makes today's folder there, wherever the
// browser is now, and the setting keeps that folder.
TEST_F(FnDiskPage, TodayWithoutAnOutputFolderUsesTheFolderTheSavingPageShows)
{
    config.outputFolder.clear();
    start(cdrive + "/pictures");
    form->DiskManager->SetDirectory(card + "/dcim");
    form->DiskFolderChanged();
    form->BitBtn7->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join("|").toStdString();
    EXPECT_TRUE(QFileInfo(cdrive + "/pictures/05Jan01").isDir());
    EXPECT_FALSE(QFileInfo(card + "/dcim/05Jan01").exists());
    EXPECT_EQ(form->Records.ConfigData.outputFolder.text(), cdrive + "/pictures");
    expectShowing(cdrive + "/pictures/05Jan01", cdrive);
}

} // namespace
