// FN-Lumvane's camera picture list against the simulated Fuji camera.

#include "editions/fuji/thumbmanager.h"

#include "editions/fuji/records/fn_records.h"
#include "library/pixel/jpegimage.h"
#include "platform/error.h"
#include "platform/xdg.h"
#include "tests/fujicamera/fixture.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

using namespace lumvane;

namespace {

// A picture with a real JPEG file and an embedded thumbnail, small enough to
// go fast.
fujisim::Picture shot(const QString& name, int seed)
{
    // Each colour channel is the seed times its own multiplier mod 256, so distinct seeds give
    // distinct fills; seed 2, for example, gives (106, 194, 58).
    QImage image(16, 12, QImage::Format_RGB888);
    image.fill(QColor((seed * 53) % 256, (seed * 97) % 256, (seed * 29) % 256));
    return fujisim::makePicture(name, image, false);
}

// The pictures keep the order given, so the camera's order can differ from the file numbers: {10,
// 2, 5} puts DSCF0010.JPG at camera index 1.
std::vector<fujisim::Picture> shots(std::initializer_list<int> numbers)
{
    std::vector<fujisim::Picture> pictures;
    for (int n : numbers)
        pictures.push_back(shot(fujisim::fileName(n), n));
    return pictures;
}

// Ends in a slash so cache file names can be appended directly.
QString privateCache() { return xdg::cacheDir() + "/FNLumvane/"; }

class FnThumbList : public test::FujiCameraTest {
protected:
    // The lambda moves the local vector into the camera state, so it must run inside the base
    // start while the vector still lives. The list is built after the camera starts, and clear()
    // then drops the commands sent so far, so each count covers only what the test triggers.
    void start(std::vector<fujisim::Picture> pictures)
    {
        test::FujiCameraTest::start([&](fujisim::CameraState& s) { s.pictures = std::move(pictures); });
        list = std::make_unique<fn::tthumbmanager>(*engine, cacheFolder);
        clear();
    }
    // The list goes first, while the camera and the cache folder still exist; destroying it
    // removes the cache files it wrote, as the cache tests check.
    void TearDown() override
    {
        list.reset();
        test::FujiCameraTest::TearDown();
    }
    // Commands of one code the camera read since the last clear.
    int count(uint8_t code)
    {
        // Byte 1 is the command's code. The size check skips shorter commands, and the bool adds 0
        // or 1.
        int n = 0;
        for (const QByteArray& c : commands())
            n += c.size() >= 2 && static_cast<uint8_t>(c[1]) == code;
        return n;
    }
    QStringList names()
    {
        // Slots are 1-based and run up to PictureCount inclusive.
        QStringList out;
        for (int i = 1; i <= list->PictureCount(); ++i) {
            tcampicinfo info;
            list->GetPictureInfo(i, info);
            out << info.Name;
        }
        return out;
    }
    // Slot i's picture as LoadPicture gives it: its name and file.
    std::pair<QString, QByteArray> load(int i)
    {
        // Gives the name LoadPicture reports and the raw JPEG bytes, so a test can compare them
        // byte for byte with cameraFile.
        JpegImage jpeg;
        QString name;
        list->LoadPicture(i, jpeg, name, {});
        return {name, jpeg.data()};
    }
    QByteArray cameraFile(const QString& name)
    {
        // Searches the simulator's current pictures by name. An unknown name gives an empty array,
        // and with duplicate names the first match wins.
        for (const auto& p : state().pictures)
            if (p.name == name)
                return p.data;
        return {};
    }

    // Codes read from byte 1 of a camera command, for use with count.
    static constexpr uint8_t Thumbnail = 0x00, Picture = 0x02, Name = 0x0A, Delete = 0x19;
    // Starts as the default folder. The list is given this setting and can change it: a test sees
    // it emptied when its folder can't be made, so tests set it before start().
    ShortString<255> cacheFolder = [] {
        ShortString<255> s{};
        s.set(QString::fromLatin1(fn::kDefaultCacheFolder));
        return s;
    }();
    // Held by pointer so a test can destroy and rebuild the list midway and check what destruction
    // removes.
    std::unique_ptr<fn::tthumbmanager> list;
};

} // namespace

