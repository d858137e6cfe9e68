#pragma once
// A simulated QV camera on a pseudo-terminal with the engine bound to it and
// a camera picture list whose cache lives in a fresh folder of the test.

#include "camera/qv/qvengine.h"
#include "camera/thumbmanager.h"
#include "platform/clock.h"
#include "platform/settings/record_types.h"
#include "tools/qvsim/cameras.h"
#include "tools/qvsim/qvsim.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace lumvane::test {

struct CameraRig {
    explicit CameraRig(qvsim::ModelKind kind, bool pace = false);

    // What the camera holds (under the simulator's lock).
    qvsim::CameraStore& store() { return qvsim::storeOf(sim); }
    // Commands the camera received since the last clearCommands(), by their letters.
    int commandCount(const QByteArray& letters);
    void clearCommands();
    // The bytes of cache file n (empty when missing).
    QByteArray cacheFile(int n) const;
    QString cacheFolderText() const { return cacheFolder.text(); }

    // Plain sleeps of the link return at once; time-outs stay real.
    TestClock clock;
    qvsim::Simulator sim;
    std::unique_ptr<tqvProtocolEngine> engine;
    ShortString<255> cacheFolder{};
    std::unique_ptr<tthumbmanager> list;
};

qvsim::Simulator::Options simOptions(qvsim::ModelKind kind, bool pace);

} // namespace lumvane::test
