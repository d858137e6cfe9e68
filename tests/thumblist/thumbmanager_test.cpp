/*
 * Drives the camera picture list against a simulated camera and checks its behaviour mostly by
 * counting the commands the simulator received. Helpers fill the camera with five classic
 * pictures, the third one fine, and sum the picture and delete commands across camera families.
 * Tests cover downloading once and caching with a trailing kind byte, CAM files, renumbering after
 * a delete, thumbnail passes that stop and resume, refused DCIM deletes, range errors, the
 * 300-picture limit, failed downloads, removing cache files and the cache folder setting.
 */
#include "tests/thumblist/camera_rig.h"

#include "library/camerapic/camfile.h"
#include "library/pixel/jpegimage.h"
#include "platform/edition.h"
#include "platform/prompt.h"
#include "platform/xdg.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lumvane;
using lumvane::test::writeFile;
using lumvane::test::CameraRig;
using qvsim::ModelKind;

namespace {

// Letters of the commands that send a picture, a thumbnail or delete one.
const QByteArray PictureCommands[] = {"MG", "Mg", "XG", "ZG"};
const QByteArray DeleteCommands[] = {"DF", "EY", "XF", "DD"};

// Sums over every family, so a test need not know which model's command the list sends;
// commandCount settles the simulator before each count.
int downloads(CameraRig& rig)
{
    int n = 0;
    for (const auto& c : PictureCommands)
        n += rig.commandCount(c);
    return n;
}

int deletes(CameraRig& rig)
{
    int n = 0;
    for (const auto& c : DeleteCommands)
        n += rig.commandCount(c);
    return n;
}

// The first argument is true only for i == 2, making picture 3 the fine one; the second argument
// differs for each picture.
void fiveClassicPictures(CameraRig& rig)
{
    rig.store().with([](qvsim::CameraState& s) {
        s.pictures.clear();
        for (int i = 0; i < 5; ++i)
            s.pictures.push_back(qvsim::classicPicture(i == 2, 40 + i));
    });
}

// n is 1-based, like the list's picture numbers.
QByteArray cameraData(CameraRig& rig, int n)
{
    return rig.store().with([n](const qvsim::CameraState& s) { return s.pictures[n - 1].data; });
}

TEST(ThumbManager, PictureLoadedTwiceIsDownloadedOnceAndCachedWithItsKind)
{
    CameraRig rig(ModelKind::Classic);
    fiveClassicPictures(rig);
    std::vector<std::pair<int, QString>> progress;
    auto onProgress = [&](tqvProtocolEngine*, int position, int, const QString& text) {
        if (!text.isEmpty())
            progress.emplace_back(position, text);
    };

    // Picture 3 first, then 2, each loaded twice from a cleared transcript.
    for (int n : {3, 2}) {
        rig.clearCommands();
        JpegImage first, second;
        rig.list->LoadPicture(n, first, onProgress);
        EXPECT_EQ(downloads(rig), 1);
        // Fine picture 3 has kind 2, standard picture 2 kind 1.
        EXPECT_EQ(rig.cacheFile(n), cameraData(rig, n) + QByteArray(1, n == 3 ? 2 : 1));
        rig.list->LoadPicture(n, second, onProgress);
        // The second load is served from the cache file and sends no picture command, so the count
        // stays at 1.
        EXPECT_EQ(downloads(rig), 1);
        EXPECT_FALSE(first.isEmpty());
        EXPECT_EQ(first.bitmap(), second.bitmap());
    }
    // Four loads, two of them from the cache, give four identical pairs: a cached load reports the
    // same progress as a download. Updates with empty text were left out by onProgress.
    const std::vector<std::pair<int, QString>> expected = {
        {5, "Loading picture"}, {60, "Processing picture"}, {5, "Loading picture"}, {60, "Processing picture"},
        {5, "Loading picture"}, {60, "Processing picture"}, {5, "Loading picture"}, {60, "Processing picture"}};
    EXPECT_EQ(progress, expected);
    // The engine's progress handler is still set after the loads.
    EXPECT_TRUE(rig.engine->OnProgress != nullptr);
}

TEST(ThumbManager, CamFileIsTheSameFromTheCameraAndFromTheCache)
{
    CameraRig rig(ModelKind::Classic);
    fiveClassicPictures(rig);
    const QString dir = test::freshDir(QStringLiteral("cam"));
    rig.clearCommands();
    // The first save downloads and caches the picture; the second is served from the cache.
    rig.list->SavePictureAsCam(3, dir + "/fresh.CAM");
    rig.list->SavePictureAsCam(3, dir + "/cached.CAM");
    EXPECT_EQ(downloads(rig), 1);
    // The cache file's last byte is the kind, 2 for the fine picture.
    EXPECT_EQ(rig.cacheFile(3).back(), 2);

    QFile fresh(dir + "/fresh.CAM"), cached(dir + "/cached.CAM");
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly) && cached.open(QIODevice::ReadOnly));
    const QByteArray a = fresh.readAll();
    EXPECT_EQ(a, cached.readAll());
    QByteArray expected;
    // A CAM built straight from the store's data with kind 2 must equal both saved files.
    WriteCamFile(cameraData(rig, 3), expected, 2);
    EXPECT_EQ(a, expected);

    // Showing the picture afterwards reads the cache file.
    JpegImage picture;
    rig.list->LoadPicture(3, picture, {});
    EXPECT_EQ(downloads(rig), 1);
}

