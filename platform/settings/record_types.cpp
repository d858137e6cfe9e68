#include "platform/settings/record_types.h"

namespace lumvane {

datetime toRecordDateTime(const QDateTime& when)
{
    static const QDate base(1899, 12, 30);
    const QDateTime local = when.toLocalTime();
    return static_cast<double>(base.daysTo(local.date())) + local.time().msecsSinceStartOfDay() / 86400000.0;
}

QByteArray utf8Prefix(const QString& text, int capacity)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= capacity)
        return utf8;
    int cut = capacity;
    // Step back over continuation bytes to the start of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    utf8.truncate(cut);
    return utf8;
}

} // namespace lumvane
