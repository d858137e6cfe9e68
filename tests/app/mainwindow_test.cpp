/*
 * Tests the main window TForm1 through its public members: start switches, the SetBusy activity
 * table, the status line, start-up from stored records, page numbers, closing and saving, menus
 * and object names. Settings records are .bin files under the config folder's Lumvane subfolder
 * and are read back raw with storedRecord. Prompts are read back from ScriptedPrompts and time
 * comes from TestClock, so nothing waits on a user or the wall clock.
 */
#include "app/media_sound.h"
#include "app/menucommands.h"
#include "app/plumvane.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/xdg.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace lumvane;
using lumvane::test::writeFile;

namespace {

// The folder where the tests expect the window's settings records, one name.bin file each.
QString keyFolder() { return xdg::configDir() + "/Lumvane"; }

// Copies at most sizeof R bytes of the file into a value-initialised R; a missing or shorter file
// leaves the rest zero, so a field past the end reads as 0.
template <class R>
R storedRecord(const char* name)
{
    R r{};
    QFile f(keyFolder() + "/" + name + ".bin");
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray b = f.readAll();
        std::memcpy(&r, b.constData(), std::min<size_t>(sizeof r, size_t(b.size())));
    }
    return r;
}

} // namespace

TEST(StartSwitches, FirstArgumentDecidesDebugAndAutoStart)
{
    struct Case { const char* arg; bool hasArg; bool stored; bool debug; bool autoStart; };
    // Matching ignores case but takes the whole argument: "-DEBUGSTARTX" turns nothing on, and
    // "-AutoCap" still counts where "-AUTOCA" does not. With no argument, or one that is not a
    // switch, auto start follows the stored flag; "-NOAUTO" and "-noautostart" turn it off even
    // when stored on.
    const Case cases[] = {
        {"", false, false, false, false},
        {"", false, true, false, true},
        {"-DEBUGSTART", true, false, true, false},
        {"-debugstart", true, false, true, false},
        {"-DEBUGSTARTX", true, false, false, false},
        {"-autocapture", true, false, false, true},
        {"-AutoCap", true, false, false, true},
        {"-AUTOCA", true, false, false, false},
        {"-NOAUTO", true, true, false, false},
        {"-noautostart", true, true, false, false},
        {"other", true, true, false, true},
    };
    for (const Case& c : cases) {
        const StartSwitches s = ParseStartSwitches(c.arg, c.hasArg, c.stored);
        EXPECT_EQ(s.debugStart, c.debug) << c.arg;
        EXPECT_EQ(s.autoStartCapture, c.autoStart) << c.arg;
    }
}

TEST(StartSwitches, SpeedChoiceGivesTheEngineSpeedIndex)
{
    // Choices 6 and 7 and the out-of-range choice -1 all give 6, the same index as choice 1.
    const int expected[] = {9, 6, 8, 9, 11, 12, 6, 6};
    for (int choice = 0; choice < 8; ++choice)
        EXPECT_EQ(EngineSpeedIndex(choice), expected[choice]) << choice;
    EXPECT_EQ(EngineSpeedIndex(-1), 6);
}

TEST(SetBusy, BeginsAreRefusedExactlyByTheTable)
{
    // begin code of each flag, and the flags that refuse it
    const int beginCode[8] = {0, 2, 8, 10, 4, 6, 12, 14};
    // refusedBy[w] lists the active flags that refuse flag w; flags 6 and 7 are never refused and
    // refuse nothing, and flag 0 is refused by 0, 1, 4 and 5 but not by 2 or 3. So beginning flag
    // 0 (code 0) while flag 4 (code 4) runs is refused.
    const std::vector<int> refusedBy[8] = {{0, 1, 4, 5},       {0, 1, 2, 4, 5}, {0, 1, 2, 4, 5}, {0, 1, 2, 3, 4, 5},
                                           {0, 1, 2, 4, 5},    {0, 1, 2, 4, 5}, {},              {}};
    TForm1 form;
    for (int active = 0; active < 8; ++active) {
        for (int wanted = 0; wanted < 8; ++wanted) {
            form.ActivityFlags.fill(false);
            ASSERT_TRUE(form.SetBusy(beginCode[active]));
            // Set before each begin so the test sees whether a begin clears it: an accepted begin
            // must, a refused one must not.
            form.StopRequested = true;
            const bool refused = std::count(refusedBy[wanted].begin(), refusedBy[wanted].end(), active) > 0;
            const auto before = form.ActivityFlags;
            EXPECT_EQ(form.SetBusy(beginCode[wanted]), !refused) << active << " then " << wanted;
            if (refused) {
                EXPECT_EQ(form.ActivityFlags, before);
                EXPECT_EQ(form.Label1->text(), " Program is busy");
                EXPECT_TRUE(form.StopRequested);
            } else {
                EXPECT_TRUE(form.ActivityFlags[size_t(wanted)]);
                EXPECT_FALSE(form.StopRequested);
            }
            EXPECT_TRUE(form.BitBtn_15->isEnabled());
        }
    }
}

