/*
 * Drives AutoCaptureCard through the CardRun fixture, which provides a card folder mapped as drive
 * E, an output folder, scripted prompt answers and a panel that records each state and count. Each
 * test lays out files under DCIM, sets the auto-capture record (numbered or original names,
 * complete-card copy, delete from card) and runs. It then checks the output folder, what stayed on
 * the card, the prompts shown and the panel's states. Some tests also watch or steer the run from
 * outside with a flush observer, a lookup budget, a memory-limited child process or a test clock.
 */
#include "tests/autocapture/card_fixture.h"

#include "platform/clock.h"
#include "platform/fs.h"
#include "tests/support/helpers.h"
#include "tests/support/memory_limit.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

#include <unistd.h>

namespace lumvane::test {
namespace {

// Collects the bytes of each file directly in the folder. Names are appended to the folder as they
// are, so the folder must end in a slash.
QSet<QByteArray> contentsOf(const QString& folder)
{
    QSet<QByteArray> all;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        all.insert(readFile(folder + name));
    return all;
}

TEST_F(CardRun, NumberedImportCopiesPicturesAndMoviesAndDeletesOnlyThose)
{
    const QByteArray one = put(QStringLiteral("DCIM/100CASIO/CIMG0001.JPG"));
    const QByteArray two = put(QStringLiteral("DCIM/100CASIO/CIMG0002.jpg"));
    const QByteArray movie = put(QStringLiteral("DCIM/100CASIO/MOVI0003.AVI"));
    // Only the pictures and the movie in 100CASIO are taken. The text file, the file in DCIM/MISC
    // and the hidden file must stay on the card.
    put(QStringLiteral("DCIM/100CASIO/INFO.TXT"));
    put(QStringLiteral("DCIM/MISC/OTHER.JPG"));
    put(QStringLiteral("DCIM/100CASIO/.HIDDEN.JPG"));
    settings.deleteFromCard = 1;

    run();

    EXPECT_TRUE(prompts.texts().isEmpty());
    // Numbered names get three-digit numbers from 000 upwards and the lower-cased extension of the
    // card file, so AVI becomes .avi.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"autocap000.jpg", "autocap001.jpg", "autocap002.avi"}));
    EXPECT_EQ(contentsOf(out), (QSet<QByteArray>{one, two, movie}));
    EXPECT_EQ(readFile(out + "autocap002.avi"), movie);
    EXPECT_EQ(QDir(card + "DCIM/100CASIO").entryList(QDir::Files | QDir::Hidden),
              (QStringList{".HIDDEN.JPG", "INFO.TXT"}));
    EXPECT_TRUE(QFile::exists(card + "DCIM/MISC/OTHER.JPG"));
    // State 1 with 0 comes first. Then state 2 carries the count of files still to handle, falling
    // from 3 to 0, and state 3 with 0 ends the run.
    const std::vector<std::pair<int, int>> states{{1, 0}, {2, 3}, {2, 2}, {2, 1}, {2, 0}, {3, 0}};
    EXPECT_EQ(panel.states, states);
    EXPECT_EQ(panel.shownFolder, out);
}

TEST_F(CardRun, SecondRunWithOriginalNamesCopiesNothingAndAsksNothing)
{
    put(QStringLiteral("DCIM/100CASIO/CIMG0001.JPG"));
    put(QStringLiteral("DCIM/101CASIO/MOVI0002.AVI"));
    settings.keepOriginalNames = 1;
    run();
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"cimg0001.jpg", "movi0002.avi"}));
    // This modification time shows later whether the second run rewrote the copy.
    const QDateTime written = QFileInfo(out + "cimg0001.jpg").lastModified();

    // The second run finds both already there; with the delete setting on it
    // removes them from the card without a question.
    prompts.clear();
    settings.deleteFromCard = 1;
    run();
    EXPECT_TRUE(prompts.texts().isEmpty());
    // Copies already present are left untouched, yet they count as saved, so the delete goes ahead
    // without asking.
    EXPECT_EQ(QFileInfo(out + "cimg0001.jpg").lastModified(), written);
    EXPECT_FALSE(QFile::exists(card + "DCIM/100CASIO/CIMG0001.JPG"));
    EXPECT_FALSE(QFile::exists(card + "DCIM/101CASIO/MOVI0002.AVI"));
    EXPECT_TRUE(QFileInfo(card + "DCIM").isDir());
}

