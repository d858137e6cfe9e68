#pragma once
// The benchmarks' pictures: distinct photograph-like JPEG files of the kinds
// found on disks, made at run time by the project's generator over
// libjpeg-turbo, EXIF headers with thumbnails added by exiftool (APP1 first,
// as cameras write them, or after a JFIF APP0, as editors leave them).

#include "tools/camgen/camgen.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace lumvane::bench {

enum class Exif { None, App1First, JfifFirst };

struct PictureRecipe {
    camgen::JpegKind kind = camgen::JpegKind::Baseline;
    int width = 0;
    int height = 0;
    Exif exif = Exif::None;
    int quality = 92;
};

struct Picture {
    QString path;
    PictureRecipe recipe;
    qint64 bytes = 0;
    // e.g. "progressive 4000x3000" or "baseline+EXIF(APP1 first) 3264x2448"
    QString label() const;
    double megapixels() const { return double(recipe.width) * recipe.height / 1e6; }
};

// Writes one file per recipe into folder (made when missing), each from a
// picture of its own (seed firstSeed + its index), and adds the EXIF headers
// with one exiftool run per layout. Ends the program with a message when a
// tool is missing or a file does not come out as asked.
std::vector<Picture> makeCorpus(const QString& folder, const std::vector<PictureRecipe>& recipes, int firstSeed);

// One line about a set: count, kinds, megapixels from .. to, total size.
QString describe(const std::vector<Picture>& pictures);

QByteArray readFile(const QString& path);
// Reads every file once, so that every side finds them in the page cache.
void warmUp(const std::vector<Picture>& pictures);

} // namespace lumvane::bench
