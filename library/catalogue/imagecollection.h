#pragma once
// The listing of one folder as the thumbnail browser shows it: an ordered list
// of entries, each a full path with a one-letter kind. Subfolders come first
// (date-named folders such as "05Jan01" in date order), then one group per
// picture kind, each sorted by name. The listing reads folder entries and
// names only; it never opens a picture.
//
// Kind codes, letters, filter bits and masks differ between the editions; they
// are taken from the edition descriptor at each call.

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace lumvane {

// `tdiskitemkind` codes of the current edition (-1 where the edition has no such kind).
//          KX  FN  MD
//  CAM      0   0  -1
//  JPG      1   1   0
//  folder   2   2   1
//  other    3   3   2
//  AVI      4  -1   3
//  MOV     -1  -1   4
namespace diskkind {
int Cam();
int Jpg();
int Folder();
int Other();
int Avi();
int Mov();
// The kinds that get thumbnails (KX, FN: CAM and JPG; MD: JPG).
bool IsPicture(int kind);
// A set of kinds (`tdiskitemkinds`): bit n stands for code n.
inline uint8_t Bit(int kind) { return kind < 0 ? 0 : static_cast<uint8_t>(1u << kind); }
} // namespace diskkind

// `tdiskfilter` bits of the current edition.
namespace diskfilter {
int CamFiles();    // KX, FN 1; MD 0 (none)
int JpgFiles();    // KX, FN 2; MD 1
int Subfolders();  // KX, FN 4; MD 2
int AviFiles();    // KX 16; FN 0; MD 8
int MovFiles();    // MD 16; others 0
int Default();     // KX 23, FN 7, MD 27
} // namespace diskfilter

class timagecollection {
public:
    timagecollection() = default;

    int Count() const { return static_cast<int>(paths_.size()); }
    // 1-based; an empty string outside 1..Count.
    QString FileName(int index) const;
    // The name shown under a thumbnail; "*error*" for an empty path.
    QString DisplayName(int index) const;
    // Size in bytes of a file entry; 0 for folders and files that are gone.
    qint64 FileSize(int index) const;
    int KindOf(int index) const;
    // The scanned folder, ending in "/" after a scan; empty otherwise.
    const QString& Folder() const { return folder_; }

    void Clear();
    // Appends one entry; raises path + " does not exist" when there is no such file.
    void AddFile(const QString& path);
    // Appends the folder's listing; raises folder + " does not exist" when it is missing.
    void ScanFolder(const QString& folder, int filter);

    static QChar KindLetter(const QString& name);
    static bool HasKindExtension(int kind, const QString& name);

private:
    void AddMatchingFiles(const QString& mask);
    void AddSubfolders(const QString& folder);
    void SortDateFolders(int first, int last);
    void append(const QString& path, QChar letter);

    QStringList paths_;
    QString letters_;  // one letter per entry, parallel to paths_
    QString folder_;
};

// A "ddMMMyy" daily folder name as a date; false when it gives none.
bool ParseDateFolderName(const QString& name, QDate* date);
// True only when neither is "..", both are 7-character date names and a is strictly later.
bool DateFolderIsLater(const QString& a, const QString& b);

// The last four characters of a name (the whole name when shorter), upper-cased.
QString UpperExtension(const QString& name);

} // namespace lumvane
