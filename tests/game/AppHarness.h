/*
 * Starts the game's scenes without a window for tests that step them frame by frame. The
 * constructor fills the static ProjectContext with test services and registers the scenes in a
 * fresh World; a test then loads a scene and calls Frames, which moves the clock, steps the world
 * and waits for saves. The current dispatcher and the project context are shared by the whole
 * process, so only one harness may live at a time.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/game/Bootstrapper.h"
#include "kelpmoor/game/GameScenes.h"
#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/save/SaveFileOps.h"
#include "kelpmoor/runtime/save/SaveRepository.h"
#include "kelpmoor/services/ads/PlaceholderRewardedAdService.h"
#include "kelpmoor/services/auth/ScriptedLoginComplianceSdk.h"
#include "kelpmoor/services/auth/TapTapAuthComplianceService.h"
#include "kelpmoor/services/leaderboard/PlaceholderLeaderboardService.h"
#include "platform/Clock.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {

inline std::string ShippedStreamingAssets() {
    return std::string(KELPMOOR_ASSETS_DIR) + "/StreamingAssets";
}

// Counts the save files that reached their place (the final rename of an atomic write).
class CountingSaveFileOps final : public runtime::services::SaveFileOps {
  public:
    // Only a rename that succeeded and ended at save.json counts; other names pass through
    // uncounted, and the result goes back to the caller unchanged.
    int Rename(const std::string& from, const std::string& to) override {
        const int result = SaveFileOps::Rename(from, to);
        if (result == 0 && std::filesystem::path(to).filename() == "save.json") {
            saves.fetch_add(1);
        }
        return result;
    }
    std::atomic<int> saves{0};  // counted on the save writer's thread
};

// The game's two scenes in a world without a window: a fixed clock, a seeded random source,
// memory-only preferences, a scripted login SDK, the placeholder ad and leaderboard services,
// and a main-thread dispatcher drained at the start of every frame.
class AppHarness {
  public:
    struct Options {
        bool complianceGate = true;
        std::string streamingAssets = ShippedStreamingAssets();
        core::Bootstrapper::PictureWait pictureWait = core::Bootstrapper::PictureWait::None;
        // The save's file calls; empty is the real file system.
        std::shared_ptr<runtime::services::SaveFileOps> saveFileOps = nullptr;
        // Stands in for the engine's "pictures still decoding" (empty: the engine's).
        std::function<bool()> picturesPending{};
    };

    AppHarness() : AppHarness(Options{}) {}
    explicit AppHarness(Options options) : options_(std::move(options)) {
        platform::MainThreadDispatcher::SetCurrent(&dispatcher);
        // Drops what an earlier user of the static context left, before this harness sets its own
        // platform.
        core::ProjectContext::Clear();
        core::PlatformServices platform;
        platform.streamingAssetsPath = options_.streamingAssets;
        platform.persistentDataPath = data.Str();
        platform.saveFileOps = options_.saveFileOps;
        platform.clock = clock;
        platform.random = std::make_shared<platform::SeededRandom>(7);
        platform.preferences = std::make_shared<platform::PreferenceStore>("");
        platform.createRewardedAdService = [] {
            return std::make_shared<runtime::services::PlaceholderRewardedAdService>();
        };
        // The factories capture shared pointers, so they keep these services alive by themselves.
        // The board they hand out is the one in the leaderboard member, where a test can inspect
        // it, while each call for ads makes a new service.
        auto board = leaderboard;
        platform.createLeaderboardService = [board] { return board; };
        auto sdk = loginSdk;
        auto* mainContext = &dispatcher;
        platform.createAuthComplianceService = [sdk, mainContext] {
            runtime::services::TapTapSettings settings;
            settings.clientId = "testclientid000001";
            auto service = std::make_shared<runtime::services::TapTapAuthComplianceService>(
                *sdk, settings, mainContext);
            // The SDK must outlive the service.
            return std::shared_ptr<runtime::services::TapTapAuthComplianceService>(
                std::make_shared<Holder>(Holder{sdk, service}), service.get());
        };
        core::ProjectContext::SetPlatform(std::move(platform));
        world = std::make_unique<engine::World>();
        // The hook keeps a pointer to this harness, which is why copying is deleted below.
        world->AddFrameHook([this] { dispatcher.Drain(); });
        core::GameScenes::Options scenes;
        scenes.enableComplianceGate = options_.complianceGate;
        scenes.pictureWait = options_.pictureWait;
        scenes.picturesPending = options_.picturesPending;
        core::GameScenes::Register(*world, scenes);
    }
    ~AppHarness() {
        // The world goes first, while the context and the dispatcher its hook uses are still in
        // place.
        world.reset();
        core::ProjectContext::Clear();
        platform::MainThreadDispatcher::SetCurrent(nullptr);
    }
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the step, so the code run in a frame sees that frame's time;
            // 60 frames of the default dt make about one second.
            clock->AdvanceSeconds(dt);
            world->Step(dt);
            // Saves are written off the main thread; the tests count them frame by frame.
            if (const auto& repository = core::ProjectContext::SaveRepository()) {
                // Reached only once a repository exists, which may first happen during the step
                // above.
                repository->WaitForBackgroundSaves(std::chrono::seconds(10));
            }
        }
    }

    core::Bootstrapper* Boot() const { return world->FindComponent<core::Bootstrapper>(); }
    const std::string& Scene() const { return world->ActiveSceneName(); }

    runtime::services::ConfigRepository LoadShippedConfig() const {
        runtime::services::ConfigRepository config(ShippedStreamingAssets());
        config.LoadAll();
        return config;
    }
    // Writes a save of a new game changed by `change`.
    template <typename Change>
    void WriteSave(Change change) {
        // Call this before loading the scene that reads the save. The repository here is separate
        // from the game's and is not given saveFileOps, so this write isn't counted by a
        // CountingSaveFileOps passed in the options. A failed ASSERT leaves only this function,
        // not the calling test.
        const auto config = LoadShippedConfig();
        auto state = runtime::services::CreateNewGameState(config);
        change(state);
        runtime::services::SaveRepository repository(data.Str(), *clock);
        ASSERT_TRUE(repository.Save(state));
    }
    std::filesystem::path SavePath() const { return data.Path() / "save.json"; }

    // Declared first, so it is destroyed last, after the members that may still use the directory.
    TempDir data;
    std::shared_ptr<platform::ManualClock> clock =
        std::make_shared<platform::ManualClock>(1767225600);
    std::shared_ptr<runtime::services::PlaceholderLeaderboardService> leaderboard =
        std::make_shared<runtime::services::PlaceholderLeaderboardService>();
    std::shared_ptr<runtime::services::ScriptedLoginComplianceSdk> loginSdk =
        std::make_shared<runtime::services::ScriptedLoginComplianceSdk>();
    platform::MainThreadDispatcher dispatcher;
    std::unique_ptr<engine::World> world;

  private:
    // What the auth factory's pointer really owns: it points at the service but shares the count
    // of this Holder. Members are destroyed in reverse order, so sdk must stay declared before
    // service.
    struct Holder {
        std::shared_ptr<runtime::services::ScriptedLoginComplianceSdk> sdk;
        std::shared_ptr<runtime::services::TapTapAuthComplianceService> service;
    };
    Options options_;
};

}  // namespace kelpmoor::testing
