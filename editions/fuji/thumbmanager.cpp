/*
 * Keeps a 1-based table of the camera's pictures, read through the Fuji engine, together with a
 * thumbnail per slot and an on-disk cache of downloaded pictures. ReadDirectory fills directory_
 * and cacheable_ and marks them valid. Each public method that uses a slot calls it first, and a
 * delete or a changed count marks the table stale. Thumbnails carry the name and number they were
 * fetched for, so after a re-read they are moved or fetched again. Before the camera is asked to
 * download or delete, confirmSlot checks that the camera still names the slot's picture as the
 * table does. Cache files are keyed by camera file name and recorded in written_.
 */
#include "editions/fuji/thumbmanager.h"

#include "editions/fuji/naming/camerafilename.h"
#include "library/pixel/jpegimage.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/xdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <map>

#include <sys/stat.h>

namespace lumvane::fn {

namespace {

// Limits a count to 0..MaxPictures, so the slot arrays are never indexed past their end.
int clampCount(int count) { return std::clamp(count, 0, tthumbmanager::MaxPictures); }

QString privateCacheFolder() { return xdg::cacheDir() + QStringLiteral("/FNLumvane/"); }

} // namespace

tthumbmanager::tthumbmanager(tfujiCameraProtocolEngine& engine, ShortString<255>& cacheFolder)
    : engine_(engine), cacheFolderSetting_(cacheFolder)
{
    zeroDirectory();
    // The table starts empty and stale, and leftovers in the private folder are removed.
    DeleteAllCacheFiles();
}

tthumbmanager::~tthumbmanager() { DeleteAllCacheFiles(); }

std::size_t tthumbmanager::slot(int i)
{
    // Slot 0 stays empty: anything outside 1..1000 reads it.
    return i >= 1 && i <= MaxPictures ? static_cast<std::size_t>(i) : 0;
}

void tthumbmanager::zeroDirectory()
{
    directory_.fill(tcampicinfo{});
    cacheable_.fill(false);
}

void tthumbmanager::Clear()
{
    // Frees every thumbnail, so RefreshThumbnails fetches them all again.
    for (Thumbnail& t : thumbnails_)
        t = Thumbnail{};
    count_ = 0;
    directoryValid_ = false;
    DeleteAllCacheFiles();
}

int tthumbmanager::GetPictureCount()
{
    // A negative answer counts as no pictures.
    cameraCount_ = std::max(engine_.GetPictureCount(), 0);
    count_ = clampCount(cameraCount_);
    // Pictures taken or deleted since the directory was read: read it again
    // before a slot is used.
    if (directoryValid_ && count_ != directoryCount_)
        directoryValid_ = false;
    return count_;
}

void tthumbmanager::ReadDirectory()
{
    if (directoryValid_)
        return;
    // Emptied first, so slots past a smaller new count hold no old names.
    zeroDirectory();
    cameraCount_ = std::max(engine_.GetPictureCount(), 0);
    count_ = clampCount(cameraCount_);
    for (int n = 1; n <= count_; ++n) {
        tcampicinfo& info = directory_[slot(n)];
        engine_.GetPictureName(n, info);
        // A refused name is stored as empty, and such a slot is never cached or matched by name.
        info.Name = SafeCameraFileName(info.Name);
    }
    // By number; equal numbers keep the camera's order.
    std::stable_sort(directory_.begin() + 1, directory_.begin() + 1 + count_,
                     [](const tcampicinfo& a, const tcampicinfo& b) { return a.Number < b.Number; });
    // Counts each name. A name held by two slots is not cached, because both slots would share one
    // cache file.
    QHash<QString, int> uses;
    for (int i = 1; i <= count_; ++i)
        ++uses[directory_[slot(i)].Name];
    for (int i = 1; i <= count_; ++i) {
        const QString& name = directory_[slot(i)].Name;
        cacheable_[slot(i)] = !name.isEmpty() && uses.value(name) == 1;
    }
    directoryCount_ = count_;
    directoryValid_ = true;
}

bool tthumbmanager::thumbnailCurrent(int i) const
{
    const Thumbnail& t = thumbnails_[slot(i)];
    const tcampicinfo& info = directory_[slot(i)];
    // A slot's thumbnail is current only when it holds a bitmap fetched for the same name and
    // number the table now has there.
    return t.bitmap && t.name == info.Name && t.number == info.Number;
}

void tthumbmanager::moveThumbnailsToTheirPictures()
{
    std::map<QString, Thumbnail> byName;
    for (int i = 1; i <= MaxPictures; ++i) {
        Thumbnail& t = thumbnails_[slot(i)];
        // Collects thumbnails that no longer fit their slot. Of two with the same name, the later
        // slot's thumbnail is kept.
        if (t.bitmap && !t.name.isEmpty() && !thumbnailCurrent(i))
            byName.insert_or_assign(t.name, std::move(t));
    }
    for (int i = 1; i <= count_; ++i) {
        const tcampicinfo& info = directory_[slot(i)];
        auto found = byName.find(info.Name);
        // The number has to match as well as the name before a thumbnail moves to its picture's
        // new slot.
        if (!info.Name.isEmpty() && found != byName.end() && found->second.number == info.Number) {
            thumbnails_[slot(i)] = std::move(found->second);
            byName.erase(found);
        }
    }
}

void tthumbmanager::fetchThumbnail(int i, bool resetAfter)
{
    // The bitmap is in its slot, marked with its picture, before the camera
    // is asked: a fetch that fails leaves an empty thumbnail that counts as
    // loaded until its picture changes.
    Thumbnail& t = thumbnails_[slot(i)];
    const tcampicinfo& info = directory_[slot(i)];
    if (!t.bitmap)
        t.bitmap = std::make_unique<QImage>(ThumbWidth, ThumbHeight, QImage::Format_BGR888);
    // Cleared to white, so a failed or partial transfer shows white and not the previous picture.
    t.bitmap->fill(Qt::white);
    t.name = info.Name;
    t.number = info.Number;
    engine_.GetThumbnailBitmap(info.CameraIndex, *t.bitmap, resetAfter);
}

bool tthumbmanager::reportThumbnail(int i)
{
    bool stop = false;
    if (OnThumbnail)
        OnThumbnail(this, i, stop);
    return stop;
}

void tthumbmanager::RefreshThumbnails()
{
    ReadDirectory();
    moveThumbnailsToTheirPictures();
    for (int i = 1; i <= count_; ++i) {
        if (thumbnailCurrent(i))
            continue;
        fetchThumbnail(i, false);
        // The callback may end the pass early, and the slots not reached keep their old
        // thumbnails.
        if (reportThumbnail(i))
            break;
    }
    // The speed is reset after the loop ends, whether or not it was stopped.
    engine_.ResetSpeed();
    for (int i = count_ + 1; i <= MaxPictures; ++i)
        thumbnails_[slot(i)] = Thumbnail{};
}

void tthumbmanager::EnsureThumbnail(int i)
{
    ReadDirectory();
    if (i < 1 || i > count_)
        throw tthumbexception(ThumbnailOutOfRangeText);
    if (thumbnailCurrent(i))
        return;
    fetchThumbnail(i, true);
    // The stop answer is not used here.
    (void)reportThumbnail(i);
}

QString tthumbmanager::cameraName(int n)
{
    tcampicinfo info;
    engine_.GetPictureName(n, info);
    return SafeCameraFileName(info.Name);
}

int tthumbmanager::confirmSlot(int i)
{
    const QString expected = directory_[slot(i)].Name;
    // Asks the camera for the name at the slot's stored camera index, not at i.
    if (cameraName(directory_[slot(i)].CameraIndex) == expected)
        return i;
    // The camera changed since the directory was read.
    directoryValid_ = false;
    ReadDirectory();
    // An empty name cannot be matched in the new table, so the picture counts as gone.
    if (expected.isEmpty())
        return 0;
    for (int j = 1; j <= count_; ++j)
        if (directory_[slot(j)].Name == expected)
            return j;
    return 0;
}

void tthumbmanager::LoadPicture(int i, JpegImage& jpeg, QString& name,
                                const tCameraProtocolEngine::ProgressEvent& progress)
{
    ReadDirectory();
    if (i < 1 || i > count_)
        throw tthumbexception(PictureOutOfRangeText);
    engine_.OnProgress = progress;
    if (progress)
        progress(nullptr, 5, QStringLiteral("Loading picture"), i);
    QString cache = CacheFileName(i);
    QByteArray data;
    // The cache is used only when this run wrote the file and it still exists. A file from an
    // earlier run is never read.
    if (!cache.isEmpty() && written_.contains(cache) && QFileInfo::exists(cache)) {
        QFile file(cache);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(file.errorString() + QStringLiteral(" (") + cache + QLatin1Char(')'));
        data = file.readAll();
    } else {
        // Only a picture the camera still names as the directory does is
        // fetched (and cached under that name).
        i = confirmSlot(i);
        if (i == 0)
            throw tthumbexception(PictureOutOfRangeText);
        // The cache name is taken again, because confirmSlot may have moved the picture to another
        // slot.
        cache = CacheFileName(i);
        engine_.DownloadPicture(directory_[slot(i)].CameraIndex, data);
        if (!cache.isEmpty()) {
            fs::writeFileAtomic(cache, data, false);
            written_.insert(cache);
        }
    }
    // The name comes from the slot the picture was finally found in.
    name = directory_[slot(i)].Name;
    if (progress)
        progress(nullptr, 85, QStringLiteral("Processing picture"), i);
    engine_.StreamToJpeg(data, jpeg);
}

bool tthumbmanager::isPrivateFolder(const QString& folder) const { return folder == privateCacheFolder(); }

QString tthumbmanager::cacheFolder()
{
    const QString setting = cacheFolderSetting_.text();
    // Only an absolute path is accepted as the cache folder.
    if (setting.startsWith(QLatin1Char('/'))) {
        const QString folder = fs::withSlash(setting);
        if (QFileInfo(folder).isDir())
            return folder;
        // One level, private.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
            return folder;
        // The setting is emptied, so later calls go straight to the private folder.
        cacheFolderSetting_.clear();
    }
    // A failure to make the private folder shows when a file is written.
    const QString folder = privateCacheFolder();
    xdg::makePrivateDir(folder);
    return folder;
}

QString tthumbmanager::CacheFileName(int i)
{
    // An empty name means the picture is not cached, for example for a duplicate name, a refused
    // name or a slot out of range.
    if (i < 1 || i > count_ || !cacheable_[slot(i)])
        return QString();
    return cacheFolder() + directory_[slot(i)].Name + QStringLiteral(".rcd");
}

void tthumbmanager::DeleteCacheFile(int i)
{
    const QString name = CacheFileName(i);
    if (name.isEmpty())
        return;
    if (QFileInfo::exists(name))
        QFile::remove(name);
    written_.remove(name);
}

void tthumbmanager::DeleteAllCacheFiles()
{
    // Each entry is erased from written_ once it is handled. On the first failed removal the
    // method returns, and that entry and the rest stay listed.
    for (auto it = written_.begin(); it != written_.end(); it = written_.erase(it))
        if (QFileInfo::exists(*it) && !QFile::remove(*it))
            return;
    // Leftovers of an earlier run that ended early, in the list's own folder.
    const QString own = privateCacheFolder();
    for (const QString& leftover : fs::listFiles(own, QStringLiteral("*.rcd")))
        if (!QFile::remove(own + leftover))
            return;
}

void tthumbmanager::DeleteAllPictures()
{
    ReadDirectory();
    // The camera numbers the rest anew after each delete: picture 1 is
    // always the next one. Pictures past the 1000 listed go as well.
    for (int k = 0; k < cameraCount_; ++k)
        engine_.DeletePicture(1);
    Clear();
}

void tthumbmanager::DeletePicture(int i)
{
    ReadDirectory();
    if (i < 1 || i > count_)
        throw tthumbexception(PictureOutOfRangeText);
    // Never a picture other than the one the slot names.
    i = confirmSlot(i);
    if (i == 0)
        throw tthumbexception(PictureOutOfRangeText);
    engine_.DeletePicture(directory_[slot(i)].CameraIndex);
    DeleteCacheFile(i);
    // Marks the table stale, so the refresh that follows reads it again and moves the thumbnails
    // to the renumbered slots.
    directoryValid_ = false;
    RefreshThumbnails();
}

bool tthumbmanager::IsLoaded(int i) const
{
    if (i < 1 || i > MaxPictures)
        throw tthumbexception(PictureOutOfRangeText);
    return thumbnails_[slot(i)].bitmap != nullptr;
}

const QImage* tthumbmanager::GetBitmap(int i) const { return thumbnails_[slot(i)].bitmap.get(); }

void tthumbmanager::GetPictureInfo(int i, tcampicinfo& info) const { info = directory_[slot(i)]; }

} // namespace lumvane::fn
