// DCIM cameras: the folder walk, the numbered folders, the picture and movie
// files of a folder, downloads by file and the preview pictures.

#include "tests/qvcommands/fixture.h"

#include "library/pixel/advstretch.h"
#include "library/pixel/jpeg.h"

using namespace lumvane;
using namespace lumvane::test;
using qvsim::CameraState;
using qvsim::ModelKind;

namespace {

// Path from the card's top to the first picture folder, as state().path reports it.
const QStringList kPictureFolder = {QStringLiteral("DCIM"), QStringLiteral("100CASIO")};

class QvDcimTest : public QvCameraTest {
protected:
    void SetUp() override { start(ModelKind::Dcim); }

    // The camera moved into its first picture folder.
    void enterPictures()
    {
        detect(); // model detection takes the camera a level up
        // The asserts end the test at once if the move failed, since every later check assumes
        // this folder.
        engine->ChangeDcimFolder(QStringLiteral("100CASIO"));
        ASSERT_EQ(engine->DcimFolder, QStringLiteral("100CASIO"));
        ASSERT_EQ(state().path, kPictureFolder);
        // The move's commands are dropped, so each test sees only its own.
        takeCommands();
    }

    // The lookups are dereferenced unchecked, so the fixture's folders must exist. It is meant for
    // use inside change().
    qvsim::DcimFolder& pictureFolder(CameraState& s) { return *s.root.folder("DCIM")->folder("100CASIO"); }
};

} // namespace

TEST_F(QvDcimTest, ListsTheNumberedFoldersFromTheTop)
{
    // The camera starts deep in the picture folder, so listing has to walk up first.
    change([](CameraState& s) { s.path = kPictureFolder; });
    // The stale entry is gone afterwards: this call replaces the list rather than appending to it.
    QStringList folders{QStringLiteral("stale")};
    engine->ListDcimFolders(folders);
    EXPECT_EQ(folders, (QStringList{"100CASIO", "101CASIO"})); // not "MISC"
    EXPECT_TRUE(engine->IsDcimCamera());
    // "ZD" up to the top (model detection took the first step), then DCIM.
    EXPECT_EQ(takeCommands(), (std::vector<QByteArray>{"XC", "ZD", "ZD", "ZD", raw("CDDCIM\0"), "ZH"}));
}

TEST_F(QvDcimTest, ChangesFolderOnlyWhenEveryStepSucceeds)
{
    enterPictures();
    // The failed change leaves DcimFolder as it was, but the camera stays one level up, in DCIM.
    engine->ChangeDcimFolder(QStringLiteral("999CASIO"));
    EXPECT_EQ(engine->DcimFolder, QStringLiteral("100CASIO"));
    EXPECT_EQ(state().path, QStringList{"DCIM"});
    // From there the next change still succeeds.
    engine->ChangeDcimFolder(QStringLiteral("101CASIO"));
    EXPECT_EQ(engine->DcimFolder, QStringLiteral("101CASIO"));
}

TEST_F(QvDcimTest, CountsAndListsThePictureAndMovieFilesOfItsFolder)
{
    enterPictures();
    QStringList files;
    engine->ListDcimFiles(files);
    EXPECT_EQ(files, (QStringList{"CIMG0001.JPG", "CIMG0002.AVI", "cimg0003.jpg"})); // not "INFO.TXT"
    // The count equals the three listed files, not every file in the folder.
    EXPECT_EQ(engine->GetPictureCount(), 3);
    EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);
}

TEST_F(QvDcimTest, DownloadsFilesByNumberWithTheirKind)
{
    enterPictures();
    const CameraState camera = state();
    // files[3] is the third listed file; files[2] is a file the list leaves out.
    const qvsim::DcimFolder& folder = camera.root.folders[0].folders[0];
    const struct {
        int n;
        uint8_t kind;
        QByteArray data;
        QByteArray name;
    } cases[] = {{1, 5, folder.files[0].data, "CIMG0001.JPG"},
                 {2, 6, folder.files[1].data, "CIMG0002.AVI"},
                 {3, 5, folder.files[3].data, "cimg0003.jpg"},
                 {12, 5, {}, {}}};
    // Pictures come back as kind 5 and the movie as kind 6. Number 12 is past the three files and
    // yields an empty stream.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // "old" shows the stream is emptied even when nothing is fetched.
        QByteArray stream("old");
        uint8_t kind = 0;
        progress.clear();
        engine->DownloadPicture(c.n, stream, kind);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(stream, c.data);
        const std::vector<QByteArray> commands = takeCommands();
        if (c.name.isEmpty()) {
            EXPECT_EQ(commands.back(), "ZE"); // nothing fetched
        } else {
            EXPECT_EQ(commands.back(), "ZG" + c.name + '\0');
        }
        EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);
        // Progress starts at -5, and after a fetched file it ends at -1.
        EXPECT_EQ(progress.front(), -5);
        if (!c.name.isEmpty()) {
            EXPECT_EQ(progress.back(), -1);
        }
    }
}