TEST(SetBusy, EndsQueriesAndTheReadyLook)
{
    TForm1 form;
    form.ProgressBar1->setValue(40);
    EXPECT_TRUE(form.SetBusy(14)); // disk batch
    EXPECT_TRUE(form.SetBusy(16)); // closing allowed, Stop stays enabled
    EXPECT_TRUE(form.BitBtn_15->isEnabled());
    EXPECT_TRUE(form.SetBusy(4)); // timed capture
    // Code 16 answers true while only flag 7 (disk batch) is set, but false once flag 4 (timed
    // capture) has begun as well.
    EXPECT_FALSE(form.SetBusy(16));
    // Odd codes end the activity begun with the code one less (5 ends 4, 15 ends 14) and return
    // false here; once both have ended the status, bar and Stop button take their ready look.
    EXPECT_FALSE(form.SetBusy(5));
    EXPECT_FALSE(form.SetBusy(15));
    EXPECT_EQ(form.Label1->text(), " Ready");
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_FALSE(form.BitBtn_15->isEnabled());
    EXPECT_FALSE(form.SetBusy(17));
    EXPECT_EQ(form.ActivityFlags, (std::array<bool, 8>{}));
}

TEST(StatusLine, ProgressAndFileStatus)
{
    TForm1 form;
    form.ShowProgress(nullptr, 97, 0, "Making thumb");
    EXPECT_EQ(form.Label1->text(), " Making thumb");
    // A negative position moves the bar on by its size (a second -5 takes it from 5 to 10), a
    // non-zero count is appended to the text, and an empty text leaves the label as it was.
    form.ShowProgress(nullptr, -5, 12, "Making thumb");
    EXPECT_EQ(form.Label1->text(), " Making thumb 12");
    EXPECT_EQ(form.ProgressBar1->value(), 5);
    form.ShowProgress(nullptr, -5, 0, "");
    EXPECT_EQ(form.ProgressBar1->value(), 10);
    form.ShowProgress(nullptr, 40, 0, "");
    EXPECT_EQ(form.ProgressBar1->value(), 40);
    EXPECT_EQ(form.Label1->text(), " Making thumb 12");

    // A name longer than 35 characters keeps its first three characters, then ".../" and the file
    // name; a size of 0 leaves the size label empty.
    const QString longName = "/home/someone/pictures/2001/holiday/" + QString(20, 'p') + ".jpg";
    ASSERT_GT(longName.size(), 35);
    form.ShowFileStatus(longName, 1234);
    EXPECT_EQ(form.Label9->text(), "Showing /ho.../" + QString(20, 'p') + ".jpg");
    EXPECT_EQ(form.Label19->text(), " 1234 bytes    ");
    form.ShowFileStatus("/a/b.jpg", 0);
    EXPECT_EQ(form.Label9->text(), "Showing /a/b.jpg");
    EXPECT_EQ(form.Label19->text(), "");
    form.ShowFileStatus(QString(), 0);
    EXPECT_EQ(form.Label9->text(), "");
}

TEST(WaitPumping, EndsWhenStopIsClickedAndPumpsAtLeastOnce)
{
    TestClock clock(QDateTime::currentDateTime(), 100.0);
    TForm1 form;
    form.SetBusy(4);
    // The click is queued so that it runs inside the wait; the clock check shows the wait ended on
    // Stop, well before its 10,000,000 ms.
    QTimer::singleShot(0, form.BitBtn_15, &QPushButton::click);
    const qint64 t0 = clock.monotonicMs();
    form.WaitPumping(10'000'000);
    EXPECT_TRUE(form.StopRequested);
    EXPECT_LT(clock.monotonicMs() - t0, 10'000'000);

    bool ran = false;
    // A wait of 0 still handles pending events once, so this zero-delay timer runs.
    QTimer::singleShot(0, [&] { ran = true; });
    form.WaitPumping(0);
    EXPECT_TRUE(ran);
}