TEST_F(FnThumbList, SlotsFollowTheFileNumbers)
{
    // The camera order is 10, 2, 5, and slots sort by file number. Slot 1 is number 2 at camera
    // index 2, slot 2 is 5 at index 3, and slot 3 is 10 at index 1, as the arrays below give.
    start(shots({10, 2, 5}));
    list->ReadDirectory();
    ASSERT_EQ(list->PictureCount(), 3);
    const int indexes[] = {2, 3, 1};
    const int numbers[] = {2, 5, 10};
    for (int i = 1; i <= 3; ++i) {
        tcampicinfo info;
        list->GetPictureInfo(i, info);
        EXPECT_EQ(info.Number, numbers[i - 1]);
        EXPECT_EQ(info.CameraIndex, indexes[i - 1]);
        EXPECT_EQ(info.Name, fujisim::fileName(numbers[i - 1]));
    }
    // The first read asks for one name per picture. The second read adds none, so the directory is
    // not read again.
    EXPECT_EQ(count(Name), 3);
    list->ReadDirectory();
    EXPECT_EQ(count(Name), 3) << "the directory is kept";

    // The picture of a slot is the camera's picture of that name.
    const auto [name, data] = load(3);
    // Slot 3 holds number 10, so its load yields the camera's first picture.
    EXPECT_EQ(name, "DSCF0010.JPG");
    EXPECT_EQ(data, cameraFile("DSCF0010.JPG"));
}

TEST_F(FnThumbList, RefreshFetchesEachThumbnailOnceAndResetsTheSpeed)
{
    start(shots({1, 2, 3, 4}));
    std::vector<int> reported;
    // The callback gets the list, the 1-based slot and a stop flag. Setting stop at slot 2 ends
    // the refresh there, so slots 3 and 4 stay unloaded.
    list->OnThumbnail = [&](fn::tthumbmanager* sender, int index, bool& stop) {
        EXPECT_EQ(sender, list.get());
        reported.push_back(index);
        stop = index == 2;
    };
    list->RefreshThumbnails();
    EXPECT_EQ(reported, std::vector<int>({1, 2}));
    EXPECT_TRUE(list->IsLoaded(2));
    EXPECT_FALSE(list->IsLoaded(3));
    // The bitmap is 64 by 48, not the 16 by 12 of the picture itself.
    EXPECT_EQ(list->GetBitmap(1)->size(), QSize(64, 48));
    // Even a refresh stopped by the callback leaves the engine back at LinkSpeedIndex.
    EXPECT_EQ(engine->CurrentSpeedIndex, LinkSpeedIndex);

    list->OnThumbnail = {};
    // The first refresh here fetches only slots 3 and 4, and the second fetches nothing, for four
    // thumbnail requests in all. EnsureThumbnail on a loaded slot then sends none either.
    list->RefreshThumbnails();
    list->RefreshThumbnails();
    EXPECT_EQ(count(Thumbnail), 4);
    EXPECT_TRUE(list->IsLoaded(4));
    list->EnsureThumbnail(4);
    EXPECT_EQ(count(Thumbnail), 4);

    // A camera with no pictures: nothing fetched, every thumbnail freed.
    change([](fujisim::CameraState& s) { s.pictures.clear(); });
    // GetPictureCount asks the camera afresh. A count that differs from the directory read marks
    // the directory invalid.
    EXPECT_EQ(list->GetPictureCount(), 0);
    EXPECT_FALSE(list->DirectoryValid());
    clear();
    // An empty camera gets no thumbnail requests, yet the held bitmaps are freed and the speed is
    // still reset.
    list->RefreshThumbnails();
    EXPECT_EQ(count(Thumbnail), 0);
    EXPECT_EQ(engine->CurrentSpeedIndex, LinkSpeedIndex);
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(list->IsLoaded(i)) << i;
}

TEST_F(FnThumbList, RangesOfSlots)
{
    start(shots({1, 2}));
    // IsLoaded accepts slots 1 to 1000: 0 and 1001 throw, while 1000 below only reads as unloaded,
    // even with two pictures. EnsureThumbnail, LoadPicture and DeletePicture instead reject any
    // slot past the picture count, and EnsureThumbnail uses its own message.
    EXPECT_EQ(test::errorText([&] { list->IsLoaded(1001); }), "Picture number out of range");
    EXPECT_EQ(test::errorText([&] { list->IsLoaded(0); }), "Picture number out of range");
    EXPECT_EQ(test::errorText([&] { list->EnsureThumbnail(3); }), "Thumbnail out of range");
    EXPECT_EQ(test::errorText([&] { load(0); }), "Picture number out of range");
    EXPECT_EQ(test::errorText([&] { load(3); }), "Picture number out of range");
    EXPECT_EQ(test::errorText([&] { list->DeletePicture(3); }), "Picture number out of range");
    EXPECT_EQ(count(Picture) + count(Delete), 0) << "no camera picture 0 or past the count is asked for";
    EXPECT_FALSE(list->IsLoaded(1000));
    // GetBitmap answers an out-of-range slot with null rather than throwing.
    EXPECT_EQ(list->GetBitmap(1001), nullptr);
}

