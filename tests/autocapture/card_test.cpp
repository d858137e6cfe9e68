#include "tests/autocapture/card_fixture.h"

#include "platform/fs.h"
#include "tests/support/helpers.h"
#include "tests/support/memory_limit.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <unistd.h>

namespace lumvane::test {
namespace {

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
    put(QStringLiteral("DCIM/100CASIO/INFO.TXT"));
    put(QStringLiteral("DCIM/MISC/OTHER.JPG"));
    put(QStringLiteral("DCIM/100CASIO/.HIDDEN.JPG"));
    settings.deleteFromCard = 1;

    run();

    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"autocap000.jpg", "autocap001.jpg", "autocap002.avi"}));
    EXPECT_EQ(contentsOf(out), (QSet<QByteArray>{one, two, movie}));
    EXPECT_EQ(readFile(out + "autocap002.avi"), movie);
    EXPECT_EQ(QDir(card + "DCIM/100CASIO").entryList(QDir::Files | QDir::Hidden),
              (QStringList{".HIDDEN.JPG", "INFO.TXT"}));
    EXPECT_TRUE(QFile::exists(card + "DCIM/MISC/OTHER.JPG"));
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
    const QDateTime written = QFileInfo(out + "cimg0001.jpg").lastModified();

    // The second run finds both already there; with the delete setting on it
    // removes them from the card without a question.
    prompts.clear();
    settings.deleteFromCard = 1;
    run();
    EXPECT_TRUE(prompts.texts().isEmpty());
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
    const Case cases[] = {
        {{CancelButton}, false, false, false, false},
        {{NoButton, NoButton}, true, false, false, false},
        {{NoButton, YesButton}, true, false, true, false},
        {{YesButton}, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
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
    EXPECT_EQ(readFile(out + "100CASIO/cimg0001.jpg"), picture);
    EXPECT_EQ(readFile(out + "Misc/notes.txt"), notes);
    EXPECT_FALSE(QFile::exists(card + "DCIM/100CASIO/CIMG0001.JPG"));
    EXPECT_FALSE(QFileInfo::exists(card + "DCIM/Misc"));      // emptied by the delete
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
            if (readOnlyFolder) {
                QFile::setPermissions(out, QFile::ReadOwner | QFile::ExeOwner);
            } else {
                writeFile(out + "plain-file", "x"); // a file where the output folder should be
                target = out + "plain-file/";
                config.outputFolder.set(target);
            }

            const QString error = errorText([&] { run(); });

            QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            EXPECT_TRUE(error.endsWith(QStringLiteral(" -- AutoCapture Aborted")) ||
                        error.startsWith(QStringLiteral("Cannot create folder ")))
                << error.toStdString();
            if (!complete) {
                EXPECT_EQ(error, QStringLiteral("Error saving file ") + target + "autocap000.JPG -- AutoCapture Aborted");
            }
            EXPECT_TRUE(QFile::exists(card + "DCIM/100CASIO/CIMG0001.JPG"));
            EXPECT_TRUE(QFile::exists(card + "DCIM/100CASIO/CIMG0002.JPG"));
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

        const QString error = inLimitedChild(512 << 20, c.fileLimit, [&] {
            run();
            return QString();
        });

        const QStringList onCard = QDir(card + "DCIM/100CASIO").entryList(QDir::Files);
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
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && copy.seek(movieSize - 23));
            EXPECT_EQ(copy.readAll(), "last bytes of the movie");
        }
    }
}

TEST_F(CardRun, SymbolicLinksOnTheCardAreNeitherFollowedNorDeletedThrough)
{
    const QString outside = freshDir(QStringLiteral("outside")) + QLatin1Char('/');
    writeFile(outside + "SECRET.JPG", "not the card's");
    writeFile(outside + "100LINK/OWN.JPG", "not the card's either");
    put(QStringLiteral("DCIM/100CASIO/CIMG0001.JPG"));
    ASSERT_TRUE(QFile::link(outside + "SECRET.JPG", card + "DCIM/100CASIO/LINK.JPG"));
    ASSERT_TRUE(QFile::link(outside + "100LINK", card + "DCIM/101LINK"));
    settings.deleteFromCard = 1;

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
    EXPECT_EQ(panel.states, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
    EXPECT_TRUE(QFile::exists(card + "DCIM/100CASIO/INFO.TXT"));
    EXPECT_TRUE(QFile::exists(card + "DCIM/EXTRA/CIMG0001.JPG"));
}

TEST_F(CardRun, UnusableCardFileNameIsRefusedBeforeAnythingIsDeleted)
{
    put(QStringLiteral("DCIM/100CASIO/CIMG0001.JPG"));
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

TEST_F(CardRun, NextFileNumberSkipsEveryKindAndCase)
{
    writeFile(out + "AUTOCAP000.CAM", "cam");
    writeFile(out + "autocap001.jpg", "jpg");
    writeFile(out + "autocap002.Avi", "avi");
    writeFile(out + "autocap004.jpg", "jpg");
    EXPECT_EQ(NextFileNumber(namer), 3);
}

} // namespace
} // namespace lumvane::test
