#pragma once
// Small user-written files for the timed-capture tests.

#include "tests/support/test_env.h"

#include <QFile>
#include <QString>

namespace lumvane::test {

// Writes bytes to a file named fileName in a fresh folder named after the case.
inline QString writeCaseFile(const QString& caseName, const QString& fileName, const QByteArray& bytes)
{
    QString folder = caseName;
    folder.replace(u' ', u'_');
    const QString path = freshDir(folder) + "/" + fileName;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace lumvane::test
