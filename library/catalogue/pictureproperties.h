#pragma once
// Picture-properties files: a hidden fixed-size file beside a picture holding
// its title, up to eight description lines, up to forty keywords and its
// orientation. One file per picture, named after it with the extension
// replaced (".JPG" -> ".KXJ" and so on); a picture without properties has no
// file. The layout (`tpicproprecord`, 3952 bytes, Windows-1252 strings with a
// length byte) is shared by all three programs:
//
//   offset  size  field
//      0     256  title (length 0..255)
//    256  8x256  description lines 1..8 (length 0..255)
//   2304  40x41  keywords 1..40 (length 0..40, lower case)
//   3944      4  orientation, 32-bit little-endian (0..3)
//   3948      4  reserved, written back as read

#include "library/pixel/orientation.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace lumvane {

inline constexpr int kPicPropRecordSize = 3952;
using tpicproprecord = std::array<uint8_t, kPicPropRecordSize>;

// The properties-file path of a picture: the picture path without its last
// four characters plus ".KXJ", ".KXV" (KX, MD), ".KXO" (MD) or ".KXC". Any
// other extension raises "File is not a JPG, CAM or AVI" (FN: "File is not a
// JPG or CAM").
QString PropertiesFileName(const QString& picture);

// A list kept in ascending order without regard to case; an addition equal to
// an entry without regard to case is ignored.
class tsortedkeywords {
public:
    // Returns false when an equal entry was already there.
    bool Add(const QString& keyword);
    void Delete(int index) { items_.removeAt(index); }
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    const QString& operator[](int index) const { return items_[index]; }
    int IndexOf(const QString& keyword) const;
    const QStringList& Items() const { return items_; }

private:
    QStringList items_;
};

class tpictureproperties {
public:
    tpictureproperties() { Clear(); }

    QStringList Description;   // the first eight lines are stored
    tsortedkeywords Keywords;  // the first forty are stored

    // Title and orientation live in the record and are edited there directly.
    QString Title() const;
    void SetTitle(const QString& title);  // cut to 255 characters
    int32_t Orientation() const;
    void SetOrientation(int32_t orientation);

    // Binds the object to a picture; an unknown extension raises the naming
    // rule's message (the picture path is kept, the properties path is not changed).
    void SetPictureFile(const QString& picture);
    void Load();
    // Writes the file, or erases it when the picture has no properties.
    void Save();
    // Deletes the file (a missing one is no error), then Clear.
    void Erase();
    void Clear();

    const QString& PictureFile() const { return picture_; }
    const QString& PropertiesFile() const { return properties_; }
    const tpicproprecord& Record() const { return record_; }

private:
    tpicproprecord record_{};
    QString properties_;
    QString picture_;
};

} // namespace lumvane