TEST_F(FnThumbList, AFailedThumbnailLeavesAnEmptyOneThatCountsAsLoaded)
{
    start(shots({1, 2, 3}));
    // The camera falls back by itself after 150 ms of quiet, which keeps the wait below short.
    change([](fujisim::CameraState& s) { s.idleResetMs = 150; });
    // Thumbnail requests are refused, so the refresh throws. Slot 1 is then left with an empty 64
    // by 48 bitmap and counts as loaded, while slot 2 was never tried.
    sim->changeFaults([](fujisim::Faults& f) { f.refusedCodes = {Thumbnail}; });
    EXPECT_FALSE(test::errorText([&] { list->RefreshThumbnails(); }).isEmpty());
    ASSERT_TRUE(list->IsLoaded(1));
    EXPECT_EQ(list->GetBitmap(1)->size(), QSize(64, 48));
    EXPECT_FALSE(list->IsLoaded(2));

    // The failure leaves the camera at its fast speed until it falls back
    // by itself after a quiet while.
    EXPECT_EQ(engine->CurrentSpeedIndex, LinkSpeedIndex);
    // Polls for up to two seconds, in 50 ms steps, until the camera is back at 9600 baud.
    for (int waited = 0; sim->cameraBaud() != 9600 && waited < 2000; waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sim->changeFaults([](fujisim::Faults& f) { f = {}; });
    clear();
    // Slot 1's failed thumbnail counts as loaded, so only the two untried slots are fetched.
    list->RefreshThumbnails();
    EXPECT_EQ(count(Thumbnail), 2) << "slots 2 and 3 only";
}

TEST_F(FnThumbList, CachedPicturesAreNotFetchedAgainAndTheCacheIsPrivateAndCleared)
{
    // A leftover of an earlier run in the list's own folder goes at once.
    QDir().mkpath(privateCache());
    // The file is named as the list's own cache file for picture 1, and building the list deletes
    // it.
    test::writeFile(privateCache() + "DSCF0001.JPG.rcd", "stale");
    start(shots({1, 2, 3}));
    EXPECT_FALSE(QFileInfo::exists(privateCache() + "DSCF0001.JPG.rcd"));

    // The first load fetches the picture and writes its cache file. The second reads that file
    // back, so only one Picture request is sent.
    EXPECT_EQ(load(2).second, cameraFile("DSCF0002.JPG"));
    EXPECT_EQ(load(2).second, cameraFile("DSCF0002.JPG"));
    EXPECT_EQ(count(Picture), 1);
    const QString file = privateCache() + "DSCF0002.JPG.rcd";
    // A cache file is the camera's file name plus ".rcd", inside the private folder.
    EXPECT_EQ(list->CacheFileName(2), file);
    EXPECT_EQ(test::readFile(file), cameraFile("DSCF0002.JPG")) << "the file as the camera sent it";
    // Group and other users get neither read nor execute permission on the folder.
    for (const auto open : {QFile::ReadGroup, QFile::ExeGroup, QFile::ReadOther, QFile::ExeOther})
        EXPECT_FALSE(QFileInfo(privateCache()).permission(open)) << "a private folder";
    EXPECT_EQ(cacheFolder.text(), fn::kDefaultCacheFolder) << "the setting is left as stored";

    // Clear deletes the cache file, so the next load asks the camera again. Destroying the list
    // deletes the new file, and nothing is written to the working directory.
    list->Clear();
    EXPECT_FALSE(QFileInfo::exists(file));
    load(2);
    EXPECT_EQ(count(Picture), 2);
    list.reset();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QDir(QDir::currentPath()).entryList({"*.rcd"}, QDir::Files).isEmpty());
}

TEST_F(FnThumbList, AFolderOfTheSettingOnlyLosesTheFilesTheListWrote)
{
    // A folder chosen in the setting already holds a file named like the list's cache file, plus
    // an unrelated .rcd file.
    const QString folder = test::freshDir("usercache");
    test::writeFile(folder + "/DSCF0001.JPG.rcd", "not the camera's");
    test::writeFile(folder + "/other.rcd", "someone else's");
    cacheFolder.set(folder);
    start(shots({1}));
    // A file the list did not write is never served.
    EXPECT_EQ(load(1).second, cameraFile("DSCF0001.JPG"));
    EXPECT_EQ(count(Picture), 1);
    // Destruction deletes the file the list wrote over that name, but leaves the unrelated file
    // alone.
    list.reset();
    EXPECT_FALSE(QFileInfo::exists(folder + "/DSCF0001.JPG.rcd"));
    EXPECT_EQ(test::readFile(folder + "/other.rcd"), "someone else's");

    // A setting whose folder cannot be made is emptied and the private
    // folder serves.
    cacheFolder.set(folder + "/other.rcd/cache");
    list = std::make_unique<fn::tthumbmanager>(*engine, cacheFolder);
    load(1);
    EXPECT_TRUE(cacheFolder.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(privateCache() + "DSCF0001.JPG.rcd"));
}

