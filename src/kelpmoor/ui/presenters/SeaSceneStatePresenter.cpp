/*
 * Turns the state of the bound GameplayRuntime into what the sea scene shows. Bind stores the
 * runtime, finds the scene nodes by path, subscribes to finished buildings and refreshes at once.
 * After that, Refresh reads the state anew and applies it in a fixed order, in which later steps
 * build on or overwrite the results of earlier ones. Poses and tints are worked out from
 * remembered resting values, so repeating a step does not add up.
 */
#include "kelpmoor/ui/presenters/SeaSceneStatePresenter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/sprites/Texture.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "platform/Log.h"

namespace kelpmoor::ui::presenters {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void SeaSceneStatePresenter::VisitFields(engine::FieldVisitor& v) {
    using engine::PickRef;
    // The visitor gets the fields by these strings, so a renamed member should keep its string
    // unless the scene data changes with it. pirateShipTexture is left out because code sets it.
    v.RefField("baseLevelRenderer", baseLevelRenderer, &PickRef<SpriteRenderer>);
    v.Field("baseLevelSprites", baseLevelSprites);
    v.RefField("workerRenderer", workerRenderer, &PickRef<SpriteRenderer>);
    v.Field("workerIdleSheet", workerIdleSheet);
    v.Field("workerMoveSheet", workerMoveSheet);
    v.Field("workerSalvageSheet", workerSalvageSheet);
    v.Field("workerFishingSheet", workerFishingSheet);
    v.Field("workerPlantSheet", workerPlantSheet);
    v.Field("workerPurifySheet", workerPurifySheet);
    v.Field("workerMedicalSheet", workerMedicalSheet);
    v.Field("workerCraftExpandDefenseSheet", workerCraftExpandDefenseSheet);
    v.Field("pirateShipSpriteAsset", pirateShipSpriteAsset);
    v.Field("baseBobAmplitude", baseBobAmplitude);
    v.Field("baseBobSecondaryAmplitude", baseBobSecondaryAmplitude);
    v.Field("baseDriftHorizontalAmplitude", baseDriftHorizontalAmplitude);
    v.Field("baseDriftRotationAmplitude", baseDriftRotationAmplitude);
    v.Field("baseDriftSpeed", baseDriftSpeed);
    v.Field("baseDriftPhaseOffset", baseDriftPhaseOffset);
    v.Field("workerIdleLocalPosition", workerIdleLocalPosition);
    v.Field("workerSeaEdgeLocalPosition", workerSeaEdgeLocalPosition);
    v.Field("workerVisualHeight", workerVisualHeight);
    v.Field("workerResourceGainAnchorPadding", workerResourceGainAnchorPadding);
    v.Field("workerFramesPerSecond", workerFramesPerSecond);
    v.Field("workerMoveFramesPerSecond", workerMoveFramesPerSecond);
    v.Field("workerMoveDuration", workerMoveDuration);
    v.Field("workerSortingOrderOffset", workerSortingOrderOffset);
    v.Field("pirateShipStartOffset", pirateShipStartOffset);
    v.Field("pirateShipEndOffset", pirateShipEndOffset);
    v.Field("pirateShipApproachDuration", pirateShipApproachDuration);
    v.Field("pirateShipStartScale", pirateShipStartScale);
    v.Field("pirateShipEndScale", pirateShipEndScale);
    v.Field("pirateShipBobAmplitude", pirateShipBobAmplitude);
    v.Field("pirateShipPixelsPerUnit", pirateShipPixelsPerUnit);
}

void SeaSceneStatePresenter::Awake() {
    EnsureWorkerRenderer();
    ShowWorkerIdleFrame();
}

void SeaSceneStatePresenter::OnDestroy() {
    // The callback captures this, so the subscription goes first. The ship is a child of the scene
    // root and would stay in the scene if just this component were removed, so it is destroyed
    // here.
    buildingCompletedSubscription_.Reset();
    UnregisterWorkerResourceGainAnchor();
    if (engine::Node* ship = pirateShipRoot_.Get()) {
        ship->Destroy();
    }
    pirateShipRoot_.Reset();
    pirateShipSprite_.Reset();
    if (pirateShipSpriteGenerated_) {
        pirateShipSpriteCache_.reset();
        pirateShipSpriteGenerated_ = false;
    }
    generatedWorkerSprites_.clear();
    workerClipCache_.clear();
    gameplay_ = nullptr;
}

float SeaSceneStatePresenter::FrameSeconds() const {
    const engine::World* world = GetWorld();
    return world ? world->GetTime().deltaTime : 0.0f;
}

float SeaSceneStatePresenter::GameSeconds() const {
    const engine::World* world = GetWorld();
    return world ? world->GetTime().time : 0.0f;
}

void SeaSceneStatePresenter::LogOnce(bool& flag, const std::string& message, bool error) {
    // The caller's flag is the memory, one for each kind of message. It is not cleared here, so a
    // problem met on every Refresh gives a single log line.
    if (flag) {
        return;
    }
    flag = true;
    if (error) {
        platform::LogError(message);
    } else {
        platform::LogWarning(message);
    }
}

// ---------------------------------------------------------------- binding and the cycle

void SeaSceneStatePresenter::Bind(GameplayRuntime& runtime) {
    // On a second Bind the old runtime's signal is let go before the pointer changes, so its
    // buildings can no longer start a glow here.
    buildingCompletedSubscription_.Reset();
    gameplay_ = &runtime;
    CacheRoots();
    CacheBaseVisualAnchor();
    EnsureWorkerRenderer();
    buildingCompletedSubscription_ = runtime.BuildingCompleted.Subscribe(
        [this](const std::string& buildingId) { HandleBuildingCompleted(buildingId); });
    Refresh();
}

void SeaSceneStatePresenter::Refresh() {
    if (!gameplay_) {
        return;
    }
    const float dt = FrameSeconds();
    // Picture, float, then anchor: the anchor is set from the shelter's current bounds and would
    // trail one refresh behind if it came earlier.
    RefreshBaseLevelVisual();
    UpdateBaseVisualBobbing();
    UpdateWorkerResourceGainAnchor();
    if (NeedsAnchorRegistration()) {
        RegisterWorkerResourceGainAnchor();
    }
    UpdateWorkerAnimation(dt);
    RefreshBuildingVisibility();
    // The groups overlap ("expand" holds every building), so the selected group is tinted last:
    // a later, unselected group would otherwise put its nodes back to their plain colour.
    const std::string& selected = gameplay_->State().selectedFunctionId;
    for (const NodePath& function : FunctionNodes) {
        const auto it = functionGroups_.find(std::string(function.id));
        if (it != functionGroups_.end() && selected != function.id) {
            UpdateFunctionHighlight(it->first, it->second, false);
        }
    }
    if (const auto it = functionGroups_.find(selected); it != functionGroups_.end()) {
        UpdateFunctionHighlight(it->first, it->second, true);
    }
    // Runs after the highlight and wins on shared renderers, since both tint from the plain colour
    // and the last write counts. Once a glow has ended, the next Refresh brings the highlight
    // back.
    RefreshBuildingGlow(dt);
    RefreshPirateApproach(dt);
}

// ---------------------------------------------------------------- scene nodes

void SeaSceneStatePresenter::CacheRoots() {
    // Bind may run again, so old references are dropped first. A path that is not found leaves no
    // entry, and later lookups skip that id.
    buildingRoots_.clear();
    functionGroups_.clear();
    engine::Node* root = SceneRoot();
    if (!root) {
        return;
    }
    for (const NodePath& building : BuildingNodes) {
        if (engine::Node* node = root->FindPath(building.path)) {
            buildingRoots_[std::string(building.id)] = node;
        }
    }
    for (const NodePath& function : FunctionNodes) {
        engine::Node* node = root->FindPath(function.path);
        if (!node) {
            continue;
        }
        auto& group = functionGroups_[std::string(function.id)];
        for (SpriteRenderer* renderer : node->GetComponentsInChildren<SpriteRenderer>(true)) {
            group.emplace_back(renderer);
        }
    }
}

void SeaSceneStatePresenter::RefreshBuildingVisibility() {
    for (const NodePath& building : BuildingNodes) {
        const auto it = buildingRoots_.find(std::string(building.id));
        if (it == buildingRoots_.end() || !it->second) {
            continue;
        }
        // The shelter is shown even when the runtime does not count it as built.
        const bool shown = building.id == "build_shelter" || gameplay_->IsBuildingBuilt(it->first);
        if (it->second->ActiveSelf() != shown) {
            it->second->SetActive(shown);
        }
    }
}

engine::Color SeaSceneStatePresenter::BaseColorOf(SpriteRenderer& renderer) {
    // try_emplace keeps the colour from the first call and ignores the current one later. Without
    // that, repeated highlights would pile up: 0.5 becomes 0.59, then 0.696, and so on up to 1.
    const auto [it, inserted] = baseColors_.try_emplace(renderer.InstanceId(), renderer.color);
    return it->second;
}

void SeaSceneStatePresenter::Tint(SpriteRenderer& renderer, float factor) {
    const engine::Color base = BaseColorOf(renderer);
    // Channels are capped at 1, so 0.9 * 1.18 = 1.062 shows as 1, and a white picture cannot get
    // brighter. Alpha is kept.
    renderer.color = {Clamp01(base.r * factor), Clamp01(base.g * factor), Clamp01(base.b * factor),
                      base.a};
}

void SeaSceneStatePresenter::UpdateFunctionHighlight(
    const std::string& /*functionId*/, const std::vector<engine::Ref<SpriteRenderer>>& group,
    bool highlighted) {
    const float factor = highlighted ? HighlightMultiplier : 1.0f;
    for (const auto& ref : group) {
        if (SpriteRenderer* renderer = ref.Get()) {
            Tint(*renderer, factor);
        }
    }
}

void SeaSceneStatePresenter::HandleBuildingCompleted(const std::string& buildingId) {
    // Finishing the same building again during its glow starts the full time over.
    buildingGlowTimers_[buildingId] = BuildingGlowSeconds;
}

void SeaSceneStatePresenter::RefreshBuildingGlow(float dt) {
    if (buildingGlowTimers_.empty()) {
        return;
    }
    glowKeysBuffer_.clear();
    for (const auto& [id, timer] : buildingGlowTimers_) {
        glowKeysBuffer_.push_back(id);
    }
    for (const std::string& id : glowKeysBuffer_) {
        float& timer = buildingGlowTimers_[id];
        const float left = timer - dt;
        timer = left;
        const auto root = buildingRoots_.find(id);
        // A building without a node has nothing to tint; its timer still runs out.
        if (root == buildingRoots_.end() || !root->second) {
            continue;
        }
        // Full strength while 2 seconds or more are left, then a straight fade: 2.2 left gives
        // 1.28, 1.0 left gives 1.14. A timer that has run out writes the plain colour once before
        // its entry is erased below.
        const float factor = left < 0.0f ? 1.0f : 1.0f + 0.28f * std::min(left / 2.0f, 1.0f);
        for (SpriteRenderer* renderer :
             root->second->GetComponentsInChildren<SpriteRenderer>(true)) {
            Tint(*renderer, factor);
        }
    }
    std::erase_if(buildingGlowTimers_, [](const auto& entry) { return entry.second <= 0.0f; });
}

// ---------------------------------------------------------------- base picture

int SeaSceneStatePresenter::BaseVisualStage(int32_t baseLevel, int stageCount) {
    // Five levels share a stage: levels up to 4 give 0, 5 to 9 give 1, and from 45 on the last of
    // ten stays. stageCount must be at least 1; a count of 0 would give -1, which is no index.
    return std::min(stageCount - 1, std::max(baseLevel, 1) / 5);
}

std::string SeaSceneStatePresenter::ValidateBaseVisualConfiguration() const {
    if (!baseLevelRenderer) {
        return "Base level visual renderer is not assigned.";
    }
    if (baseLevelSprites.size() != static_cast<size_t>(ExpectedBaseVisualStageCount)) {
        return "Base level visual requires exactly " +
               std::to_string(ExpectedBaseVisualStageCount) + " sprites, but found " +
               std::to_string(baseLevelSprites.size()) + ".";
    }
    for (size_t i = 0; i < baseLevelSprites.size(); ++i) {
        if (!baseLevelSprites[i]) {
            return "Base level visual sprite at stage " + std::to_string(i + 1) +
                   " is not assigned.";
        }
    }
    return {};
}

void SeaSceneStatePresenter::RefreshBaseLevelVisual() {
    const std::string problem = ValidateBaseVisualConfiguration();
    // The check also guards the code below: past this point the renderer resolves and the chosen
    // stage has a sprite.
    if (!problem.empty()) {
        LogOnce(baseVisualConfigurationErrorLogged_, LogPrefix + problem, true);
        return;
    }
    const int stage =
        BaseVisualStage(gameplay_->State().baseLevel, static_cast<int>(baseLevelSprites.size()));
    SpriteRenderer* renderer = baseLevelRenderer.Get();
    const auto& picture = baseLevelSprites[static_cast<size_t>(stage)];
    // The sprite is compared as well, so a picture changed by other code is put back. Decoding is
    // requested on such a change and not on each refresh.
    if (stage != displayedBaseVisualStage_ || renderer->sprite != picture) {
        renderer->sprite = picture;
        displayedBaseVisualStage_ = stage;
        renderer->GetNode()->SetActive(true);
        HoldOnlyStagesNear(stage);
    }
}

void SeaSceneStatePresenter::HoldOnlyStagesNear(int stage) {
    // The stage shown and the next, decoded on a thread before they show; the others' pixels
    // (3 MB each) let go. Stages loaded some other way than from their files keep theirs.
    std::vector<std::string> soon;
    for (size_t i = 0; i < baseLevelSprites.size(); ++i) {
        const std::shared_ptr<engine::Texture> texture =
            baseLevelSprites[i] ? baseLevelSprites[i]->GetTexture() : nullptr;
        if (!texture || texture->ResourcePath().empty()) {
            continue;
        }
        const int at = static_cast<int>(i);
        // Stage 3 keeps the pixels of 3 and 4; the last stage has no next one and keeps just its
        // own.
        if (at == stage || at == stage + 1) {
            soon.push_back(texture->ResourcePath());
        } else {
            engine::Resources::GiveUpPixels(texture->ResourcePath());
        }
    }
    engine::Resources::DecodeSoon(soon);
}

void SeaSceneStatePresenter::CacheBaseVisualAnchor() {
    // Taken once: after the first float the node's position includes an offset, and reading it
    // again would shift the resting place.
    if (baseVisualAnchorInitialized_ || !baseLevelRenderer) {
        return;
    }
    engine::Node* node = baseLevelRenderer->GetNode();
    baseVisualAnchor_ = node->LocalPosition();
    baseVisualRotationAnchor_ = node->LocalRotation();
    baseVisualAnchorInitialized_ = true;
}

engine::Vec3 SeaSceneStatePresenter::GetWorkerVisualAnchor() const {
    // The resting place without the float; callers that want to move with the shelter add
    // baseVisualFloatOffset_ themselves.
    return baseLevelRenderer ? baseVisualAnchor_ : engine::Vec3{};
}

void SeaSceneStatePresenter::UpdateBaseVisualBobbing() {
    if (!baseLevelRenderer) {
        return;
    }
    CacheBaseVisualAnchor();
    // Driven by game time and not by summed frame times, so two calls in one frame give the same
    // pose. At the default speed one sideways swing takes about 14 seconds (2 pi / 0.45).
    const float t = baseDriftPhaseOffset + GameSeconds() * std::max(baseDriftSpeed, 0.01f);
    // The unequal factors 1, 1.1, 1.65 and 0.85 keep the parts out of step; at the default speed
    // the joint motion repeats after about 279 seconds.
    baseVisualFloatOffset_ = {
        baseDriftHorizontalAmplitude * std::sin(t),
        baseBobAmplitude * std::cos(1.1f * t) + baseBobSecondaryAmplitude * std::sin(1.65f * t),
        0.0f};
    baseVisualFloatRotation_ = baseDriftRotationAmplitude * std::sin(0.85f * t);
    engine::Node* node = baseLevelRenderer->GetNode();
    node->SetLocalPosition(baseVisualAnchor_ + baseVisualFloatOffset_);
    node->SetLocalRotation(baseVisualRotationAnchor_ + baseVisualFloatRotation_);
}

}  // namespace kelpmoor::ui::presenters
