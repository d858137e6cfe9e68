#pragma once
// A scripted dial-up service for tests and trials: a phone book, the active
// connections each query returns, the result of a dial, and a record of
// what was asked of it. The script is shared, so a test keeps a handle on it
// after the backend has gone into a TDialUp.

#include "platform/net/dialup.h"

#include <memory>

namespace lumvane {

struct FakeDialUpScript {
    bool available = true;
    QStringList entries;
    // The active connections of each query in turn; the last one stays.
    std::vector<std::vector<DialUpConnection>> active;
    // 0: the dial connects and its line is active from then on.
    int dialResult = 0;
    QString dialError = QStringLiteral("The remote computer did not respond");

    // What was asked.
    int queries = 0;
    QStringList dials;   // entry names
    QString lastUserName;
    QString lastPassword;
    QStringList hangUps; // handles
};

class FakeDialUp : public DialUpBackend {
public:
    explicit FakeDialUp(std::shared_ptr<FakeDialUpScript> script) : script_(std::move(script)) {}

    bool available(QString* why) override;
    QStringList entries() override { return script_->entries; }
    std::vector<DialUpConnection> activeConnections() override;
    int dial(const QString& entry, const QString& userName, const QString& password, QString* handle,
             QString* error) override;
    void hangUp(const QString& handle) override;

private:
    std::shared_ptr<FakeDialUpScript> script_;
    std::vector<DialUpConnection> dialled_;
};

// Makes every new TDialUp use a fake over the script, for the life of this object.
class ScopedFakeDialUp {
public:
    ScopedFakeDialUp();
    ~ScopedFakeDialUp();
    ScopedFakeDialUp(const ScopedFakeDialUp&) = delete;
    ScopedFakeDialUp& operator=(const ScopedFakeDialUp&) = delete;
    FakeDialUpScript& script() { return *script_; }

private:
    std::shared_ptr<FakeDialUpScript> script_;
};

} // namespace lumvane
