#pragma once
// The sound service: wave sounds are played to the end before the caller goes
// on. The program installs a real backend; the silent one records what would
// have been played.

#include <QString>
#include <QStringList>

namespace lumvane {

class SoundService {
public:
    virtual ~SoundService() = default;
    // Plays the sound file and returns when it has ended. A file that cannot
    // be played raises lumvane::Error.
    virtual void play(const QString& file) = 0;
};

// The service in use; nullptr goes back to the silent one.
SoundService& soundService();
void setSoundService(SoundService* service);

// Plays nothing and records each file; installs itself for its lifetime.
class SilentSound : public SoundService {
public:
    SilentSound();
    ~SilentSound() override;
    SilentSound(const SilentSound&) = delete;
    SilentSound& operator=(const SilentSound&) = delete;

    void play(const QString& file) override { played_ << file; }
    const QStringList& played() const { return played_; }

private:
    SoundService* saved_;
    QStringList played_;
};

} // namespace lumvane
