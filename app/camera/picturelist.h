#pragma once
// What the camera panel asks of the camera picture list (the thumbnails with
// their marks, the download cache, deleting with renumbering). The main
// window hands the panel its list through this interface.

#include <QImage>
#include <QString>

#include <functional>

namespace lumvane {

class JpegImage;
class tqvProtocolEngine;

class tcamerapicturelist {
public:
    using ProgressEvent = std::function<void(tqvProtocolEngine* sender, int position, int count, const QString& text)>;

    virtual ~tcamerapicturelist() = default;

    // Asks the camera and keeps the count.
    virtual int GetPictureCount() = 0;
    // Fetches every missing thumbnail, calling OnThumbnail after each.
    virtual void RefreshThumbnails() = 0;
    // Fetches thumbnail n when missing.
    virtual void EnsureThumbnail(int n) = 0;
    virtual bool IsLoaded(int n) = 0;
    // Slot n (1..300): nullptr when empty.
    virtual const QImage* GetBitmap(int n) = 0;
    virtual bool IsFinePicture(int n) = 0;
    virtual bool IsMovie(int n) = 0;
    // Picture n as a converted JPEG; progress also becomes the engine's.
    virtual void LoadPicture(int n, JpegImage& picture, const ProgressEvent& progress) = 0;
    virtual void SavePictureAsCam(int n, const QString& fileName) = 0;
    // Deletes picture n in the camera and closes the gap.
    virtual void DeletePicture(int n) = 0;
    virtual void DeleteAllPictures() = 0;
    virtual void Clear() = 0;

    // After each fetched thumbnail: its number, and the answer whether to stop.
    std::function<void(int n, bool& stop)> OnThumbnail;
};

} // namespace lumvane
