/*
 * Reads and writes the fixed-size properties record of one picture, mapping its length-prefixed
 * slots to a title, a description list, a sorted keyword set and an orientation. SetPictureFile
 * fixes the picture and its properties path, and Load, Save and Erase raise "No file specified"
 * until a picture is set. Load fills the record from the file, or leaves it zero when there is
 * none, then unpacks descriptions and keywords into the lists. Save packs the lists back into the
 * record before writing it, so between calls the lists, not the record, hold those two fields.
 * Title and orientation are read and written in the record directly.
 */
#include "library/catalogue/pictureproperties.h"

#include "library/catalogue/cp1252.h"
#include "library/catalogue/imagecollection.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/fs.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace lumvane {

namespace {

constexpr int kTitleOffset = 0;
constexpr int kTitleSize = 256;
constexpr int kDescriptionOffset = 256;
constexpr int kDescriptionSize = 256;
constexpr int kDescriptionSlots = 8;
// The value 2304 is 256 + 8 × 256, so keywords start right after the eighth description slot, and
// 2304 + 40 × 41 = 3944 is where the orientation begins.
constexpr int kKeywordOffset = 2304;
constexpr int kKeywordSize = 41;
constexpr int kKeywordSlots = 40;
constexpr int kOrientationOffset = 3944;

[[noreturn]] void noFile() { throw Error("No file specified"); }

// The string of a slot; a length byte past the slot's capacity counts as the capacity.
QString readSlot(const tpicproprecord& r, int offset, int size)
{
    // A 256-byte slot holds at most 255 characters after its length byte, and a 41-byte keyword
    // slot at most 40, so a keyword length byte of 50 reads as 40.
    const int length = std::min<int>(r[offset], size - 1);
    return cp1252::decode(reinterpret_cast<const char*>(r.data()) + offset + 1, length);
}

// Stores a string in a slot, cut to its capacity; the rest of the slot is zeroed.
void writeSlot(tpicproprecord& r, int offset, int size, const QString& text)
{
    // The cut is made on the encoded bytes, so a 300-character title stores its first 255 bytes;
    // the memset clears bytes left by a longer earlier string.
    const QByteArray bytes = cp1252::encode(text).left(size - 1);
    std::memset(r.data() + offset, 0, size);
    r[offset] = static_cast<uint8_t>(bytes.size());
    std::memcpy(r.data() + offset + 1, bytes.constData(), bytes.size());
}

} // namespace

QString PropertiesFileName(const QString& picture)
{
    struct Rule {
        const char* picture;
        const char* properties;
        bool kx, md, fn;
    };
    static const Rule rules[] = {
        {".JPG", ".KXJ", true, true, true},
        {".AVI", ".KXV", true, true, false},
        {".MOV", ".KXO", false, true, false},
        {".CAM", ".KXC", true, true, true},
    };
    // UpperExtension gives the last four characters, so "a.jpg" gives ".JPG" and becomes "a.KXJ";
    // only rows enabled for the current edition are tried, in table order.
    const QString ext = UpperExtension(picture);
    for (const Rule& r : rules)
        if (Edition::pick(r.kx, r.md, r.fn) && ext == QLatin1String(r.picture))
            return picture.left(picture.size() - 4) + QLatin1String(r.properties);
    throw Error(Edition::isFN() ? "File is not a JPG or CAM" : "File is not a JPG, CAM or AVI");
}

bool tsortedkeywords::Add(const QString& keyword)
{
    if (IndexOf(keyword) >= 0)
        return false;
    // upper_bound keeps items_ sorted in name order; the linear, case-insensitive IndexOf above
    // has already rejected entries that differ only in case.
    items_.insert(std::upper_bound(items_.begin(), items_.end(), keyword, fs::nameLess), keyword);
    return true;
}

