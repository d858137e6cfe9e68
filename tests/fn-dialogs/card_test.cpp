// The MiniLab wizard's card branch over a temporary folder mapped as drive
// "A:", on KX-Lumvane's main window (the frame the editions share) with
// FN-Lumvane's naming of card copies.

#include <gtest/gtest.h>

#include "app/plumvane.h"
#include "editions/fuji/minilab/cardpictures.h"
#include "editions/fuji/minilab/fn_minilabwiz.h"
#include "editions/fuji/naming/fn_filenames.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/prompt.h"
#include "platform/xdg.h"
#include "tests/catdialogs/support.h"
#include "tests/support/memory_limit.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumvane {
namespace {

// Makes the parent folders first, so nested card paths such as DCIM/101FUJI/deep can be written in
// one call. A failed open fails the test, but ASSERT_TRUE only returns from this helper, so the
// caller goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns empty bytes when the file cannot be opened, so a missing copy compares unequal to any
// picture's content instead of stopping the test.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the config folder before opening the map file with Truncate, so each call replaces all
// earlier "X:=path" lines instead of adding to them.
void mapDrives(const QString& lines)
{
    xdg::makePrivateDir(xdg::configDir());
    QFile f(drives::mapFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.toUtf8());
}

// Lists only the files directly in the folder, hidden ones included, sorted by name, so tests can
// compare exact lists of copy names. Subfolders such as a daily folder are not listed.
QStringList filesIn(const QString& folder)
{
    QStringList out = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    return out;
}

// A host for the wizard that wraps a real form and a real filenamer while most callbacks do
// nothing. It counts the begin, end, saving-panel and today calls so tests can check how often the
// wizard made each.
class CardHost : public fn::tfnminilabhost {
public:
    explicit CardHost(TForm1& form) : form_(form) {}
    TForm1& Form() override { return form_; }
    int GetPictureCount() override { return 0; }
    int MaxPictures() const override { return 1000; }
    // selection has 1001 entries, so n must run from 0 to 1000.
    u8& Selected(int n) override { return selection[static_cast<size_t>(n)]; }
    tminilabdefaults& Defaults() override { return config.minilab; }
    QString MiniLabFolder() const override { return {}; }
    void SetMiniLabFolder(const QString&) override {}
    std::function<void()> KeepRecords() override { return [] {}; }
    void RunMiniLab(const std::vector<u8>&) override {}
    void ShowResultFolder(const QString&) override {}
    // Copy names come from the host's filenamer, so they follow host.extra.fileNameOption. With
    // fnoDateIndex and the fixture's date, the tests expect 05Jan01001.jpg for the first copy.
    QString CardCopyName(int k, const QString& cardName) override
    {
        return names.MakeFileName(k, fn::nkCardCopy, cardName, QStringLiteral("jpg"));
    }
    // Clears StopRequested, so a stop raised during an earlier copy, as in StopDuringACopy, does
    // not end the next copy at once.
    void BeginCardCopy() override
    {
        ++begun;
        form_.StopRequested = false;
    }
    void EndCardCopy() override { ++ended; }
    void ShowSavingPanel() override { ++savingPanel; }
    void PressToday() override { ++today; }

