#pragma once
// The list of the pictures in a Casio QV camera: the picture count, one
// 52 x 36 thumbnail per picture with its fine and movie marks, and the
// download cache that keeps every picture fetched in this run as a file
// (<cache folder><n>.rcd: the camera data followed by one byte, the picture
// kind), so a camera picture is fetched from the camera only once.
//
// The cache folder is the settings' cache-folder text; when it is empty the
// first use sets it to a private per-user folder ($XDG_CACHE_HOME/Tarnholt/
// <edition key>/, made 0700), so the choice is stored with the settings. File
// names are the setting, the number and ".rcd" with no separator added.
// Cache files are written to a temporary name and renamed, so an interrupted
// write never leaves a file that is trusted later. The cache files are
// removed when the list is made, cleared and destroyed.

#include "camera/qv/qvengine.h"
#include "platform/error.h"
#include "platform/settings/record_types.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace lumvane {

class JpegImage;

// Raised for picture and thumbnail numbers out of range.
class tthumbexception : public Error {
public:
    using Error::Error;
};

inline constexpr const char* ThumbnailOutOfRangeText = "Thumbnail out of range";
inline constexpr const char* PictureOutOfRangeText = "Picture number out of range";
inline constexpr const char* DcimDeleteRefusedText
    = "It is not possible to delete pictures from this camera using the serial link";

class tthumbmanager {
public:
    static constexpr int MaxPictures = 300;
    static constexpr int ThumbWidth = 52;
    static constexpr int ThumbHeight = 36;

    using ThumbnailEvent = std::function<void(tthumbmanager* sender, int index, bool& stop)>;

    // Bound to the engine (not owned) and to the settings' cache-folder text,
    // which it may fill in. Deletes the cache files of the folder set.
    tthumbmanager(tqvProtocolEngine& engine, ShortString<255>& cacheFolder);
    ~tthumbmanager();
    tthumbmanager(const tthumbmanager&) = delete;
    tthumbmanager& operator=(const tthumbmanager&) = delete;

    // Thumbnail n, or nullptr while slot n is empty; n in 1..300.
    const QImage* GetBitmap(int n) const;
    // Frees every thumbnail, count 0, deletes the cache files. The marks keep
    // their values until their slot is fetched again.
    void Clear();
    // Asks the camera and keeps the count (at most 300 are kept).
    int GetPictureCount();
    // The count kept by the last GetPictureCount.
    int PictureCount() const { return count_; }
    // Fetches every missing thumbnail, calling OnThumbnail after each; a
    // stop answer ends the pass (the next pass goes on where it ended).
    void RefreshThumbnails();
    // Fetches thumbnail n when missing; raises "Thumbnail out of range".
    void EnsureThumbnail(int n);
    // Picture n converted and processed with the engine's options, from the
    // cache file or from the camera (then cached). progress becomes the
    // engine's OnProgress and stays there.
    void LoadPicture(int n, JpegImage& picture, const tqvProtocolEngine::ProgressEvent& progress);
    // Picture n written as a CAM file (from the cache file or the camera).
    void SavePictureAsCam(int n, const QString& fileName);
    // The cache file of n; fills an empty setting with the default folder and
    // makes the folder (one level) when it is missing.
    QString CacheFileName(int n);
    void DeleteCacheFile(int n);
    // Deletes the cache files 1..300 of the folder set (none while the
    // setting is empty); the first failure ends it quietly.
    void DeleteAllCacheFiles();
    // Deletes picture n in the camera and closes the gap: later thumbnails,
    // marks and cache files move down one number. A DCIM camera is refused
    // with a message box.
    void DeletePicture(int n);
    void DeleteAllPictures();
    // Raises "Picture number out of range" outside 1..300.
    bool IsLoaded(int n) const;
    bool IsFinePicture(int n) const { return fine_[slotIndex(n)] != 0; }
    bool IsMovie(int n) const { return movie_[slotIndex(n)] != 0; }

    ThumbnailEvent OnThumbnail;

private:
    static std::size_t slotIndex(int n);
    // Fetches thumbnail n into its slot and reports it to OnThumbnail;
    // returns the handler's stop answer.
    bool fetchThumbnail(int n);
    // The picture's camera data and kind, from the cache file or downloaded
    // and then cached.
    void pictureData(int n, QByteArray& data, uint8_t& kind);
    bool refuseOnDcimCamera();

    tqvProtocolEngine& engine_;
    ShortString<255>& cacheFolder_;
    int count_ = 0;
    std::array<std::unique_ptr<QImage>, MaxPictures + 1> slots_;
    std::array<uint8_t, MaxPictures + 1> fine_{};
    std::array<uint8_t, MaxPictures + 1> movie_{};
};

} // namespace lumvane
