// The worker: one character cut from sprite sheets, standing at the spot of the current job and
// playing its clip, walking between spots when the job changes.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/sprites/Texture.h"
#include "kelpmoor/ui/presenters/SeaSceneStatePresenter.h"
#include "kelpmoor/ui/views/ArtPaths.h"
#include "platform/Log.h"

namespace kelpmoor::ui::presenters {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// GetWorkerClip and HoldOnlyWorkerSheetsInUse play salvage's clip for any action that is not in
// this list. The size must match the entries: a shorter list would leave null pointers, which the
// string comparison in IsClipKey cannot take.
constexpr std::array<const char*, 8> ClipKeys = {
    SeaSceneStatePresenter::WorkerIdleKey,    SeaSceneStatePresenter::WorkerMoveKey,
    SeaSceneStatePresenter::WorkerSalvageKey, SeaSceneStatePresenter::WorkerFishingKey,
    SeaSceneStatePresenter::WorkerPlantKey,   SeaSceneStatePresenter::WorkerPurifyKey,
    SeaSceneStatePresenter::WorkerMedicalKey, SeaSceneStatePresenter::WorkerCraftExpandDefenseKey};

bool IsClipKey(const std::string& key) {
    return std::find(ClipKeys.begin(), ClipKeys.end(), key) != ClipKeys.end();
}

// A frame rate as the cache key writes it: up to three decimals, no trailing zeros.
std::string FormatRate(float value) {
    // Three decimals are always written, so the dot stops the loop from eating zeros of the whole
    // part: 10 goes "10.000", "10.", "10", and 7.5 ends as "7.5". A tiny negative rate rounds to
    // "-0.000" and is returned as "0".
    std::string text = fmt::format("{:.3f}", value);
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

std::shared_ptr<engine::Texture> TextureOf(const std::shared_ptr<engine::Sprite>& sheet) {
    return sheet ? sheet->GetTexture() : nullptr;
}

}  // namespace

// An unknown function id is returned unchanged, so the result need not be a clip key. Code that
// turns it into a clip or a sheet has to supply the salvage fallback itself.
std::string SeaSceneStatePresenter::ResolveWorkerActionKey(const std::string& functionId) {
    if (functionId.empty()) {
        return WorkerIdleKey;
    }
    if (functionId == "craft" || functionId == "expand" || functionId == "defense") {
        return WorkerCraftExpandDefenseKey;
    }
    return functionId;
}

// The base picture comes first, then the sheets in the order of the WorkerSheets table. Idle and
// walking are included whatever the function is, because the worker may stand or walk before its
// job's clip starts.
std::vector<std::string> SeaSceneStatePresenter::PicturesShownFor(int32_t baseLevel,
                                                                  const std::string& functionId) {
    std::vector<std::string> paths = {views::art::BaseStagePath(BaseVisualStage(baseLevel))};
    std::string action = ResolveWorkerActionKey(functionId);
    const auto& sheets = views::art::WorkerSheets;
    if (std::none_of(sheets.begin(), sheets.end(),
                     [&](const views::art::WorkerSheet& s) { return s.clipKey == action; })) {
        action = WorkerSalvageKey;  // a function without a sheet of its own plays salvage's
    }
    for (const views::art::WorkerSheet& sheet : sheets) {
        if (sheet.clipKey == WorkerIdleKey || sheet.clipKey == WorkerMoveKey ||
            sheet.clipKey == action) {
            paths.emplace_back(sheet.path);
        }
    }
    return paths;
}

// The action key is compared as it stands, before any clip fallback: an action that borrows
// salvage's clip for want of its own still stands at the idle spot.
engine::Vec2 SeaSceneStatePresenter::WorkerSpotFor(const std::string& actionKey) const {
    return actionKey == WorkerSalvageKey || actionKey == WorkerFishingKey
               ? workerSeaEdgeLocalPosition
               : workerIdleLocalPosition;
}

// Columns, rows and frame counts describe how each sheet is drawn and must change together with
// the art. A sheet may have spare cells at its end: idle has 4 x 3 = 12 cells but plays 10. An
// unassigned sheet gives a null texture, which callers must test, and an unknown key gets
// salvage's settings.
SeaSceneStatePresenter::WorkerClipSettings SeaSceneStatePresenter::GetWorkerClipSettings(
    const std::string& clipKey) const {
    const auto row = [](const std::shared_ptr<engine::Sprite>& sheet, int columns, int rows,
                        int frames, float rate) {
        return WorkerClipSettings{TextureOf(sheet), columns, rows, frames, rate};
    };
    if (clipKey == WorkerIdleKey) {
        return row(workerIdleSheet, 4, 3, 10, workerFramesPerSecond);
    }
    if (clipKey == WorkerMoveKey) {
        return row(workerMoveSheet, 4, 2, 7, workerMoveFramesPerSecond);
    }
    if (clipKey == WorkerFishingKey) {
        return row(workerFishingSheet, 3, 3, 9, workerFramesPerSecond);
    }
    if (clipKey == WorkerPlantKey) {
        return row(workerPlantSheet, 4, 4, 15, workerFramesPerSecond);
    }
    if (clipKey == WorkerPurifyKey) {
        return row(workerPurifySheet, 4, 2, 5, workerFramesPerSecond);
    }
    if (clipKey == WorkerMedicalKey) {
        return row(workerMedicalSheet, 3, 3, 9, workerFramesPerSecond);
    }
    if (clipKey == WorkerCraftExpandDefenseKey) {
        return row(workerCraftExpandDefenseSheet, 4, 3, 12, workerFramesPerSecond);
    }
    return row(workerSalvageSheet, 4, 4, 14, workerFramesPerSecond);
}

// Only three sheets are required, since salvage's clip stands in for any other action whose sheet
// is absent. Without idle, walking or salvage there is nothing to fall back on, and the worker is
// hidden.
bool SeaSceneStatePresenter::IsWorkerConfigured() const {
    return workerIdleSheet && workerMoveSheet && workerSalvageSheet &&
           workerIdleSheet->GetTexture() && workerMoveSheet->GetTexture() &&
           workerSalvageSheet->GetTexture();
}

engine::Node* SeaSceneStatePresenter::WorkerNode() const {
    return workerRenderer ? workerRenderer->GetNode() : nullptr;
}

// Runs at the start of each animation update, so it must be cheap to repeat: the node is looked up
// or made only while there is no renderer, and the rest brings sorting and visibility up to date.
void SeaSceneStatePresenter::EnsureWorkerRenderer() {
    engine::Node* root = SceneRoot();
    if (!workerRenderer && root) {
        // A node already in the scene under this name is reused, so a second worker is not made
        // beside it.
        engine::Node* node = root->FindPath(WorkerObjectName);
        if (!node) {
            node = GetWorld()->CreateNode(WorkerObjectName, root);
        }
        workerRenderer = node->GetOrAddComponent<SpriteRenderer>();
    }
    SpriteRenderer* worker = workerRenderer.Get();
    if (!worker) {
        return;
    }
    // Copied on each call, not just at creation, so the worker keeps its place relative to the
    // base picture if that renderer's layer or order changes.
    if (SpriteRenderer* base = baseLevelRenderer.Get()) {
        worker->sortingLayer = base->sortingLayer;
        worker->sortingOrder = base->sortingOrder + workerSortingOrderOffset;
    }
    const bool configured = IsWorkerConfigured();
    if (worker->GetNode()->ActiveSelf() != configured) {
        worker->GetNode()->SetActive(configured);
    }
    if (NeedsAnchorRegistration()) {
        RegisterWorkerResourceGainAnchor();
    }
    if (!configured) {
        LogOnce(workerConfigurationWarningLogged_, WorkerSheetsWarning, false);
    }
}

// Puts the worker at the idle spot at once and drops any walk in progress. It does not create the
// renderer, so it does nothing until EnsureWorkerRenderer has made one.
void SeaSceneStatePresenter::ShowWorkerIdleFrame() {
    if (!IsWorkerConfigured() || !workerRenderer) {
        return;
    }
    // Marking the worker initialized under the idle key means that a later update which finds a
    // job sees a changed state and starts a transition, instead of snapping to the job's spot as a
    // first update does.
    workerInitialized_ = true;
    workerStateKey_ = WorkerIdleKey;
    workerTargetActionKey_ = WorkerIdleKey;
    workerMoveTimer_ = 0.0f;
    workerMoveTargetLocalPosition_ = engine::Vec3(workerIdleLocalPosition);
    ApplyWorkerLocalPosition(workerMoveTargetLocalPosition_);
    // Zero elapsed time shows the first frame if the clip is new and leaves the current frame
    // alone if idle was already playing.
    PlayWorkerClip(WorkerIdleKey, 0.0f);
}

// The state key joins action and job id, such as "fishing:j2", so that a second job of the same
// function still counts as a change and restarts the clip. With no active job the key is the bare
// idle key.
SeaSceneStatePresenter::WorkerTarget SeaSceneStatePresenter::ResolveWorkerState() const {
    const data::JobDefinition* job = nullptr;
    runtime::state::JobRuntimeState* running = nullptr;
    if (gameplay_ && gameplay_->TryGetCurrentActiveJob(job, running) && job) {
        const std::string action = ResolveWorkerActionKey(job->functionId);
        const std::string& jobId = running && !running->jobId.empty() ? running->jobId : job->id;
        return {action, action + ":" + jobId, engine::Vec3(WorkerSpotFor(action))};
    }
    return {WorkerIdleKey, WorkerIdleKey, engine::Vec3(workerIdleLocalPosition)};
}

// The order matters: the renderer must exist before it is moved, and the target must be settled
// before the sheets are chosen and a clip is played.
void SeaSceneStatePresenter::UpdateWorkerAnimation(float dt) {
    EnsureWorkerRenderer();
    if (!IsWorkerConfigured() || !workerRenderer) {
        return;
    }
    const WorkerTarget target = ResolveWorkerState();
    // The first update has no earlier spot to walk from, so the worker is placed straight at its
    // target.
    if (!workerInitialized_) {
        workerInitialized_ = true;
        workerStateKey_ = target.stateKey;
        workerTargetActionKey_ = target.actionKey;
        workerMoveTargetLocalPosition_ = target.localPosition;
        workerMoveTimer_ = 0.0f;
        ApplyWorkerLocalPosition(target.localPosition);
    } else if (target.stateKey != workerStateKey_) {
        BeginWorkerTransition(target);
    }
    // Called after the target action is stored, because it reads that, and before the walking
    // branch returns, so the new job's sheet is requested while the worker is still on its way.
    HoldOnlyWorkerSheetsInUse();
    if (workerMoveTimer_ > 0.0f) {
        TickWorkerMove(dt);
        return;
    }
    // The spot has not changed, but the node's position also contains the visual anchor and the
    // float offset, so it is worked out again on each update.
    ApplyWorkerLocalPosition(workerMoveTargetLocalPosition_);
    PlayWorkerClip(workerTargetActionKey_, dt);
}

void SeaSceneStatePresenter::HoldOnlyWorkerSheetsInUse() {
    // What the worker plays and may play next: idle, walking, the running job's clip and that of
    // the function the player has chosen (its job may start at a tap). Each action without a
    // sheet of its own plays salvage's.
    const auto sheetOf = [](const std::string& action) {
        return IsClipKey(action) ? action : std::string(WorkerSalvageKey);
    };
    const std::string running = sheetOf(workerTargetActionKey_);
    const std::string chosen = sheetOf(ResolveWorkerActionKey(
        GameplayRuntime::NormalizeFunctionId(gameplay_->State().selectedFunctionId)));
    // Sheets are only sorted anew when the running or the chosen clip changes; otherwise pixels
    // would be given up and requested on every update.
    if (running == workerSheetsHeldRunning_ && chosen == workerSheetsHeldChosen_) {
        return;
    }
    workerSheetsHeldRunning_ = running;
    workerSheetsHeldChosen_ = chosen;
    std::vector<std::string> soon;
    for (const char* key : ClipKeys) {
        const std::shared_ptr<engine::Texture> texture = GetWorkerClipSettings(key).texture;
        // Both resource calls below find a picture by its path, so a texture without one is left
        // alone.
        if (!texture || texture->ResourcePath().empty()) {
            continue;
        }
        // The string_view makes this a comparison of text; two plain character pointers would be
        // compared by address.
        if (key == std::string_view(WorkerIdleKey) || key == std::string_view(WorkerMoveKey) ||
            key == running || key == chosen) {
            soon.push_back(texture->ResourcePath());
        } else {
            engine::Resources::GiveUpPixels(texture->ResourcePath());
        }
    }
    engine::Resources::DecodeSoon(soon);
}

// Clearing the cache key makes the next PlayWorkerClip treat its clip as new, even if the same one
// was playing. Index -1 means that no frame has been shown yet.
void SeaSceneStatePresenter::RestartWorkerPlayback() {
    workerCurrentClipCacheKey_.clear();
    workerFrameTimer_ = 0.0f;
    workerFrameIndex_ = -1;
}

// Expects a live renderer, as it uses the worker's node without a test; UpdateWorkerAnimation
// checks that first.
void SeaSceneStatePresenter::BeginWorkerTransition(const WorkerTarget& target) {
    workerStateKey_ = target.stateKey;
    workerTargetActionKey_ = target.actionKey;
    const engine::Vec3 current = WorkerNode()->LocalPosition();
    // The node's position includes what ApplyWorkerLocalPosition added, so that is taken off again
    // or it would count twice: a node at 2.6 with anchor 0.5 and offset 0.1 gives a start of 2.0.
    // Reading the real position also lets a walk cut short by a new job continue from where the
    // worker stands.
    workerMoveStartLocalPosition_ = current - GetWorkerVisualAnchor() - baseVisualFloatOffset_;
    workerMoveTargetLocalPosition_ = target.localPosition;
    const engine::Vec3 d = workerMoveTargetLocalPosition_ - workerMoveStartLocalPosition_;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A new job at the same spot has distance 0 and skips the walk; so does a missing walking clip
    // or a duration of zero or less. The worker is then put in place and its clip starts from the
    // first frame.
    if (GetWorkerClip(WorkerMoveKey) && distance > 0.001f && workerMoveDuration > 0.0f) {
        workerMoveTimer_ = workerMoveDuration;
        RestartWorkerPlayback();
        return;
    }
    workerMoveTimer_ = 0.0f;
    ApplyWorkerLocalPosition(workerMoveTargetLocalPosition_);
    RestartWorkerPlayback();
}

void SeaSceneStatePresenter::TickWorkerMove(float dt) {
    workerMoveTimer_ = std::max(workerMoveTimer_ - dt, 0.0f);
    // The lower bound keeps the division valid if the duration is set to zero during a walk.
    const float u = Clamp01(1.0f - workerMoveTimer_ / std::max(workerMoveDuration, 0.01f));
    // Smoothstep eases the walk in and out. With a duration of 2 and 1.5 left, u is 0.25 and s is
    // 0.0625 x 2.5 = 0.156, so the worker has covered about a sixth of the way.
    const float s = Clamp01(u * u * (3.0f - 2.0f * u));
    const engine::Vec3 start = workerMoveStartLocalPosition_;
    const engine::Vec3 target = workerMoveTargetLocalPosition_;
    ApplyWorkerLocalPosition(start + (target - start) * s);
    PlayWorkerClip(WorkerMoveKey, dt);
    // Must follow PlayWorkerClip, which resets flipX to false. The picture is mirrored only when
    // the target lies at a smaller x.
    workerRenderer->flipX = start.x > target.x;
    // Landing on the exact target removes rounding left by the interpolation, and the reset lets
    // the action clip begin at its first frame on the next update.
    if (workerMoveTimer_ <= 0.0f) {
        ApplyWorkerLocalPosition(target);
        RestartWorkerPlayback();
    }
}

// Takes a plain spot, without anchor or float offset, and adds both here. Callers must not pass a
// position read from the node without taking them off first.
void SeaSceneStatePresenter::ApplyWorkerLocalPosition(engine::Vec3 p) {
    engine::Node* node = WorkerNode();
    if (!node) {
        return;
    }
    node->SetLocalPosition(p + GetWorkerVisualAnchor() + baseVisualFloatOffset_);
    // The worker tilts with the base, but by only 35 percent of its rotation.
    node->SetLocalRotation(0.35f * baseVisualFloatRotation_);
    UpdateWorkerResourceGainAnchor();
}

// Returns a pointer into the clip cache, valid as long as that entry lives, or null when not even
// the fallback has a texture. Idle and walking get no substitute here, which lets
// BeginWorkerTransition detect a missing walking clip.
const SeaSceneStatePresenter::WorkerClip* SeaSceneStatePresenter::GetWorkerClip(
    const std::string& actionKey) {
    std::string key = IsClipKey(actionKey) ? actionKey : std::string(WorkerSalvageKey);
    WorkerClipSettings settings = GetWorkerClipSettings(key);
    if (!settings.texture && key != WorkerIdleKey && key != WorkerMoveKey &&
        key != WorkerSalvageKey) {
        key = WorkerSalvageKey;
        settings = GetWorkerClipSettings(key);
    }
    if (!settings.texture) {
        return nullptr;
    }
    // Every setting that shapes the clip is part of the key, so changing a texture, grid or rate
    // leads to a new clip instead of a stale one.
    std::string cacheKey =
        fmt::format("{}:{}:{}:{}:{}:{}", key, settings.texture->Id(), settings.columns,
                    settings.rows, settings.frameCount, FormatRate(settings.framesPerSecond));
    auto it = workerClipCache_.find(cacheKey);
    if (it == workerClipCache_.end()) {
        WorkerClip clip = BuildWorkerClip(key, settings, cacheKey);
        it = workerClipCache_.emplace(cacheKey, std::move(clip)).first;
    }
    return &it->second;
}

SeaSceneStatePresenter::WorkerClip SeaSceneStatePresenter::BuildWorkerClip(
    const std::string& key, const WorkerClipSettings& settings, const std::string& cacheKey) {
    WorkerClip clip;
    clip.cacheKey = cacheKey;
    clip.framesPerSecond = settings.framesPerSecond;
    const int columns = std::max(settings.columns, 1);
    const int rows = std::max(settings.rows, 1);
    // At least one frame and never more than the grid has cells, so no rectangle falls outside the
    // sheet.
    const int frames = std::clamp(settings.frameCount, 1, columns * rows);
    const auto& texture = settings.texture;
    const float sheetWidth = static_cast<float>(texture->Width());
    const float sheetHeight = static_cast<float>(texture->Height());
    const float width = sheetWidth / static_cast<float>(columns);
    const float height = sheetHeight / static_cast<float>(rows);
    const std::string sheetName = texture->Name().empty() ? key : texture->Name();
    for (int i = 0; i < frames; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        // Frames run left to right from the top row, while the rectangle's y counts from the
        // bottom. On a 1200 x 900 sheet of 4 x 3 cells, frame 5 is column 1, row 1, so x is 300
        // and y is 900 - 300 x 2 = 300.
        const engine::Rect rect(width * static_cast<float>(column),
                                sheetHeight - height * static_cast<float>(row + 1), width, height);
        auto sprite = std::make_shared<engine::Sprite>(
            texture, rect, engine::Vec2{0.5f, 0.5f}, 100.0f, fmt::format("{}_{:02}", sheetName, i));
        clip.frames.push_back(sprite);
        generatedWorkerSprites_.push_back(std::move(sprite));
    }
    return clip;
}

// Tries the wanted clip, then salvage, then idle, and leaves the picture as it is if none can be
// had. Passing the same action on each call advances the clip; a different one starts from its
// first frame.
void SeaSceneStatePresenter::PlayWorkerClip(const std::string& actionKey, float dt) {
    const WorkerClip* clip = GetWorkerClip(actionKey);
    if (!clip) {
        clip = GetWorkerClip(WorkerSalvageKey);
    }
    if (!clip) {
        clip = GetWorkerClip(WorkerIdleKey);
    }
    if (!clip || clip->frames.empty() || !workerRenderer) {
        return;
    }
    if (clip->cacheKey != workerCurrentClipCacheKey_) {
        workerCurrentClipCacheKey_ = clip->cacheKey;
        workerFrameIndex_ = -1;
        workerFrameTimer_ = 0.0f;
    }
    workerFrameTimer_ += std::max(dt, 0.0f);
    const int count = static_cast<int>(clip->frames.size());
    if (workerFrameIndex_ < 0) {
        // The first call after a reset shows frame 0 however much time has passed; that time stays
        // in the timer and counts on the next call.
        workerFrameIndex_ = 0;
    } else {
        const float frameTime = 1.0f / std::max(clip->framesPerSecond, 0.01f);
        // A long update may skip several frames and the remainder is kept: at 8 frames a second a
        // frame lasts 0.125, so 0.3 advances two frames and leaves 0.05. The index wraps, so clips
        // loop.
        while (workerFrameTimer_ >= frameTime) {
            workerFrameTimer_ -= frameTime;
            workerFrameIndex_ = (workerFrameIndex_ + 1) % count;
        }
    }
    const auto& frame =
        clip->frames[static_cast<size_t>(std::clamp(workerFrameIndex_, 0, count - 1))];
    SpriteRenderer* worker = workerRenderer.Get();
    worker->sprite = frame;
    worker->flipX = false;
    const float frameHeight = frame->UnitSize().y;
    // Every frame is scaled to the same visible height whatever the cell size of its sheet: a
    // frame 3 units high with a wanted height of 1.5 gets scale 0.5. A frame with almost no height
    // keeps scale 1 to avoid dividing by zero.
    const float scale =
        frameHeight <= 0.001f ? 1.0f : std::max(workerVisualHeight, 0.1f) / frameHeight;
    worker->GetNode()->SetLocalScale({scale, scale, 1.0f});
    UpdateWorkerResourceGainAnchor();
}

}  // namespace kelpmoor::ui::presenters
