/*
 * Turns game events into sound and screen effects. The first Bind loads the clip table into
 * clips_; after that, feedback messages and resource gains pick effects from it by key, and Update
 * switches the music when exploration starts or ends. A key without a loaded clip stays silent.
 * Volumes live in the preference store and are read back from there whenever they are applied.
 * ComputeOverlay derives the border from the bound state and the tint from the storm timer, which
 * HandleFeedback starts and Update runs down.
 */
#include "kelpmoor/services/audio/LegacyAudioVfxService.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace kelpmoor::runtime::services {

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// NaN counts as silence rather than reaching a player.
float Clamp01(float value) {
    // Written as a negation because NaN fails every ordered comparison; testing value <= 0.0f
    // would let it through.
    if (!(value > 0.0f)) {
        return 0.0f;
    }
    return std::min(value, 1.0f);
}

}  // namespace

// The keys must match the literals passed to PlayBgm and PlaySfx, since an unknown key plays
// nothing.
const std::array<AudioClipEntry, 12> LegacyAudioVfxService::ClipTable = {{
    {"bgm_ocean", "bgm_ocean_shelter.ogg", true},
    {"bgm_explore", "bgm_explore.ogg", true},
    {"collect", "sfx/sfx_collect.ogg", false},
    {"level_up", "sfx/sfx_level_up.ogg", false},
    {"victory", "sfx/sfx_victory.ogg", false},
    {"defeat", "sfx/sfx_defeat.ogg", false},
    {"event", "sfx/sfx_event.ogg", false},
    {"revive", "sfx/sfx_revive.ogg", false},
    {"pirate", "sfx/sfx_pirate_alarm.ogg", false},
    {"achievement", "sfx/sfx_achievement.ogg", false},
    {"day_end", "sfx/sfx_day_end.ogg", false},
    {"treasure", "sfx/sfx_treasure.ogg", false},
}};

LegacyAudioVfxService::LegacyAudioVfxService(platform::PreferenceStore& preferences,
                                             IAudioOutput& output)
    : preferences_(preferences), output_(output) {}

LegacyAudioVfxService::~LegacyAudioVfxService() {
    // The handlers capture this, and clips_ is declared after subscriptions_ and so destroyed
    // before it; dropping the handles here keeps a late event from reaching dead members.
    subscriptions_.clear();
}

std::string LegacyAudioVfxService::GetAudioResourcePath(std::string_view relativePath) {
    if (relativePath.empty()) {
        return "Audio";
    }
    std::string path(relativePath);
    std::replace(path.begin(), path.end(), '\\', '/');
    // Only the last extension goes: "sfx\a.b.ogg" becomes "Audio/sfx/a.b".
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos) {
        path.erase(dot);
    }
    return "Audio/" + path;
}

void LegacyAudioVfxService::Bind(const state::GameState* state,
                                 std::vector<std::shared_ptr<void>> subscriptions) {
    subscriptions_.clear();
    // The storm timer and exploreBgmActive_ carry over to the new state; the next Update compares
    // the flag with it and changes the music only if they differ.
    state_ = state;
    StartLoadingAudio();
    ApplyVolumes();
    if (state_ != nullptr) {
        subscriptions_ = std::move(subscriptions);
    }
}

void LegacyAudioVfxService::StartLoadingAudio() {
    if (loadingStarted_) {
        return;
    }
    // Set before the loop and never reset, so a clip that is missing now is not tried again on a
    // later Bind.
    loadingStarted_ = true;
    for (const AudioClipEntry& entry : ClipTable) {
        const std::string path = GetAudioResourcePath(entry.relativePath);
        if (output_.LoadClip(path)) {
            RegisterClip(entry.key, path);
        } else {
            LogMissingAudioClip(entry.key, path, entry.relativePath);
        }
    }
}

void LegacyAudioVfxService::RegisterClip(const std::string& key, const std::string& resourcePath) {
    clips_[key] = resourcePath;
    // The ocean track starts as soon as it is there.
    if (key == "bgm_ocean" && musicKey_.empty()) {
        // PlayBgm looks the key up in clips_, so the entry has to be stored first. An empty
        // musicKey_ means no track has been chosen yet.
        PlayBgm(key);
    }
}

void LegacyAudioVfxService::LogMissingAudioClip(const std::string& key,
                                                const std::string& resourcePath,
                                                const std::string& relativePath) {
    // insert reports false for a key already in the set, which limits the warning to one per key.
    if (!missingAudioWarnings_.insert(key).second) {
        return;
    }
    platform::LogWarning("[LegacyAudioVfxService] Missing audio clip '" + key +
                         "'. Expected Resources/" + resourcePath + " or oldgame fallback '" +
                         relativePath + "'.");
}

void LegacyAudioVfxService::PlayBgm(const std::string& key) {
    // A missing clip returns before musicKey_ changes, so the current music simply plays on.
    auto it = clips_.find(key);
    if (it == clips_.end()) {
        return;
    }
    // Asking for the running track again does not restart it, but a track that has stopped is
    // started anew.
    if (musicKey_ == key && output_.IsMusicPlaying()) {
        return;
    }
    musicKey_ = key;
    output_.PlayMusic(it->second);
}

