/*
 * Builds the simulator's pictures and starting state. makePicture encodes an image as the picture
 * file plus a thumbnail starting with "FJTH": either raw YCbCr 4:2:2 or a JPEG without its JFIF
 * segment. testPicture caches such pictures per number and thumbnail kind, and defaultState gives
 * a model three of them and the shutter the model table names.
 */
#include "tools/fujisim/fujicamera.h"

#include "library/pixel/jpeg.h"
#include "tools/camgen/camgen.h"

#include <map>
#include <mutex>

namespace lumvane::fujisim {

namespace {

// The camera's embedded thumbnails carry no JFIF header: the start of image
// is followed by the quantisation tables at once.
QByteArray withoutJfifHeader(const QByteArray& jpegFile)
{
    // Only an APP0 marker (FF E0) right after the start of image is removed; shorter data or any
    // other marker is returned unchanged.
    if (jpegFile.size() < 6 || static_cast<uint8_t>(jpegFile[2]) != 0xFF || static_cast<uint8_t>(jpegFile[3]) != 0xE0)
        return jpegFile;
    // The big-endian length counts its own two bytes but not the marker, so the segment ends at 4
    // + length; e.g. length 16 resumes at offset 20.
    const int length = static_cast<uint8_t>(jpegFile[4]) << 8 | static_cast<uint8_t>(jpegFile[5]);
    return jpegFile.left(2) + jpegFile.mid(4 + length);
}

} // namespace

// The lookup is exact and case-sensitive; an unlisted model returns false and leaves shutter
// unchanged.
bool knownShutter(const QString& model, Shutter& shutter)
{
    static const std::map<QString, Shutter> kModels = {
        {QStringLiteral("DS-7"), Shutter::Polled},      {QStringLiteral("DX-9"), Shutter::Polled},
        {QStringLiteral("DI-5"), Shutter::Sequence},    {QStringLiteral("MX-700"), Shutter::Sequence},
        {QStringLiteral("MX-1200"), Shutter::Sequence}, {QStringLiteral("PDR-M1"), Shutter::Sequence},
        {QStringLiteral("MX-600Z"), Shutter::None},     {QStringLiteral("MX-2700"), Shutter::None},
        {QStringLiteral("MX-2900"), Shutter::None},
    };
    const auto it = kModels.find(model);
    if (it == kModels.end())
        return false;
    shutter = it->second;
    return true;
}

bool parseShutter(const QString& name, Shutter& shutter)
{
    // Names match in any case; an unknown name returns false and leaves shutter unchanged.
    const QString n = name.toLower();
    if (n == QLatin1String("none"))
        shutter = Shutter::None;
    else if (n == QLatin1String("polled"))
        shutter = Shutter::Polled;
    else if (n == QLatin1String("sequence"))
        shutter = Shutter::Sequence;
    else
        return false;
    return true;
}

// Numbers are padded to four digits, e.g. 7 gives DSCF0007.JPG; numbers above 9999 simply get more
// digits.
QString fileName(int number) { return QStringLiteral("DSCF%1.JPG").arg(number, 4, 10, QLatin1Char('0')); }

Picture makePicture(const QString& name, const QImage& image, bool rawThumbnail)
{
    Picture p;
    p.name = name;
    p.data = jpeg::encode(image, {85, false});
    // A few header bytes come first in both kinds.
    p.thumbnail = QByteArray("FJTH", 4);
    if (rawThumbnail) {
        p.thumbnail += camgen::makeYCbCr422Thumbnail(image);
    } else {
        // The thumbnail is stretched to 160 x 120 whatever the image's proportions.
        const QImage small = image.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.thumbnail += withoutJfifHeader(jpeg::encode(small, {75, false}));
    }
    return p;
}

Picture testPicture(int number, bool rawThumbnail)
{
    // Made once per number: the generator and the encoder take their time.
    static std::mutex lock;
    static std::map<std::pair<int, bool>, Picture> made;
    // The lock guards the shared cache across threads; callers get a copy of the stored picture.
    std::lock_guard g(lock);
    const auto key = std::make_pair(number, rawThumbnail);
    auto it = made.find(key);
    if (it == made.end())
        it = made.emplace(key, makePicture(fileName(number), camgen::testPicture(640, 480, number), rawThumbnail)).first;
    return it->second;
}

CameraState defaultState(const QString& model)
{
    CameraState s;
    s.model = model;
    // Models missing from the table get the Sequence shutter.
    if (!knownShutter(model, s.shutter))
        s.shutter = Shutter::Sequence;
    // Picture 2 carries the raw thumbnail, so both kinds are present; the next file number follows
    // the three pictures.
    s.pictures = {testPicture(1), testPicture(2, true), testPicture(3)};
    s.nextFileNumber = 4;
    return s;
}

} // namespace lumvane::fujisim
