/*
 * Finds a user's text file and reads it whole into lines. readTextFileLines reads 4 KB blocks and
 * gives up with tooLarge as soon as the total would pass maxBytes. It then decodes all the bytes
 * as UTF-8, or as Latin-1 when any UTF-8 is invalid, and splits them at line ends. After a read
 * error, the bytes read so far are still decoded and split.
 */
#include "app/timedcapture/textlines.h"

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/fs_names.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>

namespace lumvane {

QString existingTextFile(const QString& path)
{
    const QString found = fs::existingPath(path);
    if (found.isEmpty() || fs::isFolder(found))
        return QString();
    return found;
}

namespace {

QString decodeText(const QByteArray& raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(raw);
    if (utf8.hasError())
        return QString::fromLatin1(raw);
    return text;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // "a\r\nb\rc" gives a, b and c; the CR LF pair ends only one line.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

} // namespace

TextFileLines readTextFileLines(const QString& path, qint64 maxBytes)
{
    TextFileLines result;
    QFile file;
    if (!fs::openFile(file, path, QIODevice::ReadOnly)) {
        result.errorText = systemErrorText(errno);
        return result;
    }
    result.opened = true;
    QByteArray raw;
    char buffer[4096];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0) {
            result.errorText = file.errorString();
            break;
        }
        if (got == 0) {
            result.complete = true;
            break;
        }
        // A file of exactly maxBytes passes, but one byte more sets tooLarge with no lines.
        if (raw.size() + got > maxBytes) {
            result.tooLarge = true;
            return result;
        }
        raw.append(buffer, got);
    }
    result.lines = splitLines(decodeText(raw));
    return result;
}

} // namespace lumvane