TEST(ThumbManager, DeletingPictureTwoOfFiveRenumbersThumbnailsAndCacheFiles)
{
    CameraRig rig(ModelKind::Classic);
    fiveClassicPictures(rig);
    rig.list->RefreshThumbnails();
    ASSERT_EQ(rig.list->PictureCount(), 5);
    // Size 6, so indexes 1 to 5 match picture numbers; slot 0 stays unused.
    std::vector<QImage> thumbs(6);
    std::vector<QByteArray> cache(6);
    for (int n = 1; n <= 5; ++n) {
        JpegImage picture;
        rig.list->LoadPicture(n, picture, {});
        thumbs[n] = *rig.list->GetBitmap(n);
        cache[n] = rig.cacheFile(n);
    }
    EXPECT_TRUE(rig.list->IsFinePicture(3));

    rig.clearCommands();
    // The classic camera deletes with DF, one command for one picture.
    rig.list->DeletePicture(2);
    EXPECT_EQ(rig.commandCount("DF"), 1);
    EXPECT_EQ(rig.list->PictureCount(), 4);
    EXPECT_EQ(rig.store().with([](const qvsim::CameraState& s) { return s.pictures.size(); }), 4u);
    EXPECT_EQ(rig.cacheFile(1), cache[1]);
    // Pictures 3 to 5 move down to 2 to 4 together with their cache files and thumbnails, so the
    // former fine picture 3 is now number 2.
    for (int n = 2; n <= 4; ++n) {
        EXPECT_EQ(rig.cacheFile(n), cache[n + 1]) << n;
        ASSERT_NE(rig.list->GetBitmap(n), nullptr);
        EXPECT_EQ(*rig.list->GetBitmap(n), thumbs[n + 1]) << n;
    }
    EXPECT_TRUE(rig.list->IsFinePicture(2));
    EXPECT_FALSE(rig.list->IsFinePicture(3));
    // The highest number's cache file and slot are freed rather than left stale.
    EXPECT_FALSE(QFileInfo::exists(rig.cacheFolderText() + "5.rcd"));
    EXPECT_FALSE(rig.list->IsLoaded(5));

    // The pictures under their new numbers come from the cache.
    rig.clearCommands();
    for (int n = 1; n <= 4; ++n) {
        JpegImage picture;
        rig.list->LoadPicture(n, picture, {});
    }
    rig.list->RefreshThumbnails();
    // After renumbering, neither a picture command nor MK goes to the camera: cache files and
    // thumbnails already match the new numbers.
    EXPECT_EQ(downloads(rig), 0);
    EXPECT_EQ(rig.commandCount("MK"), 0);
}