TEST_F(FnThumbList, DeletingASlotKeepsTheOthersThumbnailsAndCacheFiles)
{
    start(shots({1, 2, 3, 4}));
    // Every thumbnail and cache file exists before the delete, so nothing need be fetched after
    // it.
    list->RefreshThumbnails();
    for (int i = 1; i <= 4; ++i)
        load(i);
    // A copy of slot 3's bitmap, which must reappear at slot 2 once slot 2 is deleted.
    const QImage third = *list->GetBitmap(3);
    clear();

    // The later slots shift down by one. Slot 2's cache file goes, and slot 4, now past the three
    // pictures, reads as unloaded.
    list->DeletePicture(2);
    EXPECT_EQ(count(Delete), 1);
    EXPECT_EQ(count(Thumbnail), 0) << "the thumbnails move with their pictures";
    EXPECT_EQ(names(), QStringList({"DSCF0001.JPG", "DSCF0003.JPG", "DSCF0004.JPG"}));
    EXPECT_FALSE(QFileInfo::exists(privateCache() + "DSCF0002.JPG.rcd"));
    EXPECT_EQ(*list->GetBitmap(2), third);
    EXPECT_FALSE(list->IsLoaded(4));

    clear();
    // Slot 2 now names DSCF0003.JPG, whose cache file was written before the delete.
    const auto [name, data] = load(2);
    EXPECT_EQ(name, "DSCF0003.JPG");
    EXPECT_EQ(data, cameraFile("DSCF0003.JPG"));
    EXPECT_EQ(count(Picture), 0) << "served from its cache file";

    // Empties the camera, the list and the cache folder together.
    list->DeleteAllPictures();
    EXPECT_TRUE(state().pictures.empty());
    EXPECT_EQ(list->PictureCount(), 0);
    EXPECT_TRUE(QDir(privateCache()).entryList({"*.rcd"}, QDir::Files).isEmpty());
}

TEST_F(FnThumbList, ADirectoryThatChangesBetweenReads)
{
    start(shots({1, 2, 3}));
    list->RefreshThumbnails();
    load(1);

    // A picture taken: the fresh count differs, the directory is read again
    // and only the new slot's thumbnail is fetched.
    change([](fujisim::CameraState& s) { s.pictures.push_back(shot(fujisim::fileName(4), 4)); });
    clear();
    // The fresh count of 4 differs from the 3 read, so the refresh reads the directory again. Only
    // slot 4 lacks a thumbnail.
    EXPECT_EQ(list->GetPictureCount(), 4);
    list->RefreshThumbnails();
    EXPECT_EQ(count(Thumbnail), 1);
    EXPECT_EQ(names(), QStringList({"DSCF0001.JPG", "DSCF0002.JPG", "DSCF0003.JPG", "DSCF0004.JPG"}));
    EXPECT_EQ(load(4).second, cameraFile("DSCF0004.JPG"));

    // Deleted on the camera itself: the camera numbers the rest anew.
    change([](fujisim::CameraState& s) { s.pictures.erase(s.pictures.begin()); });
    // With the camera's first picture gone, slot 1 names DSCF0002.JPG, now at camera index 1.
    EXPECT_EQ(list->GetPictureCount(), 3);
    EXPECT_EQ(load(1), std::make_pair(QStringLiteral("DSCF0002.JPG"), cameraFile("DSCF0002.JPG")));
    EXPECT_EQ(names(), QStringList({"DSCF0002.JPG", "DSCF0003.JPG", "DSCF0004.JPG"}));

    // Renumbered without a change of count: the camera's pictures 1 and 2
    // trade places. A download checks the name first and follows it.
    change([](fujisim::CameraState& s) { std::swap(s.pictures[0], s.pictures[1]); });
    clear();
    // Slot 2 names DSCF0003.JPG, but DSCF0002.JPG now sits at that slot's old camera index. The
    // load checks the name and fetches DSCF0003.JPG from its new index; it was never cached, so
    // one request goes out.
    EXPECT_EQ(load(2), std::make_pair(QStringLiteral("DSCF0003.JPG"), cameraFile("DSCF0003.JPG")));
    EXPECT_EQ(count(Picture), 1);

    // ... and so does a delete: the picture the slot names goes, no other.
    change([](fujisim::CameraState& s) { std::swap(s.pictures[0], s.pictures[1]); });
    // The swap back moves the pictures again. Deleting slot 1 removes DSCF0002.JPG, the name the
    // slot holds, and keeps DSCF0003.JPG and DSCF0004.JPG.
    list->DeletePicture(1);
    QStringList left;
    for (const auto& p : state().pictures)
        left << p.name;
    EXPECT_EQ(left, QStringList({"DSCF0003.JPG", "DSCF0004.JPG"}));
    EXPECT_EQ(names(), left);

    // A picture gone from the camera is not fetched under another's name.
    list->Clear();
    list->ReadDirectory();
    change([](fujisim::CameraState& s) { s.pictures[0] = shot(fujisim::fileName(9), 9); });
    EXPECT_EQ(test::errorText([&] { load(1); }), "Picture number out of range");
    EXPECT_EQ(names(), QStringList({"DSCF0004.JPG", "DSCF0009.JPG"}));
}