TEST_F(CardRun, NameClashOfAnotherSizeAsksAndTheAnswersDecideWhatIsDeleted)
{
    struct Case {
        std::vector<PromptButton> answers;
        bool deleteAsked;
        bool clashingDeleted;
        bool otherDeleted;
        bool overwritten;
    };
    // Answers are used in order. Cancel at the overwrite question ends the run with nothing
    // deleted. No keeps the old copy and leads to the delete question: No there deletes nothing,
    // and Yes deletes only the picture that was copied. Yes at the overwrite question replaces the
    // copy, so no delete question follows and both files are deleted.
    const Case cases[] = {
        {{CancelButton}, false, false, false, false},
        {{NoButton, NoButton}, true, false, false, false},
        {{NoButton, YesButton}, true, false, true, false},
        {{YesButton}, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        // SetUp is called again to get fresh card and output folders and reset settings. It does
        // not touch prompts or panel, so those are cleared by hand.
        SetUp();
        prompts.clear();
        panel.states.clear();
        const QByteArray clashing = put(QStringLiteral("DCIM/100CASIO/CIMG0001.JPG"));
        put(QStringLiteral("DCIM/100CASIO/CIMG0002.JPG"));
        writeFile(out + "cimg0001.jpg", "older picture of another size");
        settings.keepOriginalNames = 1;
        settings.deleteFromCard = 1;
        for (PromptButton answer : c.answers)
            prompts.queue(answer);

        run();

        // The prompt names the target with the card file's upper-case name, although the copy is
        // kept in lower case.
        QStringList expected{QStringLiteral("File ") + out + "CIMG0001.JPG already exists. Overwrite?"};
        if (c.deleteAsked)
            expected << QStringLiteral("Some pictures were not saved. Are you sure you want to delete them?");
        EXPECT_EQ(prompts.texts(), expected);
        EXPECT_EQ(!QFile::exists(card + "DCIM/100CASIO/CIMG0001.JPG"), c.clashingDeleted);
        EXPECT_EQ(!QFile::exists(card + "DCIM/100CASIO/CIMG0002.JPG"), c.otherDeleted);
        EXPECT_EQ(readFile(out + "cimg0001.jpg") == clashing, c.overwritten);
    }
}

TEST_F(CardRun, CompleteCardKeepsFolderCaseLowerCasesFileNamesAndDeletesWhatItCopied)
{
    const QByteArray picture = put(QStringLiteral("DCIM/100CASIO/CIMG0001.JPG"));
    const QByteArray notes = put(QStringLiteral("DCIM/Misc/Notes.TXT"));
    put(QStringLiteral("DCIM/100CASIO/.keep"));
    settings.copyCompleteCard = 1;
    settings.deleteFromCard = 1;

    run();

    EXPECT_TRUE(panel.captureLamp);
    // Complete-card copies drop the DCIM level and keep subfolder names as they are; only file
    // names are lower-cased.
    EXPECT_EQ(readFile(out + "100CASIO/cimg0001.jpg"), picture);
    EXPECT_EQ(readFile(out + "Misc/notes.txt"), notes);
    EXPECT_FALSE(QFile::exists(card + "DCIM/100CASIO/CIMG0001.JPG"));
    EXPECT_FALSE(QFileInfo::exists(card + "DCIM/Misc"));      // emptied by the delete
    // Hidden files are not copied and only copied files are deleted, so .keep stays, and so does
    // its folder.
    EXPECT_TRUE(QFile::exists(card + "DCIM/100CASIO/.keep")); // never copied, so kept
    EXPECT_EQ(panel.states.back(), (std::pair<int, int>{3, 0}));
}

TEST_F(CardRun, FailedCopyAbortsAndLeavesTheCardUntouched)
{
    for (const bool complete : {false, true}) {
        for (const bool readOnlyFolder : {true, false}) {
            if (readOnlyFolder && ::geteuid() == 0)
                continue; // root writes into read-only folders
            SCOPED_TRACE(QStringLiteral("complete %1 read-only %2").arg(complete).arg(readOnlyFolder).toStdString());
            SetUp();
            put(QStringLiteral("DCIM/100CASIO/CIMG0001.JPG"));
            put(QStringLiteral("DCIM/100CASIO/CIMG0002.JPG"));
            settings.copyCompleteCard = complete;
            settings.deleteFromCard = 1;
            QString target = out;
            // Two failures are tried: an output folder without write permission, and a plain file
            // standing where the output folder should be created.
            if (readOnlyFolder) {
                QFile::setPermissions(out, QFile::ReadOwner | QFile::ExeOwner);
            } else {
                writeFile(out + "plain-file", "x"); // a file where the output folder should be
                target = out + "plain-file/";
                config.outputFolder.set(target);
            }

            const QString error = errorText([&] { run(); });

            // Write permission is restored right after the run so the next case and the temporary
            // cleanup can write there.
            QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // A complete-card copy may fail at creating a subfolder rather than at a file, so
            // either message form is accepted.
            EXPECT_TRUE(error.endsWith(QStringLiteral(" -- AutoCapture Aborted")) ||
                        error.startsWith(QStringLiteral("Cannot create folder ")))
                << error.toStdString();
            if (!complete) {
                // The failing name keeps the card's upper-case extension, autocap000.JPG, unlike
                // the names of successful copies.
                EXPECT_EQ(error, QStringLiteral("Error saving file ") + target + "autocap000.JPG -- AutoCapture Aborted");
            }
            EXPECT_TRUE(QFile::exists(card + "DCIM/100CASIO/CIMG0001.JPG"));
            EXPECT_TRUE(QFile::exists(card + "DCIM/100CASIO/CIMG0002.JPG"));
        }
    }
}

TEST_F(CardRun, CopiesAreFlushedTogetherWhileTheCardIsWholeAndACopyLostBeforeItAbortsTheRun)
{
    for (const bool complete : {false, true}) {
        for (const bool lost : {false, true}) {
            SCOPED_TRACE(QStringLiteral("complete %1 lost %2").arg(complete).arg(lost).toStdString());
            SetUp();
            const QStringList originals{card + "DCIM/100CASIO/CIMG0001.JPG", card + "DCIM/100CASIO/CIMG0002.JPG"};
            put(QStringLiteral("DCIM/100CASIO/CIMG0001.JPG"));
            put(QStringLiteral("DCIM/100CASIO/CIMG0002.JPG"));
            settings.copyCompleteCard = complete;
            settings.deleteFromCard = 1;
            int flushes = 0;
            QStringList flushed;
            bool cardWhole = false;
            // setFlushObserver returns the previous observer, which is put back after the run.
            // This observer counts flushes, keeps the last list of flushed files and checks that
            // both originals still exist at that moment.
            const fs::FlushObserver before = fs::setFlushObserver([&](const QStringList& files) {
                ++flushes;
                flushed = files;
                cardWhole = std::all_of(originals.begin(), originals.end(), [](const QString& f) { return QFile::exists(f); });
                if (lost)
                    QFile::remove(files.last()); // the disk lost what was written
            });

            const QString error = errorText([&] { run(); });

            fs::setFlushObserver(before);
            // One flush covers both copies before anything is deleted. When a flushed copy is then
            // missing, the run aborts with both originals still on the card.
            EXPECT_EQ(flushes, 1);
            EXPECT_EQ(flushed.size(), 2);
            EXPECT_TRUE(cardWhole) << "nothing is deleted before the copies are on the disk";
            for (const QString& original : originals)
                EXPECT_EQ(QFile::exists(original), lost) << original.toStdString();
            if (lost) {
                ASSERT_FALSE(flushed.isEmpty());
                EXPECT_EQ(error, QStringLiteral("Error saving file ") + flushed.last() + " -- AutoCapture Aborted");
            } else {
                EXPECT_TRUE(error.isEmpty()) << error.toStdString();
                for (const QString& copy : flushed)
                    EXPECT_TRUE(QFile::exists(copy)) << copy.toStdString();
            }
        }
    }
}

TEST_F(CardRun, AMovieFarLargerThanTheMemoryAllowedIsCopiedComparedOrAbortsTheRun)
{
    // The movie is 2 GiB (sparse: it takes no disk); the run may take 512 MiB
    // more memory than it has at its start. A disk full at the movie aborts
    // the run as any failed copy does, leaving neither a part of the movie
    // nor a temporary file, and nothing is deleted from the card.
    constexpr qint64 movieSize = qint64{2} << 30;
    const struct {
        const char* what;
        bool copyThere;   // an earlier copy of the card under the card's names
        qint64 fileLimit; // 0: none
        bool aborted;
    } cases[] = {
        {"copied", false, 0, false},
        {"found already copied", true, 0, false},
        {"disk full at the movie", false, 64 << 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        put(QStringLiteral("DCIM/100CASIO/CIMG0001.JPG"));
        writeSparseFile(card + "DCIM/100CASIO/MOVI0002.AVI", movieSize, "RIFF", "last bytes of the movie");
        settings.deleteFromCard = 1;
        settings.keepOriginalNames = c.copyThere;
        if (c.copyThere) {
            writeFile(out + "cimg0001.jpg", readFile(card + "DCIM/100CASIO/CIMG0001.JPG"));
            writeSparseFile(out + "movi0002.avi", movieSize, "RIFF", "last bytes of the movie");
        }

        // The run happens in a child process that may take 512 << 20 more bytes of memory, so
        // copying or comparing the movie cannot hold all 2 GiB in memory at once.
        const QString error = inLimitedChild(512 << 20, c.fileLimit, [&] {
            run();
            return QString();
        });

        const QStringList onCard = QDir(card + "DCIM/100CASIO").entryList(QDir::Files);
        // Hidden files are listed too, so a leftover temporary copy would show up here.
        const QStringList copies = QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        if (c.aborted) {
            EXPECT_EQ(error, "Error saving file " + out + "autocap001.AVI -- AutoCapture Aborted");
            EXPECT_EQ(onCard, (QStringList{"CIMG0001.JPG", "MOVI0002.AVI"}));
            EXPECT_EQ(copies, QStringList{"autocap000.jpg"});
        } else {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(onCard, QStringList());
            const QString movie = out + (c.copyThere ? "movi0002.avi" : "autocap001.avi");
            EXPECT_EQ(copies.size(), 2) << copies.join(' ').toStdString();
            EXPECT_EQ(QFileInfo(movie).size(), movieSize);
            QFile copy(movie);
            // The last 23 bytes are read to check that the copy holds the movie's tail, not just
            // the right size.
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && copy.seek(movieSize - 23));
            EXPECT_EQ(copy.readAll(), "last bytes of the movie");
        }
    }
}

TEST_F(CardRun, SymbolicLinksOnTheCardAreNeitherFollowedNorDeletedThrough)
{
    // Files outside the card are reachable only through symbolic links: one file link inside
    // 100CASIO, and one folder link named like a picture folder.
    const QString outside = freshDir(QStringLiteral("outside")) + QLatin1Char('/');
    writeFile(outside + "SECRET.JPG", "not the card's");
    writeFile(outside + "100LINK/OWN.JPG", "not the card's either");
    put(QStringLiteral("DCIM/100CASIO/CIMG0001.JPG"));
    ASSERT_TRUE(QFile::link(outside + "SECRET.JPG", card + "DCIM/100CASIO/LINK.JPG"));
    ASSERT_TRUE(QFile::link(outside + "100LINK", card + "DCIM/101LINK"));
    settings.deleteFromCard = 1;

    // Both modes run against the same card. The first run already deletes the only real picture,
    // so the final listing holds just the one numbered copy it made.
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        settings.copyCompleteCard = complete;
        run();
        EXPECT_TRUE(QFile::exists(outside + "SECRET.JPG"));
        EXPECT_TRUE(QFile::exists(outside + "100LINK/OWN.JPG"));
        EXPECT_FALSE(QFile::exists(out + "link.jpg"));
        EXPECT_FALSE(QFile::exists(out + "101LINK/own.jpg"));
    }
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{"autocap000.jpg"});
}

