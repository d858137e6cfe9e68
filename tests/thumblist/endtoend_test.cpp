// Camera pictures from the simulated classic, newer and DCIM cameras, made by
// the test-data generator, listed, fetched through the cache, converted and
// saved as JPEG and CAM files under generated names.

#include "tests/thumblist/camera_rig.h"

#include "app/naming/filenames.h"
#include "app/records/kx_records.h"
#include "library/camerapic/camfile.h"
#include "library/camerapic/conversion.h"
#include "library/pixel/jpegimage.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace lumvane;
using lumvane::test::CameraRig;
using qvsim::ModelKind;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The data the camera sends for picture n and the kind the download reports.
QByteArray cameraData(CameraRig& rig, ModelKind kind, int n, uint8_t& downloadKind)
{
    return rig.store().with([&](qvsim::CameraState& s) {
        if (kind != ModelKind::Dcim) {
            const auto& p = s.pictures[n - 1];
            downloadKind = static_cast<uint8_t>(kind == ModelKind::Classic ? p.kind : p.kind + 2);
            return p.data;
        }
        std::vector<const qvsim::DcimFile*> pictures;
        for (const auto& f : s.root.folder("DCIM")->folder("100CASIO")->files) {
            const QString ext = f.name.right(4).toUpper();
            if (ext == ".JPG" || ext == ".AVI")
                pictures.push_back(&f);
        }
        downloadKind = pictures[n - 1]->name.right(3).toUpper() == "AVI" ? 6 : 5;
        return pictures[n - 1]->data;
    });
}

struct Case {
    ModelKind kind;
    const char* name;
    int movies;  // pictures that are movies (not converted)
};

class EndToEnd : public ::testing::TestWithParam<Case> {};

TEST_P(EndToEnd, PicturesAreListedFetchedCachedConvertedAndSavedUnderGeneratedNames)
{
    const Case c = GetParam();
    CameraRig rig(c.kind);
    if (c.kind == ModelKind::Dcim) {
        // The model probe moves the camera, so the model is known first.
        rig.engine->DetectModel();
        rig.engine->ChangeDcimFolder(QStringLiteral("100CASIO"));
    }

    auto config = kx::defaultConfigData();
    auto extra = kx::defaultExtraData();
    auto autoCapture = kx::defaultAutoCaptureData();
    const QString out = test::freshDir(QStringLiteral("out-") + c.name);
    config.outputFolder.set(out);
    tfilenamer namer(config, extra, autoCapture);

    std::vector<int> thumbnails;
    rig.list->OnThumbnail = [&](tthumbmanager*, int n, bool&) { thumbnails.push_back(n); };
    rig.list->RefreshThumbnails();
    const int count = rig.list->PictureCount();
    ASSERT_GE(count, 2);
    ASSERT_EQ(static_cast<int>(thumbnails.size()), count);

    namer.MakeDailyFolder();
    const QString today = namer.TodayText();
    int movies = 0;
    for (int n = 1; n <= count; ++n) {
        ASSERT_NE(rig.list->GetBitmap(n), nullptr);
        EXPECT_EQ(rig.list->GetBitmap(n)->size(), QSize(52, 36));
        if (rig.list->IsMovie(n)) {
            ++movies;
            continue;
        }
        JpegImage picture;
        rig.list->LoadPicture(n, picture, {});
        const QString jpegName = namer.MakeFileName(n, nkPicture, QStringLiteral("jpg"));
        const QString camName = namer.MakeFileName(n, nkPicture, QStringLiteral("CAM"));
        const QString thumbName = namer.MakeFileName(n, nkThumbnail, QStringLiteral("jpg"));
        EXPECT_EQ(jpegName, QStringLiteral("%1/%2/%2%3.jpg").arg(out, today, PadPictureNumber(n)));
        picture.saveToFile(jpegName);
        rig.list->SavePictureAsCam(n, camName);
        JpegImage thumb;
        thumb.setBitmap(*rig.list->GetBitmap(n));
        thumb.saveToFile(thumbName);

        // The saved JPEG, the CAM file and the picture on display agree.
        JpegImage saved, fromCam;
        saved.loadFromFile(jpegName);
        EXPECT_EQ(saved.size(), picture.size());
        const QByteArray cam = readAll(camName);
        ASSERT_GT(cam.size(), camfile::HeaderSize);
        rig.engine->PictureOptions.CamToJpeg(cam, fromCam);
        EXPECT_EQ(fromCam.bitmap(), picture.bitmap()) << n;
        EXPECT_TRUE(QFileInfo(thumbName).isFile());
        // The cache holds the camera data and its kind byte.
        uint8_t downloadKind = 0;
        const QByteArray data = cameraData(rig, c.kind, n, downloadKind);
        EXPECT_EQ(rig.cacheFile(n), data + QByteArray(1, static_cast<char>(downloadKind))) << n;
    }
    EXPECT_EQ(movies, c.movies);
}

INSTANTIATE_TEST_SUITE_P(Cameras, EndToEnd,
                         ::testing::Values(Case{ModelKind::Classic, "classic", 0}, Case{ModelKind::Newer, "newer", 0},
                                           Case{ModelKind::Dcim, "dcim", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
