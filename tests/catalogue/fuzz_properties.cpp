// Fuzz target: any bytes as a picture-properties file must load without a
// fault, what loads must save and load back to the same properties, and a
// keyword added as the keyword dialog adds one is kept unless forty come
// before it; the orientation turns a picture as the viewer turns a CAM
// picture by it. The first byte past the record (which the reader ignores)
// chooses the edition, the kind of picture the file belongs to and the case
// of the file's name (cards written elsewhere have either).

#include "library/catalogue/pictureproperties.h"
#include "library/pixel/filters.h"
#include "library/pixel/jpegimage.h"
#include "platform/edition.h"
#include "platform/error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
// In memory where the system has such a folder: every save syncs its file,
// which on a disk would cost more than the rest of a run.
QString workDir()
{
    static const QString dir = [] {
        const QString top = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        std::string tmpl = top.toStdString() + "/lumvane-fuzz-props-XXXXXX";
        const char* made = mkdtemp(tmpl.data());
        return made ? QString::fromLocal8Bit(made) : QDir::tempPath();
    }();
    return dir;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lumvane;
    const unsigned choice = size > kPicPropRecordSize ? data[kPicPropRecordSize] : 0;
    static const EditionId editions[] = {EditionId::KX, EditionId::MD, EditionId::FN};
    const ScopedEdition edition(editions[choice % 3]);
    static const char* const pictures[] = {"p.jpg", "p.CAM", "p.avi", "p.MOV"};
    const QString picture = workDir() + '/' + pictures[(choice / 3) % 4];
    QString name;
    try {
        name = PropertiesFileName(picture).mid(workDir().size() + 1);
    } catch (const Error&) {
        return 0;  // no properties for this kind of picture in this edition
    }
    for (const QString& old : QDir(workDir()).entryList(QDir::Files))
        QFile::remove(workDir() + '/' + old);
    switch ((choice / 12) % 3) {
    case 1: name = name.toLower(); break;
    case 2: name[name.size() - 2] = name[name.size() - 2].toLower(); break;
    }
    {
        QFile f(workDir() + '/' + name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    tpictureproperties p;
    p.SetPictureFile(picture);
    p.Load();
    if (p.Orientation() < 0 || p.Orientation() > 3 || p.Keywords.Count() > 40 || p.Description.size() > 8)
        abort();
    QImage pixels(3, 2, QImage::Format_BGR888);
    pixels.fill(Qt::white);
    JpegImage picture3x2, turned;
    picture3x2.setBitmap(pixels);
    RotateJpeg(picture3x2, turned, p.Orientation());
    if (turned.bitmap().size() != (p.Orientation() % 2 ? QSize(2, 3) : QSize(3, 2)))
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

    const QString added = QStringLiteral("fuzz");
    q.Keywords.Add(added);
    const bool kept = q.Keywords.IndexOf(added) < 40;  // the first forty are stored
    q.Save();
    tpictureproperties r;
    r.SetPictureFile(picture);
    r.Load();
    if ((r.Keywords.IndexOf(added) >= 0) != kept || r.Title() != title)
        abort();
    return 0;
}
