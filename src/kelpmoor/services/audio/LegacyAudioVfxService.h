#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kelpmoor/runtime/state/GameState.h"
#include "kelpmoor/services/audio/IAudioOutput.h"
#include "platform/PreferenceStore.h"

namespace kelpmoor::runtime::services {

struct AudioClipEntry {
    const char* key;
    const char* relativePath;
    bool music;
};

struct OverlayColor {
    float r, g, b, a;
};

// A screen rectangle in pixels, from the bottom-left corner.
struct OverlayRect {
    float x, y, width, height;
};

// What the overlay pass draws this frame.
struct ScreenOverlay {
    std::optional<float> lowHpBorderThickness;  // pixels; none when HP is not low
    bool stormTint = false;
};

// The particle burst for achievements and level-ups, for the engine to spawn 3 units in front of
// the main camera.
struct CelebrationBurstSettings {
    static constexpr const char* NodeName = "LegacyCelebrationBurst";
    static constexpr float DistanceInFrontOfCamera = 3.0f;
    static constexpr float Lifetime = 0.8f;
    static constexpr float Speed = 2.2f;
    static constexpr float Size = 0.08f;
    static constexpr int32_t MaxParticles = 80;
    static constexpr int32_t BurstCount = 32;
};

// Sound and a few screen effects driven by the game without the simulation knowing: background
// music that follows exploration, effects chosen from feedback messages and resource gains, a
// celebration burst, the storm tint and the low-HP border. It also owns the two volume settings.
// Main thread only.
class LegacyAudioVfxService {
  public:
    static constexpr const char* BgmVolumeKey = "kelpmoor_bgm_volume";
    static constexpr const char* SfxVolumeKey = "kelpmoor_sfx_volume";
    static constexpr float DefaultBgmVolume = 0.55f;
    static constexpr float DefaultSfxVolume = 0.75f;
    static constexpr float StormTintSeconds = 2.5f;
    static constexpr OverlayColor LowHpBorderColor{0.75f, 0.05f, 0.02f, 0.36f};
    static constexpr OverlayColor StormTintColor{0.12f, 0.18f, 0.24f, 0.22f};
    static const std::array<AudioClipEntry, 12> ClipTable;

    LegacyAudioVfxService(platform::PreferenceStore& preferences, IAudioOutput& output);
    ~LegacyAudioVfxService();
    LegacyAudioVfxService(const LegacyAudioVfxService&) = delete;
    LegacyAudioVfxService& operator=(const LegacyAudioVfxService&) = delete;

    // Binds to a game: the state is read every frame; `subscriptions` are the handles of the
    // event subscriptions that feed HandleFeedback and HandleResourceGained, kept until the next
    // Bind or destruction. A null state unbinds. Loads the clips on the first bind.
    void Bind(const state::GameState* state, std::vector<std::shared_ptr<void>> subscriptions = {});
    // Binds to anything with the runtime's shape: State(), FeedbackIssued(const std::string&)
    // and ResourceGained(notice with Amount()).
    template <typename Runtime>
    void BindRuntime(Runtime* runtime);
    bool IsBound() const { return state_ != nullptr; }

    float BgmVolume() const;
    void SetBgmVolume(float volume);
    float SfxVolume() const;
    void SetSfxVolume(float volume);

    void HandleFeedback(std::string_view message);
    void HandleResourceGained(int32_t amount);

    // Once per frame, with the frame's seconds.
    void Update(float deltaSeconds);
    ScreenOverlay ComputeOverlay() const;
    static std::optional<float> LowHpBorderThickness(int32_t hp, int32_t maxHp, bool dead);
    // Top, bottom, left and right strips of a border of the given thickness.
    static std::array<OverlayRect, 4> BorderStrips(float thickness, float screenWidth,
                                                   float screenHeight);

    // Called when a celebration burst should appear; without a handler (no camera) none does.
    void SetCelebrationBurstHandler(std::function<void()> handler) {
        celebrationBurst_ = std::move(handler);
    }

    static std::string GetAudioResourcePath(std::string_view relativePath);

    float StormTimer() const { return stormTimer_; }
    bool IsExploreBgmActive() const { return exploreBgmActive_; }
    bool HasClip(const std::string& key) const { return clips_.count(key) > 0; }

  private:
    void StartLoadingAudio();
    void RegisterClip(const std::string& key, const std::string& resourcePath);
    void LogMissingAudioClip(const std::string& key, const std::string& resourcePath,
                             const std::string& relativePath);
    void PlayBgm(const std::string& key);
    void PlaySfx(const std::string& key);
    void ApplyVolumes();
    void SpawnCelebrationBurst();

    platform::PreferenceStore& preferences_;
    IAudioOutput& output_;
    const state::GameState* state_ = nullptr;
    std::vector<std::shared_ptr<void>> subscriptions_;
    std::map<std::string, std::string> clips_;  // key -> resource path
    std::set<std::string> missingAudioWarnings_;
    std::string musicKey_;
    bool loadingStarted_ = false;
    bool exploreBgmActive_ = false;
    float stormTimer_ = 0.0f;
    std::function<void()> celebrationBurst_;
};

template <typename Runtime>
void LegacyAudioVfxService::BindRuntime(Runtime* runtime) {
    if (runtime == nullptr) {
        Bind(nullptr);
        return;
    }
    // Drop the old subscriptions first, so no handler of the previous runtime runs meanwhile.
    Bind(nullptr);
    using FeedbackSubscription = decltype(runtime->FeedbackIssued.Subscribe(nullptr));
    using GainSubscription = decltype(runtime->ResourceGained.Subscribe(nullptr));
    std::vector<std::shared_ptr<void>> subscriptions;
    subscriptions.push_back(std::make_shared<FeedbackSubscription>(
        runtime->FeedbackIssued.Subscribe([this](const std::string& m) { HandleFeedback(m); })));
    subscriptions.push_back(std::make_shared<GainSubscription>(runtime->ResourceGained.Subscribe(
        [this](const auto& notice) { HandleResourceGained(notice.Amount()); })));
    Bind(&runtime->State(), std::move(subscriptions));
}

}  // namespace kelpmoor::runtime::services
