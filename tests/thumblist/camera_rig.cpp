/*
 * Builds a simulated camera, an engine bound to it through a mapped port, and a picture list whose
 * cache is a fresh folder. Both transcript helpers settle the simulator before reading or
 * clearing, so commands still in transit are neither missed nor left over.
 */
#include "tests/thumblist/camera_rig.h"

#include "tests/camera-link/link_fixture.h"
#include "tests/support/test_env.h"

#include <QFile>

namespace lumvane::test {

qvsim::Simulator::Options simOptions(qvsim::ModelKind kind, bool pace)
{
    qvsim::Simulator::Options options;
    options.model = kind;
    options.pace = pace;
    return options;
}

CameraRig::CameraRig(qvsim::ModelKind kind, bool pace) : clock(QDateTime::currentDateTime()), sim(simOptions(kind, pace))
{
    mapPort(QStringLiteral("COM3:"), sim.devicePath());
    engine = std::make_unique<tqvProtocolEngine>(QStringLiteral("COM3:"), false);
    // The trailing slash matters: cache file names are this text with the number appended
    // directly, as cacheFile does below.
    cacheFolder.setBytes((freshDir(QStringLiteral("cache")) + QLatin1Char('/')).toUtf8());
    list = std::make_unique<tthumbmanager>(*engine, cacheFolder);
}

int CameraRig::commandCount(const QByteArray& letters)
{
    sim.settle();
    int count = 0;
    for (const QByteArray& command : sim.commands())
        count += command.startsWith(letters);
    return count;
}

void CameraRig::clearCommands()
{
    sim.settle();
    sim.clearTranscript();
}

QByteArray CameraRig::cacheFile(int n) const
{
    QFile file(cacheFolder.text() + QString::number(n) + QStringLiteral(".rcd"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace lumvane::test
