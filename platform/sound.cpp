/*
 * Keeps one global sound service; with none set, calls reach a do-nothing player, and each
 * SilentSound installs itself, restoring the previous service on destruction.
 */
#include "platform/sound.h"

namespace lumvane {

namespace {

class Quiet : public SoundService {
public:
    void play(const QString&) override {}
};

Quiet g_quiet;
SoundService* g_sound = nullptr;

} // namespace

SoundService& soundService() { return g_sound ? *g_sound : g_quiet; }

void setSoundService(SoundService* service) { g_sound = service; }

SilentSound::SilentSound() : saved_(g_sound) { g_sound = this; }

SilentSound::~SilentSound() { g_sound = saved_; }

} // namespace lumvane