void LegacyAudioVfxService::PlaySfx(const std::string& key) {
    auto it = clips_.find(key);
    if (it != clips_.end()) {
        output_.PlayEffect(it->second);
    }
}

float LegacyAudioVfxService::BgmVolume() const {
    return preferences_.GetFloat(BgmVolumeKey, DefaultBgmVolume);
}

void LegacyAudioVfxService::SetBgmVolume(float volume) {
    preferences_.SetFloat(BgmVolumeKey, Clamp01(volume));
    ApplyVolumes();
}

float LegacyAudioVfxService::SfxVolume() const {
    return preferences_.GetFloat(SfxVolumeKey, DefaultSfxVolume);
}

void LegacyAudioVfxService::SetSfxVolume(float volume) {
    preferences_.SetFloat(SfxVolumeKey, Clamp01(volume));
    ApplyVolumes();
}

void LegacyAudioVfxService::ApplyVolumes() {
    // A hand-edited store may hold anything; the players only ever get 0..1.
    output_.SetMusicVolume(Clamp01(BgmVolume()));
    output_.SetEffectsVolume(Clamp01(SfxVolume()));
}

// The first matching branch wins, so the order ranks the sounds: a message with both "成就" and "升级"
// plays only the achievement sound, with one burst. "海盗" alone sounds the alarm, while "海盗" with
// "胜利" plays victory.
void LegacyAudioVfxService::HandleFeedback(std::string_view message) {
    if (message.empty()) {
        return;
    }
    if (Contains(message, "成就")) {
        PlaySfx("achievement");
        SpawnCelebrationBurst();
    } else if (Contains(message, "升至") || Contains(message, "升级")) {
        PlaySfx("level_up");
        SpawnCelebrationBurst();
    } else if (Contains(message, "重生")) {
        PlaySfx("revive");
    } else if (Contains(message, "海盗")) {
        PlaySfx(Contains(message, "成功") || Contains(message, "胜利") ? "victory" : "pirate");
    } else if (Contains(message, "探索收获") || Contains(message, "宝库")) {
        PlaySfx("treasure");
    } else if (Contains(message, "事件") || Contains(message, "遭遇")) {
        PlaySfx("event");
    } else if (Contains(message, "天总结")) {
        PlaySfx("day_end");
    }
    // Checked apart from the chain above, so a message can play a sound and tint the screen too.
    // The timer is set, not added to: a second storm message restarts the 2.5 seconds.
    if (Contains(message, "风暴") || Contains(message, "暴风") || Contains(message, "危险")) {
        stormTimer_ = StormTintSeconds;
    }
}

void LegacyAudioVfxService::HandleResourceGained(int32_t amount) {
    if (amount > 0) {
        PlaySfx("collect");
    }
}

void LegacyAudioVfxService::SpawnCelebrationBurst() {
    if (celebrationBurst_) {
        celebrationBurst_();
    }
}

void LegacyAudioVfxService::Update(float deltaSeconds) {
    if (state_ == nullptr) {
        return;
    }
    const bool exploring = state_->exploration.active;
    // Music changes only on the edge; asking every frame would restart a stopped track.
    if (exploring != exploreBgmActive_) {
        exploreBgmActive_ = exploring;
        PlayBgm(exploring ? "bgm_explore" : "bgm_ocean");
    }
    if (stormTimer_ > 0.0f) {
        stormTimer_ -= deltaSeconds;
    }
}

std::optional<float> LegacyAudioVfxService::LowHpBorderThickness(int32_t hp, int32_t maxHp,
                                                                 bool dead) {
    // Rules out a division by zero before the ratio is taken.
    if (maxHp <= 0 || dead) {
        return std::nullopt;
    }
    const float ratio = static_cast<float>(hp) / static_cast<float>(maxHp);
    if (!(ratio <= 0.2f)) {
        return std::nullopt;
    }
    // Scales the border from 22 pixels at 20% HP to 52 at zero: 10 of 100 HP gives a ratio of 0.1,
    // t of about 0.5 and a thickness of about 37. The clamp holds negative HP at 52.
    const float t = std::clamp(1.0f - ratio / 0.2f, 0.0f, 1.0f);
    return 22.0f + 30.0f * t;
}

ScreenOverlay LegacyAudioVfxService::ComputeOverlay() const {
    ScreenOverlay overlay;
    // Unbound, nothing is drawn, even if the storm timer still has time left.
    if (state_ == nullptr) {
        return overlay;
    }
    overlay.lowHpBorderThickness = LowHpBorderThickness(state_->hp, state_->maxHp, state_->dead);
    overlay.stormTint = stormTimer_ > 0.0f;
    return overlay;
}

std::array<OverlayRect, 4> LegacyAudioVfxService::BorderStrips(float thickness, float screenWidth,
                                                               float screenHeight) {
    // With y growing upwards, a 22-pixel border on an 800x600 screen puts the top strip at y = 578
    // and the right one at x = 778. The strips overlap in the corners.
    return {{
        {0.0f, screenHeight - thickness, screenWidth, thickness},
        {0.0f, 0.0f, screenWidth, thickness},
        {0.0f, 0.0f, thickness, screenHeight},
        {screenWidth - thickness, 0.0f, thickness, screenHeight},
    }};
}

}  // namespace kelpmoor::runtime::services
