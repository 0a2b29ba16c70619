// The HUD side of the sea scene: the "workerHead" gain anchor above the shelter, and the pirate
// ship that sails in while the HUD holds a pending battle result back.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/sprites/Texture.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/presenters/SeaSceneStatePresenter.h"
#include "platform/Log.h"

namespace kelpmoor::ui::presenters {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The HUD is stored as a plain Component reference, because the header knows MainHudPresenter just
// by name. A reference that no longer resolves, or holds another type, gives null, so callers test
// the result.
MainHudPresenter* AsHud(const engine::Ref<engine::Component>& ref) {
    return dynamic_cast<MainHudPresenter*>(ref.Get());
}

}  // namespace

// ---------------------------------------------------------------- gain anchor

MainHudPresenter* SeaSceneStatePresenter::FindHudPresenter(bool boundOnly) const {
    // One pass picks the best HUD: bound to this runtime and on a canvas, else bound without a
    // canvas, else, unless boundOnly is set, the first one found. With A (another runtime), B
    // (bound, no canvas) and C (bound, on a canvas), C wins; without C it is B; with A alone it is
    // A, or null under boundOnly.
    engine::World* world = GetWorld();
    if (!world) {
        return nullptr;
    }
    MainHudPresenter* firstBound = nullptr;
    MainHudPresenter* first = nullptr;
    for (MainHudPresenter* hud : world->FindComponents<MainHudPresenter>(true)) {
        if (!first) {
            first = hud;
        }
        if (!hud->IsBoundTo(gameplay_)) {
            continue;
        }
        if (hud->GetNode()->RootCanvas()) {
            return hud;
        }
        if (!firstBound) {
            firstBound = hud;
        }
    }
    return firstBound ? firstBound : (boundOnly ? nullptr : first);
}

engine::Node* SeaSceneStatePresenter::EnsureWorkerResourceGainAnchor() {
    if (workerResourceGainAnchor_) {
        return workerResourceGainAnchor_.Get();
    }
    engine::Node* root = SceneRoot();
    if (!root) {
        return nullptr;
    }
    engine::Node* anchor = root->FindPath(WorkerResourceGainAnchorObjectName);
    if (!anchor) {
        anchor = GetWorld()->CreateNode(WorkerResourceGainAnchorObjectName, root);
    }
    workerResourceGainAnchor_ = anchor;
    return anchor;
}

void SeaSceneStatePresenter::UpdateWorkerResourceGainAnchor() {
    const float gap = std::max(workerResourceGainAnchorPadding, 0.0f);
    SpriteRenderer* base = baseLevelRenderer.Get();
    SpriteRenderer* worker = workerRenderer.Get();
    if (!base && !worker) {
        return;
    }
    engine::Node* anchor = EnsureWorkerResourceGainAnchor();
    if (!anchor) {
        return;
    }
    engine::Vec3 position;
    const auto boundsUsable = [](const engine::Rect& r) { return r.Size().SqrLength() > 0.0001f; };
    // The shelter comes first; the worker stands in when the shelter is hidden or its bounds are
    // close to empty. If neither can be used, the anchor stays where it was.
    if (base && base->GetNode()->ActiveInHierarchy() && boundsUsable(base->Bounds())) {
        const engine::Rect bounds = base->Bounds();
        position = {bounds.Center().x, bounds.Max().y + gap, base->GetNode()->WorldPosition().z};
    } else if (worker) {
        const engine::Rect bounds = worker->Bounds();
        const engine::Vec3 at = worker->GetNode()->WorldPosition();
        // Without usable bounds the top is estimated from the node: with the defaults 2.175 / 2 +
        // 0.18 = 1.2675 units above it.
        position =
            boundsUsable(bounds)
                ? engine::Vec3{bounds.Center().x, bounds.Max().y + gap, at.z}
                : engine::Vec3{at.x, at.y + std::max(workerVisualHeight / 2.0f, 0.1f) + gap, at.z};
    } else {
        return;
    }
    anchor->SetWorldPosition(position);
    anchor->SetLocalRotation(0.0f);
    anchor->SetLocalScale({1.0f, 1.0f, 1.0f});
}

// True when no HUD holds the anchor, the one that did is gone, or it has since been bound to
// another runtime. Refresh asks this first, so the world is not searched while a registration
// holds.
bool SeaSceneStatePresenter::NeedsAnchorRegistration() const {
    if (!gameplay_) {
        return false;
    }
    if (!workerResourceGainAnchorRegistered_) {
        return true;
    }
    const MainHudPresenter* registered = AsHud(registeredResourceGainPresenter_);
    return !registered || !registered->IsBoundTo(gameplay_);
}

