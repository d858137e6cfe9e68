#pragma once
// Captions stamped onto pictures: the template expander, the drawing of a
// caption line into a 24-bit bitmap, and applying the general or the
// timed-capture caption setting to a JPEG picture.

#include "app/records/kx_records.h"
#include "app/records/subrecords.h"

#include <QFont>
#include <QImage>
#include <QLocale>
#include <QString>

#include <functional>

class QPainter;
class QPoint;

namespace lumvane {

class JpegImage;

// The user's time format without a time zone: the times shown and typed are
// local clock times and say nothing of zones.
QString TimeFormatWithoutZone(const QLocale& locale, QLocale::FormatType type);

// "Picture <Picnum> Date <Shortdate> Time <Shorttime>"
QString StandardCaptionTemplate();

// The replacement of one field: SHORTDATE, LONGDATE, SHORTTIME, LONGTIME
// (the user's date and time formats, the clock service's date and time) or
// PICNUM (number in decimal), matched without regard to case; any other name
// stands for itself.
QString ExpandField(const QString& name, int number);

// Expands every <field> of a template; the result is cut to 255 characters.
// Raises "Unmatched "<" in caption" when a "<" has no ">" after it.
QString ExpandCaption(const QString& captionTemplate, int number);

// The caption's font: name, point size, style bits (0 bold, 1 italic,
// 2 underline, 3 strike-out); the colour is the record's own.
QFont CaptionFont(const tcaptionrecord& record);

// Draws text with its top-left corner at topLeft in the record's font and
// colour, on a solid background of the record's background colour unless the
// record is transparent.
void DrawCaptionText(QPainter& painter, const QPoint& topLeft, const QString& text,
                     const tcaptionrecord& record);

// Draws text (three blanks either side) into picture by the record's font,
// background, position and alignment. Nothing happens when text is empty.
// The picture stays 24-bit (QImage::Format_BGR888).
void DrawCaption(QImage& picture, const QString& text, const tcaptionrecord& record);

// Asks for one picture's caption: sets the record's mode (0 none, 1 standard,
// 2 typed text) and, for mode 2, its template to the typed text.
using CaptionPrompt = std::function<void(tcaptionrecord&)>;

// Applies a caption setting to a picture: choice 1 the general caption,
// choice 0 the timed-capture caption. Mode 3 calls prompt on a copy of the
// record whose template is cleared first. A template error raises
// "Unmatched "<" in caption" and leaves the picture as it was.
void WriteCaption(JpegImage& picture, int number, int choice, const kx::tcapdata& capData,
                  const CaptionPrompt& prompt);

} // namespace lumvane