TEST_F(CardRun, DriveNotSetUpOrNotThere)
{
    settings.drive = 0;
    run();
    // A drive number of 0 means no drive is set up: one prompt is shown and the panel is never
    // reached.
    EXPECT_EQ(prompts.texts(), QStringList{"The USB / Card us not set up. Click \"Settings\" to configure."});
    EXPECT_TRUE(panel.states.empty());

    // A mapped drive without a DCIM folder, and an unmapped drive letter: the
    // prompt comes until the user cancels; OK looks again.
    for (const int drive : {5, 7}) {
        prompts.clear();
        panel.states.clear();
        settings.drive = drive;
        prompts.queue(OkButton);
        prompts.queue(CancelButton);
        run();
        EXPECT_EQ(prompts.texts(), (QStringList{"Connect USB or insert card", "Connect USB or insert card"}));
        EXPECT_EQ(panel.states, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}}));
    }
}

TEST_F(CardRun, EmptyCardEndsAfterCountingAndDeletesNothing)
{
    put(QStringLiteral("DCIM/100CASIO/INFO.TXT"));
    put(QStringLiteral("DCIM/EXTRA/CIMG0001.JPG"));
    settings.deleteFromCard = 1;
    run();
    // With nothing to copy, the run stops after state 2 with a count of 0, and no state 3 follows.
    EXPECT_EQ(panel.states, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
    EXPECT_TRUE(QFile::exists(card + "DCIM/100CASIO/INFO.TXT"));
    EXPECT_TRUE(QFile::exists(card + "DCIM/EXTRA/CIMG0001.JPG"));
}

TEST_F(CardRun, UnusableCardFileNameIsRefusedBeforeAnythingIsDeleted)
{
    put(QStringLiteral("DCIM/100CASIO/CIMG0001.JPG"));
    // A backslash in a card file name cannot be kept as an original name. The run stops with an
    // error before anything is deleted, even the usable picture.
    put(QStringLiteral("DCIM/100CASIO/A\\B.JPG"));
    settings.deleteFromCard = 1;
    settings.keepOriginalNames = 1;
    const QString error = errorText([&] { run(); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("The card holds a file whose name cannot be used: "))) << error.toStdString();
    EXPECT_TRUE(QFile::exists(card + "DCIM/100CASIO/CIMG0001.JPG"));
}

TEST_F(CardRun, DriveStandingForTheHomeFolderIsNeverDeletedFrom)
{
    QFile::remove(drives::mapFile());
    // E now maps to the home folder: the picture is copied, but the delete is refused with a
    // message. The DCIM folder written into home is removed at the end.
    mapDrive(QStringLiteral("E"), QDir::homePath());
    writeFile(QDir::homePath() + "/DCIM/100CASIO/CIMG0001.JPG", "picture");
    settings.deleteFromCard = 1;
    run();
    EXPECT_TRUE(QFile::exists(out + "autocap000.jpg"));
    EXPECT_TRUE(QFile::exists(QDir::homePath() + "/DCIM/100CASIO/CIMG0001.JPG"));
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().front().startsWith(QStringLiteral("Nothing was deleted")));
    QDir(QDir::homePath() + "/DCIM").removeRecursively();
}