TEST(StartUp, DebugStartShowsEveryCheckPointInOrder)
{
    ScriptedPrompts prompts;
    TForm1 form;
    form.InitMainWindow({"-debugstart"});
    QStringList expected = {"Starting init", "init1", "init2", "init3", "init4", "init5", "init6", "init7",
                            "init8", "init9", "registry read OK", "init10", "init11", "init12", "init13",
                            "init14", "init15", "init16", "init17", "init18", "Init Complete"};
    // Each check point is its own Plain prompt, in this order, with "registry read OK" after
    // init9.
    EXPECT_EQ(prompts.texts(), expected);
    prompts.clear();
    form.FormShow();
    expected = {"Starting FormShow", "Part 4 OK", "Part 5 OK", "Entering part 6", "Part 6/1 OK", "Part 6/2 OK",
                "Part 6/3 OK", "Part 6/4 OK -- " + form.BrowserFolder, "Part 6/5 OK", "FormShow complete"};
    EXPECT_EQ(prompts.texts(), expected);
    // FormShow leaves Timer3 running; Timer3Timer, which the zoom and deferred start tests call by
    // hand, is its handler.
    EXPECT_TRUE(form.Timer3->isActive());
    for (const PromptRequest& r : prompts.shown())
        EXPECT_EQ(r.kind, PromptKind::Plain);
}

TEST(StartUp, UnopenableSettingsKeyEndsStartUpWithTheRegistryText)
{
    ScriptedPrompts prompts;
    // A file where the key folder should be makes the key unopenable: one prompt is shown, then
    // start-up throws.
    writeFile(keyFolder(), "a file where the key folder should be");
    TForm1 form;
    try {
        form.InitMainWindow({});
        FAIL() << "start-up went on";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Registry open key failed");
    }
    EXPECT_EQ(prompts.texts(), QStringList({"Error reading the system registry -- please write down the next "
                                            "message and contact Tarnholt"}));
}

