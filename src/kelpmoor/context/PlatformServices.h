#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"

namespace kelpmoor::runtime::services {
class IRewardedAdService;
class ILeaderboardService;
class RewardedAdUsageLimiter;
class SaveFileOps;
class TapTapAuthComplianceService;
}  // namespace kelpmoor::runtime::services

namespace kelpmoor::core {

// What the game takes from the machine it runs on: folders, the clock, the random source, the
// preference store and the makers of the platform services. The services are created through
// these makers so that tests and the headless runs can put scripted SDKs in their place.
struct PlatformServices {
    // Holds the "config" folder of the content files.
    std::string streamingAssetsPath;
    // Writable: the save file and the preference store live here.
    std::string persistentDataPath;

    std::shared_ptr<platform::IClock> clock;
    std::shared_ptr<platform::IRandomSource> random;
    std::shared_ptr<platform::PreferenceStore> preferences;
    // The file calls behind the save; empty is the real file system.
    std::shared_ptr<runtime::services::SaveFileOps> saveFileOps;
    // One limiter serves the whole process (the ad service and the HUD share it).
    std::shared_ptr<runtime::services::RewardedAdUsageLimiter> adUsageLimiter;

    // Each call makes a new service; the returned pointer keeps whatever SDK it needs alive.
    std::function<std::shared_ptr<runtime::services::IRewardedAdService>()> createRewardedAdService;
    std::function<std::shared_ptr<runtime::services::ILeaderboardService>()>
        createLeaderboardService;
    std::function<std::shared_ptr<runtime::services::TapTapAuthComplianceService>()>
        createAuthComplianceService;
    // The system clipboard; empty where there is none (headless runs, tests). The setter says
    // whether the text got there; the getter gives "" for an empty clipboard.
    std::function<bool(const std::string&)> setClipboardText;
    std::function<std::string()> getClipboardText;

    struct DesktopOptions {
        std::string streamingAssetsPath;
        std::string persistentDataPath;
        // The app's store; a store in the persistent folder is made when none is given.
        std::shared_ptr<platform::PreferenceStore> preferences;
        // Replaces the system clock and the seeded random source (fixed-step runs).
        std::shared_ptr<platform::IClock> clock;
        std::shared_ptr<platform::IRandomSource> random;
        // Overrides the compliance code the local login stand-in answers with.
        std::optional<int32_t> localComplianceCode;
        // Seconds the local login stand-in takes per step.
        double localLoginDelaySeconds = 0.3;
        // Seconds the local ad stand-in takes to start and to load a video; negative keeps its
        // own. Headless runs make them short so that a video is ready a few frames in.
        double localAdDelaySeconds = -1.0;
        // The local ad stand-in notifies through the main thread's dispatcher instead of its own
        // thread: fixed-step runs then see each answer the same number of frames after its
        // cause, however busy the machine.
        bool localAdOnMainThread = false;
    };

    // The desktop set-up: the local ad and login stand-ins configured from the environment, the
    // placeholder leaderboard, and the clock, random source and preferences given (or the
    // system's).
    static PlatformServices CreateDesktop(DesktopOptions options);
};

}  // namespace kelpmoor::core