TEST(ThumbManager, ThumbnailPassStoppedAfterFourResumesAtFive)
{
    CameraRig rig(ModelKind::Newer);
    // Six newer pictures whose first argument alternates 1 and 2.
    rig.store().with([](qvsim::CameraState& s) {
        s.pictures.clear();
        for (int i = 0; i < 6; ++i)
            s.pictures.push_back(qvsim::newerPicture(1 + i % 2, 60 + i));
    });
    std::vector<int> fetched;
    rig.list->OnThumbnail = [&](tthumbmanager* sender, int n, bool& stop) {
        EXPECT_EQ(sender, rig.list.get());
        fetched.push_back(n);
        // Setting stop on picture 4 ends the pass after 4 has been fetched and reported.
        stop = n == 4;
    };
    rig.list->RefreshThumbnails();
    EXPECT_EQ(fetched, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(rig.list->IsLoaded(4));
    EXPECT_FALSE(rig.list->IsLoaded(5));
    EXPECT_EQ(rig.list->GetBitmap(5), nullptr);
    EXPECT_EQ(rig.list->GetBitmap(4)->size(), QSize(52, 36));

    fetched.clear();
    rig.clearCommands();
    // The next pass skips loaded slots 1 to 4 and fetches only 5 and 6, with one XT each.
    rig.list->RefreshThumbnails();
    EXPECT_EQ(fetched, (std::vector<int>{5, 6}));
    EXPECT_EQ(rig.commandCount("XT"), 2);

    // EnsureThumbnail leaves a loaded slot alone; a missing one is fetched
    // and reported.
    fetched.clear();
    rig.list->EnsureThumbnail(6);
    EXPECT_TRUE(fetched.empty());
    // Clear empties every slot, so EnsureThumbnail(3) fetches picture 3 alone and slot 2 stays
    // unloaded.
    rig.list->Clear();
    rig.list->EnsureThumbnail(3);
    EXPECT_EQ(fetched, (std::vector<int>{3}));
    EXPECT_TRUE(rig.list->IsLoaded(3));
    EXPECT_FALSE(rig.list->IsLoaded(2));
}

TEST(ThumbManager, DcimCameraRefusesDeletesWithAMessageAndSendsNoCommand)
{
    CameraRig rig(ModelKind::Dcim);
    rig.engine->DetectModel();
    rig.engine->ChangeDcimFolder(QStringLiteral("100CASIO"));
    ASSERT_GT(rig.list->GetPictureCount(), 1);
    ScriptedPrompts prompts;
    rig.clearCommands();
    rig.list->DeletePicture(1);
    rig.list->DeleteAllPictures();
    // Settled before reading, so a late command would show; neither delete sent any.
    rig.sim.settle();
    EXPECT_TRUE(rig.sim.commands().empty());
    const QString text = QString::fromLatin1(DcimDeleteRefusedText);
    // One warning per refused call, both with the same text.
    EXPECT_EQ(prompts.texts(), (QStringList{text, text}));
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Warning);
    EXPECT_EQ(text, "It is not possible to delete pictures from this camera using the serial link");
}

TEST(ThumbManager, NumbersOutOfRangeRaiseTheirTexts)
{
    CameraRig rig(ModelKind::Classic);
    fiveClassicPictures(rig);
    auto message = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const tthumbexception& e) {
            return e.what();
        }
        return "nothing raised";
    };
    // IsLoaded accepts 1 to 300 whatever the camera holds, while EnsureThumbnail and DeletePicture
    // are bounded by the five pictures present.
    EXPECT_EQ(message([&] { rig.list->IsLoaded(301); }), "Picture number out of range");
    EXPECT_EQ(message([&] { rig.list->IsLoaded(0); }), "Picture number out of range");
    EXPECT_NO_THROW(rig.list->IsLoaded(300));
    EXPECT_EQ(message([&] { rig.list->EnsureThumbnail(0); }), "Thumbnail out of range");
    EXPECT_EQ(message([&] { rig.list->EnsureThumbnail(6); }), "Thumbnail out of range");
    rig.clearCommands();
    EXPECT_EQ(message([&] { rig.list->DeletePicture(0); }), "Picture number out of range");
    EXPECT_EQ(message([&] { rig.list->DeletePicture(6); }), "Picture number out of range");
    // The range errors are raised before any delete command goes out.
    EXPECT_EQ(deletes(rig), 0);
}

