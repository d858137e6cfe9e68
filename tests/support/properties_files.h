#pragma once
// Picture properties files for tests and test data: written through the
// program's own writer and read back as a fresh load sees them.

#include <QString>
#include <QStringList>

namespace lumvane::test {

struct Props {
    QString title;
    QStringList description;
    QStringList keywords;
    int orientation = 0;
};
// Saves properties for the picture (the picture itself is not made).
void writeProps(const QString& picture, const Props& props);
// The properties of a picture as a fresh load sees them.
Props readProps(const QString& picture);

} // namespace lumvane::test
