// Newer cameras: "XC" answered, 16-bit picture numbers and counts, the "BC"
// battery state, JPEG pictures of two kinds, checked deletes and no shooting
// by command.

#include "tests/qvcommands/fixture.h"

using namespace lumvane;
using namespace lumvane::test;
using qvsim::CameraState;
using qvsim::ModelKind;

namespace {

// Each test starts from a fresh simulated camera of the newer kind with its default store, set up
// by the fixture's start.
class QvNewerTest : public QvCameraTest {
protected:
    void SetUp() override { start(ModelKind::Newer); }
};

} // namespace

TEST_F(QvNewerTest, CountsUpTo300AndRefusesMore)
{
    // Two counts the engine accepts (0 and 300) and one past them (301), which must end in the
    // link error text.
    const struct {
        int pictures;
        QString error;
    } cases[] = {{0, {}}, {300, {}}, {301, "Camera is not communicating properly;  check and reset"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures);
        change([&](CameraState& s) { s.pictures = emptyPictures(c.pictures); });
        int count = -1;
        // errorText gives the message of whatever GetPictureCount raised and is empty when it
        // returned, so one check covers both outcomes; count starts at -1 so a count that was
        // never written shows.
        EXPECT_EQ(errorText([&] { count = engine->GetPictureCount(); }), c.error);
        if (c.error.isEmpty())
            EXPECT_EQ(count, c.pictures);
        else
            EXPECT_EQ(engine->CameraModel, 0); // the link is reset for another try
        // Checked after the failure too: the read time-out is back at 3000 whichever way the count
        // ended.
        EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);
    }
    // The count comes with "XP"; the camera was asked once what it is.
    const std::vector<QByteArray> commands = takeCommands();
    // One "XP" per case makes three. The single "XC" shows that detection ran once, and that the
    // failure in the last case is not followed by a fresh detection within this test.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), QByteArray("XP")), 3);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), QByteArray("XC")), 1);
}

TEST_F(QvNewerTest, BatteryStateGives55Or36Volts)
{
    // Each simulated voltage maps to one of the two readings: 5.0 volts reads 5.5 and 3.0 reads
    // 3.6.
    const struct {
        double volts;
        double reading;
    } cases[] = {{5.0, 5.5}, {3.0, 3.6}};
    for (const auto& c : cases) {
        change([&](CameraState& s) { s.batteryVolts = c.volts; });
        EXPECT_DOUBLE_EQ(engine->GetBatteryVoltage(), c.reading) << c.volts;
    }
    // Model detection tries "ZD" too, which a newer camera does not know.
    EXPECT_EQ(takeCommands(), (std::vector<QByteArray>{"XC", "ZD", "BC", "BC"}));
}

TEST_F(QvNewerTest, DownloadReportsTheKindOfTheCameraAndFetchesAnyKind)
{
    // A copy of the store taken before anything changes, so each downloaded stream can be compared
    // with the picture as it was.
    const CameraState camera = state();
    const struct {
        int n;
        int answer; // what "XK" says (-1: the picture's own kind)
        uint8_t kind;
    } cases[] = {{1, -1, 3}, {2, -1, 4}, {3, 3, 0}};
    detect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        change([&](CameraState& s) { s.kindAnswer = c.answer; });
        progress.clear();
        QByteArray stream;
        // kind starts at 99, so the check below proves that DownloadPicture wrote it.
        uint8_t kind = 99;
        engine->DownloadPicture(c.n, stream, kind);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(stream, camera.pictures[static_cast<size_t>(c.n - 1)].data);
        std::vector<QByteArray> commands = takeCommands();
        ASSERT_GE(commands.size(), 4u);
        EXPECT_EQ(commands.front(), "BC");
        // Only the last three commands have a fixed shape, so the ones between the leading "BC"
        // and them are dropped. The picture number goes as two bytes, high byte first: 0 and n
        // here.
        commands.erase(commands.begin(), commands.end() - 3);
        EXPECT_EQ(commands, (std::vector<QByteArray>{"XC", bytes({'X', 'K', 0, c.n}), bytes({'X', 'G', 0, c.n})}));
        EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);
        ASSERT_GE(progress.size(), 3u);
        // The first position is -5 and every later one -1. The expected count is one, plus one per
        // 4096-byte block, plus two more: a 10000-byte picture gives 1 + 3 + 1 + 1 = 6 entries.
        EXPECT_EQ(progress.front(), -5);
        EXPECT_TRUE(std::all_of(progress.begin() + 1, progress.end(), [](int p) { return p == -1; }));
        EXPECT_EQ(progress.size(), 1 + (stream.size() + 4095) / 4096 + 1 + 1);
    }
}

TEST_F(QvNewerTest, FailedDownloadPutsTheReadTimeOutBack)
{
    detect();
    QByteArray stream;
    uint8_t kind = 0;
    // Picture 9 is past the default store, so no data comes and the engine raises tqvnotconnected;
    // the time-out must still be restored.
    EXPECT_THROW(engine->DownloadPicture(9, stream, kind), tqvnotconnected); // no such picture: nothing comes
    EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);
}

