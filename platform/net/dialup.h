#pragma once
// The dial-up service: the phone-book entries (dial-up connection profiles),
// dialling one of them, the active dial-up connections and hanging up the
// line this program dialled. TDialUp is what the program uses; a backend
// does the work: NetworkManager over D-Bus on a real system, a scripted fake
// in tests. Passwords go to the backend in memory only.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace lumvane {

// Connection states as the program knows them from the Windows dial-up
// service: 8192 connected, 8193 disconnected; anything else is a line on its
// way up.
enum : int {
    dialStateConnecting = 2,
    dialStateConnected = 8192,
    dialStateDisconnected = 8193,
};

// One active dial-up connection.
struct DialUpConnection {
    QString handle;       // the backend's name for the connection
    int status = 0;       // dialStateConnected, dialStateDisconnected or on its way
    QString statusString;
    QString entryName;
    QString deviceType;
    QString deviceName;
};

class DialUpBackend {
public:
    virtual ~DialUpBackend() = default;
    // False when the service cannot be reached; why says what is missing.
    virtual bool available(QString* why) = 0;
    // The entries' names, always in the same order.
    virtual QStringList entries() = 0;
    virtual std::vector<DialUpConnection> activeConnections() = 0;
    // Dials and waits until the line is up or has failed: 0 when connected
    // (handle then names the line), else an error code with its text in error.
    virtual int dial(const QString& entry, const QString& userName, const QString& password, QString* handle,
                     QString* error) = 0;
    virtual void hangUp(const QString& handle) = 0;
};

// Makes the backend for a new TDialUp; tests put a fake in its place.
using DialUpBackendFactory = std::function<std::unique_ptr<DialUpBackend>()>;
void setDialUpBackendFactory(DialUpBackendFactory factory); // empty: NetworkManager
std::unique_ptr<DialUpBackend> makeDialUpBackend();

// The text every operation raises when the service cannot be reached.
QString DialUpNotInstalledText();

class TDialUp {
public:
    enum TDialMode { dmAsync, dmSync };

    explicit TDialUp(std::unique_ptr<DialUpBackend> backend);
    ~TDialUp();
    TDialUp(const TDialUp&) = delete;
    TDialUp& operator=(const TDialUp&) = delete;

    // Dialling always waits for the line; the mode is kept for the callers
    // that set it.
    TDialMode DialMode = dmSync;
    // Filled by GetEntries, in phone-book order.
    QStringList Entries;
    QString Entry;
    // Empty ones let the entry's own stored login apply.
    QString UserName;
    QString Password;

    void GetEntries();
    // 0 when connected, else the error code (also reported through OnError).
    int Dial();
    // Calls OnActiveConnection once per active dial-up connection.
    void GetConnections();
    // Hangs up the line this component dialled, if any.
    void HangUp();
    bool Dialled() const { return !dialled_.isEmpty(); }
    // False when the service could not be reached at creation; every
    // operation then raises DialUpNotInstalledText().
    bool Available() const { return available_; }

    std::function<void(const QString& handle, int status, const QString& statusString, const QString& entryName,
                       const QString& deviceType, const QString& deviceName)>
        OnActiveConnection;
    std::function<void(int errorCode, const QString& errorMessage)> OnError;

private:
    DialUpBackend& backend();

    std::unique_ptr<DialUpBackend> backend_;
    bool available_ = false;
    QString dialled_;
};

} // namespace lumvane
