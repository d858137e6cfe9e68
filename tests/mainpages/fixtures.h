#pragma once
// Small pictures for the main-window tests: a JPEG with four differently
// coloured quarters (so turns can be told apart) and the CAM and download
// cache files made from it.

#include "app/plumvane.h"
#include "platform/prompt.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace lumvane::test {

// A w x h picture: top-left red, top-right green, bottom-left blue,
// bottom-right white.
QImage quarters(int w, int h);
// A w x h picture of one grey level.
QImage greyPicture(int w, int h, int level);
QByteArray jpegBytes(const QImage& image);
// Writes the file and returns its path.
QString writeBytes(const QString& path, const QByteArray& bytes);
QString writeJpeg(const QString& path, int w, int h);
QString writeCam(const QString& path, int w, int h);
// The colour near a corner (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right).
QColor cornerColour(const QImage& image, int corner);
// Red, green, blue or white: the nearest of the four quarter colours.
char colourName(const QColor& c);

// The main window set up and shown, its message boxes answered by script.
struct ShownMainWindow {
    ScriptedPrompts prompts;
    TForm1 form;
    ShownMainWindow();
};

} // namespace lumvane::test
