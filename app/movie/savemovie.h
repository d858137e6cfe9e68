#pragma once
// Saving a movie as an AVI file: the save dialog, the compressor choice and
// the frames written one by one with progress and a stop flag.

#include "app/movie/aviwriter.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace lumvane {

// The two questions of a save; tests replace them.
struct tavisavedialogs {
    // The file to write; empty when the dialog was cancelled.
    std::function<QString(QWidget* owner)> ChooseFile;
    // The compressor; nothing when the choice was cancelled.
    std::function<std::optional<tcompressorchoice>(QWidget* owner)> ChooseCompressor;
};

// The save dialog (default extension "avi", filter "Microsoft AVI Files";
// FN-Lumvane titles it "Save AVI File") and the compressor choice, each
// created on first use and kept.
QString ChooseAviFile(QWidget* owner);
std::optional<tcompressorchoice> ChooseAviCompressor(QWidget* owner);
tavisavedialogs StandardAviDialogs();

// Draws frame p into the bitmap.
using tmovieframe = std::function<void(int p, QImage* bitmap)>;
// Gives frame p at size as planes where it can do so without going through
// a bitmap (the picture frame would draw); false to have it drawn instead.
using tmovieplanes = std::function<bool(int p, QSize size, tplanarframe& frame)>;
// Reports the position (0..100) and a text; sets stop to end the save.
using tmovieprogress = std::function<void(int position, const QString& text, bool& stop)>;

// "Lumvane Stream" (FN-Lumvane: "FN-Lumvane Stream").
QString MovieStreamName();

// Asks for a file name and a compressor, then writes frames 0 .. frameCount
// - 1, each drawn by frame into bitmap (24-bit, the frame size), at fps
// frames per second. Before each frame progress gets p x 100 / frameCount
// (rounded) and "Saving Frame " + (p + 1) + " of " + frameCount; a stop
// ends the movie there, leaving a shorter, valid file. The file is closed
// however the save ends, and progress then gets 0 and an empty text.
// Returns true when a file was written; cancelling either question writes
// nothing and returns false. The file takes its name only once it is whole:
// a save that fails leaves a file of that name as it was. Where the
// compressor takes planes, planes (when given) is asked for each frame first.
bool SaveMovieAvi(QWidget* owner, const tavisavedialogs& dialogs, int frameCount, const tmovieframe& frame,
                  const tmovieprogress& progress, int fps, QImage* bitmap, const tmovieplanes& planes = {});

} // namespace lumvane
