// The DCIM operations of the QV engine: a newer camera with file access
// walks its folders, lists its files and sends files and preview pictures.

#include "camera/qv/qvcommon.h"
#include "camera/qv/qvengine.h"
#include "library/camerapic/thumbnail.h"
#include "library/pixel/advstretch.h"
#include "library/pixel/jpegimage.h"

namespace lumvane {

namespace {

// "ZD" answers this at the top folder.
constexpr uint8_t kTopFolder = 0xFF;
// How many levels the walk to the top may climb before the camera counts as
// lost: a camera that never reports the top cannot hang the program.
constexpr int kMaxFolderLevels = 16;
// Longer names are not file names of a camera card but line noise; each would
// go back to the camera byte by byte.
constexpr int kMaxNameLength = 255;

bool endsWithUpper(const QString& name, QLatin1String suffix)
{
    return name.right(suffix.size()).toUpper() == suffix;
}

} // namespace

void SplitNameList(const QByteArray& stream, QStringList& list)
{
    QByteArray name;
    for (char c : stream) {
        if (c == '\0') {
            list.append(QString::fromLatin1(name));
            name.clear();
        } else {
            name.append(c);
        }
    }
}

bool tqvProtocolEngine::toTopFolder()
{
    for (int levels = 0;; ++levels) {
        QByteArray reply;
        if (SendCommand("ZD", reply, 3) != cmdOk)
            return false;
        if (static_cast<uint8_t>(reply.at(2)) == kTopFolder)
            return true;
        if (levels == kMaxFolderLevels)
            throw tqvnotconnected(QvNotConnectedText, this);
    }
}

QStringList tqvProtocolEngine::receiveNames(const QByteArray& command)
{
    QByteArray reply;
    SendCommand(command, reply, 2); // a failure shows as a failed transfer
    QByteArray data;
    ReceiveData(data);
    QStringList names;
    SplitNameList(data, names);
    return names;
}

bool tqvProtocolEngine::enterFolder(const QByteArray& name)
{
    QByteArray reply;
    return SendCommand(QByteArray("CD") + name + '\0', reply, 3) == cmdOk;
}

void tqvProtocolEngine::ChangeDcimFolder(const QString& name)
{
    if (!toTopFolder() || !enterFolder("DCIM") || !enterFolder(name.toLatin1()))
        return;
    DcimFolder = name;
}

void tqvProtocolEngine::ListDcimFolders(QStringList& list)
{
    list.clear();
    if (requireModel() == modelClassic || !DcimAccess)
        return;
    if (!toTopFolder() || !enterFolder("DCIM"))
        return;
    for (const QString& name : receiveNames("ZH"))
        if (!name.isEmpty() && name.size() <= kMaxNameLength && name.front() >= QLatin1Char('0')
            && name.front() <= QLatin1Char('9'))
            list.append(name);
}

void tqvProtocolEngine::ListDcimFiles(QStringList& list)
{
    list.clear();
    for (const QString& name : receiveNames("ZE"))
        if (name.size() <= kMaxNameLength
            && (endsWithUpper(name, QLatin1String(".JPG")) || endsWithUpper(name, QLatin1String(".AVI"))))
            list.append(name);
}

void tqvProtocolEngine::GetDcimPreview(int n, QImage& bitmap, bool& movie)
{
    movie = false;
    SetSpeed(FastSpeedIndex);
    SetPacketSize(PacketSize);
    QStringList files;
    ListDcimFiles(files);
    if (n < 1 || n > files.size() || !enterFolder("PREVIEW"))
        return;

    // From here on the camera stands in the preview folder: it goes back to
    // the picture folder however the fetch ends.
    JpegImage preview;
    try {
        QString name = files[n - 1];
        if (endsWithUpper(name, QLatin1String("AVI"))) {
            movie = true;
            name = name.left(name.size() - 3) + QLatin1String("JPG");
        }
        QByteArray reply;
        SendCommand(QByteArray("ZG") + name.toLatin1() + '\0', reply, 2);
        QByteArray data;
        ReceiveData(data);
        preview.loadFromData(data);
        preview.decode();
    } catch (...) {
        try {
            ChangeDcimFolder(DcimFolder);
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    ChangeDcimFolder(DcimFolder);

    if (bitmap.width() == 0)
        bitmap = QImage(camthumb::Width, camthumb::Height, QImage::Format_BGR888);
    else if (bitmap.format() != QImage::Format_BGR888)
        bitmap = bitmap.convertToFormat(QImage::Format_BGR888);
    PlainStretch(&preview.bitmap(), &bitmap);
}

} // namespace lumvane
