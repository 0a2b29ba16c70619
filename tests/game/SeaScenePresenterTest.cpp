/*
 * Drives the presenter that turns game state into the sea scene: the base picture, buildings,
 * worker, pirate ship and the anchor for resource messages. Most tests use a scene built by hand,
 * change the shelter's state, run frames and read the nodes back; the later ones load the shipped
 * scene and compare it with the presenter's tables and picture lists. A frame is a world step
 * followed by Refresh, and state changes made after Bind show at the next Refresh. Tests that
 * change global resource settings put them back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/sprites/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/game/GameScenes.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "kelpmoor/ui/presenters/SeaSceneStatePresenter.h"
#include "kelpmoor/ui/views/ScenePrototypeLoader.h"
#include "platform/Log.h"
#include "runtime/RuntimeFixture.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using engine::sprites::SpriteRenderer;
using ui::presenters::MainHudPresenter;
using ui::presenters::SeaSceneStatePresenter;

// A twentieth of a second, so 20 frames make one second. The frame counts in the worker tests rest
// on it: 9 frames are the 0.45 s of a walk.
constexpr float kFrame = 0.05f;

// The sprite covers the whole white texture. The name matters, because the sprites cut from a
// worker sheet take theirs from it, as in "worker_idle_00".
std::shared_ptr<engine::Sprite> Sheet(const std::string& name, int width, int height) {
    auto texture = std::make_shared<engine::Texture>(width, height, name);
    texture->Fill(Color::White());
    return engine::Sprite::FromTexture(texture);
}

// A sea scene built by hand: the base picture, every building and function node, and the
// worker's sheets at the clip table's grids (cells of 10 × 20 pixels).
struct SeaScene {
    // Declared before the world so that it is destroyed after it. The components in the world are
    // bound to the shelter's runtime and must not outlive it.
    Shelter shelter;
    engine::World world;
    Node* root = nullptr;
    SpriteRenderer* base = nullptr;
    SeaSceneStatePresenter* presenter = nullptr;
    std::vector<std::shared_ptr<engine::Sprite>> stages;

    explicit SeaScene(bool withSheets = true, int stageCount = 10) {
        // Functions and jobs go into the data first, then the state is reset and the runtime
        // built, so that both start from the extended data.
        shelter.data.functions.push_back(Function("fishing", "捕鱼"));
        shelter.data.functions.push_back(Function("defense", "防御"));
        shelter.data.functions.push_back(Function("craft", "制造"));
        shelter.data.jobs.push_back(Job("fish_net", "fishing", "撒网", 3.0f));
        shelter.data.jobs.push_back(Job("fish_line", "fishing", "钓鱼", 3.0f));
        shelter.data.jobs.push_back(Job("guard", "defense", "站岗", 3.0f));
        shelter.data.jobs.push_back(Job("weave", "craft", "编织", 3.0f));
        shelter.ResetState();
        shelter.Build();

        root = world.CreateNode("ArtShowcaseRoot");
        // Kept inactive until every reference below is assigned, so the presenter does not wake up
        // with half its sprites and sheets.
        root->SetActive(false);
        Node* baseNode = world.CreateNode("BaseVisual", root);
        // The uneven place, rotation and sorting order are there to be found again: the tests
        // expect the float to be added to (0.5, -1) and 3 degrees, and the ship to be sorted at 40
        // + 33.
        baseNode->SetLocalPosition({0.5f, -1.0f, 0.0f});
        baseNode->SetLocalRotation(3.0f);
        base = baseNode->AddComponent<SpriteRenderer>();
        base->sortingOrder = 40;
        Node* buildings = world.CreateNode("Buildings", root);
        for (const char* name : {"Shelter", "Greenhouse", "Medical", "Storage", "Waterstation",
                                 "Workshop", "Radar", "Crane"}) {
            Node* group = world.CreateNode(name, buildings);
            auto* body = world.CreateNode("Body", group)->AddComponent<SpriteRenderer>();
            // Blue is high enough to pass 1 when brightened, 0.9 × 1.18 = 1.062, which tests the
            // clamp. The alpha of 0.8 shows that brightening leaves transparency alone.
            body->color = Color(0.5f, 0.6f, 0.9f, 0.8f);
        }
        Node* props = world.CreateNode("Props", root);
        world.CreateNode("Boat", props)->AddComponent<SpriteRenderer>()->color =
            Color(0.4f, 0.4f, 0.4f, 1.0f);

        presenter = root->AddComponent<SeaSceneStatePresenter>();
        presenter->baseLevelRenderer = base;
        // The list gets exactly the number asked for, so a test can offer 9 sprites or none where
        // the presenter wants 10.
        presenter->baseLevelSprites.assign(static_cast<size_t>(stageCount), nullptr);
        for (int i = 0; i < stageCount; ++i) {
            stages.push_back(Sheet("base_stage_" + std::to_string(i), 100, 76));
            presenter->baseLevelSprites[static_cast<size_t>(i)] = stages.back();
        }
        if (withSheets) {
            presenter->workerIdleSheet = Sheet("worker_idle", 40, 60);
            presenter->workerMoveSheet = Sheet("worker_move", 40, 40);
            presenter->workerSalvageSheet = Sheet("worker_salvage", 40, 80);
            presenter->workerFishingSheet = Sheet("worker_fishing", 30, 60);
            presenter->workerPlantSheet = Sheet("worker_plant", 40, 80);
            presenter->workerPurifySheet = Sheet("worker_purify", 40, 40);
            presenter->workerMedicalSheet = Sheet("worker_medical", 30, 60);
            presenter->workerCraftExpandDefenseSheet = Sheet("worker_craft", 40, 60);
        }
        presenter->pirateShipTexture = std::make_shared<engine::Texture>(76, 64, "ship");
        root->SetActive(true);
    }

    // Kept apart from the constructor so that a test can first change the state, take a sheet away
    // or set an amplitude, and have the presenter start from that.
    void Bind() { presenter->Bind(shelter.rt()); }
    // The order is that of a frame: time moves first, then the presenter reads it. A length of 0
    // refreshes the scene without moving time, which some tests use to see a starting pose.
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            world.Step(dt);
            presenter->Refresh();
        }
    }
    // Earlier jobs are cleared first, so exactly one job runs and there is no doubt which one the
    // worker follows. The change shows only after the next frame.
    void RunJob(const std::string& jobId, const std::string& functionId) {
        shelter.state.activeJobs.clear();
        JobRuntimeState job;
        job.functionId = functionId;
        job.jobId = jobId;
        shelter.state.activeJobs[jobId] = job;
    }
    // Gives null both when the path is missing and when the node has no sprite renderer.
    SpriteRenderer* Sprite(const std::string& path) const {
        Node* node = root->FindPath(path);
        return node ? node->GetComponent<SpriteRenderer>() : nullptr;
    }
    Node* Worker() const { return presenter->WorkerNode(); }
    // The worker's spot relative to the base picture's authored place, without the float.
    Vec2 WorkerSpot() const {
        // The worker is placed in the root's space but carried along by the base's float, so both
        // the base's anchor and the current float are taken off. A worker at (0.72, -0.42) with no
        // float stands at spot (0.22, 0.58), as the anchor is (0.5, -1).
        const Vec3 p = Worker()->LocalPosition() - presenter->BaseVisualAnchor() -
                       presenter->BaseVisualFloatOffset();
        return p.XY();
    }
};

void ExpectColorNear(Color actual, Color expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// ---------------------------------------------------------------- base picture

TEST(SeaSceneBase, StageFollowsTheBaseLevel) {
    SeaScene scene;
    scene.Bind();
    struct Case {
        int32_t level;
        int stage;
    };
    // A stage lasts five levels and the last one has no end: level 44 gives 44 / 5 = 8, and level
    // 200 would give 40 but is held at 9. The cases run on one scene, so each new level has to
    // replace the picture of the one before.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{4, 0}, Case{5, 1}, Case{9, 1}, Case{10, 2},
                          Case{44, 8}, Case{45, 9}, Case{49, 9}, Case{200, 9}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(SeaSceneStatePresenter::BaseVisualStage(c.level), c.stage);
        scene.shelter.state.baseLevel = c.level;
        scene.Frames(1);
        EXPECT_EQ(scene.presenter->DisplayedBaseVisualStage(), c.stage);
        EXPECT_EQ(scene.base->sprite, scene.stages[static_cast<size_t>(c.stage)]);
    }
}

TEST(SeaSceneBase, BaseFloatsAroundItsAuthoredPlace) {
    SeaScene scene;
    scene.Bind();
    scene.Frames(20);
    const float time = scene.world.GetTime().time;
    // The float depends on the world's time and not on the number of frames. The phase starts at
    // 0.35, so at time 1 the angle is 0.8 and the sideways offset about 0.057.
    const float t = 0.35f + time * 0.45f;
    const Vec3 offset = scene.presenter->BaseVisualFloatOffset();
    EXPECT_FLOAT_EQ(offset.x, 0.08f * std::sin(t));
    EXPECT_FLOAT_EQ(offset.y, 0.05f * std::cos(1.1f * t) + 0.018f * std::sin(1.65f * t));
    EXPECT_FLOAT_EQ(scene.presenter->BaseVisualFloatRotation(), 1.2f * std::sin(0.85f * t));
    // The offset is added to the authored pose and not to the last frame's pose. After twenty
    // frames a float that piled up would be far from this value.
    EXPECT_EQ(scene.base->GetNode()->LocalPosition(), Vec3(0.5f, -1.0f, 0.0f) + offset);
    EXPECT_FLOAT_EQ(scene.base->GetNode()->LocalRotation(),
                    3.0f + scene.presenter->BaseVisualFloatRotation());
}

TEST(SeaSceneBase, AnUnusableConfigurationIsReportedOnceAndLeavesThePictureAlone) {
    struct Case {
        const char* name;
        int stageCount;
        int emptySlot;  // -1: none
        bool withRenderer;
        const char* message;
    };
    for (const Case& c : {
             // The first two cases have too few sprites, the third a hole in a full list, the last
             // no renderer. The empty slot is index 3, while the message counts stages from 1 and
             // says 4.
             Case{"nine", 9, -1, true,
                  "[SeaSceneStatePresenter] Base level visual requires exactly 10 sprites, but "
                  "found 9."},
             Case{"none", 0, -1, true,
                  "[SeaSceneStatePresenter] Base level visual requires exactly 10 sprites, but "
                  "found 0."},
             Case{"empty slot", 10, 3, true,
                  "[SeaSceneStatePresenter] Base level visual sprite at stage 4 is not assigned."},
             Case{"no node", 10, -1, false,
                  "[SeaSceneStatePresenter] Base level visual renderer is not assigned."},
         }) {
        SCOPED_TRACE(c.name);
        // Starts before the scene is built, so messages from activation are counted together with
        // those from Bind and the five frames. One message in all is what the test asks for.
        platform::LogCapture log;
        SeaScene scene(true, c.stageCount);
        if (c.emptySlot >= 0) {
            scene.presenter->baseLevelSprites[static_cast<size_t>(c.emptySlot)] = nullptr;
        }
        if (!c.withRenderer) {
            scene.presenter->baseLevelRenderer.Reset();
        }
        // A picture that is not among the stages, so that any write to the renderer would be
        // noticed.
        const auto authored = Sheet("authored", 10, 10);
        scene.base->sprite = authored;
        scene.Bind();
        // Level 30 asks for stage 6, and that sprite exists both in the list of nine and in the
        // list with the empty slot. The picture still stays as it was: one defect rules out the
        // whole set, not just the stage concerned.
        scene.shelter.state.baseLevel = 30;
        scene.Frames(5);
        EXPECT_EQ(log.Count(c.message), 1u);
        EXPECT_EQ(scene.base->sprite, authored);
        EXPECT_EQ(scene.presenter->DisplayedBaseVisualStage(), -1);
    }
}

// ---------------------------------------------------------------- buildings

TEST(SeaSceneBuildings, ShownWhenBuiltTheShelterAlways) {
    SeaScene scene;
    scene.shelter.state.buildings["build_planter"] = true;
    scene.shelter.state.buildings["build_beacon"] = true;
    scene.Bind();
    struct Case {
        const char* path;
        bool shown;
    };
    // Checked straight after Bind with no frame in between, so Bind itself applies the visibility.
    // The crane is shown like the shelter, without an entry in the buildings, and the beacon's
    // node is the boat under Props.
    for (const Case& c : {Case{"Buildings/Shelter", true}, Case{"Buildings/Greenhouse", true},
                          Case{"Props/Boat", true}, Case{"Buildings/Medical", false},
                          Case{"Buildings/Storage", false}, Case{"Buildings/Radar", false},
                          Case{"Buildings/Crane", true}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(scene.root->FindPath(c.path)->ActiveSelf(), c.shown);
    }
    // An entry set to false hides the building just as a missing entry does, and a building
    // finished later appears at the next refresh.
    scene.shelter.state.buildings["build_planter"] = false;
    scene.shelter.state.buildings["build_radar"] = true;
    scene.Frames(1);
    EXPECT_FALSE(scene.root->FindPath("Buildings/Greenhouse")->ActiveSelf());
    EXPECT_TRUE(scene.root->FindPath("Buildings/Radar")->ActiveSelf());
}

TEST(SeaSceneBuildings, ACompletedBuildingGlowsForTwoSecondsAndEndsAtItsPlainColour) {
    SeaScene scene;
    scene.shelter.state.buildings["build_storage"] = true;
    scene.Bind();
    SpriteRenderer* body = scene.Sprite("Buildings/Storage/Body");
    // Read before the completion is raised, while the colour is still untouched. It is what the
    // glow multiplies and what must come back at the end.
    const Color plain = body->color;
    scene.shelter.rt().BuildingCompleted.Raise("build_storage");
    ASSERT_TRUE(scene.presenter->HasBuildingGlow("build_storage"));
    // Red, green and blue are clamped at 1 and alpha is kept. At 1.28, the body's (0.5, 0.6, 0.9)
    // becomes (0.64, 0.768, 1).
    const auto tinted = [&](float factor) {
        return Color(std::min(plain.r * factor, 1.0f), std::min(plain.g * factor, 1.0f),
                     std::min(plain.b * factor, 1.0f), plain.a);
    };
    // 0.1 s per frame: left 2.1 → still the full 1.28; then a linear fade over 2 seconds.
    scene.Frames(1, 0.1f);
    ExpectColorNear(body->color, tinted(1.28f), "held");
    scene.Frames(10, 0.1f);  // left 1.1
    // The extra brightness shrinks with the time left over the two seconds: 0.28 × 1.1 / 2 =
    // 0.154, so the factor is 1.154. While more than two seconds are left it stays at 1.28.
    ExpectColorNear(body->color, tinted(1.0f + 0.28f * (1.1f / 2.0f)), "fading");
    scene.Frames(10, 0.1f);  // left about 0.1
    EXPECT_TRUE(scene.presenter->HasBuildingGlow("build_storage"));
    // Taking 0.1 away 22 times may end just above zero because of rounding, so a second frame
    // makes sure that the glow is over. The comparison below is exact, with no tolerance for a
    // colour that was scaled up and down again.
    scene.Frames(1, 0.1f);  // left about 0, below or at 0 ends it
    scene.Frames(1, 0.1f);
    EXPECT_FALSE(scene.presenter->HasBuildingGlow("build_storage"));
    EXPECT_EQ(body->color, plain);
}

TEST(SeaSceneBuildings, TheSelectedFunctionBrightensItsNodes) {
    SeaScene scene;
    // Marks all the listed buildings as built first, so the colours are compared on nodes that are
    // shown.
    for (const auto& b : SeaSceneStatePresenter::BuildingNodes) {
        scene.shelter.state.buildings[std::string(b.id)] = true;
    }
    scene.Bind();
    const Color plain(0.5f, 0.6f, 0.9f, 0.8f);
    const Color bright(0.5f * 1.18f, 0.6f * 1.18f, 1.0f, 0.8f);  // blue clamps at 1
    struct Case {
        const char* function;
        std::vector<const char*> bright;
    };
    const std::vector<const char*> all = {"Shelter",      "Greenhouse", "Medical", "Storage",
                                          "Waterstation", "Workshop",   "Radar",   "Crane"};
    // The order matters. After "expand" has lit all eight, "plant" must return seven to plain and
    // keep the greenhouse at one brightening, not two. "fishing" ends with none of them lit.
    for (const Case& c : {Case{"expand", all}, Case{"plant", {"Greenhouse"}},
                          Case{"salvage", {"Crane"}}, Case{"fishing", {}}}) {
        SCOPED_TRACE(c.function);
        scene.shelter.state.selectedFunctionId = c.function;
        scene.Frames(1);
        for (const char* name : all) {
            // Searching for a string_view compares the text of the names. Two plain char pointers
            // would be compared by address.
            const bool lit = std::find(c.bright.begin(), c.bright.end(), std::string_view(name)) !=
                             c.bright.end();
            ExpectColorNear(scene.Sprite(std::string("Buildings/") + name + "/Body")->color,
                            lit ? bright : plain, name);
        }
    }
}

// ---------------------------------------------------------------- worker

TEST(SeaSceneWorker, ClipAndSpotFollowTheJob) {
    SeaScene scene;
    scene.Bind();
    struct Case {
        const char* job;
        const char* function;
        const char* clip;
        bool seaEdge;
    };
    // The clip does not decide the spot: exploring plays the salvage clip but stays inland, while
    // salvaging and fishing go to the sea edge. Crafting, expanding and defending share one clip,
    // and their state keys still differ by function and job.
    for (const Case& c :
         {Case{"salvage_wood", "salvage", "salvage", true},
          Case{"fish_net", "fishing", "fishing", true}, Case{"plant_food", "plant", "plant", false},
          Case{"bandage", "medical", "medical", false},
          Case{"weave", "craft", "craft_expand_defense", false},
          Case{"build_raft", "expand", "craft_expand_defense", false},
          Case{"guard", "defense", "craft_expand_defense", false},
          Case{"scout", "explore", "salvage", false}, Case{"", "", "__idle", false}}) {
        SCOPED_TRACE(c.function);
        if (*c.job) {
            scene.RunJob(c.job, c.function);
        } else {
            scene.shelter.state.activeJobs.clear();
        }
        // Twelve frames are 0.6 s, longer than a walk of 0.45 s, so the worker has arrived and
        // changed from the walking clip to the one for the job.
        scene.Frames(12);  // past any walk
        EXPECT_EQ(scene.presenter->WorkerStateKey(),
                  *c.job ? SeaSceneStatePresenter::ResolveWorkerActionKey(c.function) + ":" + c.job
                         : std::string("__idle"));
        // A search from the end that may only match at position 0 tests how the key begins. The
        // clip's name comes before the first colon; what follows it is left open here.
        EXPECT_EQ(scene.presenter->WorkerCurrentClipCacheKey().rfind(std::string(c.clip) + ":", 0),
                  0u)
            << scene.presenter->WorkerCurrentClipCacheKey();
        const Vec2 spot = c.seaEdge ? Vec2{0.82f, 0.25f} : Vec2{0.22f, 0.58f};
        EXPECT_NEAR(scene.WorkerSpot().x, spot.x, 1e-4f);
        EXPECT_NEAR(scene.WorkerSpot().y, spot.y, 1e-4f);
        // Every frame is scaled to the worker's height.
        const auto* sprite = scene.Worker()->GetComponent<SpriteRenderer>()->sprite.get();
        // The clips may have frames of different sizes, so the scale has to follow the sprite.
        // Scale times the sprite's own height must come to 2.175 for all of them.
        EXPECT_NEAR(scene.Worker()->LocalScale().y * sprite->UnitSize().y, 2.175f, 1e-4f);
    }
}

TEST(SeaSceneWorker, WalksToTheSeaEdgeAndBackMirrored) {
    SeaScene scene;
    scene.Bind();
    // Lets the worker settle at the idle spot first, so that the job given next is what starts the
    // walk.
    scene.Frames(2);
    auto* sprite = scene.Worker()->GetComponent<SpriteRenderer>();
    struct Leg {
        const char* job;
        const char* function;
        Vec2 to;
        bool mirrored;
        const char* clipAfter;
    };
    // The legs run on the same scene, so the second starts where the first ended. The way back
    // goes toward a smaller x, 0.82 to 0.22, and is the one drawn mirrored.
    for (const Leg& leg : {Leg{"fish_net", "fishing", {0.82f, 0.25f}, false, "fishing:"},
                           Leg{"", "", {0.22f, 0.58f}, true, "__idle:"}}) {
        SCOPED_TRACE(leg.to.x);
        if (*leg.job) {
            scene.RunJob(leg.job, leg.function);
        } else {
            scene.shelter.state.activeJobs.clear();
        }
        scene.Frames(1, 0.05f);
        // The frame that starts the walk already uses up its own time: 0.45 - 0.05 = 0.40. Seven
        // more frames leave about 0.05, and the next one ends it.
        EXPECT_NEAR(scene.presenter->WorkerMoveTimer(), 0.40f, 1e-5f);
        EXPECT_EQ(scene.presenter->WorkerCurrentClipCacheKey().rfind("__move:", 0), 0u);
        EXPECT_EQ(sprite->flipX, leg.mirrored);
        scene.Frames(7, 0.05f);  // 0.4 s in
        EXPECT_GT(scene.presenter->WorkerMoveTimer(), 0.0f);
        EXPECT_EQ(sprite->flipX, leg.mirrored);
        scene.Frames(1, 0.05f);  // 0.45 s: arrived
        // An exact zero is expected, so rounding left over from nine subtractions must not remain
        // in the timer.
        EXPECT_EQ(scene.presenter->WorkerMoveTimer(), 0.0f);
        EXPECT_NEAR(scene.WorkerSpot().x, leg.to.x, 1e-4f);
        EXPECT_NEAR(scene.WorkerSpot().y, leg.to.y, 1e-4f);
        // The clip is looked at one frame after arrival. By then the worker plays the clip for the
        // job or the idle one and is no longer mirrored.
        scene.Frames(1, 0.05f);
        EXPECT_EQ(scene.presenter->WorkerCurrentClipCacheKey().rfind(leg.clipAfter, 0), 0u);
        EXPECT_FALSE(sprite->flipX);
    }
}

TEST(SeaSceneWorker, ASecondJobOfTheSameFunctionChangesTheStateWithoutAWalk) {
    SeaScene scene;
    scene.RunJob("fish_net", "fishing");
    scene.Bind();
    // At a phone's frame rate the base's float moves the worker less than the walk threshold
    // from one frame to the next.
    scene.Frames(40, 1.0f / 60.0f);
    scene.RunJob("fish_line", "fishing");
    scene.Frames(1, 1.0f / 60.0f);
    EXPECT_EQ(scene.presenter->WorkerStateKey(), "fishing:fish_line");
    EXPECT_EQ(scene.presenter->WorkerMoveTimer(), 0.0f);
    EXPECT_EQ(scene.presenter->WorkerCurrentClipCacheKey().rfind("fishing:", 0), 0u);
}

TEST(SeaSceneWorker, FramesAreCutOncePerClipAndPlayAtTheirRate) {
    SeaScene scene;
    scene.Bind();
    scene.Frames(1);
    const size_t idleFrames = scene.presenter->GeneratedWorkerSpriteCount();
    // The counts are below the number of cells: the idle sheet has 4 × 3 cells and 10 frames, the
    // plant sheet 4 × 4 and 15. Cells past the clip's count are not cut.
    EXPECT_EQ(scene.presenter->GetWorkerClip("__idle")->frames.size(), 10u);
    EXPECT_EQ(scene.presenter->GetWorkerClip("plant")->frames.size(), 15u);
    // A key the table does not know gets the salvage clip, recognised here by the same cache key.
    // Asking for it may cut the salvage frames too, which is why the total is compared with "at
    // least" further down.
    EXPECT_EQ(scene.presenter->GetWorkerClip("unknown")->cacheKey,
              scene.presenter->GetWorkerClip("salvage")->cacheKey);
    // Taken when the plant clip exists already. Asking for it again must not raise the number of
    // sprites made.
    const size_t made = scene.presenter->GeneratedWorkerSpriteCount();
    scene.presenter->GetWorkerClip("plant");
    EXPECT_EQ(scene.presenter->GeneratedWorkerSpriteCount(), made);
    EXPECT_GE(made, idleFrames + 15u);
    // The first idle frame is the top-left cell: 10 × 20 pixels of a 40 × 60 sheet.
    const auto& first = scene.presenter->GetWorkerClip("__idle")->frames.front();
    EXPECT_EQ(first->PixelRect(), engine::Rect(0, 40, 10, 20));
    EXPECT_EQ(first->Name(), "worker_idle_00");
    // Frames run left to right and then down, while pixel rows count from the bottom. Frame 5 is
    // column 1 of the second row: x = 10, y = 60 - 2 × 20 = 20.
    EXPECT_EQ(scene.presenter->GetWorkerClip("__idle")->frames[5]->PixelRect(),
              engine::Rect(10, 20, 10, 20));
    // 9 frames a second: after one second of idling the index has moved 9 frames on.
    scene.Frames(1, 0.0f);
    const int start = scene.presenter->WorkerFrameIndex();
    scene.Frames(20, 0.05f);
    EXPECT_EQ(scene.presenter->WorkerFrameIndex(), (start + 9) % 10);
}

TEST(SeaSceneWorker, ASheetWhoseGridDoesNotMatchIsCutByTheTable) {
    SeaScene scene;
    // Replaced before Bind, so no clip has been cut from the regular idle sheet. The cells come
    // from dividing the sheet by the table's grid and keep their fractions.
    scene.presenter->workerIdleSheet = Sheet("odd", 50, 70);  // 4 × 3 cells of 12.5 × 23.33
    scene.Bind();
    scene.Frames(3);
    const auto* clip = scene.presenter->GetWorkerClip("__idle");
    ASSERT_EQ(clip->frames.size(), 10u);
    const engine::Rect last = clip->frames.back()->PixelRect();  // frame 9: column 1, row 2
    EXPECT_FLOAT_EQ(last.x, 12.5f);
    EXPECT_FLOAT_EQ(last.width, 12.5f);
    EXPECT_NEAR(last.y, 0.0f, 1e-4f);
    EXPECT_NEAR(last.height, 70.0f / 3.0f, 1e-4f);
}

TEST(SeaSceneWorker, MissingSheetsHideTheWorkerWithOneWarning) {
    platform::LogCapture log;
    // Without sheets the worker's node is still made, but it stays inactive. The warning must come
    // once over Bind and five frames, not once a frame.
    SeaScene scene(false);
    scene.Bind();
    scene.Frames(5);
    EXPECT_EQ(log.Count(SeaSceneStatePresenter::WorkerSheetsWarning), 1u);
    ASSERT_NE(scene.Worker(), nullptr);
    EXPECT_EQ(scene.Worker()->Name(), "WorkerCharacter");
    EXPECT_FALSE(scene.Worker()->ActiveSelf());
}

// A plant sheet missing falls back to the salvage clip; only idle, move and salvage are needed.
TEST(SeaSceneWorker, AnOptionalSheetMissingPlaysSalvage) {
    SeaScene scene;
    // Taken away before Bind, so the presenter has not yet chosen a clip for planting. The worker
    // must stay visible and play the salvage frames.
    scene.presenter->workerPlantSheet = nullptr;
    scene.RunJob("plant_food", "plant");
    scene.Bind();
    scene.Frames(12);
    EXPECT_EQ(scene.presenter->WorkerCurrentClipCacheKey().rfind("salvage:", 0), 0u);
    EXPECT_TRUE(scene.Worker()->ActiveSelf());
}

// ---------------------------------------------------------------- HUD anchor and pirate ship

struct SceneWithHud : SeaScene {
    MainHudPresenter* hud = nullptr;
    // Nothing hands the HUD to the presenter: it is put into the same world, and the presenter has
    // to find it there. It is bound here, before a test binds the scene, so it can take an anchor
    // or a held result from the first frame on.
    SceneWithHud() {
        Node* canvas = world.CreateUiNode("HudCanvas");
        canvas->AddComponent<engine::ui::Canvas>();
        Node* hudNode = world.CreateUiNode("MainHudOverlayPrototype", canvas);
        hud = hudNode->AddComponent<MainHudPresenter>();
        hud->Bind(shelter.rt());
    }
    // Writes the result straight into the state, as if a raid had just been decided. The approach
    // starts at the next refresh, so a test sees its first moment.
    void Pending(int32_t wave) {
        shelter.state.pirateResult.pending = true;
        shelter.state.pirateResult.wave = wave;
    }
};

TEST(SeaScenePirates, WaveThreeIsHeldWhileTheShipSailsInThenRevealedOnce) {
    SceneWithHud scene;
    scene.Bind();
    scene.Frames(2);
    // A wave of -1 means that no approach has been started. It comes back once the result has been
    // acknowledged.
    EXPECT_EQ(scene.presenter->PirateApproachWave(), -1);
    scene.Pending(3);
    // Steps of 0.125 s are exact in floating point, so the sums have no rounding: 1 + 26 frames
    // make 3.375 s and one more makes 3.5 s, the length of the approach. Steps of 0.1 would leave
    // the last frame in doubt.
    scene.Frames(1, 0.125f);
    Node* ship = scene.presenter->PirateShipRoot();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->Name(), "PirateApproachShip");
    EXPECT_TRUE(ship->ActiveSelf());
    EXPECT_EQ(scene.hud->Pirates().HeldResultWave(), 3);
    EXPECT_FALSE(scene.hud->Pirates().HeldResultRevealed());
    EXPECT_EQ(ship->GetComponent<SpriteRenderer>()->sortingOrder, 40 + 33);
    scene.Frames(26, 0.125f);  // 3.375 s
    EXPECT_TRUE(scene.presenter->PirateApproachInProgress());
    EXPECT_FALSE(scene.hud->Pirates().HeldResultRevealed());
    EXPECT_TRUE(ship->ActiveSelf());
    scene.Frames(1, 0.125f);  // 3.5 s
    EXPECT_FALSE(scene.presenter->PirateApproachInProgress());
    EXPECT_TRUE(scene.hud->Pirates().HeldResultRevealed());
    EXPECT_FALSE(ship->ActiveSelf());
    // Still pending: revealed every frame, the ship does not sail in again for wave 3.
    scene.Frames(20, 0.1f);
    EXPECT_TRUE(scene.hud->Pirates().HeldResultRevealed());
    EXPECT_FALSE(ship->ActiveSelf());
    EXPECT_EQ(scene.presenter->PirateApproachWave(), 3);
    // Acknowledged, then the next wave approaches again.
    scene.shelter.state.pirateResult.pending = false;
    scene.Frames(1);
    EXPECT_EQ(scene.presenter->PirateApproachWave(), -1);
    scene.Pending(4);
    scene.Frames(1, 0.1f);
    EXPECT_TRUE(ship->ActiveSelf());
    EXPECT_EQ(scene.hud->Pirates().HeldResultWave(), 4);
    EXPECT_FALSE(scene.hud->Pirates().HeldResultRevealed());
}

TEST(SeaScenePirates, ShipPoseRunsFromTheStartOffsetToTheEnd) {
    SceneWithHud scene;
    // The ship's place is measured from the base, so the base's float is switched off. What is
    // left is the authored place plus the ship's own path, which can be worked out by hand.
    scene.presenter->baseDriftHorizontalAmplitude = 0.0f;
    scene.presenter->baseBobAmplitude = 0.0f;
    scene.presenter->baseBobSecondaryAmplitude = 0.0f;
    scene.presenter->baseDriftRotationAmplitude = 0.0f;
    scene.Bind();
    scene.Pending(2);
    // Starts the approach without using up time, so the ship is at its starting offset of (7.2,
    // 1.15) from the base.
    scene.Frames(1, 0.0f);
    Node* ship = scene.presenter->PirateShipRoot();
    EXPECT_NEAR(ship->LocalPosition().x, 0.5f + 7.2f, 1e-4f);
    EXPECT_NEAR(ship->LocalPosition().y, -1.0f + 1.15f, 1e-4f);
    EXPECT_NEAR(ship->LocalScale().x, 0.55f, 1e-5f);
    EXPECT_NEAR(ship->LocalRotation(), -8.0f, 1e-4f);
    EXPECT_NEAR(ship->GetComponent<SpriteRenderer>()->sprite->PixelsPerUnit(), 760.0f, 1e-3f);
    scene.Frames(35, 0.05f);  // 1.75 s: halfway
    // After half of the 3.5 s the ship has gone half its way: 0.5 + 7.2 - 1.825 = 5.875. The scale
    // is then 0.55 + 0.325 = 0.875.
    EXPECT_NEAR(ship->LocalPosition().x, 0.5f + 7.2f + 0.5f * (3.55f - 7.2f), 1e-4f);
    EXPECT_NEAR(ship->LocalScale().x, 0.55f + 0.5f * 0.65f, 1e-4f);
    EXPECT_NEAR(ship->LocalRotation(), 2.0f + 3.0f - 8.0f, 1e-4f);
}

TEST(SeaScenePirates, WithoutAShipPictureTheTimerAndHoldStillRun) {
    TempDir resources;
    const auto previous = engine::Resources::Root();
    // An empty folder becomes the resource root, so that no ship picture can be loaded in place of
    // the one taken away. The cache is cleared as well, since a picture loaded by an earlier test
    // could still be served from it.
    engine::Resources::SetRoot(resources.Path());
    engine::Resources::ClearCache();
    {
        platform::LogCapture log;
        SceneWithHud scene;
        scene.presenter->pirateShipTexture = nullptr;
        scene.Bind();
        scene.Pending(5);
        scene.Frames(10, 0.1f);
        EXPECT_EQ(scene.presenter->PirateShipRoot(), nullptr);
        EXPECT_FALSE(scene.hud->Pirates().HeldResultRevealed());
        // Ten frames were 1 s and the result was still held. Forty make 4 s, past the 3.5 s of the
        // approach, so the result is shown although there was no ship.
        scene.Frames(30, 0.1f);
        EXPECT_TRUE(scene.hud->Pirates().HeldResultRevealed());
        EXPECT_EQ(log.Count(SeaSceneStatePresenter::MissingPirateShipWarning), 1u);
    }
    engine::Resources::SetRoot(previous);
    engine::Resources::ClearCache();
}

TEST(SeaSceneAnchor, TheWorkerHeadAnchorSitsAboveTheBaseAndIsRegisteredOnce) {
    SceneWithHud scene;
    scene.Bind();
    scene.Frames(3);
    EXPECT_TRUE(scene.presenter->WorkerResourceGainAnchorRegistered());
    Node* anchor = scene.presenter->WorkerResourceGainAnchor();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->Name(), "WorkerResourceGainAnchor");
    EXPECT_EQ(anchor->Parent(), scene.root);
    // Read after the last frame, so the bounds include the base's float. The anchor must follow
    // it, centred and 0.18 above the top edge.
    const engine::Rect bounds = scene.base->Bounds();
    EXPECT_NEAR(anchor->WorldPosition().x, bounds.Center().x, 1e-4f);
    EXPECT_NEAR(anchor->WorldPosition().y, bounds.Max().y + 0.18f, 1e-4f);
    EXPECT_EQ(scene.hud->Messages().ResourceGainAnchor("workerHead"), anchor);
    // A HUD that goes away is replaced: the anchor is registered with the new one.
    scene.hud->GetNode()->Destroy();
    scene.Frames(1);
    auto* next = scene.world.CreateUiNode("NextHud", scene.world.FindNode("HudCanvas"))
                     ->AddComponent<MainHudPresenter>();
    scene.Frames(1);
    EXPECT_EQ(next->Messages().ResourceGainAnchor("workerHead"), nullptr);  // not bound yet
    next->Bind(scene.shelter.rt());
    scene.Frames(1);
    EXPECT_EQ(next->Messages().ResourceGainAnchor("workerHead"), anchor);
    EXPECT_TRUE(scene.presenter->WorkerResourceGainAnchorRegistered());
}

// ---------------------------------------------------------------- authored scene

// The sea scene the game ships, loaded as the main scene loads it; null when it does not load.
SeaSceneStatePresenter* LoadShippedScene(engine::World& world) {
    Node* holder = world.CreateNode("SeaScene");
    auto* loader = holder->AddComponent<ui::views::ScenePrototypeLoader>();
    Node* root = loader->sceneInstance.Get();
    return root ? root->GetComponent<SeaSceneStatePresenter>() : nullptr;
}

TEST(SeaSceneAuthored, TheShippedSceneHasEveryNodeThePresenterLooksFor) {
    core::GameScenes::RegisterComponents();
    platform::LogCapture log;
    Shelter shelter;
    shelter.Build();
    engine::World world;
    Node* holder = world.CreateNode("SeaScene");
    auto* loader = holder->AddComponent<ui::views::ScenePrototypeLoader>();
    Node* root = loader->sceneInstance.Get();
    ASSERT_NE(root, nullptr);
    // The presenter finds these nodes by path, so a node renamed in the scene would lose its
    // building without any compile error. The path goes into the message to show which one.
    for (const auto& b : SeaSceneStatePresenter::BuildingNodes) {
        EXPECT_NE(root->FindPath(b.path), nullptr) << b.path;
    }
    for (const auto& f : SeaSceneStatePresenter::FunctionNodes) {
        EXPECT_NE(root->FindPath(f.path), nullptr) << f.path;
    }
    for (const char* path : {"WorkerCharacter", "WorkerResourceGainAnchor", "Sky", "Sea", "Props",
                             "Buildings/Crane"}) {
        EXPECT_NE(root->FindPath(path), nullptr) << path;
    }
    auto* presenter = root->GetComponent<SeaSceneStatePresenter>();
    ASSERT_NE(presenter, nullptr);
    presenter->Bind(shelter.rt());
    world.Step(kFrame);
    presenter->Refresh();
    EXPECT_EQ(presenter->DisplayedBaseVisualStage(), 0);
    EXPECT_TRUE(presenter->WorkerNode()->ActiveSelf());
    // The presenter must take over the worker node the scene brings with it, not add a second one
    // of the same name.
    EXPECT_EQ(presenter->WorkerNode(), root->FindPath("WorkerCharacter"));
    // Counts by a part of the message, so any line from the presenter fails the test, whichever
    // warning it is. The capture began before loading, so it covers the loader as well.
    EXPECT_EQ(log.Count("[SeaSceneStatePresenter]"), 0u);
    EXPECT_EQ(log.Count("not found"), 0u);
}

// The start-up decodes ahead only the scene's large pictures a save opens on: they must be the
// ones the shipped scene shows for that save, the base's stage and the worker's sheets.
TEST(SeaSceneAuthored, ThePicturesShownForASaveAreThoseTheSceneShows) {
    core::GameScenes::RegisterComponents();
    engine::World world;
    SeaSceneStatePresenter* presenter = LoadShippedScene(world);
    ASSERT_NE(presenter, nullptr);
    // A texture that is not set becomes a name that should match nothing in the list, so the check
    // fails with a message and no null pointer is followed.
    const auto pathOf = [](const std::shared_ptr<engine::Texture>& texture) {
        return texture ? texture->ResourcePath() : std::string("<none>");
    };
    struct Case {
        int32_t level;
        const char* function;
    };
    for (const Case& c : {Case{1, ""}, Case{4, "salvage"}, Case{12, "fishing"}, Case{25, "plant"},
                          Case{30, "purify"}, Case{38, "medical"}, Case{44, "craft"},
                          Case{49, "expand"}, Case{60, "defense"}, Case{99, "explore"}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.function);
        // Worked out from level and function alone, with no scene. The comparison with the loaded
        // scene keeps the two from drifting apart when a picture is exchanged.
        const std::vector<std::string> shown =
            SeaSceneStatePresenter::PicturesShownFor(c.level, c.function);
        const auto has = [&](const std::string& path) {
            return std::find(shown.begin(), shown.end(), path) != shown.end();
        };
        const int stage = SeaSceneStatePresenter::BaseVisualStage(c.level);
        EXPECT_TRUE(
            has(pathOf(presenter->baseLevelSprites[static_cast<size_t>(stage)]->GetTexture())));
        const std::string action = SeaSceneStatePresenter::ResolveWorkerActionKey(c.function);
        for (const std::string& clip :
             {std::string(SeaSceneStatePresenter::WorkerIdleKey),
              std::string(SeaSceneStatePresenter::WorkerMoveKey), action}) {
            EXPECT_TRUE(has(pathOf(presenter->GetWorkerClipSettings(clip).texture))) << clip;
        }
        // Nothing else: the other stages and sheets are decoded later.
        EXPECT_LE(shown.size(), 4u);
    }
}

// In a game the base's stages and the worker's sheets are decoded only when about to show: the
// stage shown and the next, and the sheets of idling, walking, the running job and the function
// chosen. Those left behind let their pixels go; shown again, they come back the same.
TEST(SeaSceneAuthored, OnlyTheStagesAndSheetsAboutToShowAreDecoded) {
    core::GameScenes::RegisterComponents();
    // Pictures loaded in full by an earlier test would stay decoded and hide the effect. The list
    // of pictures to decode late has to be set before the scene loads them.
    engine::Resources::ClearCache();  // the scene's pictures load again, with their size only
    engine::Resources::DecodeWhenAsked(core::GameScenes::PicturesDecodedWhenAsked());
    {
        Shelter shelter;
        shelter.Build();
        shelter.state.baseLevel = 12;  // stage 2
        shelter.state.selectedFunctionId = "medical";
        engine::World world;
        Node* holder = world.CreateNode("SeaScene");
        Node* root = holder->AddComponent<ui::views::ScenePrototypeLoader>()->sceneInstance.Get();
        ASSERT_NE(root, nullptr);
        auto* presenter = root->GetComponent<SeaSceneStatePresenter>();
        ASSERT_NE(presenter, nullptr);
        // Looked up at every call, so the checks follow the sprite the presenter has at that
        // moment.
        const auto stage = [&](int i) {
            return presenter->baseLevelSprites[static_cast<size_t>(i)]->GetTexture();
        };
        const std::vector<std::string> clips = {
            SeaSceneStatePresenter::WorkerIdleKey,
            SeaSceneStatePresenter::WorkerMoveKey,
            SeaSceneStatePresenter::WorkerSalvageKey,
            SeaSceneStatePresenter::WorkerFishingKey,
            SeaSceneStatePresenter::WorkerPlantKey,
            SeaSceneStatePresenter::WorkerPurifyKey,
            SeaSceneStatePresenter::WorkerMedicalKey,
            SeaSceneStatePresenter::WorkerCraftExpandDefenseKey};
        const auto sheet = [&](const std::string& clip) {
            return presenter->GetWorkerClipSettings(clip).texture;
        };
        // Goes through all ten stages and eight sheets and checks both sides: those named must be
        // held and the others must not. The idle and walking sheets are added here because they
        // are expected at every step.
        const auto expectHeld = [&](std::vector<int> stages, std::vector<std::string> sheets) {
            sheets.insert(sheets.end(), {SeaSceneStatePresenter::WorkerIdleKey,
                                         SeaSceneStatePresenter::WorkerMoveKey});
            for (int i = 0; i < SeaSceneStatePresenter::ExpectedBaseVisualStageCount; ++i) {
                const bool want = std::find(stages.begin(), stages.end(), i) != stages.end();
                EXPECT_EQ(engine::Resources::PictureHeld(stage(i)->ResourcePath()), want)
                    << "stage " << i;
            }
            for (const std::string& clip : clips) {
                const bool want = std::find(sheets.begin(), sheets.end(), clip) != sheets.end();
                EXPECT_EQ(engine::Resources::PictureHeld(sheet(clip)->ResourcePath()), want)
                    << clip;
            }
        };
        const auto frame = [&] {
            world.Step(kFrame);
            presenter->Refresh();
        };
        presenter->Bind(shelter.rt());
        frame();
        {
            SCOPED_TRACE("opened at stage 2, medical chosen");
            expectHeld({2, 3}, {SeaSceneStatePresenter::WorkerMedicalKey});
        }
        // Drawn: its pixels are taken by their use.
        const std::shared_ptr<engine::Texture> shown = stage(2);
        const std::vector<uint8_t> pixels = shown->Pixels();
        {
            SCOPED_TRACE("a plant job runs");
            JobRuntimeState job;
            job.functionId = "plant";
            job.jobId = "plant_food";
            shelter.state.activeJobs["plant_food"] = job;
            frame();
            // The chosen function and the running job count separately, so both sheets are held.
            // In the next step the medical sheet goes with the choice while the plant sheet stays
            // with the job.
            expectHeld({2, 3}, {SeaSceneStatePresenter::WorkerMedicalKey,
                                SeaSceneStatePresenter::WorkerPlantKey});
        }
        {
            SCOPED_TRACE("salvage chosen instead of medical");
            shelter.state.selectedFunctionId = "salvage";
            frame();
            expectHeld({2, 3}, {SeaSceneStatePresenter::WorkerSalvageKey,
                                SeaSceneStatePresenter::WorkerPlantKey});
        }
        {
            SCOPED_TRACE("the base grows to stage 3");
            // Level 15 is stage 3, so 4 is now the next one. Stage 2 is neither and must give up
            // its pixels, although the test still holds the texture.
            shelter.state.baseLevel = 15;
            frame();
            EXPECT_EQ(presenter->DisplayedBaseVisualStage(), 3);
            expectHeld({3, 4}, {SeaSceneStatePresenter::WorkerSalvageKey,
                                SeaSceneStatePresenter::WorkerPlantKey});
            EXPECT_TRUE(shown->PixelsPending());
        }
        {
            SCOPED_TRACE("back at stage 2 (a new game)");
            // Goes through stage 0 first, so that stage 2 is shown anew when the level becomes 10.
            // Stages 0 and 1 must have been let go again by then.
            shelter.state.baseLevel = 1;
            frame();
            EXPECT_EQ(presenter->DisplayedBaseVisualStage(), 0);
            shelter.state.baseLevel = 10;
            frame();
            expectHeld({2, 3}, {SeaSceneStatePresenter::WorkerSalvageKey,
                                SeaSceneStatePresenter::WorkerPlantKey});
            // The same texture object serves again. Asking for its pixels decodes them once more,
            // and they must equal the copy taken before.
            EXPECT_EQ(stage(2), shown);
            EXPECT_EQ(shown->Pixels(), pixels);
        }
    }
    // Global settings again: the empty list ends late decoding, and the cleared cache keeps later
    // tests from getting pictures loaded under it.
    engine::Resources::DecodeWhenAsked({});
    engine::Resources::ClearCache();
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

// Every drawn picture under `node` (the node itself included) that is shown, as world bounds.
void ShownBounds(const Node* node, std::vector<engine::Rect>& out) {
    // A hidden node ends the search for everything below it, while a disabled renderer drops only
    // its own picture. Parents of the first node are not looked at. Results are added to the list,
    // so two calls can fill the same one.
    if (!node->ActiveSelf()) {
        return;
    }
    if (auto* r = node->GetComponent<SpriteRenderer>(); r && r->Enabled() && r->sprite) {
        out.push_back(r->Bounds());
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        ShownBounds(node->Child(i), out);
    }
}

// The comparisons are strict, so rectangles that only touch do not overlap: one from x = 0 to 2
// and one starting at x = 2 are apart.
bool Overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The part of a drawn picture that is not see-through, in world space (the renderer not
// rotated: the base only bobs and drifts here).
engine::Rect OpaqueBounds(const SpriteRenderer& renderer) {
    const engine::Sprite& sprite = *renderer.sprite;
    const engine::Texture& texture = *sprite.GetTexture();
    const engine::Rect px = sprite.PixelRect();
    // The box starts inside out, with the minimum past the far edge and the maximum before the
    // first pixel, so the first solid pixel sets all four sides. The picture needs at least one
    // pixel with alpha above 0.5, otherwise the size comes out negative.
    int x0 = static_cast<int>(px.width);
    int y0 = static_cast<int>(px.height);
    int x1 = -1;
    int y1 = -1;
    for (int y = 0; y < static_cast<int>(px.height); ++y) {
        for (int x = 0; x < static_cast<int>(px.width); ++x) {
            if (texture.GetPixel(static_cast<int>(px.x) + x, static_cast<int>(px.y) + y).a > 0.5f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    const engine::Rect all = renderer.Bounds();
    const float sx = all.width / px.width;
    const float sy = all.height / px.height;
    // The last solid column and row count in full, hence the + 1. For a picture 100 pixels and 2
    // units wide with solid columns 10 to 59, the box starts 0.2 from the left edge and is 50 ×
    // 0.02 = 1 wide.
    return engine::Rect(all.x + sx * static_cast<float>(x0), all.y + sy * static_cast<float>(y0),
                        sx * static_cast<float>(x1 + 1 - x0), sy * static_cast<float>(y1 + 1 - y0));
}

// The ship of a wave comes to rest on open water beside the shelter's raft, whatever the shelter
// has grown to: clear of the crane, of every building and its raft, of the beacon's boat and
// of the raft itself; at the raft's height and near it; and on screen on the narrowest phone
// (1440 × 3200, the camera fits the height).
TEST(SeaSceneAuthored, ThePirateShipWaitsOnOpenWaterBesideTheRaft) {
    core::GameScenes::RegisterComponents();
    // The orthographic size is half the view's height, so this is half its width: 1440 / 3200 =
    // 0.45 of it.
    const float halfWidth = core::GameScenes::CameraOrthographicSize * 1440.0f / 3200.0f;
    float firstRaftWidth = 0.0f;
    for (const int32_t level : {1, 12, 30, 45}) {
        SCOPED_TRACE("base level " + std::to_string(level));
        Shelter shelter;
        shelter.state.baseLevel = level;
        for (const auto& b : SeaSceneStatePresenter::BuildingNodes) {
            // At level 1 none of the listed buildings is marked as built, at the higher levels all
            // are. That tests both the barest scene and the fullest ones, with base stages 0, 2, 6
            // and 9.
            shelter.state.buildings[std::string(b.id)] = level > 1;
        }
        shelter.Build();
        engine::World world;
        SeaSceneStatePresenter* presenter = LoadShippedScene(world);
        ASSERT_NE(presenter, nullptr);
        Node* root = presenter->GetNode();
        presenter->Bind(shelter.rt());
        shelter.state.pirateResult.pending = true;
        shelter.state.pirateResult.wave = 1;
        // To the last frame of the approach: the pose the ship is in as the panel opens.
        const int frames = static_cast<int>(presenter->pirateShipApproachDuration / kFrame) - 1;
        for (int i = 0; i < frames; ++i) {
            world.Step(kFrame);
            presenter->Refresh();
        }
        ASSERT_TRUE(presenter->PirateApproachInProgress());
        ASSERT_NE(presenter->PirateShipRoot(), nullptr);
        const auto* shipRenderer = presenter->PirateShipRoot()->GetComponent<SpriteRenderer>();
        const engine::Rect hull = OpaqueBounds(*shipRenderer);
        const engine::Rect raft = OpaqueBounds(*presenter->baseLevelRenderer);
        // Zero means not set yet, so the width is taken at level 1 and kept. Measured against the
        // current raft, the permitted gap would grow along with the base.
        if (firstRaftWidth == 0.0f) {
            firstRaftWidth = raft.width;
        }
        std::vector<engine::Rect> taken;
        ShownBounds(root->FindPath("Buildings"), taken);
        ShownBounds(root->FindPath("Props/Boat"), taken);
        ASSERT_GE(taken.size(), 4u);  // the crane's body and raft at least
        for (const engine::Rect& r : taken) {
            EXPECT_FALSE(Overlaps(hull, r))
                << r.x << "," << r.y << " " << r.width << "x" << r.height << " hull " << hull.x
                << "," << hull.y << " " << hull.width << "x" << hull.height;
        }
        EXPECT_FALSE(Overlaps(hull, raft));
        // Beside it: level with the raft and less than half the first raft's width away.
        EXPECT_LT(hull.y, raft.y + raft.height);
        EXPECT_GT(hull.y + hull.height, raft.y);
        // One of the two differences is the free water, depending on the side the ship lies on,
        // and the other is negative. With a raft from -2 to 2 and a hull from 2.5 to 4 they are -6
        // and 0.5, so the gap is 0.5.
        const float gap = std::max(raft.x - (hull.x + hull.width), hull.x - (raft.x + raft.width));
        EXPECT_LT(gap, 0.5f * firstRaftWidth);
        EXPECT_GT(hull.x, -halfWidth);
        EXPECT_LT(hull.x + hull.width, halfWidth);
    }
}

}  // namespace
}  // namespace kelpmoor::testing