int tsortedkeywords::IndexOf(const QString& keyword) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[i].compare(keyword, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString tpictureproperties::Title() const
{
    return readSlot(record_, kTitleOffset, kTitleSize);
}

void tpictureproperties::SetTitle(const QString& title)
{
    writeSlot(record_, kTitleOffset, kTitleSize, title);
}

int32_t tpictureproperties::Orientation() const
{
    uint32_t v = 0;
    // The value is built little-endian, highest byte first, so bytes 01 00 00 00 at offset 3944
    // give 1.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | record_[kOrientationOffset + i];
    return static_cast<int32_t>(v);
}

void tpictureproperties::SetOrientation(int32_t orientation)
{
    const auto v = static_cast<uint32_t>(orientation);
    for (int i = 0; i < 4; ++i)
        record_[kOrientationOffset + i] = static_cast<uint8_t>(v >> (8 * i));
}

void tpictureproperties::SetPictureFile(const QString& picture)
{
    picture_ = picture;
    properties_ = PropertiesFileName(picture);
}

void tpictureproperties::Load()
{
    if (picture_.isEmpty())
        noFile();
    record_.fill(0);
    // An empty result means no file under any case, and the record then stays all zero.
    const QString path = fs::existingPath(properties_);
    if (!path.isEmpty()) {
        QFile f(path);
        // Only a plain file is read: opening a pipe or device of that name
        // could wait for ever.
        struct stat st {};
        const int statError = ::stat(QFile::encodeName(path).constData(), &st) == 0 ? 0 : errno;
        const bool plain = statError == 0 && S_ISREG(st.st_mode);
        if (!plain || !f.open(QIODevice::ReadOnly)) {
            // A failed stat reports its own errno, an entry that exists but is not a plain file
            // reports EACCES, and a failed open reports the current errno.
            const int err = plain ? errno : statError != 0 ? statError : EACCES;
            throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, QString::fromLocal8Bit(std::strerror(err))));
        }
        // A short file fills only the front of the record, the rest staying zero from the fill
        // above; bytes past 3952 are not read.
        const QByteArray bytes = f.read(kPicPropRecordSize);
        std::memcpy(record_.data(), bytes.constData(), bytes.size());
    }
    Description.clear();
    // Empty slots are skipped, so lines in slots 1 and 3 load as two lines, and Save later packs
    // them into slots 1 and 2.
    for (int i = 0; i < kDescriptionSlots; ++i) {
        const int offset = kDescriptionOffset + kDescriptionSize * i;
        if (record_[offset] != 0)
            Description.append(readSlot(record_, offset, kDescriptionSize));
    }
    Keywords.Clear();
    for (int i = 0; i < kKeywordSlots; ++i) {
        const int offset = kKeywordOffset + kKeywordSize * i;
        // Keywords are lower-cased on load, and Add drops any that repeat an earlier one
        // regardless of case.
        if (record_[offset] != 0)
            Keywords.Add(readSlot(record_, offset, kKeywordSize).toLower());
    }
    // The unsigned cast makes negative values out of range too, so anything but 0..3 becomes 0.
    if (static_cast<uint32_t>(Orientation()) >= 4)
        SetOrientation(0);
}

void tpictureproperties::Save()
{
    if (picture_.isEmpty())
        noFile();
    // The title is tested only by its length byte. A record empty in all four fields is erased
    // instead of written, and Erase then also unbinds the object from its picture.
    if (Keywords.Count() == 0 && Description.isEmpty() && record_[kTitleOffset] == 0 && Orientation() == 0) {
        Erase();
        return;
    }
    // Every slot is rewritten, so lines past the eighth and keywords past the fortieth are
    // dropped, and unused slots are zeroed.
    for (int i = 0; i < kDescriptionSlots; ++i)
        writeSlot(record_, kDescriptionOffset + kDescriptionSize * i, kDescriptionSize,
                  i < Description.size() ? Description[i] : QString());
    for (int i = 0; i < kKeywordSlots; ++i)
        writeSlot(record_, kKeywordOffset + kKeywordSize * i, kKeywordSize,
                  i < Keywords.Count() ? Keywords[i].toLower() : QString());
    // A new file replaces the old one only once it is complete, so a full or
    // failing card keeps the old properties. A file of the same name in
    // another case is the one replaced.
    const QString existing = fs::existingPath(properties_);
    fs::writeFileAtomic(existing.isEmpty() ? properties_ : existing,
                        QByteArray(reinterpret_cast<const char*>(record_.data()), kPicPropRecordSize), true);
}

void tpictureproperties::Erase()
{
    if (picture_.isEmpty())
        noFile();
    const QString existing = fs::existingPath(properties_);
    if (!existing.isEmpty())
        QFile::remove(existing);
    Clear();
}

void tpictureproperties::Clear()
{
    record_.fill(0);
    Description.clear();
    Keywords.Clear();
    // With both paths cleared, Load, Save and Erase raise until SetPictureFile is called again.
    properties_.clear();
    picture_.clear();
}

} // namespace lumvane
