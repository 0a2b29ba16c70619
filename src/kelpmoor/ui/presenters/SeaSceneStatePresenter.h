/*
 * Holds the state and the tunables with which one scene component shows a running game. Bind
 * supplies the runtime and Refresh then brings the scene up to date; before Bind and after
 * OnDestroy, Refresh returns at once. Scene nodes and renderers are held as Refs that are tested
 * before use, because they can go away, while sprites and textures are shared pointers. Timers and
 * the value -1 record how far a glow, the base picture or the ship has got between two refreshes.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/sprites/Sprite.h"
#include "kelpmoor/context/GameplayBindings.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/ui/views/ArtPaths.h"

namespace engine {
class Node;
class Texture;
namespace sprites {
class SpriteRenderer;
}
}  // namespace engine

namespace kelpmoor::ui::presenters {

class MainHudPresenter;

// The component on the sea scene's root that makes the scene mirror the game: the shelter's base
// picture by base level, floating on the sea; buildings shown when built and glowing once when
// finished; the nodes of the selected function brightened; one worker walking between spots and
// playing the current job's clip; the HUD's "workerHead" gain anchor kept above the shelter; and
// a pirate ship sailing in while the HUD holds a pending battle result back. It never changes the
// game state. Worker code lives in SeaSceneWorker.cpp, the anchor and the ship in
// SeaScenePirateShip.cpp.
class SeaSceneStatePresenter final : public engine::Component, public core::IScenePresenter {
  public:
    using GameplayRuntime = runtime::systems::GameplayRuntime;
    using SpriteRenderer = engine::sprites::SpriteRenderer;

    // Must equal the number of sprites in baseLevelSprites, or the base picture is no longer
    // updated. With five levels to a stage, the tenth is reached at level 45.
    static constexpr int ExpectedBaseVisualStageCount = 10;
    static constexpr const char* WorkerObjectName = "WorkerCharacter";
    static constexpr const char* WorkerIdleKey = "__idle";
    static constexpr const char* WorkerMoveKey = "__move";
    static constexpr const char* WorkerSalvageKey = "salvage";
    static constexpr const char* WorkerFishingKey = "fishing";
    static constexpr const char* WorkerPlantKey = "plant";
    static constexpr const char* WorkerPurifyKey = "purify";
    static constexpr const char* WorkerMedicalKey = "medical";
    static constexpr const char* WorkerCraftExpandDefenseKey = "craft_expand_defense";
    static constexpr const char* WorkerResourceGainAnchorId = "workerHead";
    static constexpr const char* WorkerResourceGainAnchorObjectName = "WorkerResourceGainAnchor";
    // A bare pointer carries no length, so the art path must end in a zero character.
    static constexpr const char* PirateShipResourcePath = views::art::PirateShip.data();
    static constexpr const char* PirateShipObjectName = "PirateApproachShip";
    static constexpr const char* LogPrefix = "[SeaSceneStatePresenter] ";
    static constexpr const char* WorkerSheetsWarning =
        "[SeaSceneStatePresenter] Worker animation sheets are not fully assigned.";
    static constexpr const char* MissingPirateShipWarning =
        "Missing pirate ship sprite resource: Resources/Generated/prop_pirate_ship_q.png";
    static constexpr float BuildingGlowSeconds = 2.2f;
    static constexpr float HighlightMultiplier = 1.18f;

    // Both views must point to text that outlives the tables; here they are string literals. The
    // path is resolved from the scene root.
    struct NodePath {
        std::string_view id;
        std::string_view path;
    };
    // The ids are the ones passed to IsBuildingBuilt and looked up when a building is finished. An
    // entry whose path is not in the scene is skipped. The array size has to change along with the
    // entries.
    static constexpr std::array<NodePath, 8> BuildingNodes = {{
        {"build_shelter", "Buildings/Shelter"},
        {"build_planter", "Buildings/Greenhouse"},
        {"build_infirmary", "Buildings/Medical"},
        {"build_beacon", "Props/Boat"},
        {"build_storage", "Buildings/Storage"},
        {"build_waterstation", "Buildings/Waterstation"},
        {"build_workshop", "Buildings/Workshop"},
        {"build_radar", "Buildings/Radar"},
    }};
    // Some nodes serve both tables, such as the boat for "build_beacon" and "explore", so a glow
    // and a highlight can meet on one renderer. A selected id without an entry brightens nothing.
    static constexpr std::array<NodePath, 7> FunctionNodes = {{
        {"salvage", "Buildings/Crane"},
        {"plant", "Buildings/Greenhouse"},
        {"purify", "Buildings/Waterstation"},
        {"craft", "Buildings/Workshop"},
        {"medical", "Buildings/Medical"},
        {"explore", "Props/Boat"},
        {"expand", "Buildings"},
    }};

    struct WorkerClipSettings {
        std::shared_ptr<engine::Texture> texture;
        int columns = 1;
        int rows = 1;
        int frameCount = 1;
        float framesPerSecond = 0.0f;
    };
    struct WorkerClip {
        std::string cacheKey;
        std::vector<std::shared_ptr<engine::Sprite>> frames;
        float framesPerSecond = 0.0f;
    };
    struct WorkerTarget {
        std::string actionKey;
        std::string stateKey;
        engine::Vec3 localPosition;
    };

    // Answers with the interface's name, so code that goes by the type name meets the interface
    // and not this class.
    const char* TypeName() const override { return core::IScenePresenter::TypeName; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    // The runtime is kept as a plain pointer and must outlive the binding. Binding again moves the
    // presenter to the new runtime but keeps the shelter's resting pose and the remembered
    // colours.
    void Bind(GameplayRuntime& runtime) override;
    // Meant for one call per frame: each call moves the glow and ship timers on by the frame's
    // time, so a second call in the same frame makes them run faster.
    void Refresh() override;

    // --- rules without a tree ---
    static int BaseVisualStage(int32_t baseLevel, int stageCount = ExpectedBaseVisualStageCount);
    static std::string ResolveWorkerActionKey(const std::string& functionId);
    // The large scene pictures a save opens on: the base's stage, the worker's idle and move
    // sheets and the sheet of the function the save shows (a job of it may be running).
    static std::vector<std::string> PicturesShownFor(int32_t baseLevel,
                                                     const std::string& functionId);
    // The configuration problem of the base picture, empty when it is usable.
    std::string ValidateBaseVisualConfiguration() const;
    WorkerClipSettings GetWorkerClipSettings(const std::string& clipKey) const;

    // --- references the scene asset supplies ---
    engine::Ref<SpriteRenderer> baseLevelRenderer;
    // Starts with ten empty slots, so a vector nobody filled passes the size check and is reported
    // as missing the sprite at stage 1.
    std::vector<std::shared_ptr<engine::Sprite>> baseLevelSprites =
        std::vector<std::shared_ptr<engine::Sprite>>(ExpectedBaseVisualStageCount);
    engine::Ref<SpriteRenderer> workerRenderer;
    // Sheets are whole pictures; the presenter cuts frames from their textures.
    std::shared_ptr<engine::Sprite> workerIdleSheet;
    std::shared_ptr<engine::Sprite> workerMoveSheet;
    std::shared_ptr<engine::Sprite> workerSalvageSheet;
    std::shared_ptr<engine::Sprite> workerFishingSheet;
    std::shared_ptr<engine::Sprite> workerPlantSheet;
    std::shared_ptr<engine::Sprite> workerPurifySheet;
    std::shared_ptr<engine::Sprite> workerMedicalSheet;
    std::shared_ptr<engine::Sprite> workerCraftExpandDefenseSheet;
    // When set, it is used as it is, and pirateShipPixelsPerUnit has no effect.
    std::shared_ptr<engine::Sprite> pirateShipSpriteAsset;
    // Set by code only: a picture to cut the ship from when no ship sprite is given.
    std::shared_ptr<engine::Texture> pirateShipTexture;

    // --- tunables ---
    float baseBobAmplitude = 0.05f;
    float baseBobSecondaryAmplitude = 0.018f;
    float baseDriftHorizontalAmplitude = 0.08f;
    float baseDriftRotationAmplitude = 1.2f;
    // Values below 0.01 are raised to it, so this field can neither stop the float nor run it
    // backwards.
    float baseDriftSpeed = 0.45f;
    float baseDriftPhaseOffset = 0.35f;
    engine::Vec2 workerIdleLocalPosition{0.22f, 0.58f};
    engine::Vec2 workerSeaEdgeLocalPosition{0.82f, 0.25f};
    // Half of it also serves as the worker's height above its node when the gain anchor finds no
    // usable bounds.
    float workerVisualHeight = 2.175f;
    // Negative values count as 0, which puts the anchor right on the top edge.
    float workerResourceGainAnchorPadding = 0.18f;
    float workerFramesPerSecond = 9.0f;
    float workerMoveFramesPerSecond = 10.0f;
    float workerMoveDuration = 0.45f;
    int32_t workerSortingOrderOffset = 12;
    // Both offsets are measured from the shelter's resting place plus its float. The defaults
    // bring the ship 3.65 to the left and 2.2 down; an end further right than the start mirrors
    // the picture.
    engine::Vec2 pirateShipStartOffset{7.2f, 1.15f};
    engine::Vec2 pirateShipEndOffset{3.55f, -1.05f};
    // In seconds, with a floor of 0.1 so that the progress is not divided by zero. It is also how
    // long the battle result is held back.
    float pirateShipApproachDuration = 3.5f;
    // Both scales have a floor of 0.05. Growing from 0.55 to 1.2 makes the ship seem to come
    // nearer.
    float pirateShipStartScale = 0.55f;
    float pirateShipEndScale = 1.2f;
    float pirateShipBobAmplitude = 0.08f;
    // Used when the ship is cut from a texture; values below 1 count as 1.
    float pirateShipPixelsPerUnit = views::art::PirateShipPixelsPerUnit;

    // --- what tests read ---
    GameplayRuntime* Gameplay() const { return gameplay_; }
    int DisplayedBaseVisualStage() const { return displayedBaseVisualStage_; }
    engine::Vec3 BaseVisualAnchor() const { return baseVisualAnchor_; }
    engine::Vec3 BaseVisualFloatOffset() const { return baseVisualFloatOffset_; }
    float BaseVisualFloatRotation() const { return baseVisualFloatRotation_; }
    const std::string& WorkerStateKey() const { return workerStateKey_; }
    const std::string& WorkerTargetActionKey() const { return workerTargetActionKey_; }
    const std::string& WorkerCurrentClipCacheKey() const { return workerCurrentClipCacheKey_; }
    int WorkerFrameIndex() const { return workerFrameIndex_; }
    float WorkerMoveTimer() const { return workerMoveTimer_; }
    bool WorkerInitialized() const { return workerInitialized_; }
    size_t GeneratedWorkerSpriteCount() const { return generatedWorkerSprites_.size(); }
    size_t WorkerClipCacheSize() const { return workerClipCache_.size(); }
    engine::Node* WorkerNode() const;
    engine::Node* WorkerResourceGainAnchor() const { return workerResourceGainAnchor_.Get(); }
    bool WorkerResourceGainAnchorRegistered() const { return workerResourceGainAnchorRegistered_; }
    engine::Node* PirateShipRoot() const { return pirateShipRoot_.Get(); }
    int32_t PirateApproachWave() const { return pirateApproachWave_; }
    float PirateApproachTimer() const { return pirateApproachTimer_; }
    bool PirateApproachInProgress() const { return pirateApproachInProgress_; }
    bool HasBuildingGlow(const std::string& buildingId) const {
        return buildingGlowTimers_.count(buildingId) > 0;
    }
    // The worker's spot for an action key: the sea edge for salvage and fishing.
    engine::Vec2 WorkerSpotFor(const std::string& actionKey) const;
    const WorkerClip* GetWorkerClip(const std::string& actionKey);

  private:
    float FrameSeconds() const;
    float GameSeconds() const;
    engine::Node* SceneRoot() const { return GetNode(); }

    // Base picture, buildings, highlight and glow (SeaSceneStatePresenter.cpp).
    void CacheRoots();
    void CacheBaseVisualAnchor();
    engine::Vec3 GetWorkerVisualAnchor() const;
    void RefreshBaseLevelVisual();
    void HoldOnlyStagesNear(int stage);
    void HoldOnlyWorkerSheetsInUse();
    void UpdateBaseVisualBobbing();
    void RefreshBuildingVisibility();
    void UpdateFunctionHighlight(const std::string& functionId,
                                 const std::vector<engine::Ref<SpriteRenderer>>& group,
                                 bool highlighted);
    void RefreshBuildingGlow(float dt);
    void HandleBuildingCompleted(const std::string& buildingId);
    // The first call for a renderer has to come before its colour is changed, because the colour
    // found then is taken as the plain one.
    engine::Color BaseColorOf(SpriteRenderer& renderer);
    void Tint(SpriteRenderer& renderer, float factor);

    // Worker (SeaSceneWorker.cpp).
    bool IsWorkerConfigured() const;
    void EnsureWorkerRenderer();
    void ShowWorkerIdleFrame();
    WorkerTarget ResolveWorkerState() const;
    void UpdateWorkerAnimation(float dt);
    void BeginWorkerTransition(const WorkerTarget& target);
    void TickWorkerMove(float dt);
    void ApplyWorkerLocalPosition(engine::Vec3 p);
    void RestartWorkerPlayback();
    void PlayWorkerClip(const std::string& actionKey, float dt);
    WorkerClip BuildWorkerClip(const std::string& key, const WorkerClipSettings& settings,
                               const std::string& cacheKey);

    // Gain anchor and pirate ship (SeaScenePirateShip.cpp).
    MainHudPresenter* FindHudPresenter(bool boundOnly) const;
    engine::Node* EnsureWorkerResourceGainAnchor();
    void UpdateWorkerResourceGainAnchor();
    bool NeedsAnchorRegistration() const;
    void RegisterWorkerResourceGainAnchor();
    void UnregisterWorkerResourceGainAnchor();
    void RefreshPirateApproach(float dt);
    void ResetPirateApproach();
    void EnsurePirateShipVisual();
    void ApplyPirateShipPose(float p);
    std::shared_ptr<engine::Sprite> GetPirateShipSprite();

    void LogOnce(bool& flag, const std::string& message, bool error);

    // Not owned; null until Bind and again after OnDestroy.
    GameplayRuntime* gameplay_ = nullptr;
    runtime::systems::Signal<const std::string&>::Subscription buildingCompletedSubscription_;

    std::map<std::string, engine::Ref<engine::Node>> buildingRoots_;
    std::map<std::string, std::vector<engine::Ref<SpriteRenderer>>> functionGroups_;
    std::unordered_map<uint64_t, engine::Color> baseColors_;
    // Seconds left for each glowing building; an entry is erased once it reaches 0 or less.
    std::map<std::string, float> buildingGlowTimers_;
    std::vector<std::string> glowKeysBuffer_;
    std::map<std::string, WorkerClip> workerClipCache_;
    std::vector<std::shared_ptr<engine::Sprite>> generatedWorkerSprites_;

    engine::Vec3 baseVisualAnchor_;
    float baseVisualRotationAnchor_ = 0.0f;
    // Worked out anew by UpdateBaseVisualBobbing. The ship's pose reads it to ride the same swell,
    // so the float has to be updated earlier in a Refresh.
    engine::Vec3 baseVisualFloatOffset_;
    float baseVisualFloatRotation_ = 0.0f;
    int displayedBaseVisualStage_ = -1;
    bool baseVisualAnchorInitialized_ = false;
    bool baseVisualConfigurationErrorLogged_ = false;

    bool workerInitialized_ = false;
    bool workerConfigurationWarningLogged_ = false;
    std::string workerStateKey_;
    std::string workerTargetActionKey_;
    // The clips whose sheets were last kept decoded: the running one and the chosen function's.
    std::string workerSheetsHeldRunning_;
    std::string workerSheetsHeldChosen_;
    std::string workerCurrentClipCacheKey_;
    engine::Vec3 workerMoveStartLocalPosition_;
    engine::Vec3 workerMoveTargetLocalPosition_;
    float workerMoveTimer_ = 0.0f;
    float workerFrameTimer_ = 0.0f;
    int workerFrameIndex_ = -1;

    // The HUD last found, shared by the anchor and the ship. The ship may store one that is not
    // bound to this runtime, so the anchor code tests the binding again before using it.
    engine::Ref<engine::Component> resourceGainPresenter_;
    // The HUD that holds the anchor at present, kept apart so it can be told to let go when
    // another takes over.
    engine::Ref<engine::Component> registeredResourceGainPresenter_;
    engine::Ref<engine::Node> workerResourceGainAnchor_;
    bool workerResourceGainAnchorRegistered_ = false;

    engine::Ref<engine::Node> pirateShipRoot_;
    engine::Ref<SpriteRenderer> pirateShipSprite_;
    // Holds the assigned sprite or one cut from a texture; pirateShipSpriteGenerated_ tells which,
    // and OnDestroy clears just a cut one.
    std::shared_ptr<engine::Sprite> pirateShipSpriteCache_;
    bool pirateShipSpriteGenerated_ = false;
    bool pirateShipSpriteWarningLogged_ = false;
    // The wave whose approach has begun or ended, or -1 when no result is pending. A different
    // wave starts a new approach.
    int32_t pirateApproachWave_ = -1;
    float pirateApproachTimer_ = 0.0f;
    // False while a wave is set means that the ship has arrived and the result may be shown.
    bool pirateApproachInProgress_ = false;
};

}  // namespace kelpmoor::ui::presenters