TEST(ThumbManager, CameraWithMoreThan300PicturesIsRefusedBeforeAnySlotIsTouched)
{
    CameraRig rig(ModelKind::Newer);
    auto pictures = [&](int n) {
        rig.store().with([n](qvsim::CameraState& s) {
            // Only the count matters here, so every entry is the same picture with empty contents.
            s.pictures.assign(static_cast<size_t>(n), qvsim::Picture{1, {}, {}});
        });
    };
    pictures(300);
    // Exactly 300 pictures are accepted.
    EXPECT_EQ(rig.list->GetPictureCount(), 300);

    pictures(301);
    rig.clearCommands();
    try {
        // With 301, the refresh throws the not-communicating error before any thumbnail command,
        // and slot 1 stays empty.
        rig.list->RefreshThumbnails();
        ADD_FAILURE() << "301 pictures were listed";
    } catch (const tqvnotconnected& e) {
        EXPECT_STREQ(e.what(), "Camera is not communicating properly;  check and reset");
    }
    EXPECT_EQ(rig.commandCount("XT"), 0);
    EXPECT_EQ(rig.list->GetBitmap(1), nullptr);
}

TEST(ThumbManager, FailedDownloadWritesNoCacheFile)
{
    CameraRig rig(ModelKind::Classic);
    // A low battery makes both calls throw tqvlowvoltage.
    rig.store().with([](qvsim::CameraState& s) { s.batteryVolts = 3.0; });
    JpegImage picture;
    EXPECT_THROW(rig.list->LoadPicture(1, picture, {}), tqvlowvoltage);
    EXPECT_THROW(rig.list->SavePictureAsCam(1, test::freshDir("nocam") + "/x.CAM"), tqvlowvoltage);
    // No file of any name is left in the cache folder, partial or otherwise.
    EXPECT_TRUE(QDir(rig.cacheFolderText()).entryList(QDir::Files).isEmpty());
}

TEST(ThumbManager, CleanUpRemovesTheNumberedCacheFilesAndNothingElse)
{
    CameraRig rig(ModelKind::Classic);
    const QString folder = rig.cacheFolderText();
    // Names that look like cache files but fall outside 1.rcd to 300.rcd: zero, 301, an extra
    // suffix, an upper-case extension and a leading letter.
    const QStringList others = {"0.rcd", "301.rcd", "1.rcd.tmp", "12.RCD", "notes.txt", "x1.rcd"};
    auto fill = [&] {
        for (int n = 1; n <= 300; ++n)
            writeFile(folder + QString::number(n) + ".rcd", "x");
        for (const auto& name : others)
            writeFile(folder + name, "keep");
    };
    auto remaining = [&] {
        QStringList names = QDir(folder).entryList(QDir::Files);
        names.sort();
        return names;
    };
    QStringList kept = others;
    kept.sort();

    fill();
    // Clear removes exactly 1.rcd to 300.rcd.
    rig.list->Clear();
    EXPECT_EQ(remaining(), kept);

    fill();
    // Both building and destroying a list remove the numbered files, so each step is checked on a
    // freshly filled folder.
    auto second = std::make_unique<tthumbmanager>(*rig.engine, rig.cacheFolder);
    EXPECT_EQ(remaining(), kept);
    fill();
    second.reset();
    EXPECT_EQ(remaining(), kept);
}

TEST(ThumbManager, CacheFolderSettingRules)
{
    ScopedEdition kx(EditionId::KX);
    // The port maps to a path that does not exist; only cache naming is exercised here.
    test::mapPort(QStringLiteral("COM7:"), test::freshDir(QStringLiteral("noport")) + "/missing");
    tqvProtocolEngine engine(QStringLiteral("COM7:"), false);
    {
        // Empty: nothing is deleted or made until a name is asked for; then
        // the private default is stored in the setting.
        ShortString<255> setting{};
        tthumbmanager list(engine, setting);
        // Building the list alone leaves the setting empty.
        EXPECT_TRUE(setting.isEmpty());
        const QString folder = xdg::cacheDir() + "/Lumvane/";
        // The first name asked for stores the XDG cache folder plus Lumvane/ in the setting and
        // creates the folder with owner-only mode 0700.
        EXPECT_EQ(list.CacheFileName(12), folder + "12.rcd");
        EXPECT_EQ(setting.text(), folder);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    {
        // No separator is added: the folder's own name runs into the number.
        const QString base = test::freshDir(QStringLiteral("plain")) + "/cachefoo";
        ShortString<255> setting{};
        setting.setBytes(base.toUtf8());
        tthumbmanager list(engine, setting);
        // Without a trailing slash the setting's own path is still created as a folder.
        EXPECT_EQ(list.CacheFileName(7), base + "7.rcd");
        EXPECT_TRUE(QFileInfo(base).isDir());
    }
}

} // namespace