void SeaSceneStatePresenter::RegisterWorkerResourceGainAnchor() {
    if (!baseLevelRenderer && !workerRenderer) {
        return;
    }
    MainHudPresenter* hud = AsHud(resourceGainPresenter_);
    if (!hud || !hud->IsBoundTo(gameplay_)) {
        hud = FindHudPresenter(true);
        resourceGainPresenter_.Reset(hud);
    }
    if (!hud ||
        (workerResourceGainAnchorRegistered_ && AsHud(registeredResourceGainPresenter_) == hud)) {
        return;
    }
    // The old HUD gives up the id before the new one gets it, and the anchor is placed before it
    // is handed over, so the HUD does not start with a stale position.
    UnregisterWorkerResourceGainAnchor();
    engine::Node* anchor = EnsureWorkerResourceGainAnchor();
    UpdateWorkerResourceGainAnchor();
    hud->RegisterResourceGainAnchor(WorkerResourceGainAnchorId, anchor);
    registeredResourceGainPresenter_.Reset(hud);
    workerResourceGainAnchorRegistered_ = true;
}

void SeaSceneStatePresenter::UnregisterWorkerResourceGainAnchor() {
    if (MainHudPresenter* previous = AsHud(registeredResourceGainPresenter_)) {
        previous->UnregisterResourceGainAnchor(WorkerResourceGainAnchorId);
    }
    registeredResourceGainPresenter_.Reset();
    workerResourceGainAnchorRegistered_ = false;
}

// ---------------------------------------------------------------- pirate ship

void SeaSceneStatePresenter::ResetPirateApproach() {
    // Wave -1 stands for no approach, so the next pending result starts from the beginning even
    // when it carries the same wave number as the last.
    pirateApproachWave_ = -1;
    pirateApproachTimer_ = 0.0f;
    pirateApproachInProgress_ = false;
    if (engine::Node* ship = pirateShipRoot_.Get(); ship && ship->ActiveSelf()) {
        ship->SetActive(false);
    }
}

void SeaSceneStatePresenter::RefreshPirateApproach(float dt) {
    if (!gameplay_ || !gameplay_->HasPendingPirateResult()) {
        ResetPirateApproach();
        return;
    }
    // Unlike the anchor, the ship makes do with a HUD of another runtime when no bound one exists.
    // Without a HUD the ship still sails and its timer runs.
    MainHudPresenter* hud = AsHud(resourceGainPresenter_);
    if (!hud) {
        hud = FindHudPresenter(false);
        resourceGainPresenter_.Reset(hud);
    }
    const int32_t wave = gameplay_->CurrentPirateResult().wave;
    // A new wave number starts the approach over. The hold is repeated below while the ship sails,
    // which also covers a HUD that turns up after the start.
    if (wave != pirateApproachWave_) {
        pirateApproachWave_ = wave;
        pirateApproachTimer_ = 0.0f;
        pirateApproachInProgress_ = true;
        EnsurePirateShipVisual();
        if (engine::Node* ship = pirateShipRoot_.Get()) {
            ship->SetActive(true);
        }
        ApplyPirateShipPose(0.0f);
        if (hud) {
            hud->HoldPirateResultPresentation(wave);
        }
    }
    if (pirateApproachInProgress_) {
        if (hud) {
            hud->HoldPirateResultPresentation(wave);
        }
        pirateApproachTimer_ += std::max(dt, 0.0f);
        const float progress =
            Clamp01(pirateApproachTimer_ / std::max(pirateShipApproachDuration, 0.1f));
        ApplyPirateShipPose(progress);
        // The timer decides when the result appears, not the ship, so a missing picture leaves an
        // empty wait of the same length and does not block the result.
        if (progress >= 1.0f) {
            pirateApproachInProgress_ = false;
            if (engine::Node* ship = pirateShipRoot_.Get()) {
                ship->SetActive(false);
            }
            if (hud) {
                hud->RevealPirateResultPresentation(wave);
            }
        }
        return;
    }
    // Repeated after the arrival for as long as the result is pending, so a HUD found late is told
    // as well.
    if (hud) {
        hud->RevealPirateResultPresentation(wave);
    }
}

