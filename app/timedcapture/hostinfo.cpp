/*
 * Reads a host information file into a thostinfo record. ReadHostInfoFile resets the record and
 * reads the file's lines under a byte limit. It skips blank lines and '!' comment lines,
 * classifies each other line by its leading keyword with keyOf, and stores the text after the
 * first blank, taken by valueOf, in the matching field. An unknown or over-long line is reported
 * through shownLine and ends the reading.
 */
#include "app/timedcapture/hostinfo.h"

#include "app/timedcapture/textlines.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/prompt.h"

namespace lumvane {

namespace {

enum class HostKey { Host, User, Password, FileName, Send, Directory, None };

// Matching is by case-insensitive prefix, so no blank is needed after the keyword: "sendY" is a
// SEND line and "HOSTNAMES x" a HOSTNAME line. No keyword is a prefix of another, so the table
// order does not change the result.
HostKey keyOf(const QString& line)
{
    struct Keyword { QLatin1StringView word; HostKey key; };
    static const Keyword keywords[] = {
        {QLatin1StringView("HOSTNAME"), HostKey::Host},
        {QLatin1StringView("USERNAME"), HostKey::User},
        {QLatin1StringView("PASSWORD"), HostKey::Password},
        {QLatin1StringView("FILENAME"), HostKey::FileName},
        {QLatin1StringView("SEND"), HostKey::Send},
        {QLatin1StringView("DIRECTORY"), HostKey::Directory},
    };
    for (const Keyword& k : keywords) {
        if (line.startsWith(k.word, Qt::CaseInsensitive))
            return k.key;
    }
    return HostKey::None;
}

// Everything after the first blank; empty without a blank.
QString valueOf(const QString& line)
{
    const qsizetype blank = line.indexOf(u' ');
    // Nothing is trimmed: "PASSWORD  a" gives " a" and "SEND" alone gives an empty value.
    return blank < 0 ? QString() : line.mid(blank + 1);
}

// The line as the illegal-line message shows it. An over-long line is cut to
// its first characters (at most a keyword), so a long secret never reaches the box.
QString shownLine(const QString& line)
{
    if (line.size() <= kMaxHostInfoLineLength)
        return line;
    // Eight characters are kept and "..." is added.
    return line.left(8) + QStringLiteral("...");
}

} // namespace

bool ReadHostInfoFile(thostinfo& info, const QString& path)
{
    // Reset first, so nothing from an earlier call survives; a false return still leaves the
    // fields of the lines read before it.
    info = thostinfo{};
    const QString file = existingTextFile(path);
    if (file.isEmpty())
        return false;
    const TextFileLines read = readTextFileLines(file, kMaxHostInfoFileBytes);
    // Only when Edition::isFN() holds does a short read that is not caused by size raise an Error.
    // Otherwise parsing goes on with whatever lines were read.
    if (Edition::isFN() && !read.complete && !read.tooLarge)
        throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(file, read.errorText));
    if (read.tooLarge)
        return false;

    bool sawHost = false, sawUser = false, sawPassword = false;
    for (const QString& line : read.lines) {
        if (line.isEmpty() || line.startsWith(u'!'))
            continue;
        // Length is checked before the keyword, so an over-long line is illegal even when it
        // begins with a keyword.
        const HostKey key = line.size() > kMaxHostInfoLineLength ? HostKey::None : keyOf(line);
        if (key == HostKey::None) {
            errorBox(QStringLiteral("Illegal line in HIF file : ") + shownLine(line));
            return false;
        }
        const QString value = valueOf(line);
        switch (key) {
        case HostKey::Host: info.host = value; sawHost = true; break;
        case HostKey::User: info.userName = value; sawUser = true; break;
        case HostKey::Password: info.password = value; sawPassword = true; break;
        case HostKey::FileName: info.fileName = value; break;
        case HostKey::Directory: info.directory = value; break;
        // A repeated keyword overwrites the earlier value, and an empty SEND value clears send.
        case HostKey::Send: info.send = value.startsWith(u'Y', Qt::CaseInsensitive); break;
        case HostKey::None: break;
        }
    }
    // FILENAME, DIRECTORY and SEND lines are optional.
    return sawHost && sawUser && sawPassword;
}

} // namespace lumvane