    fn::tconfigdata config = fn::defaultConfigData();
    fn::textradata extra = fn::defaultExtraData();
    fn::tautocapturedata autoCapture = fn::defaultAutoCaptureData();
    // Declared after config, extra and autoCapture, so those three are initialised before names is
    // built from them.
    fn::tfnfilenamer names{config, extra, autoCapture};
    std::array<u8, 1001> selection{};
    int begun = 0, ended = 0, savingPanel = 0, today = 0;

private:
    TForm1& form_;
};

// The fixture's card holds four pictures and readme.txt, which is not a picture. The pictures
// differ in depth and case, one is hidden, and two share the name DSCF0001.JPG. The card is mapped
// as A:, and the wizard is opened and BitBtn2 pressed, which leaves it on page smget1.
class CardBranch : public ::testing::Test {
protected:
    CardBranch()
    {
        card = test::freshDir(QStringLiteral("card"));
        dest = test::freshDir(QStringLiteral("dest"));
        write(card + "/DCIM/100FUJI/DSCF0001.JPG", "first picture");
        write(card + "/DCIM/100FUJI/.DSCF0002.jpg", "hidden picture");
        write(card + "/DCIM/101FUJI/deep/dscf0003.Jpg", "nested picture");
        write(card + "/MISC/DSCF0001.JPG", "another first");
        write(card + "/MISC/readme.txt", "not a picture");
        mapDrives(QStringLiteral("A:=%1\n").arg(card));

        // Answers Yes when that button is offered. Otherwise it answers Cancel when Cancel is
        // offered and cancelDeletes is set, and Ok in every other case. This is how the "Cannot
        // delete" prompt gets Cancel in the delete test.
        prompts.responder = [this](const PromptRequest& r) {
            return r.buttons & YesButton ? YesButton : (r.buttons & CancelButton) && cancelDeletes ? CancelButton : OkButton;
        };
        // Records each question and always answers true, so overwrites go ahead. When
        // stopAtQuestion is set, it also raises StopRequested, as if Stop were pressed while the
        // question was open.
        form.ConfirmQuestion = [this](const QString& first, const QString& second, bool&) {
            questions << first + second;
            if (stopAtQuestion)
                form.StopRequested = true;
            return true;
        };
        form.InitMainWindow({});
        form.ConfigData.outputFolder.set(dest);
        // No daily folder and no overwrite question by default, so copies land directly in dest.
        // SettingsToControls then shows these settings on the form.
        form.ConfigData.dailyFolder = 0;
        form.ConfigData.confirmFileDelete = 0;
        form.SettingsToControls();
        // The host keeps its own config, which its filenamer uses, so the output and daily-folder
        // settings are set on it as well as on the form.
        host.config.outputFolder.set(dest);
        host.config.dailyFolder = 0;
        host.extra.fileNameOption = fn::fnoDateIndex;
        host.extra.dateFormat = fn::dfDDMmmYY;
        wizard = std::make_unique<fn::Tminilabwiz>(host);
        wizard->Open();
        wizard->BitBtn2Click();
    }
    // Stops the DiskManager's loading of the card thumbnails after the wizard is gone.
    // FindsNestedAndHiddenPicturesOfAnyCase shows that collection filled with four pictures.
    ~CardBranch() override
    {
        wizard.reset();
        form.DiskManager->StopLoading();
    }

    void look()
    {
        // Reads the card. On failure, every prompt text is printed, so a refusal message shows why
        // smget2 was not reached.
        wizard->BitBtn12Click();
        ASSERT_EQ(wizard->PageControl1->currentWidget(), wizard->smget2) << prompts.texts().join("|").toStdString();
    }

