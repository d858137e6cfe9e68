/*
 * Runs the dial-up operations over a backend: whether the backend is reachable is asked once, at
 * construction, and each later operation goes through backend(), which raises the not-installed
 * text when it was not.
 */
#include "platform/net/dialup.h"

#include "platform/error.h"
#include "platform/net/nm_dialup.h"

namespace lumvane {

namespace {

DialUpBackendFactory& factory()
{
    static DialUpBackendFactory f;
    return f;
}

} // namespace

void setDialUpBackendFactory(DialUpBackendFactory f) { factory() = std::move(f); }

std::unique_ptr<DialUpBackend> makeDialUpBackend()
{
    // A factory set through setDialUpBackendFactory wins; an empty one falls back to
    // NetworkManager.
    if (factory())
        return factory()();
    return std::make_unique<NetworkManagerDialUp>();
}

QString DialUpNotInstalledText()
{
    return QStringLiteral("Dial-Up Networking Not Correctly Installed -- Cannot reach NetworkManager");
}

TDialUp::TDialUp(std::unique_ptr<DialUpBackend> backend) : backend_(std::move(backend))
{
    available_ = backend_ && backend_->available(nullptr);
}

TDialUp::~TDialUp() = default;

DialUpBackend& TDialUp::backend()
{
    if (!available_)
        throw Error(DialUpNotInstalledText());
    return *backend_;
}

void TDialUp::GetEntries() { Entries = backend().entries(); }

int TDialUp::Dial()
{
    DialUpBackend& service = backend();
    QString handle;
    QString error;
    const int result = service.dial(Entry, UserName, Password, &handle, &error);
    // Only a connected dial records its handle, so HangUp touches no line this object did not
    // dial.
    if (result == 0) {
        dialled_ = handle;
    } else if (OnError) {
        OnError(result, error);
    }
    return result;
}

void TDialUp::GetConnections()
{
    for (const DialUpConnection& c : backend().activeConnections())
        if (OnActiveConnection)
            OnActiveConnection(c.handle, c.status, c.statusString, c.entryName, c.deviceType, c.deviceName);
}

void TDialUp::HangUp()
{
    if (dialled_.isEmpty())
        return;
    const QString handle = dialled_;
    // Cleared before the backend call, so Dialled() is false afterwards even if hangUp raises.
    dialled_.clear();
    backend().hangUp(handle);
}

} // namespace lumvane
