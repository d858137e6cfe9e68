// Fuzz target: any bytes as a picture-properties file must load without a
// fault, what loads must save and load back to the same properties, and a
// keyword added as the keyword dialog adds one is kept unless forty come
// before it; the orientation turns a picture as the viewer turns a CAM
// picture by it; a contact sheet's caption shows the title; the properties
// follow a copied picture, replacing a stale file of another case, and go
// with a deleted one. The first byte past the record (which the reader
// ignores) chooses the edition, the kind of picture the file belongs to and
// the case of the file's name (cards written elsewhere have either).

#include "app/browser/filecopy.h"
#include "library/catalogue/pictureproperties.h"
#include "library/pixel/filters.h"
#include "library/pixel/jpegimage.h"
#include "library/print/conman.h"
#include "platform/edition.h"
#include "platform/error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    const QString copies = workDir() + QStringLiteral("/copies");
    for (const QString& folder : {workDir(), copies}) {
        QDir(folder).mkpath(QStringLiteral("."));
        for (const QString& old : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + '/' + old);
    }
    switch ((choice / 12) % 3) {
    case 1: name = name.toLower(); break;
    case 2: name[name.size() - 2] = name[name.size() - 2].toLower(); break;
    }
    // The input is also the picture (only its size matters here).
    for (const QString& path : {workDir() + '/' + name, picture}) {
        QFile f(path);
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

    const QStringList caption = print::tconman::CaptionLines(picture, {true, true, true});
    if (caption != QStringList{title, QFileInfo(picture).fileName(), QString::number(size) + QStringLiteral(" bytes")})
        abort();
    // Copied onto itself, the file stays as it is.
    if (CopyPropertiesFile(picture, picture) != PropertiesCopy::Copied)
        abort();
    r.Load();
    if (r.Title() != title || (r.Keywords.IndexOf(added) >= 0) != kept)
        abort();

    // A copy's properties replace a stale file whose name differs in case.
    const QString copy = copies + '/' + QFileInfo(picture).fileName();
    const QString stale = QFileInfo(PropertiesFileName(copy)).fileName().toLower();
    {
        QFile f(copies + '/' + stale);
        if (!f.open(QIODevice::WriteOnly) || f.write("stale") != 5)
            return 0;
    }
    if (CopyPropertiesFile(picture, copy) != PropertiesCopy::Copied || QDir(copies).entryList(QDir::Files).size() != 1)
        abort();
    tpictureproperties c;
    c.SetPictureFile(copy);
    c.Load();
    if (c.Title() != title || c.Description != r.Description || c.Keywords.Items() != r.Keywords.Items() ||
        c.Orientation() != r.Orientation())
        abort();
    DeletePropertiesFile(copy);
    c.SetPictureFile(copy);
    c.Load();
    if (!QDir(copies).isEmpty() || !c.Title().isEmpty() || c.Keywords.Count() != 0 || !c.Description.isEmpty())
        abort();
    if (CopyPropertiesFile(copy, picture) != PropertiesCopy::None)
        abort();

    // Without the picture, the size line shows 0 bytes, or in MD-Lumvane ends
    // the caption with the input/output error.
    QFile::remove(picture);
    try {
        const QStringList lines = print::tconman::CaptionLines(picture, {false, false, true});
        if (Edition::isMD() || lines != QStringList{QStringLiteral("0 bytes")})
            abort();
    } catch (const Error&) {
        if (!Edition::isMD())
            abort();
    }
    return 0;
}
