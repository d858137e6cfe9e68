/*
 * Builds and queries a 1-based list of catalogue entries, each a path with a kind letter, using
 * the kinds table of the running edition. ScanFolder resolves the folder, adds its subfolders with
 * date-named ones put in date order, then the files of each listed kind in table order, all under
 * a busy cursor. AddFile adds a single existing file. The accessors turn an index into a path,
 * display name, size or kind code and give fallbacks outside 1..Count. diskkind and diskfilter
 * read their codes and bits from the same table. append keeps paths_ and letters_ in step.
 */
#include "library/catalogue/imagecollection.h"

#include "platform/drivemap.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/fs_names.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <span>

namespace lumvane {

namespace {

// One picture or movie kind of an edition: its code, entry letter, file
// extension, the filter bit that lists it and the mask used for the listing.
struct FileKind {
    int code;
    char letter;
    const char* extension;
    int filterBit;
    const char* mask;
};

struct EditionKinds {
    // File kinds in the order of both the letter test and the listing groups.
    std::span<const FileKind> files;
    int folderCode;
    int otherCode;
    int folderBit;
    int defaultFilter;
};

// KX and FN test the name for JPG before CAM and AVI; the listing groups run in the same order.
const FileKind kKXFiles[] = {{1, 'J', ".JPG", 2, "*.jpg"}, {0, 'M', ".CAM", 1, "*.cam"}, {4, 'V', ".AVI", 16, "*.AVI"}};
// FN-Lumvane has no AVI kind and its scan lists no CAM files.
const FileKind kFNFiles[] = {{1, 'J', ".JPG", 2, "*.jpg"}, {0, 'M', ".CAM", 0, nullptr}};
// MD has no CAM kind, so codeOf(".CAM") gives -1 there.
const FileKind kMDFiles[] = {{0, 'J', ".JPG", 1, "*.jpg"}, {3, 'V', ".AVI", 8, "*.AVI"}, {4, 'O', ".MOV", 16, "*.MOV"}};

// KX's default 23 is the sum of all its bits (1 + 2 + 4 + 16), and MD's 27 likewise (1 + 2 + 8 +
// 16).
const EditionKinds kKX{kKXFiles, 2, 3, 4, 23};
const EditionKinds kFN{kFNFiles, 2, 3, 4, 7};
const EditionKinds kMD{kMDFiles, 1, 2, 2, 27};

const EditionKinds& kinds() { return *Edition::pick(&kKX, &kMD, &kFN); }

const FileKind* fileKindByExtension(const char* extension)
{
    for (const FileKind& k : kinds().files)
        if (qstrcmp(k.extension, extension) == 0)
            return &k;
    return nullptr;
}

int codeOf(const char* extension)
{
    const FileKind* k = fileKindByExtension(extension);
    return k ? k->code : -1;
}

// Gives 0 for a kind that is absent or has no mask (FN's CAM), so a filter test with it never
// matches.
int bitOf(const char* extension)
{
    const FileKind* k = fileKindByExtension(extension);
    return k && k->mask ? k->filterBit : 0;
}

// Shows the hourglass for the life of a scope, where there is a GUI.
class BusyCursor {
public:
    // Cursor calls are made only under a QGuiApplication, so a run without a GUI skips them.
    BusyCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (on_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (on_)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool on_;
};

// The Windows code the messages use for a failure to open a file.
int windowsErrorCode(int err)
{
    switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM:
    case EISDIR: return 5;
    case EMFILE: return 4;
    default: return err;
    }
}

// The text after the last "/" (the whole path when it has none). A ":" is an
// ordinary character of a name here ("12:30.jpg"), never a drive separator.
QString lastPart(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

namespace diskkind {
int Cam() { return codeOf(".CAM"); }
int Jpg() { return codeOf(".JPG"); }
int Folder() { return kinds().folderCode; }
int Other() { return kinds().otherCode; }
int Avi() { return codeOf(".AVI"); }
int Mov() { return codeOf(".MOV"); }
// The kind >= 0 test keeps a -1 kind from matching the -1 that Cam() gives on MD.
bool IsPicture(int kind) { return kind >= 0 && (kind == Jpg() || kind == Cam()); }
} // namespace diskkind

namespace diskfilter {
int CamFiles() { return bitOf(".CAM"); }
int JpgFiles() { return bitOf(".JPG"); }
int Subfolders() { return kinds().folderBit; }
int AviFiles() { return bitOf(".AVI"); }
int MovFiles() { return bitOf(".MOV"); }
int Default() { return kinds().defaultFilter; }
} // namespace diskfilter

// For example, "img.jpg" gives ".JPG"; a name of four characters or fewer comes back whole and
// uppercased.
QString UpperExtension(const QString& name)
{
    return name.right(4).toUpper();
}

// Indexes are 1-based; anything outside 1..Count gives an empty string.
QString timagecollection::FileName(int index) const
{
    if (index < 1 || index > Count())
        return QString();
    return paths_[index - 1];
}

QString timagecollection::DisplayName(int index) const
{
    const QString path = FileName(index);
    if (path.isEmpty())
        return QStringLiteral("*error*");
    return lastPart(path);
}

// Folders, missing files and out-of-range indexes count as 0 bytes. errno is read straight after
// the failed open, before another call can change it, and becomes "I/O error N".
qint64 timagecollection::FileSize(int index) const
{
    if (index < 1 || index > Count() || KindOf(index) == diskkind::Folder())
        return 0;
    const QString path = fs::existingPath(FileName(index));
    if (path.isEmpty() || fs::isFolder(path))
        return 0;
    QFile f;
    if (!fs::openFile(f, path, QIODevice::ReadOnly)) {
        const int err = errno;
        throw Error(QStringLiteral("I/O error %1").arg(windowsErrorCode(err)));
    }
    return f.size();
}

// 'F' maps to the folder code and table letters to their codes; 'X', any other letter and an
// out-of-range index map to the other code.
int timagecollection::KindOf(int index) const
{
    if (index < 1 || index > Count())
        return kinds().otherCode;
    const char letter = letters_[index - 1].toLatin1();
    if (letter == 'F')
        return kinds().folderCode;
    for (const FileKind& k : kinds().files)
        if (k.letter == letter)
            return k.code;
    return kinds().otherCode;
}

void timagecollection::Clear()
{
    paths_.clear();
    letters_.clear();
    folder_.clear();
}

void timagecollection::append(const QString& path, QChar letter)
{
    paths_.append(path);
    letters_.append(letter);
}

void timagecollection::AddFile(const QString& path)
{
    const QString existing = fs::existingPath(path);
    if (existing.isEmpty() || fs::isFolder(existing))
        throw Error(path + QStringLiteral(" does not exist"));
    // The path as found by fs::existingPath is stored, not the typed one.
    append(existing, KindLetter(existing));
}

void timagecollection::ScanFolder(const QString& folder, int filter)
{
    QString actual = folder;
    if (!fs::isFolder(actual)) {
        QString bare = folder;
        // Trailing slashes are removed before the second lookup, but never the last character, so
        // "/" stays as it is.
        while (bare.size() > 1 && bare.endsWith(QLatin1Char('/')))
            bare.chop(1);
        actual = fs::existingPath(bare);
        if (actual.isEmpty() || !fs::isFolder(actual))
            throw Error(folder + QStringLiteral(" does not exist"));
    }
    BusyCursor busy;
    // With the trailing slash, masks and names can be appended directly.
    folder_ = fs::withSlash(actual);
    // Subfolders come first, then one group of files per kind in table order.
    if (filter & kinds().folderBit)
        AddSubfolders(folder_);
    for (const FileKind& k : kinds().files)
        if (k.mask && (filter & k.filterBit))
            AddMatchingFiles(folder_ + QLatin1String(k.mask));
}

void timagecollection::AddMatchingFiles(const QString& mask)
{
    const qsizetype slash = mask.lastIndexOf(QLatin1Char('/'));
    const QString folder = mask.left(slash + 1);
    QStringList names = fs::listFiles(folder, mask.mid(slash + 1));
    std::sort(names.begin(), names.end(), fs::nameLess);
    for (const QString& name : names)
        append(folder + name, KindLetter(name));
}

void timagecollection::AddSubfolders(const QString& folder)
{
    QStringList names = fs::listSubfolders(folder);
    if (drives::isDriveRoot(folder))
        names.removeAll(QStringLiteral(".."));  // nothing above a drive's root
    std::sort(names.begin(), names.end(), fs::nameLess);
    const int first = Count();
    for (const QString& name : names)
        append(folder + name, QLatin1Char('F'));
    // Only the entries just added are sorted, so entries already in the list keep their places.
    SortDateFolders(first, Count());
}

// Bubble sort over the 0-based range [first, last). It swaps paths_ only, which keeps letters_ in
// step because every letter in the range is 'F'. DateFolderIsLater is true only for two date
// names, so a folder without a date name never moves.
void timagecollection::SortDateFolders(int first, int last)
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = first; i + 1 < last; ++i) {
            if (DateFolderIsLater(paths_[i], paths_[i + 1])) {
                paths_.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
    }
}

// Returns the letter of the first kind in table order whose extension matches; the other code is
// not in the table, so unmatched names get 'X'.
QChar timagecollection::KindLetter(const QString& name)
{
    for (const FileKind& k : kinds().files)
        if (HasKindExtension(k.code, name))
            return QLatin1Char(k.letter);
    return QLatin1Char('X');
}

bool timagecollection::HasKindExtension(int kind, const QString& name)
{
    // The other code matches any name.
    if (kind == kinds().otherCode)
        return true;
    const QString ext = UpperExtension(name);
    for (const FileKind& k : kinds().files)
        if (k.code == kind)
            return ext == QLatin1String(k.extension);
    return false;
}

// Reads DDMMMYY from the first seven characters: "05JAN99" gives day 5, month JAN and year 99,
// which is 5 January 1999. Characters after the seventh are ignored here.
bool ParseDateFolderName(const QString& name, QDate* date)
{
    static const QString months = QStringLiteral("JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC");
    if (name.size() < 7)
        return false;
    auto number = [](QStringView digits, int* out) {
        for (QChar c : digits)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        *out = digits.toInt();
        return true;
    };
    int day = 0, year = 0;
    if (!number(QStringView(name).mid(0, 2), &day) || !number(QStringView(name).mid(5, 2), &year))
        return false;
    // Month = p / 3 + 1: "JAN" is at index 0, so p = 1 and the month is 1; "DEC" is at 33, so p =
    // 34 and the month is 12.
    const qsizetype p = months.indexOf(name.mid(2, 3).toUpper()) + 1;  // 1-based; 0 = not found
    if (p < 1)
        return false;
    const int month = static_cast<int>(p) / 3 + 1;
    // Years 00..94 become 2000..2094 and 95..99 become 1995..1999.
    year += year < 95 ? 2000 : 1900;
    const QDate d(year, month, day);
    // Impossible dates such as "31FEB01" are rejected.
    if (!d.isValid())
        return false;
    *date = d;
    return true;
}

bool DateFolderIsLater(const QString& a, const QString& b)
{
    const QString na = lastPart(a), nb = lastPart(b);
    // Only names of exactly seven characters can compare as later, and ".." never does.
    if (na == QLatin1String("..") || na.size() != 7 || nb.size() != 7)
        return false;
    QDate da, db;
    return ParseDateFolderName(na, &da) && ParseDateFolderName(nb, &db) && da > db;
}

} // namespace lumvane