TEST_F(QvNewerTest, ThumbnailBytesArriveUnchangedByNumber)
{
    // The bytes count down from 255 and wrap, so all 256 byte values appear; any byte that the
    // transfer changed, dropped or translated would break the comparison.
    QByteArray every(2808, '\0');
    for (int i = 0; i < every.size(); ++i)
        every[i] = static_cast<char>((255 - i) & 0xFF);
    change([&](CameraState& s) {
        // Index 258 of the vector is picture number 259.
        s.pictures = emptyPictures(260);
        s.pictures[258].thumbnail = every;
    });
    detect();
    QByteArray stream;
    engine->DownloadThumbnail(259, stream);
    EXPECT_EQ(stream, every);
    // 259 = 1 x 256 + 3, so the number is sent as the bytes 1 and 3.
    EXPECT_EQ(takeCommands().back(), bytes({'X', 'T', 1, 3}));
    EXPECT_EQ(engine->Port->Params().ReadTimeout, 3000);

    QImage bitmap;
    // Both flags start true, so false results show that GetThumbnailBitmap wrote them.
    bool fine = true, movie = true;
    engine->GetThumbnailBitmap(259, bitmap, fine, movie);
    EXPECT_FALSE(fine);
    EXPECT_FALSE(movie);
    EXPECT_EQ(bitmap.size(), QSize(52, 36));
    EXPECT_FALSE(engine->IsFinePicture(259));
    // None of the thumbnail, bitmap or fine-picture calls may send a command beginning with "DY".
    for (const QByteArray& c : takeCommands())
        EXPECT_FALSE(c.startsWith("DY")) << c.constData();
}

TEST_F(QvNewerTest, ShowsAPictureBySixteenBitNumber)
{
    change([](CameraState& s) { s.pictures = emptyPictures(258); });
    detect();
    engine->ShowPictureOnCamera(258);
    // 258 = 1 x 256 + 2, sent as 1 and 2 after an "XP". Picture 259 is one past the 258 pictures
    // and is refused.
    EXPECT_EQ(takeCommands(), (std::vector<QByteArray>{"XP", bytes({'X', 'A', 1, 2})}));
    EXPECT_EQ(state().selected, 258);
    EXPECT_THROW(engine->ShowPictureOnCamera(259), tqvbadpicnum);
}

TEST_F(QvNewerTest, DeleteIsCheckedAgainstAFreshCount)
{
    const CameraState camera = state();
    detect();
    engine->DeletePicture(2);
    // The delete of picture 2 ends with "XP", the fresh count that the result is checked against.
    EXPECT_EQ(takeCommands(), (std::vector<QByteArray>{"XP", bytes({'E', 'Y', 0, 0, 2}), bytes({'X', 'K', 0, 2}),
                                                       bytes({'X', 'F', 0, 1, 0, 2}), "XP"}));
    ASSERT_EQ(state().pictures.size(), 2u);
    // The old third picture has moved up to second place.
    EXPECT_EQ(state().pictures[1].data, camera.pictures[2].data);

    // A camera that keeps the picture: the delete is not reported done.
    change([](CameraState& s) { s.deletesIgnored = true; });
    // With deletesIgnored the camera keeps the picture, so the fresh count does not drop and the
    // engine raises tqvnotconnected.
    EXPECT_THROW(engine->DeletePicture(1), tqvnotconnected);
    EXPECT_EQ(state().pictures.size(), 2u);
    // A number past the count is refused before the delete steps.
    EXPECT_THROW(engine->DeletePicture(3), tqvbadpicnum);
    // With two pictures left, 3 is past the count, so no "EY" command ending in the byte 3 may
    // have gone out.
    for (const QByteArray& c : takeCommands())
        EXPECT_FALSE(c.startsWith("EY") && c.endsWith('\x03')) << c.toHex().constData();

    engine->DeleteAllPictures();
    // After DeleteAllPictures a new count reads 0.
    EXPECT_EQ(engine->GetPictureCount(), 0);
}

TEST_F(QvNewerTest, RefusesToTakeAPictureWithNothingOnTheWire)
{
    detect();
    EXPECT_EQ(errorText([&] { engine->TakePicture(); }),
              "This type of camera cannot take a picture under program control");
    // The refusal happens before anything is sent to the camera.
    EXPECT_TRUE(takeCommands().empty());
    EXPECT_EQ(engine->CameraModel, 2); // a refusal, not a link failure
}

TEST_F(QvNewerTest, ClassicCommandsMeetSilence)
{
    detect();
    // Each classic command below waits out this shorter 1000 ms read time-out, counted on the test
    // clock.
    engine->Port->SetReadTimeout(1000);
    for (const char* letters : {"MP", "DR", "ZD"}) {
        QByteArray reply;
        // A newer camera gives each classic command only its one-byte handshake, so the read comes
        // back short.
        EXPECT_EQ(engine->SendCommand(letters, reply, 3), tqvProtocolEngine::cmdReadShort) << letters;
    }
    // Lets the simulator finish before its byte log is read, so the log holds every byte the
    // camera sent.
    sim->settle();
    // The camera answered the handshakes and nothing else.
    EXPECT_EQ(sim->bytesFrom(qvsim::Direction::CameraToHost), QByteArray(3, '\x06'));
}
