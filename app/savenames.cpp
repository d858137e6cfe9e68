/*
 * Shared naming rules for the files the window writes, and one retry of a failed JPEG write.
 */
#include "app/savenames.h"

#include "library/pixel/jpegimage.h"

namespace lumvane {

QString LowerFileNameOnly(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash, lastIndexOf gives -1, so the whole path is lower-cased.
    return path.left(slash + 1) + path.mid(slash + 1).toLower();
}

QString WithExtension(QString name, const QString& extension)
{
    if (name.size() < 4)
        name += extension;
    // The comparison ignores case, so "X.JPG" keeps its extension.
    if (name.right(4).toUpper() != extension.toUpper())
        name += extension;
    return name;
}

void SaveJpegTwice(const JpegImage& picture, const QString& fileName)
{
    try {
        picture.saveToFile(fileName);
    } catch (...) {
        picture.saveToFile(fileName);
    }
}

} // namespace lumvane
