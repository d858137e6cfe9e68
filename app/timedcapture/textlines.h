#pragma once
// Small text files written by the user (schedules, host information): read
// whole, with a size limit, split into lines at CR LF, LF or a lone CR.

#include <QString>
#include <QStringList>

namespace lumvane {

struct TextFileLines {
    bool opened = false;    // the file could be opened for reading
    bool complete = false;  // read to its end without an error and within the limit
    bool tooLarge = false;  // longer than the limit; lines holds nothing then
    QString errorText;      // the system's text of an open or read error
    QStringList lines;      // the lines read (up to a read error)
};

// The path of the plain file that path names, matched without regard to case
// in its folder; empty when there is none (a folder is no file).
QString existingTextFile(const QString& path);

// Reads the file at path. Valid UTF-8 is taken as such, anything else as
// Latin-1. The final line needs no line end; a file ending in a line end has
// no empty line after it.
TextFileLines readTextFileLines(const QString& path, qint64 maxBytes);

} // namespace lumvane
