// Fuzz target: any bytes as a picture-properties file must load without a
// fault, and what loads must save and load back to the same properties.

#include "library/catalogue/pictureproperties.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
QString workDir()
{
    static const QString dir = [] {
        std::string tmpl = QDir::tempPath().toStdString() + "/lumvane-fuzz-props-XXXXXX";
        const char* made = mkdtemp(tmpl.data());
        return made ? QString::fromLocal8Bit(made) : QDir::tempPath();
    }();
    return dir;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lumvane;
    const QString picture = workDir() + "/p.jpg";
    {
        QFile f(workDir() + "/p.KXJ");
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    tpictureproperties p;
    p.SetPictureFile(picture);
    p.Load();
    if (p.Orientation() < 0 || p.Orientation() > 3 || p.Keywords.Count() > 40 || p.Description.size() > 8)
        abort();
    const QString title = p.Title();
    const QStringList description = p.Description;
    const QStringList keywords = p.Keywords.Items();
    p.Save();
    tpictureproperties q;
    q.SetPictureFile(picture);
    q.Load();
    if (q.Title() != title || q.Description != description || q.Keywords.Items() != keywords)
        abort();
    return 0;
}
