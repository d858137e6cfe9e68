/*
 * Builds the starting contents of the simulated cameras from generated test pictures: raw pictures
 * for classic cameras, JPEG pictures for newer ones, and a DCIM card tree, with case-insensitive
 * lookups in that tree. defaultState builds each kind's CameraState on its first request and keeps
 * it in a map under a mutex, so later calls return a reference to the same object.
 */
#include "tools/qvsim/camerastore.h"

#include "library/pixel/jpeg.h"
#include "tools/camgen/camgen.h"

#include <map>
#include <mutex>

namespace lumvane::qvsim {

DcimFolder* DcimFolder::folder(const QString& folderName)
{
    // Names compare case-insensitively, so "dcim" finds "DCIM"; the first match wins, and the
    // pointer refers into the vector, so it dangles once that vector grows.
    for (DcimFolder& f : folders)
        if (f.name.compare(folderName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const DcimFile* DcimFolder::file(const QString& fileName) const
{
    for (const DcimFile& f : files)
        if (f.name.compare(fileName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

Picture classicPicture(bool fine, int seed)
{
    // The thumbnail is made from the same 640x480 picture as the data, so one seed ties the two
    // together.
    const QImage picture = camgen::testPicture(640, 480, seed);
    return Picture{fine ? 2 : 1, camgen::makeRaw(picture, fine ? camgen::Layout::Fine : camgen::Layout::Standard).raw,
                   camgen::makeThumbnail(picture)};
}

Picture newerPicture(int kind, int seed)
{
    const QImage picture = camgen::testPicture(640, 480, seed);
    // Kind 2 is encoded at quality 95 and any other kind at 80.
    return Picture{kind, jpeg::encode(picture, {kind == 2 ? 95 : 80, false}), camgen::makeThumbnail(picture)};
}

QByteArray jpegFile(int width, int height, int seed)
{
    return jpeg::encode(camgen::testPicture(width, height, seed));
}

QByteArray aviFile(int seed)
{
    // The length is given because the literal holds zero bytes, where the plain char-pointer
    // constructor would stop; with the 64 seeded bytes the file is 80 bytes long.
    QByteArray movie("RIFF\x20\x00\x00\x00" "AVI LIST", 16);
    for (int i = 0; i < 64; ++i)
        movie.append(static_cast<char>((i * 31 + seed) & 0xFF));
    return movie;
}

DcimFolder defaultCard()
{
    DcimFolder pictures{QStringLiteral("100CASIO"), {}, {}};
    DcimFolder previews{QStringLiteral("PREVIEW"), {}, {}};
    pictures.files = {
        {QStringLiteral("CIMG0001.JPG"), jpegFile(320, 240, 11)},
        {QStringLiteral("CIMG0002.AVI"), aviFile(12)},
        {QStringLiteral("INFO.TXT"), QByteArray("not a picture")},
        {QStringLiteral("cimg0003.jpg"), jpegFile(320, 240, 13)},
    };
    previews.files = {
        {QStringLiteral("CIMG0001.JPG"), jpegFile(160, 120, 11)},
        {QStringLiteral("CIMG0002.JPG"), jpegFile(160, 120, 12)},
        {QStringLiteral("CIMG0003.JPG"), jpegFile(160, 120, 13)},
    };
    // A copy goes into the tree, so changes to previews after this line do not reach the card.
    pictures.folders.push_back(previews);
    DcimFolder more{QStringLiteral("101CASIO"), {}, {{QStringLiteral("CIMG0010.JPG"), jpegFile(320, 240, 20)}}};
    // DCIM holds 100CASIO, an empty MISC and 101CASIO, in that order, under a root with an empty
    // name.
    DcimFolder dcim{QStringLiteral("DCIM"), {pictures, {QStringLiteral("MISC"), {}, {}}, more}, {}};
    return DcimFolder{QString(), {dcim}, {}};
}

namespace {

CameraState makeState(ModelKind kind)
{
    CameraState s;
    switch (kind) {
    case ModelKind::Classic:
        s.pictures = {classicPicture(false, 1), classicPicture(true, 2), classicPicture(false, 3)};
        s.nextShot = classicPicture(false, 4);
        break;
    case ModelKind::Newer:
        s.pictures = {newerPicture(1, 1), newerPicture(2, 2), newerPicture(1, 3)};
        s.nextShot = newerPicture(1, 4);
        break;
    case ModelKind::Dcim:
        // A DCIM camera's pictures list stays empty; its pictures live only in the folder tree.
        s.root = defaultCard();
        s.nextShot = newerPicture(1, 4);
        break;
    }
    return s;
}

} // namespace

const CameraState& defaultState(ModelKind kind)
{
    // The static mutex makes concurrent first requests build a kind only once, and std::map keeps
    // existing elements in place on later inserts, so returned references stay valid.
    static std::mutex lock;
    static std::map<ModelKind, CameraState> made;
    std::lock_guard g(lock);
    auto it = made.find(kind);
    if (it == made.end())
        it = made.emplace(kind, makeState(kind)).first;
    return it->second;
}

} // namespace lumvane::qvsim