// A card of 2000 pictures under numbered names: every file costs a few name
// look-ups, however many the run has written before it (the observer ends
// the run once they pass that). Numbers taken before the run, and a number
// whose movie appears while the run goes on, are passed.
TEST_F(CardRun, ALargeCardCostsAFewNameLookupsPerFile)
{
    constexpr int files = 2000;
    constexpr int lookupsPerFile = 4;
    // Every copy is flushed on its own: a folder in memory keeps that quick.
    const QString top = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir memory(top + QStringLiteral("/lumvane-card-XXXXXX"));
    ASSERT_TRUE(memory.isValid());
    out = memory.path() + QLatin1Char('/');
    config.outputFolder.set(out);
    for (int n = 0; n < files; ++n)
        writeFile(card + QStringLiteral("DCIM/%1CASIO/CIMG%2.JPG").arg(100 + n / 500).arg(n, 4, 10, QLatin1Char('0')),
                  QByteArray::number(n));
    // The numbers 5 and 6 are already taken, with different case and extensions. The observer
    // below also takes 1001 during the run.
    writeFile(out + "autocap005.CAM", "cam");
    writeFile(out + "AUTOCAP006.JPG", "jpg");
    bool appeared = false;
    {
        // The budget is 4 lookups per file, 8000 in all. When autocap1000.JPG is looked up, the
        // callback creates Autocap1001.avi, so that number is taken by the time the run reaches
        // it.
        LookupBudget budget(lookupsPerFile * files, QString(), [&](const QString& path) {
            if (!appeared && path.endsWith(QStringLiteral("autocap1000.JPG"))) {
                appeared = true;
                writeFile(out + "Autocap1001.avi", "movie of another program");
            }
        });
        EXPECT_NO_THROW(run());
    }

    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    QStringList expected{"AUTOCAP006.JPG", "Autocap1001.avi", "autocap005.CAM"};
    int copied = 0;
    // Expected numbers run from 0 upwards, skipping 5, 6 and 1001, until 2000 copies are counted,
    // so the last number used is 2002.
    for (int n = 0; copied < files; ++n) {
        if (n == 5 || n == 6 || n == 1001)
            continue;
        expected.append(QStringLiteral("autocap%1.jpg").arg(PadPictureNumber(n)));
        ++copied;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), expected);
    // Every card file is there once.
    QSet<QByteArray> contents = contentsOf(out);
    // remove is true only when that content was present, so each of the three older files must
    // still hold its own bytes.
    for (const char* older : {"cam", "jpg", "movie of another program"})
        EXPECT_TRUE(contents.remove(older));
    // After those are removed, 2000 distinct contents remain, one for each card file.
    EXPECT_EQ(contents.size(), files);
    EXPECT_TRUE(contents.contains("0") && contents.contains(QByteArray::number(files - 1)));
}

