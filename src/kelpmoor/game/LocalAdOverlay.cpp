/*
 * Shows the local ad SDK's rewarded video as a timed cover over the game's interface. Awake builds
 * the hidden widgets and registers the component as the SDK's video presenter; ShowLocalVideo then
 * stores the SDK's callback and the seconds to wait, and Update counts them down. The stored
 * callback doubles as the flag that a video is showing. The countdown running out, the close
 * button, a replacement video and the component's destruction each lead to End, which hides the
 * cover and answers the callback.
 */
#include "kelpmoor/game/LocalAdOverlay.h"

#include <array>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "kelpmoor/services/ads/TakuRewardedAdService.h"
#include "kelpmoor/ui/views/MainHudPrototypeBuilder.h"
#include "kelpmoor/ui/views/UiBuild.h"

namespace kelpmoor::core {

namespace build = ui::views::build;
using engine::Color;
using runtime::services::RewardAdPlacement;

namespace {

constexpr const char* kTitle = "观看视频";

// What each placement's video earns, in the words of the buttons that ask for it. Keyed by
// placement, so the scenario ids stay the ad service's own.
constexpr std::array<std::pair<RewardAdPlacement, const char*>, 7> kCaptions = {{
    {RewardAdPlacement::EnergyBuff, "获得能量增益"},
    {RewardAdPlacement::Rebirth, "复活避难所"},
    {RewardAdPlacement::PirateReverse, "逆转海盗战斗"},
    {RewardAdPlacement::OfflineTriple, "三倍领取离线奖励"},
    {RewardAdPlacement::ActivatePrivilege, "激活特权"},
    {RewardAdPlacement::RewardDouble, "奖励翻倍"},
    {RewardAdPlacement::ResourceFill, "补满所有资源"},
}};

}  // namespace

std::string LocalAdOverlay::TitleFor(std::string_view scenario) {
    for (const auto& [placement, caption] : kCaptions) {
        // Without the empty check, a request with no scenario would match a placement whose scene
        // id is empty.
        if (!scenario.empty() &&
            runtime::services::TakuRewardedAdService::GetSceneForPlacement(placement) == scenario) {
            return std::string(kTitle) + " · " + caption;
        }
    }
    return kTitle;
}

LocalAdOverlay* LocalAdOverlay::Create(engine::World& world) {
    engine::Node* node = world.CreateUiNode(NodeName);
    auto* canvas = node->AddComponent<engine::ui::Canvas>();
    canvas->scaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = ui::views::MainHudPrototypeBuilder::UiReferenceResolution;
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = SortingOrder;
    return node->AddComponent<LocalAdOverlay>();
}

void LocalAdOverlay::Awake() {
    Build();
    // Registered after Build, so the widgets exist before the SDK can ask for a video.
    runtime::services::LocalAdMediationSdk::SetVideoPresenter(this);
}

// A video still showing when the scene goes ends unwatched, so the game hears its answer.
void LocalAdOverlay::OnDestroy() {
    // Unregistered before the pending callback runs, so a video requested from inside that
    // callback is not sent to this overlay while it is being destroyed.
    runtime::services::LocalAdMediationSdk::SetVideoPresenter(nullptr);
    End(false);
}

void LocalAdOverlay::Build() {
    const Color ink = Color::FromBytes(238, 244, 248, 255);
    auto* cover = build::CreatePanel(*GetNode(), "Cover", build::Stretched(),
                                     Color::FromBytes(2, 6, 12, 240));
    // The cover takes pointer hits itself, so the HUD underneath does not react while a video
    // shows.
    cover->raycastTarget = true;
    engine::Node* root = cover->GetNode();
    titleText_ = build::CreateLabel(
        *root, "TitleText", build::Offset({0, 0.5f}, {1, 0.5f}, {60, 120}, {-60, 260}), kTitle,
        build::LabelStyle{56, true, engine::ui::TextAnchor::MiddleCenter, ink, ""});
    countdownText_ = build::CreateLabel(
        *root, "CountdownText", build::Offset({0, 0.5f}, {1, 0.5f}, {60, -60}, {-60, 80}), "",
        build::LabelStyle{40, false, engine::ui::TextAnchor::MiddleCenter,
                          Color::FromBytes(226, 179, 76, 255), ""});
    // Both anchors sit on the corner at (1, 1), so the offsets are measured inwards from it: x
    // runs from -248 to -48 and y from -260 to -160, which makes a button of 200 by 100.
    build::Placement corner;
    corner.anchorMin = {1, 1};
    corner.anchorMax = {1, 1};
    corner.pivot = {1, 1};
    corner.offsetMin = {-48 - 200, -160 - 100};
    corner.offsetMax = {-48, -160};
    auto* close =
        build::CreatePanel(*root, "CloseButton", corner, Color::FromBytes(58, 63, 86, 255));
    close->raycastTarget = true;
    build::CreateLabel(*close->GetNode(), "Text", build::Stretched(), "关闭",
                       build::LabelStyle{36, true, engine::ui::TextAnchor::MiddleCenter, ink, ""});
    auto* button = close->GetNode()->AddComponent<engine::ui::Button>();
    button->targetGraphic = close;
    // The listener holds a Ref and tests it on each click, so a click does nothing once the
    // overlay is gone.
    engine::Ref<LocalAdOverlay> self(this);
    button->onClick.AddListener([self] {
        if (self) {
            self->Close();
        }
    });
    root_ = root;
    root->SetActive(false);
}

void LocalAdOverlay::ShowLocalVideo(const std::string& scenario, double seconds,
                                    std::function<void(bool)> finish) {
    // A second video while one shows cannot happen through the SDK; end the first unwatched.
    End(false);
    // Stored only after End has run; End would otherwise take the new callback and answer it as
    // unwatched.
    finish_ = std::move(finish);
    remaining_ = static_cast<float>(seconds);
    // ShowCountdown clamps at zero and so never computes -1, which makes the next call write the
    // label even if the previous video stopped on the same second.
    shownSeconds_ = -1;
    if (auto* title = titleText_.Get()) {
        title->text = TitleFor(scenario);
    }
    ShowCountdown();
    if (auto* root = root_.Get()) {
        root->SetActive(true);
    }
}

void LocalAdOverlay::Update() {
    if (!finish_) {
        return;
    }
    // Unscaled time keeps the countdown at real speed when the game's time scale changes.
    remaining_ -= GetWorld()->GetTime().unscaledDeltaTime;
    // A video given zero or negative seconds ends here as watched on the first update after it was
    // shown.
    if (remaining_ <= 0.0f) {
        End(true);
        return;
    }
    ShowCountdown();
}

void LocalAdOverlay::ShowCountdown() {
    // Rounds up, so 4.2 seconds left reads 5 and 0.3 reads 1. The label text is formatted again
    // only when this whole number changes, not on each frame.
    const int seconds = static_cast<int>(std::ceil(std::max(remaining_, 0.0f)));
    if (seconds == shownSeconds_) {
        return;
    }
    shownSeconds_ = seconds;
    if (auto* text = countdownText_.Get()) {
        text->text = fmt::format("{} 秒后获得奖励，提前关闭没有奖励", seconds);
    }
}

void LocalAdOverlay::End(bool watchedToEnd) {
    if (auto* root = root_.Get()) {
        root->SetActive(false);
    }
    if (!finish_) {
        return;
    }
    // The callback is moved out and the member cleared before the call. The callback may then
    // start another video or reach End again without being answered twice or losing the new one.
    // The explicit nullptr matters because a moved-from std::function is not guaranteed to be
    // empty.
    auto finish = std::move(finish_);
    finish_ = nullptr;
    finish(watchedToEnd);
}

}  // namespace kelpmoor::core
