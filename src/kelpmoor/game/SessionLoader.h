#pragma once

#include "platform/Clock.h"

#include <stdexcept>
#include <string>

namespace kelpmoor::core {

struct SessionLoadOptions {
    // Keep the save, rewarded-ad and leaderboard services the context already holds and make
    // only the missing ones (a rebuild in the main scene); otherwise make all three anew.
    bool keepRunningServices = false;
    // Build a throw-away runtime over a copy of the state before publishing: content faults that
    // only show in a runtime (a repeated id) then fail the load with nothing published.
    bool checkRuntimeBuilds = false;
};

// The save file is there but the device would not give its bytes: nothing is published, so no
// new game is started over it. Trying again later may read it.
class SaveReadFailedError : public std::runtime_error {
  public:
    explicit SaveReadFailedError(const std::string& path)
        : std::runtime_error("the save " + path + " could not be read") {}
};

// Loads the content from the platform's assets folder and the saved game from its data folder
// (a new game when there is none or its content is unusable) and publishes both in the project
// context, marked as a new session when no save was loaded. Throws when the content cannot be
// loaded, and SaveReadFailedError when the save cannot be read. Start-up and the game
// controller's rebuild both come through here.
void LoadAndPublishSession(platform::IClock& clock, const SessionLoadOptions& options);

}  // namespace kelpmoor::core
