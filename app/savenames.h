#pragma once
// Small rules shared by the writers of the main window: the names of the
// files they write and the one retry of a JPEG write.

#include <QString>

namespace lumvane {

class JpegImage;

// The path with only its file name lower-cased (the folders keep their case).
QString LowerFileNameOnly(const QString& path);

// Appends the extension (".jpg") when the name is shorter than four
// characters and then again when its last four characters, upper-cased, are
// not the extension.
QString WithExtension(QString name, const QString& extension);

// Writes the picture; a failed write is tried once more, and a second
// failure passes on.
void SaveJpegTwice(const JpegImage& picture, const QString& fileName);

} // namespace lumvane