TEST_F(QvDcimTest, PreviewComesFromThePreviewFolderAndTheCameraGoesBack)
{
    enterPictures();
    const struct {
        int n;
        bool movie;
        int seed;
    } cases[] = {{1, false, 11}, {2, true, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        QImage bitmap;
        bool movie = !c.movie;
        engine->GetDcimPreview(c.n, bitmap, movie);
        EXPECT_EQ(movie, c.movie);
        // An empty bitmap gets the preview's 52 by 36 BGR888 size.
        ASSERT_EQ(bitmap.size(), QSize(52, 36));
        EXPECT_EQ(bitmap.format(), QImage::Format_BGR888);
        const std::vector<QByteArray> commands = takeCommands();
        const QByteArray previewName = c.movie ? "CIMG0002.JPG" : "CIMG0001.JPG";
        // A movie's preview is the JPEG with the movie's base name, so both cases fetch a .JPG.
        EXPECT_NE(std::find(commands.begin(), commands.end(), "ZG" + previewName + '\0'), commands.end());
        // The last command returns the camera to the picture folder.
        EXPECT_EQ(commands.back(), raw("CD100CASIO\0"));
        EXPECT_EQ(state().path, kPictureFolder);
        // The preview's pixels, stretched over the bitmap.
        const QImage preview = jpeg::decode(jpeg::bytes(
            state().root.folders[0].folders[0].folders[0].file(QString::fromLatin1(previewName))->data));
        QImage expected(52, 36, QImage::Format_BGR888);
        // The engine must use the same PlainStretch over the whole target for the pixels to match
        // exactly.
        PlainStretch(&preview, &expected);
        EXPECT_EQ(bitmap, expected);
    }

    // A bitmap with a size keeps it; the thumbnail of a DCIM camera is its preview.
    QImage sized(80, 60, QImage::Format_BGR888);
    bool fine = true, movie = false;
    // File 2 is the movie, so movie comes back true and fine false.
    engine->GetThumbnailBitmap(2, sized, fine, movie);
    EXPECT_EQ(sized.size(), QSize(80, 60));
    EXPECT_FALSE(fine);
    EXPECT_TRUE(movie);
}

TEST_F(QvDcimTest, PreviewOfAMissingFileOrWithoutPreviewFolderLeavesTheBitmap)
{
    enterPictures();
    QImage bitmap(10, 10, QImage::Format_BGR888);
    bitmap.fill(Qt::red);
    const QImage untouched = bitmap;
    bool movie = true;
    // File 12 does not exist: the bitmap is untouched, but movie is still cleared.
    engine->GetDcimPreview(12, bitmap, movie);
    EXPECT_EQ(bitmap, untouched);
    EXPECT_FALSE(movie);

    // Removing every subfolder of the picture folder removes the previews.
    change([&](CameraState& s) { pictureFolder(s).folders.clear(); });
    engine->GetDcimPreview(1, bitmap, movie);
    EXPECT_EQ(bitmap, untouched);
    EXPECT_EQ(state().path, kPictureFolder);
}

TEST_F(QvDcimTest, PreviewThatIsNoJpegRaisesAndTheCameraStillGoesBack)
{
    enterPictures();
    change([&](CameraState& s) {
        auto& previews = pictureFolder(s).folders[0].files;
        previews[0].data = "not a JPEG picture";
        previews.erase(previews.begin() + 1); // and one missing: an empty transfer
    });
    for (int n : {1, 2}) {
        QImage bitmap;
        bool movie = false;
        // The bad bytes and the empty transfer both raise jpeg::JpegError, and neither leaves a
        // partial bitmap.
        EXPECT_THROW(engine->GetDcimPreview(n, bitmap, movie), jpeg::JpegError) << n;
        EXPECT_TRUE(bitmap.isNull());
        EXPECT_EQ(state().path, kPictureFolder) << n;
    }
}

TEST_F(QvDcimTest, CameraThatNeverReachesTheTopEndsTheWalk)
{
    enterPictures();
    // The simulator never reports reaching the top, so walking up with "ZD" cannot end by itself.
    change([](CameraState& s) { s.neverAtTop = true; });
    EXPECT_EQ(errorText([&] { engine->ChangeDcimFolder(QStringLiteral("101CASIO")); }),
              "Camera is not connected or communicating properly; check and reset");
    const std::vector<QByteArray> commands = takeCommands();
    // The walk gives up after 17 "ZD" commands.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), QByteArray("ZD")), 17);
    EXPECT_EQ(engine->DcimFolder, QStringLiteral("100CASIO"));

    QStringList folders;
    EXPECT_THROW(engine->ListDcimFolders(folders), tqvnotconnected);
    // The failed listing leaves the list empty.
    EXPECT_TRUE(folders.isEmpty());
}

TEST_F(QvDcimTest, NameListsAreSplitAtEveryZeroByte)
{
    // Two zeros in a row give an empty name, bytes after the last zero are dropped, and bytes are
    // read as Latin-1.
    const struct {
        QByteArray data;
        QStringList names;
    } cases[] = {
        {{}, {}},
        {raw("A.JPG\0"), {"A.JPG"}},
        {raw("A\0\0B\0"), {"A", "", "B"}},
        {raw("A\0tail"), {"A"}},
        {raw("\xE9t\xE9\0"), {QString::fromLatin1("\xE9t\xE9")}},
    };
    for (const auto& c : cases) {
        // Names are appended after whatever the list already holds.
        QStringList names{QStringLiteral("kept")};
        SplitNameList(c.data, names);
        EXPECT_EQ(names, QStringList{"kept"} + c.names) << c.data.toHex().constData();
    }
}

TEST_F(QvDcimTest, CorruptNameListsGiveWhatTheyHoldOrFailTheLink)
{
    enterPictures();
    // 252 nines plus ".JPG" make 256 characters, one too many. Without its first character it is
    // 255 and kept.
    const QByteArray overLong = QByteArray(252, '9') + ".JPG";
    change([&](CameraState& s) {
        s.nameListAnswer = raw("X.JPG\0\0\x01\xFF.avi\0Y.TXT\0") + overLong + '\0' + overLong.mid(1) + raw("\0Z.JPG");
    });
    QStringList files;
    engine->ListDcimFiles(files);
    // Names longer than 255 characters are left out.
    EXPECT_EQ(files, (QStringList{"X.JPG", QString::fromLatin1("\x01\xFF.avi"), overLong.mid(1)}));
    QStringList folders;
    engine->ListDcimFolders(folders);
    // The same answer read as a folder list keeps only the 255-character name.
    EXPECT_EQ(folders, QStringList{overLong.mid(1)});

    // A list whose blocks never arrive intact.
    change([](CameraState& s) { s.nameListAnswer = raw("A.JPG\0"); });
    sim->changeFaults([](qvsim::Faults& f) { f.blocks = {{0, qvsim::BlockFault::Corrupt, 3}}; });
    // With the list's blocks corrupted as set, the listing fails as a lost connection.
    EXPECT_THROW(engine->ListDcimFiles(files), tqvnotconnected);
}

TEST_F(QvDcimTest, DeletesDoNothing)
{
    enterPictures();
    const CameraState before = state();
    engine->DeletePicture(1);
    // 400 is far past the three files, and even that sends nothing.
    engine->DeletePicture(400);
    engine->DeleteAllPictures();
    EXPECT_TRUE(takeCommands().empty());
    EXPECT_EQ(state().root.folders[0].folders[0].files.size(), before.root.folders[0].folders[0].files.size());
}

TEST_F(QvDcimTest, ShowsAFileOfItsFolderByNumber)
{
    enterPictures();
    engine->ShowPictureOnCamera(3);
    // "XA" carries the file number in its last byte. 4 is past the three files and is refused.
    EXPECT_EQ(takeCommands().back(), bytes({'X', 'A', 0, 3}));
    EXPECT_THROW(engine->ShowPictureOnCamera(4), tqvbadpicnum);
}
