/*
 * Answers clip lookups from the resources folder, if one is set, and remembers the current track.
 */
#include "kelpmoor/services/audio/SilentAudioOutput.h"

namespace kelpmoor::runtime::services {

bool SilentAudioOutput::LoadClip(const std::string& resourcePath) {
    if (resourcesRoot_.empty()) {
        return true;
    }
    std::error_code ec;
    // Passing ec makes a file system error count as a missing clip instead of throwing.
    return std::filesystem::is_regular_file(resourcesRoot_ / (resourcePath + ".ogg"), ec);
}

void SilentAudioOutput::PlayMusic(const std::string& resourcePath) {
    music_ = resourcePath;
}

}  // namespace kelpmoor::runtime::services