void SeaSceneStatePresenter::EnsurePirateShipVisual() {
    if (pirateShipRoot_) {
        return;
    }
    const std::shared_ptr<engine::Sprite> sprite = GetPirateShipSprite();
    engine::Node* root = SceneRoot();
    if (!sprite || !root) {
        return;
    }
    engine::Node* node = GetWorld()->CreateNode(PirateShipObjectName, root);
    auto* renderer = node->AddComponent<SpriteRenderer>();
    renderer->sprite = sprite;
    renderer->color = engine::Color::White();
    // Layer and order are read once, when the node is made; a later change to the shelter's
    // sorting does not reach the ship.
    if (SpriteRenderer* base = baseLevelRenderer.Get()) {
        renderer->sortingLayer = base->sortingLayer;
        renderer->sortingOrder = base->sortingOrder + 33;
    } else {
        renderer->sortingOrder = 73;
    }
    node->SetActive(false);
    pirateShipRoot_ = node;
    pirateShipSprite_ = renderer;
}

void SeaSceneStatePresenter::ApplyPirateShipPose(float p) {
    engine::Node* ship = pirateShipRoot_.Get();
    if (!ship) {
        return;
    }
    constexpr float pi = std::numbers::pi_v<float>;
    // Smoothstep eases the course in and out: p = 0.25 gives e = 0.0625 * 2.5 = 0.156, and p = 0.5
    // gives 0.5. With the default offsets the ship is then 5.375 to the right of the floating
    // shelter.
    const float e = Clamp01(p * p * (3.0f - 2.0f * p));
    const engine::Vec3 b = GetWorkerVisualAnchor() + baseVisualFloatOffset_;
    const engine::Vec2 start = pirateShipStartOffset;
    const engine::Vec2 end = pirateShipEndOffset;
    // The bob follows p and not e, and is zero at p = 0, 0.5 and 1, so the course begins and ends
    // on the configured offsets.
    ship->SetLocalPosition(
        {b.x + start.x + e * (end.x - start.x),
         b.y + start.y + e * (end.y - start.y) + std::sin(2.0f * pi * p) * pirateShipBobAmplitude,
         b.z});
    const float s0 = std::max(pirateShipStartScale, 0.05f);
    const float s1 = std::max(pirateShipEndScale, 0.05f);
    const float scale = s0 + e * (s1 - s0);
    ship->SetLocalScale({scale, scale, 1.0f});
    // The picture's bow points left; a course to the right mirrors it, and its roll with it.
    const bool mirrored = end.x > start.x;
    if (SpriteRenderer* renderer = pirateShipSprite_.Get()) {
        renderer->flipX = mirrored;
    }
    // The roll goes from -8 at the start through -3 at half way (2 + 3 - 8) to -2 at the end.
    const float roll = 2.0f * std::sin(pi * p) + 6.0f * e - 8.0f;
    ship->SetLocalRotation(mirrored ? -roll : roll);
}

std::shared_ptr<engine::Sprite> SeaSceneStatePresenter::GetPirateShipSprite() {
    if (pirateShipSpriteCache_) {
        return pirateShipSpriteCache_;
    }
    // An assigned sprite wins over a texture, and a texture set by code wins over the resource
    // file.
    if (pirateShipSpriteAsset) {
        pirateShipSpriteCache_ = pirateShipSpriteAsset;
        return pirateShipSpriteCache_;
    }
    // Picture resources are textures here; the ship is cut from the whole picture at the scale
    // it was drawn for.
    std::shared_ptr<engine::Texture> texture = pirateShipTexture;
    if (!texture) {
        texture = engine::Resources::LoadTexture(PirateShipResourcePath);
    }
    if (!texture) {
        // The failure is not cached, so the next wave tries to load again; the flag keeps the
        // warning to one.
        LogOnce(pirateShipSpriteWarningLogged_, MissingPirateShipWarning, false);
        return nullptr;
    }
    pirateShipSpriteCache_ = std::make_shared<engine::Sprite>(
        texture,
        engine::Rect(0.0f, 0.0f, static_cast<float>(texture->Width()),
                     static_cast<float>(texture->Height())),
        engine::Vec2{0.5f, 0.5f}, std::max(pirateShipPixelsPerUnit, 1.0f),
        "GeneratedPirateShipQSprite");
    pirateShipSpriteGenerated_ = true;
    return pirateShipSpriteCache_;
}

}  // namespace kelpmoor::ui::presenters
