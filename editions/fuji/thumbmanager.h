#pragma once
// FN-Lumvane's list of the pictures in the camera: one slot per picture,
// ordered by the number in the picture's camera file name, each with its
// 64 x 48 thumbnail, and a download cache so that a camera picture is
// fetched from the camera once per run.
//
// The directory (name, number and camera index of every slot) is read once
// and kept; it is read again after a delete or Clear, and whenever a fresh
// picture count differs from the count it was read with (pictures taken or
// deleted on the camera). At most 1000 pictures are listed.
//
// Camera file names are outside input: a slot keeps only the last component
// of its name, and a name that is refused (SafeCameraFileName) is kept
// empty. The cache file of a picture is named after its camera file name
// (<cache folder><name>.rcd, holding the picture file exactly as the camera
// sent it), so a directory read again never serves another picture's data;
// a picture without a usable or unique name is not cached. Only files the
// list wrote in this run are ever served from the cache.
//
// The cache folder is the CONFIG record's setting when that is a folder of
// this system (an absolute path); otherwise (the record's "C:\windows\temp\"
// of a new account, or an emptied setting) the private folder
// $XDG_CACHE_HOME/Tarnholt/FNLumvane/. A missing folder is made 0700; when
// the setting's folder cannot be made the setting is emptied and the
// private folder used. The list deletes the cache files it wrote, and
// leftovers only in its private folder.

#include "platform/settings/record_types.h"
#include "camera/thumbmanager.h"
#include "editions/fuji/camera/fujicamint.h"

#include <QImage>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace lumvane {
class JpegImage;
}

namespace lumvane::fn {

using lumvane::tthumbexception;

class tthumbmanager {
public:
    static constexpr int MaxPictures = MaxCameraPictures;
    static constexpr int ThumbWidth = 64;
    static constexpr int ThumbHeight = 48;

    using ThumbnailEvent = std::function<void(tthumbmanager* sender, int index, bool& stop)>;

    // Bound to the engine (not owned) and to the CONFIG record's cache-folder
    // setting, which it may empty. Deletes leftover cache files of its
    // private folder.
    tthumbmanager(tfujiCameraProtocolEngine& engine, ShortString<255>& cacheFolder);
    ~tthumbmanager();
    tthumbmanager(const tthumbmanager&) = delete;
    tthumbmanager& operator=(const tthumbmanager&) = delete;

    // Frees every thumbnail, count 0, the directory stale, the cache files
    // deleted.
    void Clear();
    // Asks the camera, keeps the count (at most 1000) and returns it; a count
    // other than the directory's makes the directory stale.
    int GetPictureCount();
    // The count kept by the last GetPictureCount or directory read.
    int PictureCount() const { return count_; }
    bool DirectoryValid() const { return directoryValid_; }
    // Reads the directory when it is stale: a fresh count, then the name of
    // every camera picture, sorted by number.
    void ReadDirectory();
    // Fetches the thumbnail of every slot that has none, and again those
    // whose picture changed since the last directory read, at the fast speed
    // throughout; OnThumbnail after each, whose stop answer ends the pass.
    // Then 9600 baud again and the thumbnails past the count freed.
    void RefreshThumbnails();
    // Fetches slot i's thumbnail when it has none; raises "Thumbnail out of
    // range" outside 1..count.
    void EnsureThumbnail(int i);
    // The picture of slot i from the cache or the camera, converted into
    // jpeg; name is its camera file name. Raises "Picture number out of
    // range" outside 1..count. progress becomes the engine's OnProgress.
    void LoadPicture(int i, JpegImage& jpeg, QString& name, const tCameraProtocolEngine::ProgressEvent& progress);
    // The cache file of slot i; empty when the slot's picture is not cached
    // by name. Makes the cache folder when it is missing.
    QString CacheFileName(int i);
    void DeleteCacheFile(int i);
    // Deletes the cache files written in this run (and leftovers of the
    // private folder); the first failure ends it.
    void DeleteAllCacheFiles();
    // Deletes every picture in the camera, then Clear.
    void DeleteAllPictures();
    // Deletes slot i's picture in the camera (after checking that the camera
    // still names it so), its cache file, and refreshes the list.
    void DeletePicture(int i);
    // Raises "Picture number out of range" outside 1..1000.
    bool IsLoaded(int i) const;
    const QImage* GetBitmap(int i) const;
    void GetPictureInfo(int i, tcampicinfo& info) const;

    ThumbnailEvent OnThumbnail;

private:
    static std::size_t slot(int i);
    void zeroDirectory();
    // The camera's current name of camera picture n, made safe.
    QString cameraName(int n);
    // Re-reads the directory when the camera no longer names slot i's
    // picture as the directory does; returns the slot where that picture is
    // now (0 when it is gone).
    int confirmSlot(int i);
    // Fetches slot i's thumbnail into its bitmap (made first when missing).
    void fetchThumbnail(int i, bool resetAfter);
    bool reportThumbnail(int i);
    // Whether slot i's thumbnail shows the picture the directory names there.
    bool thumbnailCurrent(int i) const;
    // Puts the thumbnails of named pictures into the slots where the
    // directory now has those pictures.
    void moveThumbnailsToTheirPictures();
    QString cacheFolder();
    bool isPrivateFolder(const QString& folder) const;

    tfujiCameraProtocolEngine& engine_;
    ShortString<255>& cacheFolderSetting_;
    // A slot's thumbnail and the picture it was fetched for.
    struct Thumbnail {
        std::unique_ptr<QImage> bitmap;
        QString name;
        int32_t number = 0;
    };

    int count_ = 0;
    int cameraCount_ = 0;    // the camera's own count, also past 1000
    int directoryCount_ = 0; // the count the directory was read with
    bool directoryValid_ = false;
    std::array<Thumbnail, MaxPictures + 1> thumbnails_; // slot 0 unused
    std::array<tcampicinfo, MaxPictures + 1> directory_; // slot 0 unused
    std::array<bool, MaxPictures + 1> cacheable_{};     // a safe name no other slot has
    QSet<QString> written_;                              // cache files written in this run
};

} // namespace lumvane::fn