    // Declared before form, host and wizard, so the clock and prompts are destroyed after them.
    TestClock clock{QDateTime(QDate(2001, 1, 5), QTime(9, 0)), 1};
    ScriptedPrompts prompts;
    TForm1 form;
    CardHost host{form};
    std::unique_ptr<fn::Tminilabwiz> wizard;
    QString card, dest;
    QStringList questions;
    bool stopAtQuestion = false;
    bool cancelDeletes = false;
};

TEST_F(CardBranch, FindsNestedAndHiddenPicturesOfAnyCase)
{
    EXPECT_TRUE(wizard->DriveComboBox1->currentText().startsWith(QLatin1String("a:")));
    EXPECT_EQ(wizard->PageControl1->currentWidget(), wizard->smget1);
    look();
    const QStringList expected{card + "/DCIM/100FUJI/.DSCF0002.jpg", card + "/DCIM/100FUJI/DSCF0001.JPG",
                               card + "/DCIM/101FUJI/deep/dscf0003.Jpg", card + "/MISC/DSCF0001.JPG"};
    // Found is sorted before comparing, so the check does not depend on the order in which folders
    // are walked. readme.txt is absent because it is not a picture.
    QStringList found = wizard->Cards.Found;
    found.sort();
    EXPECT_EQ(found, expected);
    EXPECT_EQ(wizard->Label12->text(), QStringLiteral("There are 4  pictures stored on the SmartMedia"));
    EXPECT_EQ(wizard->Label14->text(), QStringLiteral("Destination Folder is : ") + dest + "/");
    EXPECT_EQ(form.Label27->text(), QStringLiteral(" A: (SmartMedia)"));
    EXPECT_EQ(form.DiskManager->Collection().Count(), 4);
    EXPECT_EQ(host.savingPanel, 1);
}

TEST_F(CardBranch, CopyAllNamesByDateAndIndex)
{
    look();
    const QStringList found = wizard->Cards.Found;
    wizard->BitBtn13Click();
    EXPECT_EQ(filesIn(dest), (QStringList{"05Jan01001.jpg", "05Jan01002.jpg", "05Jan01003.jpg", "05Jan01004.jpg"}));
    // Copy k holds found[k-1], so copies are made and numbered in Found order.
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(read(dest + QStringLiteral("/05Jan0100%1.jpg").arg(k)), read(found[k - 1])) << k;
    EXPECT_EQ(wizard->PageControl1->currentWidget(), wizard->smget3);
    EXPECT_EQ(wizard->Label18->text(), QStringLiteral("4 Pictures Copied OK"));
    // Once the copy is done, the progress bar is back at 0 and the status label is cleared.
    EXPECT_EQ(wizard->ProgressBar1->value(), 0);
    EXPECT_EQ(wizard->Label17->text(), QString());
    EXPECT_EQ(host.begun, 1);
    EXPECT_EQ(host.ended, 1);
    EXPECT_EQ(host.today, 1);
}

// With "Deleting file" on, the second copy of the same selection asks
// before each overwrite; every card picture is listed as copied once.
// With daily folders on, the copies go to today's folder, made on the way.
TEST_F(CardBranch, CopiesGoToTodaysFolder)
{
    form.ConfigData.dailyFolder = 1;
    look();
    wizard->BitBtn13Click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join("|").toStdString();
    // The daily folder's name comes from form.DateText for the clock's date, under dest.
    EXPECT_EQ(filesIn(dest + "/" + form.DateText(QDate(2001, 1, 5))).size(), 4);
}

TEST_F(CardBranch, SameSelectionCopiedTwice)
{
    form.ConfigData.confirmFileDelete = 1;
    look();
    form.DiskManager->SelectAll();
    // The first copy goes into an empty dest, so no question is asked.
    wizard->BitBtn14Click();
    EXPECT_TRUE(questions.isEmpty());
    wizard->GoTo(wizard->smget2);
    // Back on the selection page, the same four names now exist, so each copy asks to overwrite.
    // ConfirmQuestion answers true each time, and Copied still lists each picture once.
    wizard->BitBtn14Click();
    EXPECT_EQ(questions.size(), 4);
    EXPECT_TRUE(questions.value(0).startsWith(QStringLiteral("Do you want to overwrite ") + dest + "/05Jan01001.jpg"));
    EXPECT_EQ(wizard->Cards.Copied.size(), 4);
    EXPECT_EQ(wizard->Label18->text(), QStringLiteral("4 Pictures Copied OK"));
    EXPECT_EQ(filesIn(dest).size(), 4);

    // Nothing selected: the warning, and no copy.
    form.DiskManager->SelectNone();
    wizard->GoTo(wizard->smget2);
    prompts.clear();
    wizard->BitBtn14Click();
    EXPECT_EQ(prompts.texts(), QStringList{"No pictures are selected. Select the pictures you want to copy"});
    EXPECT_EQ(wizard->PageControl1->currentWidget(), wizard->smget2);
    // begun stays at 2, so the empty selection is refused before BeginCardCopy is called.
    EXPECT_EQ(host.begun, 2);
}

// Under "Camera name" two card files called DSCF0001.JPG each get a copy of
// their own: the second takes the next free number.
TEST_F(CardBranch, TwoCardFilesOfTheSameName)
{
    // Under fnoCameraName, the first DSCF0001.JPG keeps its camera name. The second clashes with
    // it and gets a date-index name instead.
    host.extra.fileNameOption = fn::fnoCameraName;
    look();
    const QStringList found = wizard->Cards.Found;
    wizard->BitBtn13Click();
    const int first = static_cast<int>(found.indexOf(card + "/DCIM/100FUJI/DSCF0001.JPG"));
    const int second = static_cast<int>(found.indexOf(card + "/MISC/DSCF0001.JPG"));
    ASSERT_LT(first, second);
    EXPECT_EQ(read(dest + "/DSCF0001.JPG"), QByteArray("first picture"));
    // The number is second + 2, padded with zeros to three digits. For example, if second is 3 the
    // expected copy is 05Jan01005.jpg.
    EXPECT_EQ(read(dest + QStringLiteral("/05Jan01%1.jpg").arg(second + 2, 3, 10, QLatin1Char('0'))),
              QByteArray("another first"));
    EXPECT_EQ(wizard->Cards.Copied.size(), 4);
    EXPECT_EQ(filesIn(dest).size(), 4);

    // Copied again, each card file goes to its copy of before.
    wizard->GoTo(wizard->smget2);
    wizard->BitBtn13Click();
    // The file count stays at 4, so the second run writes over the earlier copies instead of
    // making new numbers.
    EXPECT_EQ(filesIn(dest).size(), 4);
    EXPECT_EQ(read(dest + "/DSCF0001.JPG"), QByteArray("first picture"));
}

// "Delete copied" deletes only the card files whose own copy is there:
// not the one whose copy failed, not the one whose copy was removed since.
TEST_F(CardBranch, DeleteCopiedAfterAFailedCopy)
{
    look();
    const QStringList found = wizard->Cards.Found;
    // The second copy fails, so only copies 1, 3 and 4 exist. Removing copy 4 afterwards leaves
    // found[0] and found[2] as the only card files with a copy, and these two are the ones
    // deleted.
    QDir().mkpath(dest + "/05Jan01002.jpg"); // a folder where the second copy goes
    wizard->BitBtn13Click();
    EXPECT_EQ(prompts.texts(), QStringList{"Error copying file " + dest + "/05Jan01002.jpg"});
    EXPECT_EQ(wizard->Label18->text(), QStringLiteral("3 Pictures Copied OK"));
    QFile::remove(dest + "/05Jan01004.jpg");
    prompts.clear();
    wizard->BitBtn20Click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Do you want to delete 2 pictures from %1/ ?").arg(card)});
    EXPECT_FALSE(QFile::exists(found[0]));
    EXPECT_TRUE(QFile::exists(found[1]));
    EXPECT_FALSE(QFile::exists(found[2]));
    EXPECT_TRUE(QFile::exists(found[3]));
    EXPECT_EQ(wizard->Label23->text(), QStringLiteral("2 Pictures Deleted from SmartMedia card"));
    EXPECT_TRUE(wizard->Label23->isVisible());

    // "Delete ALL": a file that cannot be deleted asks; Cancel ends at once
    // without a result line.
    cancelDeletes = true;
    wizard->Label23->hide();
    prompts.clear();
    wizard->BitBtn22Click();
    // The first prompt is not checked. The second must be the failure on found[0], which was
    // already deleted above. Cancel to it ends the run, so found[1] survives and Label23 stays
    // hidden.
    EXPECT_EQ(prompts.texts().value(1), QStringLiteral("Cannot delete ") + found[0]);
    EXPECT_EQ(prompts.texts().size(), 2);
    EXPECT_TRUE(QFile::exists(found[1]));
    EXPECT_FALSE(wizard->Label23->isVisible());
}

// Stop pressed during a copy ends it before the next picture; the pictures
// copied so far count.
TEST_F(CardBranch, StopDuringACopy)
{
    form.ConfigData.confirmFileDelete = 1;
    // An existing second copy makes the second picture ask before overwriting. Because
    // stopAtQuestion is set, that question raises Stop, so "old" is kept and only one picture
    // counts as copied. EndCardCopy is still called once.
    write(dest + "/05Jan01002.jpg", "old");
    stopAtQuestion = true;
    look();
    wizard->BitBtn13Click();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(read(dest + "/05Jan01002.jpg"), QByteArray("old"));
    EXPECT_EQ(filesIn(dest), (QStringList{"05Jan01001.jpg", "05Jan01002.jpg"}));
    EXPECT_EQ(wizard->Label18->text(), QStringLiteral("1 Pictures Copied OK"));
    EXPECT_EQ(host.ended, 1);
}

// Only a card's drive is read: never "/" or the home folder; a drive
// without pictures says so. The wizard stays where it is.
TEST_F(CardBranch, RootHomeAndEmptyDrivesAreRefused)
{
    const QString empty = test::freshDir(QStringLiteral("emptycard"));
    struct Case {
        QString root;
        QString message;
    } cases[] = {
        {QStringLiteral("/"), QStringLiteral("The drive chosen is not a memory card. Choose the drive of the SmartMedia "
                                             "and try again.")},
        {QDir::homePath(), QStringLiteral("The drive chosen is not a memory card. Choose the drive of the "
                                          "SmartMedia and try again.")},
        {empty, QStringLiteral("KX-Lumvane cannot find any pictures on that drive. Check the SmartMedia and/or the "
                               "drive and try again..")},
    };
    // Each case remaps A:, then reloads the combo box so it reads the new map, and picks the "a:"
    // entry again before reading the card.
    for (const Case& c : cases) {
        mapDrives(QStringLiteral("A:=%1\n").arg(c.root));
        wizard->DriveComboBox1->Reload();
        wizard->DriveComboBox1->setCurrentIndex(wizard->DriveComboBox1->findText("a:", Qt::MatchStartsWith));
        prompts.clear();
        wizard->BitBtn12Click();
        EXPECT_EQ(prompts.texts(), QStringList{c.message}) << c.root;
        EXPECT_EQ(wizard->PageControl1->currentWidget(), wizard->smget1) << c.root;
    }
    EXPECT_FALSE(fn::IsCardFolder(QStringLiteral("/")));
    EXPECT_FALSE(fn::IsCardFolder(card + "/DCIM")) << "not a drive's root";
}

// A card picture far larger than the memory the copy may take (2 GiB,
// sparse: it takes no disk) is copied and read back equal; on a full disk
// it does not count as copied and no part of it is left.
TEST(CardPictures, APictureFarLargerThanTheMemoryAllowedIsCopiedAndReadBackOrNotCounted)
{
    const QString card = test::freshDir("bigcard");
    const QString dest = test::freshDir("bigdest");
    // Writes a 2 GiB file (2 << 30 = 2147483648 bytes) with only its head and tail written.
    test::writeSparseFile(card + "/BIG.JPG", qint64{2} << 30, "\xFF\xD8 head", "tail \xFF\xD9");
    // Runs twice: once with a file limit of 0 and once with 64 MiB (64 << 20). Only the limited
    // run must fail.
    for (const qint64 fileLimit : {qint64{0}, qint64{64} << 20}) {
        SCOPED_TRACE(fileLimit);
        // Removes the earlier pass's copy, so filesIn reflects only this pass.
        QFile::remove(dest + "/big.jpg");
        // The copy runs in a child process with a 512 MiB memory limit (512 << 20 bytes). It
        // reports the copy result as 1 or 0, then a space, then the Copied list.
        const QString outcome = test::inLimitedChild(512 << 20, fileLimit, [&] {
            fn::tcardpictures cards;
            const bool copied = cards.Copy(card + "/BIG.JPG", dest + "/big.jpg");
            return QStringLiteral("%1 %2").arg(copied).arg(cards.Copied.join(' '));
        });
        EXPECT_EQ(outcome, fileLimit ? "0 " : "1 " + card + "/BIG.JPG");
        EXPECT_EQ(filesIn(dest), fileLimit ? QStringList() : QStringList{"big.jpg"});
    }
}

} // namespace
} // namespace lumvane