TEST_F(FnThumbList, CameraFileNamesAreOutsideInput)
{
    // The folder above the private cache, to check that "../x" can't write there.
    const QString parent = QFileInfo(privateCache() + "..").absoluteFilePath();
    // A name with a parent-folder part, one with a control character, two identical names and a
    // 300-character name.
    std::vector<fujisim::Picture> pictures = {shot("../x", 1), shot("DSCF\x01" "2.JPG", 2), shot("DSCF0003.JPG", 3),
                                              shot("DSCF0003.JPG", 4), shot(QString(300, 'A'), 5)};
    start(std::move(pictures));
    list->ReadDirectory();
    // "../x" is kept as "x", and the control-character and overlong names become empty. Both
    // duplicates are kept as they are.
    EXPECT_EQ(names(), QStringList({"x", "", "", "DSCF0003.JPG", "DSCF0003.JPG"}));
    // Only a safe name of one picture names a cache file, inside the cache folder.
    for (int i = 1; i <= 5; ++i) {
        // Each slot loads the data of its own camera picture, and only "x" gets a cache file:
        // empty and duplicated names get none.
        tcampicinfo info;
        list->GetPictureInfo(i, info);
        const auto [name, data] = load(i);
        EXPECT_EQ(data, state().pictures[info.CameraIndex - 1].data) << i;
        EXPECT_EQ(list->CacheFileName(i).isEmpty(), info.Name != "x") << i;
    }
    // "x.rcd" lands inside the private folder, not its parent, and is the only file there.
    EXPECT_EQ(list->CacheFileName(1), privateCache() + "x.rcd");
    EXPECT_FALSE(QFileInfo::exists(parent + "/x.rcd"));
    EXPECT_EQ(QDir(privateCache()).entryList(QDir::Files), QStringList{"x.rcd"});
    // In this second round "x" comes from its cache file, while the other four go to the camera
    // again.
    clear();
    for (int i = 1; i <= 5; ++i)
        load(i);
    EXPECT_EQ(count(Picture), 4) << "the uncached pictures come from the camera each time";
}

TEST_F(FnThumbList, ACountAbove1000ListsTheFirst1000ByNumber)
{
    // Camera index 1 holds number 1003 and index 1003 holds number 1.
    std::vector<fujisim::Picture> pictures;
    for (int n = 1003; n >= 1; --n)
        pictures.push_back({fujisim::fileName(n), QByteArray("x"), QByteArray()});
    start(std::move(pictures));
    // The count stops at 1000, and only those camera pictures get a Name request.
    EXPECT_EQ(list->GetPictureCount(), 1000);
    list->ReadDirectory();
    EXPECT_EQ(count(Name), 1000);
    tcampicinfo first, last;
    list->GetPictureInfo(1, first);
    list->GetPictureInfo(1000, last);
    // Camera pictures 1 to 1000 carry the numbers 1003 down to 4.
    EXPECT_EQ(first.Number, 4);
    EXPECT_EQ(first.CameraIndex, 1000);
    EXPECT_EQ(last.Number, 1003);
    EXPECT_EQ(last.CameraIndex, 1);
    // Slot 1001 is out of range even with 1003 pictures on the camera.
    EXPECT_EQ(test::errorText([&] { list->EnsureThumbnail(1001); }), "Thumbnail out of range");
    // The camera's pictures 1001 to 1003, never listed, are removed as well.
    list->DeleteAllPictures();
    EXPECT_TRUE(state().pictures.empty()) << "the pictures past 1000 go as well";
}
