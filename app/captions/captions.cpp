/*
 * Expands caption templates and stamps the result onto pictures. WriteCaption picks the general or
 * the timed record and resolves its mode; for mode 3 it asks through the prompt. It then expands
 * the template with ExpandCaption and ExpandField, and DrawCaption paints the text into a copy of
 * the bitmap that is stored back in the JpegImage. CaptionFont and DrawCaptionText are also used
 * by the settings dialog's preview, so the preview and the stamped picture share one font and
 * drawing routine.
 */
#include "app/captions/captions.h"

#include "library/pixel/jpegimage.h"
#include "library/print/canvas.h"
#include "platform/clock.h"
#include "platform/error.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

namespace lumvane {

namespace {

// Applied after expansion, so long field values also count toward the limit.
constexpr int maxCaptionLength = 255;

// QImage's default resolution would do as well; stated so that point sizes
// always give the pixel sizes of a 96-dpi screen.
constexpr int screenDotsPerMeter = 3780;

} // namespace

QString TimeFormatWithoutZone(const QLocale& locale, QLocale::FormatType type)
{
    const QString format = locale.timeFormat(type);
    QString result;
    bool quoted = false;
    // Drops each unquoted 't', which is Qt's time-zone pattern letter. Quote marks are kept, so
    // literal text stays quoted; for example, "h:mm:ss AP t" becomes "h:mm:ss AP".
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    // Removes the blank left where the zone pattern stood.
    return result.trimmed();
}

QString StandardCaptionTemplate()
{
    return QStringLiteral("Picture <Picnum> Date <Shortdate> Time <Shorttime>");
}

QString ExpandField(const QString& name, int number)
{
    const QString key = name.toUpper();
    const QLocale user;
    if (key == QLatin1String("SHORTDATE"))
        return user.toString(clockService().now().date(), QLocale::ShortFormat);
    if (key == QLatin1String("LONGDATE"))
        return user.toString(clockService().now().date(), QLocale::LongFormat);
    if (key == QLatin1String("SHORTTIME"))
        return user.toString(clockService().now().time(), TimeFormatWithoutZone(user, QLocale::ShortFormat));
    if (key == QLatin1String("LONGTIME"))
        return user.toString(clockService().now().time(), TimeFormatWithoutZone(user, QLocale::LongFormat));
    if (key == QLatin1String("PICNUM"))
        return QString::number(number);
    // An unknown name comes back without its brackets, so "<Foo>" expands to "Foo".
    return name;
}

QString ExpandCaption(const QString& captionTemplate, int number)
{
    QString result;
    qsizetype pos = 0;
    const qsizetype end = captionTemplate.size();
    while (pos < end) {
        if (captionTemplate.at(pos) == QLatin1Char('<')) {
            // The search starts after the '<', so "<>" passes an empty name, which expands to
            // nothing.
            const qsizetype close = captionTemplate.indexOf(QLatin1Char('>'), pos + 1);
            // This throws before any pixel is touched.
            if (close < 0)
                throw Error(QStringLiteral("Unmatched \"<\" in caption"));
            result += ExpandField(captionTemplate.mid(pos + 1, close - pos - 1), number);
            pos = close + 1;
        } else {
            result += captionTemplate.at(pos);
            ++pos;
        }
    }
    return result.left(maxCaptionLength);
}

QFont CaptionFont(const tcaptionrecord& record)
{
    QFont font(record.fontName.text());
    // A size of zero or less falls back to one point.
    font.setPointSize(record.fontSize > 0 ? record.fontSize : 1);
    font.setBold((record.fontStyle & 1) != 0);
    font.setItalic((record.fontStyle & 2) != 0);
    font.setUnderline((record.fontStyle & 4) != 0);
    font.setStrikeOut((record.fontStyle & 8) != 0);
    // Crisp text in the caption's exact colour, as a screen font is drawn.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void DrawCaptionText(QPainter& painter, const QPoint& topLeft, const QString& text,
                     const tcaptionrecord& record)
{
    painter.setFont(CaptionFont(record));
    const QFontMetrics metrics = painter.fontMetrics();
    if (!record.transparent) {
        // The background box spans the text's advance and one font height from topLeft.
        painter.fillRect(QRect(topLeft.x(), topLeft.y(), metrics.horizontalAdvance(text), metrics.height()),
                         print::toQColor(static_cast<quint32>(record.backgroundColor)));
    }
    painter.setPen(print::toQColor(static_cast<quint32>(record.fontColor)));
    // drawText takes a baseline point, so adding the ascent puts the text's top at topLeft.y().
    painter.drawText(QPoint(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

void DrawCaption(QImage& picture, const QString& text, const tcaptionrecord& record)
{
    if (text.isEmpty() || picture.isNull())
        return;
    // Drawing happens on a 32-bit copy; the caller's picture is replaced only at the end.
    QImage canvas = picture.convertToFormat(QImage::Format_RGB32);
    canvas.setDotsPerMeterX(screenDotsPerMeter);
    canvas.setDotsPerMeterY(screenDotsPerMeter);
    {
        QPainter painter(&canvas);
        painter.setFont(CaptionFont(record));
        const QFontMetrics metrics = painter.fontMetrics();
        const QString drawn = QStringLiteral("   ") + text + QStringLiteral("   ");
        const int width = canvas.width();
        int x = 0;
        // Alignment 0 starts one "X" width in from the left. Alignment 1 ends about one "X" before
        // the right edge. Alignment 2 centres the padded text, so width 640 with an advance of 200
        // gives x = 220. Any other value leaves x at 0.
        switch (record.alignment) {
        case 0:
            x = metrics.horizontalAdvance(QStringLiteral("X"));
            break;
        case 1:
            x = width - metrics.horizontalAdvance(QStringLiteral("XXXX") + text);
            break;
        case 2:
            x = (width - metrics.horizontalAdvance(drawn)) / 2;
            break;
        default:
            break;
        }
        // Text wider than the picture is pinned to the left edge rather than starting off-image.
        if (x < 0)
            x = 0;
        const int lineHeight = metrics.height();
        // Position 0 puts the top one line height down; any other value puts it two line heights
        // above the bottom, leaving one line clear below.
        const int y = record.position == 0 ? lineHeight : canvas.height() - 2 * lineHeight;
        DrawCaptionText(painter, QPoint(x, y), drawn, record);
    }
    QImage result = canvas.convertToFormat(QImage::Format_BGR888);
    // The copy carries the screen resolution, so the original resolution is put back.
    result.setDotsPerMeterX(picture.dotsPerMeterX());
    result.setDotsPerMeterY(picture.dotsPerMeterY());
    picture = result;
}

void WriteCaption(JpegImage& picture, int number, int choice, const kx::tcapdata& capData,
                  const CaptionPrompt& prompt)
{
    // Works on a copy, so changes made by the prompt never reach capData.
    tcaptionrecord record = choice == 1 ? capData.caption : capData.timedCaption;
    QString chosen;
    switch (record.mode) {
    case 1:
        chosen = StandardCaptionTemplate();
        break;
    case 2:
        chosen = record.captionTemplate.text();
        break;
    case 3:
        // Clearing the template first makes the prompt start with an empty text box.
        record.captionTemplate.clear();
        if (prompt)
            prompt(record);
        // If the prompt leaves mode 0 or 3, chosen stays empty and nothing is drawn.
        if (record.mode == 1)
            chosen = StandardCaptionTemplate();
        else if (record.mode == 2)
            chosen = record.captionTemplate.text();
        break;
    default:
        return;
    }
    if (chosen.isEmpty())
        return;
    const QString text = ExpandCaption(chosen, number);
    if (text.isEmpty())
        return;
    QImage bitmap = picture.bitmap();
    DrawCaption(bitmap, text, record);
    picture.setBitmap(bitmap);
}

} // namespace lumvane
