#pragma once
// The sound service of the running program: plays a wave file through Qt
// Multimedia and returns when it has ended.

#include "platform/sound.h"

namespace lumvane {

class MediaSound : public SoundService {
public:
    // Raises lumvane::Error when the file is missing or cannot be played.
    void play(const QString& file) override;
};

} // namespace lumvane
