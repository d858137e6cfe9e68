// fujicam: FN-Lumvane's camera engine from the command line, for trying the
// camera layer against a Fuji or Toshiba camera or the simulator (fujisim)
// before the program's camera panel uses it. The port is a name of the port
// map ("COM1:".."COM8:", see ports.conf).
//
//   fujicam [--help] [--port COMn:] [--speed 19200|38400|57600|115200] COMMAND
//     test            connection test: status, its text and the model
//     count           number of pictures in the camera
//     list            number, file name and file number of every picture
//     get N FILE      picture N into FILE as the camera sends it
//     thumb N FILE    thumbnail of picture N drawn on 80 x 60, into FILE (PNG)
//     delete N        deletes picture N
//     take            takes a picture; prints its number

#include "editions/fuji/camera/fujicamint.h"
#include "platform/edition.h"

#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

using namespace lumvane;

constexpr const char* kUsage = "usage: fujicam [--help] [--port COMn:] [--speed 19200|38400|57600|115200] COMMAND\n";
constexpr const char* kCommands = "  --port COMn:    the port, a name of the port map (COM2: when not given)\n"
                                  "  --speed BAUD    the speed of transfers (115200 when not given)\n"
                                  "commands:\n"
                                  "  test            connection test: status, its text and the model\n"
                                  "  count           number of pictures in the camera\n"
                                  "  list            number, file name and file number of every picture\n"
                                  "  get N FILE      picture N into FILE as the camera sends it\n"
                                  "  thumb N FILE    thumbnail of picture N drawn on 80 x 60, into FILE (PNG)\n"
                                  "  delete N        deletes picture N\n"
                                  "  take            takes a picture; prints its number\n";

int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

int help()
{
    std::fputs(kUsage, stdout);
    std::fputs(kCommands, stdout);
    return 0;
}

uint8_t speedIndex(int baud)
{
    for (size_t i = 0; i < SpeedTable.size(); ++i)
        if (SpeedTable[i] == baud && FujiSpeedCode(static_cast<uint8_t>(i)) >= 0)
            return static_cast<uint8_t>(i);
    return 0;
}

int run(tfujiCameraProtocolEngine& engine, const QStringList& args)
{
    const QString command = args.value(0);
    const int n = args.value(1).toInt();
    if (command == QLatin1String("test") && args.size() == 1) {
        QString text;
        int osError = 0;
        const int status = engine.TestConnection(text, osError);
        std::printf("%d %s: %s", status, qPrintable(tCameraProtocolEngine::ConnectionStatusText(status)),
                    qPrintable(text));
        if (osError != 0)
            std::printf(" (%s)", qPrintable(systemErrorText(engine.Port->LastSystemError())));
        std::printf("\n");
        return status == 1 ? 0 : 1;
    }
    if (command == QLatin1String("count") && args.size() == 1) {
        std::printf("%d\n", engine.GetPictureCount());
        return 0;
    }
    if (command == QLatin1String("list") && args.size() == 1) {
        const int count = engine.GetPictureCount();
        for (int i = 1; i <= count; ++i) {
            tcampicinfo info;
            engine.GetPictureName(i, info);
            std::printf("%d %s %d\n", info.CameraIndex, qPrintable(info.Name), info.Number);
        }
        return 0;
    }
    if ((command == QLatin1String("get") || command == QLatin1String("thumb")) && args.size() == 3 && n > 0) {
        QByteArray data;
        QImage thumbnail(80, 60, QImage::Format_BGR888);
        thumbnail.fill(Qt::black);
        if (command == QLatin1String("get"))
            engine.DownloadPicture(n, data);
        else
            engine.GetThumbnailBitmap(n, thumbnail, true);
        QFile out(args[2]);
        const bool written = out.open(QIODevice::WriteOnly)
                             && (command == QLatin1String("get") ? out.write(data) == data.size()
                                                                 : thumbnail.save(&out, "PNG"));
        if (!written) {
            std::fprintf(stderr, "fujicam: cannot write %s\n", qPrintable(args[2]));
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("delete") && args.size() == 2 && n > 0) {
        engine.DeletePicture(n);
        return 0;
    }
    if (command == QLatin1String("take") && args.size() == 1) {
        int taken = 0;
        engine.TakePicture(taken);
        std::printf("%d\n", taken);
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char** argv)
{
    Edition::setCurrent(EditionId::FN);
    QString port = QStringLiteral("COM2:");
    uint8_t fast = speedIndex(115200);
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return help();
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--speed") == 0 && i + 1 < argc) {
            fast = speedIndex(std::atoi(argv[++i]));
            if (fast == 0)
                return usage();
        } else {
            args << QString::fromLocal8Bit(argv[i]);
        }
    }
    if (args.isEmpty())
        return usage();
    tfujiCameraProtocolEngine engine(port, false, fast);
    if (!engine.Port->IsOpen()) {
        std::fprintf(stderr, "fujicam: %s (%s) cannot be opened: %s\n", qPrintable(port),
                     qPrintable(engine.Port->OpenedDevice()), qPrintable(systemErrorText(engine.Port->OpenErrno())));
        const QString problem = engine.Port->OpenProblem();
        if (!problem.isEmpty())
            std::fprintf(stderr, "fujicam: %s\n", qPrintable(problem));
        return 1;
    }
    try {
        return run(engine, args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fujicam: %s\n", e.what());
        return 1;
    }
}
