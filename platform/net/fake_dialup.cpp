/*
 * Plays a shared FakeDialUpScript as a backend: calls take their answers from the script and log
 * what was asked into it, while lines dialled here stay in this backend and join each later query
 * until hung up. ScopedFakeDialUp points the factory at such backends over its script and empties
 * it on destruction.
 */
#include "platform/net/fake_dialup.h"

#include <algorithm>

namespace lumvane {

bool FakeDialUp::available(QString* why)
{
    if (!script_->available && why)
        *why = QStringLiteral("no dial-up service");
    return script_->available;
}

std::vector<DialUpConnection> FakeDialUp::activeConnections()
{
    // Each query takes the next scripted list, the last repeating: with two lists the third query
    // gets the second again.
    const size_t n = static_cast<size_t>(script_->queries++);
    std::vector<DialUpConnection> result;
    if (!script_->active.empty())
        result = script_->active[std::min(n, script_->active.size() - 1)];
    result.insert(result.end(), dialled_.begin(), dialled_.end());
    return result;
}

int FakeDialUp::dial(const QString& entry, const QString& userName, const QString& password, QString* handle,
                     QString* error)
{
    script_->dials << entry;
    script_->lastUserName = userName;
    script_->lastPassword = password;
    if (script_->dialResult != 0) {
        *error = script_->dialError;
        return script_->dialResult;
    }
    DialUpConnection line;
    // Numbered by the dial count, which failed dials raise too: a first dial gives "fake-line-1".
    line.handle = QStringLiteral("fake-line-%1").arg(script_->dials.size());
    line.status = dialStateConnected;
    line.statusString = QStringLiteral("Connected");
    line.entryName = entry;
    line.deviceType = QStringLiteral("modem");
    line.deviceName = QStringLiteral("ttyFAKE0");
    dialled_.push_back(line);
    *handle = line.handle;
    return 0;
}

void FakeDialUp::hangUp(const QString& handle)
{
    script_->hangUps << handle;
    std::erase_if(dialled_, [&](const DialUpConnection& c) { return c.handle == handle; });
}

ScopedFakeDialUp::ScopedFakeDialUp() : script_(std::make_shared<FakeDialUpScript>())
{
    setDialUpBackendFactory([script = script_] { return std::make_unique<FakeDialUp>(script); });
}

ScopedFakeDialUp::~ScopedFakeDialUp() { setDialUpBackendFactory({}); }

} // namespace lumvane