// The numbering starts again from 0 when a new day changes the names: in a
// new daily folder, or with names by date.
TEST_F(CardRun, ANewDayDuringTheRunNumbersFromZeroAgain)
{
    struct Case {
        bool dailyFolder;
        bool byDate;
        QStringList day1;
        QStringList day2;
    };
    const Case cases[] = {
        {true, false, {"260301/autocap000.jpg", "260301/autocap001.jpg"}, {"260302/autocap000.jpg"}},
        {false, true, {"260301000.jpg", "260301001.jpg"}, {"260302000.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dailyFolder);
        SetUp();
        // The clock starts at noon, so adding 12 hours reaches midnight of the next day and the
        // names change.
        TestClock clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
        config.dailyFolder = c.dailyFolder;
        extra.dateStyle = dsDate2;
        settings.nameByPrefix = !c.byDate;
        for (const char* name : {"A1", "A2", "A3"})
            put(QStringLiteral("DCIM/100CASIO/%1.JPG").arg(QLatin1String(name)));
        // The third file is numbered on the next day.
        panel.onState = [&](int state, int count) {
            // With three files the counts fall 3, 2, 1, so state 2 with count 1 comes just before
            // the last file, and only that file gets the new day's name with number 000.
            if (state == 2 && count == 1)
                clock.advance(12 * 3600 * 1000);
        };
        run();
        panel.onState = nullptr;
        EXPECT_EQ(filesBelow(out), c.day1 + c.day2);
    }
}

TEST_F(CardRun, NextFileNumberSkipsEveryKindAndCase)
{
    writeFile(out + "AUTOCAP000.CAM", "cam");
    writeFile(out + "autocap001.jpg", "jpg");
    writeFile(out + "autocap002.Avi", "avi");
    writeFile(out + "autocap004.jpg", "jpg");
    // The taken numbers are 0, 1, 2 and 4, in mixed case and kinds, and the result is the first
    // free number, 3, not one past the highest.
    EXPECT_EQ(NextFileNumber(namer), 3);
}

} // namespace
} // namespace lumvane::test
