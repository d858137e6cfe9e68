// MD-Lumvane's import over folders mapped as drives: the card's pictures
// and movies under the three naming schemes, existing files, the whole
// card, the delete and its refusals, failed copies.

#include "tests/mass-storage/import_fixture.h"

#include "tests/support/helpers.h"
#include "tests/support/memory_limit.h"

#include <QDateTime>
#include <QMap>
#include <QSet>

#include <unistd.h>

namespace lumvane::test {
namespace {

using md::ImportEnd;

// Plain files only, no subfolders, sorted by name, so checks see only what landed at the top of a
// folder.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

TEST_F(CardImport, DayNumberNamesCopyEveryPictureAndMovieOfTheNumberedFoldersOnly)
{
    QMap<QString, QByteArray> cardFiles;
    for (const char* name : {"DCIM/100ABC/A.JPG", "DCIM/100ABC/B.JPG", "DCIM/100ABC/M.MOV", "DCIM/101ABC/C.JPG"})
        cardFiles[QString::fromLatin1(name)] = put(QString::fromLatin1(name));
    // Neither is copied: MISC is not a numbered folder and NOTES.TXT is neither picture nor movie,
    // which the count of four files in out checks below.
    put(QStringLiteral("DCIM/MISC/X.JPG"));
    put(QStringLiteral("DCIM/100ABC/NOTES.TXT"));
    settings.namingScheme = md::nsDayNumber;

    const md::timportrun result = run();

    EXPECT_EQ(result.end, ImportEnd::Copied);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join("|").toStdString();
    EXPECT_TRUE(result.failed.isEmpty());
    ASSERT_EQ(result.imported.size(), 4);
    // Numbers 000..003 in copy order, each copy the bytes of one card file;
    // the pictures of a folder come before its movie, and the movie keeps
    // its extension.
    QMap<QByteArray, QString> copyOf;
    for (int n = 0; n < 4; ++n) {
        const QString copy = result.imported.at(n);
        // Each name starts with 020101, the fixed clock's 1 January 2002, then n in three digits:
        // n = 2 gives out + "020101002.".
        EXPECT_TRUE(copy.startsWith(out + QStringLiteral("020101%1.").arg(n, 3, 10, QLatin1Char('0')))) << copy.toStdString();
        // Keyed by content: put gives each card file its own bytes, so four keys prove four
        // different card files were copied.
        copyOf[readFile(copy)] = copy;
    }
    ASSERT_EQ(copyOf.size(), 4);
    for (auto it = cardFiles.cbegin(); it != cardFiles.cend(); ++it)
        ASSERT_TRUE(copyOf.contains(it.value())) << it.key().toStdString();
    const QString movie = copyOf[cardFiles["DCIM/100ABC/M.MOV"]];
    EXPECT_TRUE(movie.endsWith(".MOV"));
    // Same prefix and length, so comparing the strings compares the numbers: the movie got a
    // higher one and was copied after both pictures.
    EXPECT_GT(movie, copyOf[cardFiles["DCIM/100ABC/A.JPG"]]);
    EXPECT_GT(movie, copyOf[cardFiles["DCIM/100ABC/B.JPG"]]);
    EXPECT_EQ(filesIn(out).size(), 4) << "X.JPG of a folder that is not numbered is not copied";
    // One state-1 call with 0, then state 2 with the count going 4, 3, 2, 1, 0 across the four
    // copies.
    const std::vector<std::pair<int, int>> states{{1, 0}, {2, 4}, {2, 3}, {2, 2}, {2, 1}, {2, 0}};
    EXPECT_EQ(panel.states, states);
    EXPECT_EQ(panel.shownFolder, out);
    EXPECT_TRUE(QFile::exists(card + "DCIM/100ABC/A.JPG")) << "the delete setting is off";
}

// Numbered names cost a few look-ups per file however many the import has
// written before it (the observer ends the import once they pass that);
// numbers already taken, also by another spelling, are passed.
TEST_F(CardImport, NumberedImportCostsAFewNameLookupsPerFile)
{
    constexpr int files = 600;
    constexpr int lookupsPerFile = 6;
    // 600 card files, P0000.JPG to P0599.JPG, each holding its own number as text, so every copy
    // can be told apart.
    for (int n = 0; n < files; ++n)
        writeFile(card + QStringLiteral("DCIM/100ABC/P%1.JPG").arg(n, 4, 10, QLatin1Char('0')), QByteArray::number(n));
    // Numbers 2 and 3 are already taken in out, by another extension and letter case, so the
    // import uses 0, 1, 4, 5 and on: 600 files end at 601.
    writeFile(out + "pic002.mov", "movie");
    writeFile(out + "PIC003.jpg", "picture");
    settings.namingScheme = md::nsPrefixNumber;
    settings.filePrefix.set(QStringLiteral("pic"));
    md::timportrun result;
    {
        // 3600 look-ups for the whole run; the block closes the budget before the checks, so
        // reading the copies below is not counted.
        LookupBudget budget(lookupsPerFile * files, QString());
        EXPECT_NO_THROW(result = run());
    }

    EXPECT_EQ(result.end, ImportEnd::Copied);
    ASSERT_EQ(result.imported.size(), files);
    EXPECT_EQ(result.imported.at(1), out + "pic001.JPG");
    EXPECT_EQ(result.imported.at(2), out + "pic004.JPG");
    EXPECT_EQ(result.imported.back(), out + "pic601.JPG");
    QSet<QByteArray> contents;
    for (const QString& copy : result.imported)
        contents.insert(readFile(copy));
    // 600 distinct contents means each card file was copied exactly once.
    EXPECT_EQ(contents.size(), files);
    EXPECT_TRUE(contents.contains("0") && contents.contains(QByteArray::number(files - 1)));
}

TEST_F(CardImport, SecondImportUnderCardNamesCopiesNothingAndEmptiesTheDcimFolder)
{
    put(QStringLiteral("DCIM/100ABC/A.JPG"));
    put(QStringLiteral("DCIM/100ABC/M.MOV"));
    put(QStringLiteral("DCIM/101ABC/C.JPG"));
    put(QStringLiteral("DCIM/MISC/X.JPG"));
    put(QStringLiteral("ROOT.TXT"));
    settings.namingScheme = md::nsCameraName;
    // Only A.JPG, M.MOV and C.JPG of the numbered folders; X.JPG in MISC and ROOT.TXT outside DCIM
    // are left behind.
    ASSERT_EQ(run().imported.size(), 3);
    EXPECT_EQ(filesIn(out), (QStringList{"A.JPG", "C.JPG", "M.MOV"})) << "names exactly as on the card";
    const QDateTime written = QFileInfo(out + "A.JPG").lastModified();

    // Cleared so the checks below see only the second run.
    prompts.clear();
    panel = RecordingImportPanel{};
    settings.deleteAfterImport = 1;
    const md::timportrun second = run();

    EXPECT_EQ(second.end, ImportEnd::Copied);
    EXPECT_TRUE(second.imported.isEmpty());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join("|").toStdString();
    // Same modification time: the existing identical copy was kept, and no question was asked
    // about it.
    EXPECT_EQ(QFileInfo(out + "A.JPG").lastModified(), written);
    EXPECT_TRUE(QDir(card + "DCIM").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << "the whole DCIM folder is emptied, also what was never imported";
    EXPECT_TRUE(QFileInfo(card + "DCIM").isDir());
    EXPECT_TRUE(QFile::exists(card + "ROOT.TXT"));
    // The delete setting stays on when the card could be emptied; compare the last test, where it
    // is switched off.
    EXPECT_EQ(settings.deleteAfterImport, 1);
}

TEST_F(CardImport, ExistingFileOfOtherContentAsksAndTheAnswerDecides)
{
    struct Case {
        const char* what;
        bool sameSize;                     // the existing file has the card file's size
        std::vector<PromptButton> answers; // to the overwrite and the delete question
        ImportEnd end;
        bool overwritten;
        bool deleteAsked;
        bool cardEmptied;
        bool browserMoved;
    };
    const Case cases[] = {
        {"other size, Yes", false, {YesButton}, ImportEnd::Copied, true, false, true, true},
        {"same size, Yes", true, {YesButton}, ImportEnd::Copied, true, false, true, true},
        {"other size, No, delete anyway", false, {NoButton, YesButton}, ImportEnd::Copied, false, true, true, true},
        {"other size, No, keep the card", false, {NoButton, NoButton}, ImportEnd::Stopped, false, true, false, true},
        {"same size, Cancel", true, {CancelButton}, ImportEnd::Copied, false, false, false, false},
        {"other size, Cancel", false, {CancelButton}, ImportEnd::Copied, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp again gives every case fresh folders, default settings, an empty prompt queue and
        // a new panel.
        SetUp();
        const QByteArray picture = put(QStringLiteral("DCIM/100ABC/A.JPG"));
        // Same size: the card bytes with byte 5 changed, so only the content differs; otherwise a
        // 16-byte text against the card file's 680 bytes.
        QByteArray older = c.sameSize ? picture : QByteArray("an older picture");
        if (c.sameSize)
            older[5] = 'z';
        writeFile(out + "a.jpg", older); // another case: the same file on this system
        settings.namingScheme = md::nsCameraName;
        settings.deleteAfterImport = 1;
        for (PromptButton answer : c.answers)
            prompts.queue(answer);

        const md::timportrun result = run();

        // The question names the card's spelling A.JPG, while the file found and written over is
        // out's a.jpg.
        QStringList expected{QStringLiteral("File ") + out + "A.JPG already exists. Overwrite?"};
        // The delete question comes only after No: No then Yes empties the card, No then No stops
        // and keeps it, and Cancel asks nothing more and keeps the card.
        if (c.deleteAsked)
            expected << QStringLiteral("Some pictures were not saved. Are you sure you want to delete them?");
        EXPECT_EQ(prompts.texts(), expected);
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(readFile(out + "a.jpg") == picture, c.overwritten);
        EXPECT_EQ(filesIn(out), QStringList{"a.jpg"}) << "written over the existing file, not beside it";
        EXPECT_EQ(result.imported.size(), c.overwritten ? 1 : 0);
        EXPECT_EQ(!QFile::exists(card + "DCIM/100ABC/A.JPG"), c.cardEmptied);
        // An empty shown folder means the panel was never asked to show the import.
        EXPECT_EQ(panel.shownFolder.isEmpty(), !c.browserMoved);
    }
}

TEST_F(CardImport, CancelStopsTheCopyingAtOnce)
{
    for (const char* name : {"DCIM/100ABC/A.JPG", "DCIM/100ABC/B.JPG", "DCIM/101ABC/C.JPG"}) {
        put(QString::fromLatin1(name));
        // mid(12) drops "DCIM/100ABC/" or "DCIM/101ABC/", so out already holds A.JPG, B.JPG and
        // C.JPG with other bytes and each copy would ask.
        writeFile(out + QString::fromLatin1(name).mid(12), "older");
    }
    settings.namingScheme = md::nsCameraName;
    settings.deleteAfterImport = 1;
    // One Cancel only; the single prompt checked below shows the two later files were never asked
    // about.
    prompts.queue(CancelButton);

    const md::timportrun result = run();

    EXPECT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(result.imported.isEmpty());
    EXPECT_EQ(result.end, ImportEnd::Copied) << "the steps after the import still run";
    for (const QString& name : filesIn(out))
        EXPECT_EQ(readFile(out + name), "older");
    EXPECT_TRUE(QFile::exists(card + "DCIM/101ABC/C.JPG"));
}

TEST_F(CardImport, WholeCardKeepsFolderCaseLowerCasesFileNamesAndListsOnlyJpegs)
{
    const QByteArray picture = put(QStringLiteral("DCIM/100ABC/A.JPG"));
    const QByteArray notes = put(QStringLiteral("DCIM/Misc/Notes.TXT"));
    const QByteArray top = put(QStringLiteral("Top.JPG"));
    put(QStringLiteral("DCIM/100ABC/M.MOV"));
    writeFile(out + "DCIM/100ABC/a.jpg", "an older copy");
    // A link on the card is neither copied nor followed by the delete.
    const QString outside = freshDir(QStringLiteral("mdoutside")) + QLatin1Char('/');
    writeFile(outside + "OWN.JPG", "not the card's");
    ASSERT_EQ(::symlink(outside.toUtf8().constData(), (card + "LINKED").toUtf8().constData()), 0);
    // Whole card instead of the numbered folders: files are copied under their card paths, with
    // folder names as on the card.
    settings.dcfCapture = 0;
    settings.deleteAfterImport = 1;

    const md::timportrun result = run();

    EXPECT_EQ(result.end, ImportEnd::Copied);
    EXPECT_TRUE(prompts.texts().isEmpty()) << "the whole card never asks about existing files";
    // The older a.jpg is written over without a question.
    EXPECT_EQ(readFile(out + "DCIM/100ABC/a.jpg"), picture);
    EXPECT_EQ(readFile(out + "DCIM/Misc/notes.txt"), notes);
    EXPECT_EQ(readFile(out + "top.jpg"), top);
    EXPECT_TRUE(QFile::exists(out + "DCIM/100ABC/m.mov"));
    EXPECT_FALSE(QFileInfo::exists(out + "LINKED")) << "links are not copied";
    QStringList imported = result.imported;
    imported.sort();
    // Only the JPEGs count as imported, though notes.txt and m.mov are copied too; sorted because
    // their order is not checked.
    EXPECT_EQ(imported, (QStringList{out + "DCIM/100ABC/a.jpg", out + "top.jpg"}));
    const std::vector<std::pair<int, int>> states{{1, 0}};
    EXPECT_EQ(panel.states, states);
    // The card is emptied; the link stays, and so does what it points at.
    EXPECT_EQ(QDir(card).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{"LINKED"});
    EXPECT_TRUE(QFile::exists(outside + "OWN.JPG"));
}

TEST_F(CardImport, NoDriveSetUpOrNoCardAsksAndEndsWithNothingDone)
{
    put(QStringLiteral("DCIM/100ABC/A.JPG"));
    // Letter 0 means no card drive is set up: the first message, and no panel state at all.
    settings.driveLetter = 0;
    EXPECT_EQ(run().end, ImportEnd::NotStarted);
    EXPECT_EQ(prompts.texts(),
              QStringList{"The USB / Card us not set up. Click \"Preferences\" to configure."});
    EXPECT_TRUE(panel.states.empty());

    // A drive without a "DCIM" folder, and a letter that is no drive: the
    // question until the user cancels.
    mapCardDrive(QStringLiteral("F"), freshDir(QStringLiteral("mdempty")));
    for (const uint8_t letter : {uint8_t('F'), uint8_t('Q')}) {
        SCOPED_TRACE(letter);
        prompts.clear();
        panel = RecordingImportPanel{};
        settings.driveLetter = letter;
        // Ok repeats the question once and Cancel ends it: two texts, and a {0, 0} state each
        // time.
        prompts.queue(OkButton);
        prompts.queue(CancelButton);
        EXPECT_EQ(run().end, ImportEnd::NotStarted);
        EXPECT_EQ(prompts.texts(), (QStringList{"Connect USB or insert card", "Connect USB or insert card"}));
        const std::vector<std::pair<int, int>> states{{0, 0}, {0, 0}};
        EXPECT_EQ(panel.states, states);
        EXPECT_TRUE(filesIn(out).isEmpty());
    }

    // Lower-case letters name the same drive; an empty DCIM folder copies
    // nothing, moves no browser and deletes nothing.
    SetUp();
    QDir().mkpath(card + "dcim");
    put(QStringLiteral("KEEP.TXT"));
    // A lower-case letter and folder name: the run still finds the empty dcim folder, as the three
    // states show.
    settings.driveLetter = 'e';
    settings.deleteAfterImport = 1;
    const md::timportrun empty = run();
    EXPECT_EQ(empty.end, ImportEnd::Copied);
    const std::vector<std::pair<int, int>> states{{1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(panel.states, states);
    EXPECT_TRUE(panel.shownFolder.isEmpty());
    // The empty dcim folder is not removed, though delete is on.
    EXPECT_TRUE(QFileInfo(card + "dcim").isDir());
}

TEST_F(CardImport, FailedCopyIsReportedAndLeavesTheCardWhole)
{
    // The picture folder read-only (not for root, who writes there anyway),
    // or a folder where each copy should go.
    for (const bool readOnly : {true, false}) {
        for (const bool whole : {false, true}) {
            // Root ignores the read-only bit, so that pairing is skipped.
            if (readOnly && ::geteuid() == 0)
                continue;
            SCOPED_TRACE(QStringLiteral("read-only %1 whole card %2").arg(readOnly).arg(whole).toStdString());
            SetUp();
            put(QStringLiteral("DCIM/100ABC/A.JPG"));
            put(QStringLiteral("DCIM/100ABC/B.JPG"));
            // dcfCapture 0 copies the whole card, keeping DCIM/100ABC under out, so target is the
            // folder the copies go into.
            settings.dcfCapture = !whole;
            settings.deleteAfterImport = 1;
            settings.namingScheme = md::nsPrefixNumber;
            const QString target = whole ? out + "DCIM/100ABC/" : out;
            QDir().mkpath(target);
            if (readOnly) {
                QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner);
            } else {
                // Folders under the names the copies would take, lower-cased for the whole card
                // and numbered with the prefix otherwise.
                for (const char* name : {"a.jpg", "b.jpg", "autocap000.JPG", "autocap001.JPG"})
                    QDir().mkpath(target + QString::fromLatin1(name));
                settings.filePrefix.set(QStringLiteral("autocap"));
                if (!whole) { // a new number for each file: a folder of each such name
                    // Since numbered names pass over taken numbers, folders alone would not stop
                    // the copy; a picture root beneath a plain file does.
                    settings.pictureRoot.set(out + "blocked/");
                    writeFile(out + "blocked", "a file where the picture folder should be");
                }
            }

            const md::timportrun result = run();

            // Write access returns before any ASSERT below can leave the test, so the folder is
            // not left read-only.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            EXPECT_EQ(result.end, ImportEnd::Failed);
            QStringList failed = result.failed;
            failed.sort();
            // Both files fail and are named by their card paths; sorted since their order is not
            // checked.
            EXPECT_EQ(failed, (QStringList{card + "DCIM/100ABC/A.JPG", card + "DCIM/100ABC/B.JPG"}));
            ASSERT_FALSE(prompts.shown().empty());
            EXPECT_EQ(prompts.shown().back().kind, PromptKind::Warning);
            EXPECT_TRUE(prompts.texts().back().startsWith("Some files could not be copied:\n" + card));
            // The message starts with a failed card path and ends saying the card was kept, which
            // both files still being there confirms.
            EXPECT_TRUE(prompts.texts().back().endsWith("Nothing was deleted from the card."));
            EXPECT_TRUE(QFile::exists(card + "DCIM/100ABC/A.JPG"));
            EXPECT_TRUE(QFile::exists(card + "DCIM/100ABC/B.JPG"));
        }
    }
}

TEST_F(CardImport, AMovieFarLargerThanTheMemoryAllowedIsImportedOrListedAsFailed)
{
    // The movie is 2 GiB (sparse: it takes no disk); the import may take
    // 512 MiB more memory than it has at its start. A disk full at the movie
    // lists it as failed, the file after it is still imported, and nothing
    // is deleted from the card.
    constexpr qint64 movieSize = qint64{2} << 30;
    const QString movie = "DCIM/100ABC/MOVIE.AVI";
    // outcome joins the run's four results with '|': "1" if it failed else "0", the failed card
    // paths, the imported names without out, then the prompt texts; the first case reads "0||A.JPG
    // MOVIE.AVI Z.MOV|".
    const struct {
        const char* what;
        qint64 fileLimit; // 0: none
        QString outcome;  // end, failed files, imported files, boxes ("CARD/": the card)
        QStringList onCard;
        QStringList copies; // in the picture folder, hidden files included
    } cases[] = {
        {"imported", 0, "0||A.JPG MOVIE.AVI Z.MOV|", {}, {"A.JPG", "MOVIE.AVI", "Z.MOV"}},
        {"disk full at the movie", 64 << 20,
         "1|CARD/" + movie + "|A.JPG Z.MOV|Some files could not be copied:\nCARD/" + movie +
             "\nNothing was deleted from the card.",
         {"A.JPG", "MOVIE.AVI", "Z.MOV"},
         {"A.JPG", "Z.MOV"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        put(QStringLiteral("DCIM/100ABC/A.JPG"));
        writeSparseFile(card + movie, movieSize, "RIFF", "last bytes of the movie");
        put(QStringLiteral("DCIM/100ABC/Z.MOV"));
        settings.namingScheme = md::nsCameraName;
        settings.deleteAfterImport = 1;

        // Everything the checks need from the run is packed into the returned string, since the
        // run happens inside inLimitedChild.
        const QString outcome = inLimitedChild(512 << 20, c.fileLimit, [&] {
            const md::timportrun result = run();
            QStringList imported = result.imported;
            imported.replaceInStrings(out, QString());
            return QStringList{QString::number(result.end == ImportEnd::Failed), result.failed.join(' '),
                               imported.join(' '), prompts.texts().join('|')}
                .join('|');
        });

        EXPECT_EQ(outcome.toStdString(), QString(c.outcome).replace("CARD/", card).toStdString());
        // Empty after the successful case, since delete is on; all three stay when the movie
        // fails.
        EXPECT_EQ(filesIn(card + "DCIM/100ABC"), c.onCard);
        // Hidden files are listed too, so any hidden leftover of the failed movie copy would show.
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name), c.copies);
        if (!c.fileLimit) {
            EXPECT_EQ(QFileInfo(out + "MOVIE.AVI").size(), movieSize);
        }
    }
}

TEST_F(CardImport, DeleteRefusesRootsThatAreNoCardDrive)
{
    const QString home = QDir::homePath();
    // H: maps the home folder and P: the folder above it, so being mapped alone does not make a
    // root deletable.
    mapCardDrive(QStringLiteral("H"), home);
    mapCardDrive(QStringLiteral("P"), QFileInfo(home).path());
    const QString unmapped = freshDir(QStringLiteral("mdunmapped"));
    EXPECT_TRUE(md::CardDeleteAllowed(card));
    // The card folder counts with or without its trailing slash.
    EXPECT_TRUE(md::CardDeleteAllowed(card.chopped(1)));
    EXPECT_FALSE(md::CardDeleteAllowed(QStringLiteral("/")));
    EXPECT_FALSE(md::CardDeleteAllowed(home));
    EXPECT_FALSE(md::CardDeleteAllowed(QFileInfo(home).path())) << "a folder above the home folder";
    EXPECT_FALSE(md::CardDeleteAllowed(unmapped));

    // The home folder mapped as the card drive: the import copies, but
    // deletes nothing there.
    writeFile(home + "/DCIM/100ABC/H.JPG", "home picture");
    settings.driveLetter = 'H';
    settings.deleteAfterImport = 1;
    const md::timportrun result = run();
    EXPECT_EQ(result.imported.size(), 1);
    EXPECT_TRUE(QFile::exists(home + "/DCIM/100ABC/H.JPG"));
    ASSERT_EQ(prompts.texts().size(), 1);
    // The single prompt is the notice that nothing was deleted, and the picture is still in the
    // home folder.
    EXPECT_TRUE(prompts.texts().front().startsWith("Nothing was deleted"));
    QDir(home + "/DCIM").removeRecursively();
}

TEST_F(CardImport, ACardThatCannotBeEmptiedSwitchesTheDeleteOff)
{
    // A hidden file is never deleted, so its folder cannot be removed.
    put(QStringLiteral("DCIM/100ABC/A.JPG"));
    put(QStringLiteral("DCIM/100ABC/.hidden"));
    // Delete is on, with a file the run never removes: the run still ends Copied, shows one
    // message and clears deleteAfterImport in the settings passed in.
    settings.deleteAfterImport = 1;
    const md::timportrun result = run();
    EXPECT_EQ(result.end, ImportEnd::Copied);
    EXPECT_EQ(prompts.texts(),
              QStringList{"Cannot delete pictures - It is likely that this function is not supported on your camera. "
                          "Lumvane will not attempt to delete any pictures; please remove manually"});
    EXPECT_EQ(settings.deleteAfterImport, 0);
    EXPECT_TRUE(QFile::exists(card + "DCIM/100ABC/.hidden"));
}

} // namespace
} // namespace lumvane::test
