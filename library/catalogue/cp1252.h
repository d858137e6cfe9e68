#pragma once
// Windows-1252 text, the code page of the strings in picture-properties files
// (they travel with the pictures between computers, so the bytes must mean the
// same everywhere).

#include <QByteArray>
#include <QString>

namespace lumvane::cp1252 {

// One byte per character; characters the code page lacks become "?".
QByteArray encode(const QString& text);
// Every byte gives one character (the five unassigned bytes give the C1
// control of the same number, as Windows does).
QString decode(const char* bytes, qsizetype size);
inline QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }

} // namespace lumvane::cp1252
