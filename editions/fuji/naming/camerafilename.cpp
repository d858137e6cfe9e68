/*
 * Turns camera-supplied file names into one safe file name and reads the picture number from
 * characters 5 to 8.
 */
#include "editions/fuji/naming/camerafilename.h"

namespace lumvane::fn {

namespace {

// C0 controls below 0x20, plus DEL and the C1 range 0x7F to 0x9F.
bool isControl(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0); }

} // namespace

QString SafeCameraFileName(const QString& name)
{
    // With no separator both searches give -1, so cut + 1 is 0 and the whole name is kept.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString last = name.mid(cut + 1);
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..")
        || last.size() > MaxCameraFileName)
        return QString();
    for (const QChar c : last)
        if (isControl(c))
            return QString();
    return last;
}

int32_t CameraNameNumber(const QString& name, int32_t fallback)
{
    // A shorter name gives fewer digits: "DSCF06" yields "06", which is 6.
    const QString digits = name.mid(4, 4);
    if (digits.isEmpty())
        return fallback;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return fallback;
    return digits.toInt();
}

} // namespace lumvane::fn
