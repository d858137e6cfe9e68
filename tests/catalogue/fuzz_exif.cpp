// Fuzz target: a JPEG file that starts with its EXIF segment, or any other
// bytes as such a segment: the segment drawn into both work bitmap sizes, and
// the file read for its thumbnail.

#include "library/catalogue/thumbnails.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
QString workFile()
{
    static const QString path = [] {
        std::string tmpl = QDir::tempPath().toStdString() + "/lumvane-fuzz-exif-XXXXXX";
        const char* made = mkdtemp(tmpl.data());
        return (made ? QString::fromLocal8Bit(made) : QDir::tempPath()) + "/p.jpg";
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lumvane;
    static const QByteArray kExifStart("\xFF\xD8\xFF\xE1", 4);
    QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!file.startsWith(kExifStart))
        file.prepend(kExifStart);
    const QByteArray segment = file.mid(4);
    for (QSize s : {QSize(80, 60), QSize(68, 54)}) {
        QImage target(s, QImage::Format_BGR888);
        target.fill(0);
        DrawEmbeddedThumbnail(segment, target);
        if (target.size() != s || target.format() != QImage::Format_BGR888)
            abort();
    }
    // The reader wants a file at least as long as the part it reads.
    file = file.leftJustified(20480, '\0');
    {
        QFile f(workFile());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(file);
    }
    QImage thumb;
    if (MakeExifThumbnail(workFile(), thumb) && thumb.size() != QSize(80, 80))
        abort();
    return 0;
}
