/*
 * Keeps a 301-slot list of thumbnails indexed by picture number, with slot 0 as the sink for any
 * number outside 1..300, and parallel fine and movie marks that are set each time a slot is
 * fetched. The count from the last GetPictureCount bounds the refresh loop and the DeletePicture
 * check, so that count must be read before pictures are deleted. LoadPicture and SavePictureAsCam
 * both get their bytes through pictureData, which reads the cache file or downloads and writes it.
 * DeletePicture renumbers slots, marks and cache files together so that they stay matched to the
 * camera's numbers.
 */
#include "camera/thumbmanager.h"

#include "library/camerapic/camfile.h"
#include "library/pixel/jpegimage.h"
#include "platform/edition.h"
#include "platform/fs.h"
#include "platform/fs_names.h"
#include "platform/prompt.h"
#include "platform/xdg.h"

#include <sys/stat.h>

namespace lumvane {

tthumbmanager::tthumbmanager(tqvProtocolEngine& engine, ShortString<255>& cacheFolder)
    : engine_(engine), cacheFolder_(cacheFolder)
{
    // With an empty setting nothing is deleted here, and no folder is made.
    DeleteAllCacheFiles();
}

tthumbmanager::~tthumbmanager() { DeleteAllCacheFiles(); }

std::size_t tthumbmanager::slotIndex(int n)
{
    // Callers pass 1..300; anything else reads slot 0, which stays empty.
    return n >= 1 && n <= MaxPictures ? static_cast<std::size_t>(n) : 0;
}

const QImage* tthumbmanager::GetBitmap(int n) const { return slots_[slotIndex(n)].get(); }

bool tthumbmanager::IsLoaded(int n) const
{
    if (n < 1 || n > MaxPictures)
        throw tthumbexception(PictureOutOfRangeText);
    // The check is against 1..300, not the count, so a number above the count but within 300 just
    // gives false.
    return slots_[slotIndex(n)] != nullptr;
}

void tthumbmanager::Clear()
{
    for (auto& slot : slots_)
        slot.reset();
    // With count_ at 0, DeletePicture rejects every number until GetPictureCount is called again.
    count_ = 0;
    DeleteAllCacheFiles();
}

int tthumbmanager::GetPictureCount()
{
    const int count = engine_.GetPictureCount();
    // The list has 300 slots: a camera that reports more is listed up to there.
    count_ = count < 0 ? 0 : (count > MaxPictures ? MaxPictures : count);
    return count_;
}

bool tthumbmanager::fetchThumbnail(int n)
{
    // The bitmap goes into the slot first: a fetch that fails leaves an empty
    // thumbnail that counts as loaded until the list is cleared.
    auto& slot = slots_[slotIndex(n)];
    slot = std::make_unique<QImage>();
    bool fine = false;
    bool movie = false;
    engine_.GetThumbnailBitmap(n, *slot, fine, movie);
    fine_[slotIndex(n)] = fine;
    movie_[slotIndex(n)] = movie;
    bool stop = false;
    if (OnThumbnail)
        OnThumbnail(this, n, stop);
    // stop starts false, so without a handler a pass never stops early.
    return stop;
}

void tthumbmanager::RefreshThumbnails()
{
    // The camera is asked again on every pass, so pictures added since the last pass are included.
    const int count = GetPictureCount();
    for (int n = 1; n <= count; ++n) {
        if (slots_[slotIndex(n)])
            continue;
        if (fetchThumbnail(n))
            break;
    }
}

void tthumbmanager::EnsureThumbnail(int n)
{
    // Each call asks the camera for its count before checking n.
    const int count = GetPictureCount();
    if (n < 1 || n > count)
        throw tthumbexception(ThumbnailOutOfRangeText);
    if (slots_[slotIndex(n)])
        return;
    // The stop answer is not used here.
    (void)fetchThumbnail(n);
}

QString tthumbmanager::CacheFileName(int n)
{
    // The default folder ends in '/', so picture 7 becomes "<folder>7.rcd".
    if (cacheFolder_.isEmpty()) {
        const QString folder = xdg::cacheDir() + QLatin1Char('/') + Edition::settingsKey() + QLatin1Char('/');
        cacheFolder_.setBytes(folder.toUtf8());
        xdg::makePrivateDir(folder);
    }
    const QString folder = cacheFolder_.text();
    if (!fs::isFolder(folder)) {
        // One level, private; a failure shows when the file is written.
        ::mkdir(fs::encodeName(folder).constData(), 0700);
    }
    return folder + QString::number(n) + QStringLiteral(".rcd");
}

void tthumbmanager::DeleteCacheFile(int n)
{
    fs::removeFile(CacheFileName(n));
}

void tthumbmanager::DeleteAllCacheFiles()
{
    // Names are built from the setting directly, not through CacheFileName, so clearing never
    // creates a folder.
    if (cacheFolder_.isEmpty())
        return;
    for (int n = 1; n <= MaxPictures; ++n) {
        const QString name = cacheFolder_.text() + QString::number(n) + QStringLiteral(".rcd");
        // A missing file is skipped; a failed removal leaves that file and every higher number in
        // place.
        if (fs::exists(name) && !fs::removeFile(name))
            return;
    }
}

void tthumbmanager::pictureData(int n, QByteArray& data, uint8_t& kind)
{
    const QString name = CacheFileName(n);
    if (fs::isFile(name)) {
        data = fs::readWholeFile(name);
        // The kind byte kept at the end is never part of the camera data.
        kind = data.isEmpty() ? 0 : static_cast<uint8_t>(data.back());
        if (!data.isEmpty())
            data.chop(1);
        return;
    }
    // Emptied first so the file written below holds only this download; if the download throws, no
    // cache file is written.
    data.clear();
    kind = 0;
    engine_.DownloadPicture(n, data, kind);
    fs::writeFileAtomic(name, data + QByteArray(1, static_cast<char>(kind)), false);
}

void tthumbmanager::LoadPicture(int n, JpegImage& picture, const tqvProtocolEngine::ProgressEvent& progress)
{
    // Set before the download, so the engine's reports during the transfer reach this handler.
    engine_.OnProgress = progress;
    if (progress)
        progress(nullptr, 5, n, QStringLiteral("Loading picture"));
    QByteArray data;
    uint8_t kind = 0;
    pictureData(n, data, kind);
    if (progress)
        progress(nullptr, 60, n, QStringLiteral("Processing picture"));
    engine_.StreamToJpeg(data, picture);
}

void tthumbmanager::SavePictureAsCam(int n, const QString& fileName)
{
    QByteArray data;
    uint8_t kind = 0;
    pictureData(n, data, kind);
    QByteArray cam;
    WriteCamFile(data, cam, kind);
    fs::writeFileAtomic(fileName, cam, false);
}

bool tthumbmanager::refuseOnDcimCamera()
{
    if (!engine_.IsDcimCamera())
        return false;
    warningBox(QString::fromLatin1(DcimDeleteRefusedText));
    return true;
}

void tthumbmanager::DeletePicture(int n)
{
    // The DCIM refusal comes before the range check, so such a camera never raises here.
    if (refuseOnDcimCamera())
        return;
    if (n < 1 || n > count_)
        throw tthumbexception(PictureOutOfRangeText);
    // The camera is changed first; if it throws, the list and the cache files keep their old
    // numbering.
    engine_.DeletePicture(n);

    slots_[slotIndex(n)].reset();
    DeleteCacheFile(n);
    // Example: count_ 5, delete 2: slots, marks and files 3..5 move to 2..4 and slot 5 ends empty.
    // An empty slot moves nowhere, and the slot below it is already empty after the reset or after
    // the earlier move.
    for (int i = n + 1; i <= count_; ++i) {
        auto& from = slots_[slotIndex(i)];
        if (from) {
            slots_[slotIndex(i - 1)] = std::move(from);
            fine_[slotIndex(i - 1)] = fine_[slotIndex(i)];
            movie_[slotIndex(i - 1)] = movie_[slotIndex(i)];
        }
        const QString source = CacheFileName(i);
        if (fs::isFile(source)) {
            const QString target = CacheFileName(i - 1);
            if (fs::renameNoReplace(source, target) != 0) {
                // Neither file may be trusted under the new numbering.
                fs::removeFile(target);
                fs::removeFile(source);
            }
        }
    }
    --count_;
}

void tthumbmanager::DeleteAllPictures()
{
    if (refuseOnDcimCamera())
        return;
    engine_.DeleteAllPictures();
    // Runs only after the camera call returns, so a failure there keeps the list.
    Clear();
}

} // namespace lumvane