TEST(StartUp, StoredSettingsAreUsedAndTheTimedCaptureNumberStartsAtZero)
{
    ScriptedPrompts prompts;
    kx::tconfigdata config = kx::defaultConfigData();
    // The stored 57 is not kept: start-up sets the timed capture number back to 0.
    config.lumvane.nextPictureNumber = 57;
    config.startPage = 6;
    writeFile(keyFolder() + "/CONFIGD5.bin", recordBytes(config));
    kx::textradata extra{};
    // A browser folder that does not exist is replaced by the current folder with a trailing "/",
    // which is why the current folder is set first.
    extra.browserFolder.set(test::tempRoot() + "/gone/away");
    writeFile(keyFolder() + "/EXTRA.bin", recordBytes(extra));
    kx::tautocapturedata autocap = kx::defaultAutoCaptureData();
    autocap.runAtStart = 1;
    writeFile(keyFolder() + "/AUTOCAPTURE.bin", recordBytes(autocap));

    const QString work = test::freshDir("cwd");
    QDir::setCurrent(work);
    TForm1 form;
    form.InitMainWindow({"-NOAUTO"});
    EXPECT_EQ(form.ConfigData.lumvane.nextPictureNumber, 0);
    EXPECT_FALSE(form.AutoStartCapture);
    EXPECT_EQ(form.BrowserFolder, work + "/"); // a missing folder: the current one, with a "/"
    form.show();
    EXPECT_EQ(form.pagecontrol1->currentWidget()->objectName(), "TabSheet6");
    EXPECT_TRUE(form.pagecontrol1->isTabVisible(form.pagecontrol1->indexOf(form.SidePage(8))));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST(StartUp, PageNumbersRoundTrip)
{
    TForm1 form;
    // Pages 0, 12 and 14 have no page; 7 and 11 are the two pages whose names break the TabSheetN
    // pattern, and SidePageNumber gives back the same number.
    const char* names[] = {nullptr,      "TabSheet1",  "TabSheet2", "TabSheet3",     "TabSheet4",
                           "TabSheet5",  "TabSheet6",  "preferences", "TabSheet8",   "TabSheet9",
                           "TabSheet10", "tabcorrection", nullptr,  "TabSheet13"};
    for (int n = 0; n < 14; ++n) {
        QWidget* page = form.SidePage(n);
        if (!names[n]) {
            EXPECT_EQ(page, nullptr) << n;
            continue;
        }
        ASSERT_NE(page, nullptr) << n;
        EXPECT_EQ(page->objectName(), names[n]);
        EXPECT_EQ(form.SidePageNumber(page), n);
    }
    EXPECT_EQ(form.SidePage(14), nullptr);
}

TEST(StartUp, StoredZoomIsRestoredAndAZeroZoomReadsAsTheDefault)
{
    struct Case { int stored; int zoom; };
    // ZoomMode is the stored byte less 2 (4 gives 2, 9 gives 7, 0 gives -2); stored 2, whose
    // result would be 0, and stored 10 and 255 give 4.
    const Case cases[] = {{4, 2}, {0, -2}, {9, 7}, {10, 4}, {2, 4}, {255, 4}};
    for (const Case& c : cases) {
        TForm1 form;
        form.DiskManData.zoom = u8(c.stored);
        form.Timer3Timer();
        EXPECT_EQ(form.ZoomMode, c.zoom) << c.stored;
    }
}

TEST(Close, RefusedWhileBusyThenWritesEveryRecord)
{
    ScriptedPrompts prompts;
    TForm1 form;
    form.InitMainWindow({});
    form.show();
    form.pagecontrol1->setCurrentWidget(form.SidePage(10));
    form.SetBusy(6); // AutoCapture
    form.close();
    // AutoCapture (flag 5) keeps the window open, and no record is written while the close is
    // refused.
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(QFile::exists(keyFolder() + "/CONFIGD5.bin"));

    // Ending AutoCapture and beginning the disk browser (flag 6) lets the close go through.
    form.SetBusy(7);
    form.SetBusy(12); // the disk browser does not keep the window open
    form.close();
    EXPECT_FALSE(form.isVisible());
    // The byte size of each record file; a change to a record's layout shows up here first.
    const struct { const char* name; qint64 size; } values[] = {
        {"CONFIGD5", 2816}, {"FTPCONFIG", 424}, {"AUTOCAPTURE", 1836}, {"CAPDATA", 936},
        {"EXTRA", 788},     {"DISKMAN", 328},   {"CONTACTD5", 344}};
    for (const auto& v : values)
        EXPECT_EQ(QFile(keyFolder() + "/" + v.name + ".bin").size(), v.size) << v.name;
    const auto config = storedRecord<kx::tconfigdata>("CONFIGD5");
    EXPECT_EQ(config.startPage, 10);
    EXPECT_EQ(config.resizeWithoutSmoothing, 1);
    EXPECT_GT(config.lastClose, 36000.0);
    EXPECT_EQ(storedRecord<kx::tdiskmandata>("DISKMAN").zoom, 6); // zoom 4 + 2
    EXPECT_EQ(storedRecord<kx::textradata>("EXTRA").browserFolder.text(), form.BrowserFolder);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST(Close, AFailedRecordWriteIsReportedAndTheOthersAreStillWritten)
{
    ScriptedPrompts prompts;
    TForm1 form;
    form.InitMainWindow({});
    // A folder in place of the CAPDATA file makes that one write fail with the system's error
    // text.
    QDir().mkpath(keyFolder() + "/CAPDATA.bin"); // a folder where the value goes
    form.close();
    EXPECT_EQ(prompts.texts(), QStringList({"Failed to set data for 'CAPDATA': Is a directory"}));
    for (const char* name : {"CONFIGD5", "FTPCONFIG", "AUTOCAPTURE", "EXTRA", "DISKMAN", "CONTACTD5"})
        EXPECT_TRUE(QFile::exists(keyFolder() + "/" + name + ".bin")) << name;
    // The close goes on past the failed record to its later steps.
    EXPECT_EQ(form.Label1->text(), " Resetting camera");
}

TEST(Close, RecordsThatCannotBeWrittenAreReportedTogetherInOneBox)
{
    ScriptedPrompts prompts;
    TForm1 form;
    form.InitMainWindow({});
    // As on a full disk: no file may grow past 200 bytes, so every record
    // fails to write.
    struct sigaction ignore {}, saved {};
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
    // process.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &saved);
    rlimit oldLimit {};
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    // 200 bytes is below the smallest record (DISKMAN, 328 bytes), so every record write fails;
    // the old limit and handler are restored right after the close, before any check.
    const rlimit small{200, oldLimit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    form.close();
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::sigaction(SIGXFSZ, &saved, nullptr);

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Error);
    QStringList lines;
    // Failed records are listed one per line, in write order, with CAPDATA second.
    for (const char* name : {"CONFIGD5", "CAPDATA", "FTPCONFIG", "AUTOCAPTURE", "EXTRA", "DISKMAN", "CONTACTD5"})
        lines << QStringLiteral("Failed to set data for '%1': File too large").arg(name);
    EXPECT_EQ(prompts.shown()[0].text, lines.join('\n'));
    // Nothing half written stays behind.
    for (const QString& name : QDir(keyFolder()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.startsWith('.')) << qPrintable(name);
}

TEST(Close, OnlyAnEmptyDailyFolderIsRemoved)
{
    TestClock clock(QDateTime(QDate(2001, 1, 5), QTime(12, 0)));
    struct Case { bool daily; bool withFile; bool folderStays; };
    const Case cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
    for (const Case& c : cases) {
        const QString output = test::freshDir("out");
        // The daily folder name follows DateText: the clock's 5 Jan 2001 gives "05Jan01".
        const QString today = c.daily ? output + "/05Jan01" : output;
        QDir().mkpath(today);
        if (c.withFile)
            writeFile(today + "/keep.jpg", "x");
        TForm1 form;
        form.InitMainWindow({});
        form.ConfigData.outputFolder.set(output);
        form.ConfigData.dailyFolder = c.daily;
        form.SettingsToControls(); // the close stores the pages into the records
        form.close();
        EXPECT_EQ(QDir(today).exists(), c.folderStays) << c.daily << c.withFile;
        EXPECT_TRUE(QDir(output).exists());
    }
}

TEST(Names, DateTextInBothStyles)
{
    TForm1 form;
    EXPECT_EQ(form.DateText(QDate(2001, 1, 5)), "05Jan01");
    form.ExtraData.dateStyle = 1;
    EXPECT_EQ(form.DateText(QDate(1999, 12, 31)), "991231");
}

TEST(Menus, AboutBoxIsMadeOnFirstUseAndKept)
{
    TForm1 form;
    QDialog* first = nullptr;
    // Queued before the trigger so it runs while the box is open; accepting it lets the trigger
    // return.
    QTimer::singleShot(0, [&] {
        first = form.findChild<QDialog*>("AboutBox");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->windowTitle(), "About KX-Lumvane");
        QStringList texts;
        for (QLabel* l : first->findChildren<QLabel*>())
            texts << l->text();
        EXPECT_TRUE(texts.contains("KX-Lumvane for Win32"));
        EXPECT_TRUE(texts.contains("Version 1.8"));
        first->accept();
    });
    form.About1->trigger();
    QTimer::singleShot(0, [&] { form.findChild<QDialog*>("AboutBox")->accept(); });
    form.About1->trigger();
    // The second use shows the same box again instead of making another.
    EXPECT_EQ(form.findChildren<QDialog*>("AboutBox").size(), 1);
}

TEST(Menus, EveryShownItemHasItsCommand)
{
    ScriptedPrompts prompts;
    TForm1 form;
    form.InitMainWindow({"-NOAUTO"});
    EXPECT_EQ(CommandsNotAvailable(&form).join(", ").toStdString(), "");
    form.Timer3->stop();
}

TEST(Menus, ContentsWithoutAnInstalledHelpPageSaysSo)
{
    ScriptedPrompts prompts;
    TForm1 form;
    form.Contents1->trigger();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Information);
    EXPECT_TRUE(prompts.shown()[0].text.contains("KXL18hlp"));
}

TEST(DeferredStart, AutoStartStopsPumpingAndMinimisesWhenStoredSo)
{
    TestClock clock(QDateTime::currentDateTime(), 1000.0);
    TForm1 form;
    form.show();
    form.AutoStartCapture = true;
    form.AutoCaptureData.runMinimized = 1;
    // The run itself is refused (timed capture holds the program), so the
    // stop flag shows what the start-up left it at.
    form.ActivityFlags[4] = true;
    form.Timer3Timer();
    // StopRequested left false and the minimised window show what the start-up did before the run
    // was refused.
    EXPECT_FALSE(form.StopRequested);
    EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
}

TEST(Sound, AMissingSoundFileIsAFailure)
{
    MediaSound sound;
    // A file that cannot be played raises Error, as the sound service requires.
    EXPECT_THROW(sound.play(test::tempRoot() + "/no-such.wav"), Error);
}

TEST(Window, EveryWidgetAndActionHasItsOwnName)
{
    // Tests and users find controls by their names: none may be taken twice
    // in the main window (Qt's own helper objects aside: "qt_..." and the
    // scroll buttons of every tab bar).
    TForm1 form;
    form.InitMainWindow({});
    QMap<QString, int> seen;
    for (QObject* o : form.findChildren<QObject*>()) {
        const QString name = o->objectName();
        // Tab-bar scroll buttons are told apart by their QTabBar parent and a name starting with
        // "Scroll".
        const bool qtOwn = name.startsWith(QLatin1String("qt_")) ||
                           (qobject_cast<QTabBar*>(o->parent()) && name.startsWith(QLatin1String("Scroll")));
        // Only named widgets and actions count; other objects may share a name.
        if (!name.isEmpty() && !qtOwn && (o->isWidgetType() || qobject_cast<QAction*>(o)))
            ++seen[name];
    }
    QStringList twice;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > 1)
            twice << it.key();
    EXPECT_TRUE(twice.isEmpty()) << twice.join(' ').toStdString();
}
