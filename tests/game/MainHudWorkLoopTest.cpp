// The work loop on the authored HUD: navigation, scene tabs, job cards, the work bar, the badge,
// the progress panel and the explore panel, checked by node name over small inline content.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/game/GameScenes.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "kelpmoor/ui/views/ExplorePanelView.h"
#include "runtime/RuntimeFixture.h"

namespace kelpmoor::testing {
namespace {

using engine::Node;
using engine::Vec2;
using ui::presenters::CardsArea;
using ui::presenters::MainHudPresenter;
using ui::presenters::WorkBarArea;

// Drives the authored HUD without a window: a fixture loads the HUD prefab into a world, binds its
// presenter to a game runtime, and steps world, simulation and HUD one after another. Tests shape
// the config before the fixture is built, call Bind, then act through taps, function selection or
// direct edits of the shelter state, and read back texts and visibility by node path. A direct
// edit shows on the HUD after the next Refresh or Frames call, so one of these comes before the
// reads. The step below is a sixtieth of a second, which makes 60 frames one second of play.
constexpr float kFrame = 1.0f / 60.0f;

// Builds a scene with the fields the tests share; a required building is set afterwards on the
// scene itself, and an unlock level of 0 stands unless passed.
data::SceneDefinition Scene(std::string id, std::string functionId, std::string name,
                            int32_t unlockLevel = 0) {
    data::SceneDefinition s;
    s.id = std::move(id);
    s.functionId = std::move(functionId);
    s.name = std::move(name);
    s.unlockLevel = unlockLevel;
    return s;
}

// The authored HUD loaded as the main scene loads it, bound to a runtime over `content`.
struct WorkLoopHud {
    // Declared before the world because members are destroyed in reverse order: the HUD nodes go
    // first, while the runtime their presenter was bound to still exists.
    Shelter shelter;
    engine::World world;
    // Borrowed pointers, set in the constructor and not freed here; they lead into the node tree
    // below the canvas.
    Node* hud = nullptr;
    MainHudPresenter* presenter = nullptr;

    explicit WorkLoopHud(ConfigData content = DefaultContent()) : shelter(std::move(content)) {
        hud = LoadHud(world);
        presenter = hud->GetComponent<MainHudPresenter>();
    }
    void Bind() {
        shelter.Build();
        presenter->Bind(shelter.rt());
        Frames(1);
    }
    // As the game controller runs a frame: the simulation, then the HUD.
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            world.Step(dt);
            shelter.rt().Tick(dt);
            presenter->Refresh();
        }
    }
    std::string Seconds(const std::string& jobId) const {
        const auto* job = shelter.runtime->FindJob(jobId);
        return CardsArea::FormatWholeSeconds(shelter.runtime->GetAdjustedInterval(*job));
    }
    void Select(const std::string& functionId) {
        shelter.rt().TrySelectFunction(functionId);
        Frames(1);
    }
    Node* At(const std::string& path) const { return hud->FindPath(path); }
    std::string TextOf(const std::string& path) const {
        Node* node = engine::ui::FindWidget(hud, path);
        auto* text = node ? node->GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->text : "<no text " + path + ">";
    }
    bool Shown(const std::string& path) const {
        Node* node = engine::ui::FindWidget(hud, path);
        return node && node->ActiveInHierarchy();
    }
    std::string Card(int i, const std::string& part) const {
        return TextOf("BottomCards/Viewport/Content/Card_" + std::to_string(i) + "/" + part);
    }
    bool CardShown(int i, const std::string& part = "") const {
        Node* node = At("BottomCards/Viewport/Content/Card_" + std::to_string(i) +
                        (part.empty() ? "" : "/" + part));
        return node && node->ActiveInHierarchy();
    }
    // Screen point (bottom-left based) at the centre of a node.
    static Vec2 CentreOf(const Node& node) {
        Vec2 c[4];
        node.WorldCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }
    void Tap(const Node& node) {
        const Vec2 p = CentreOf(node);
        world.Events().PointerDown(1, p);
        world.Events().PointerUp(1, p);
        Frames(1);
    }
};

// ---------------------------------------------------------------- cards

TEST(MainHudCards, CardsShowTheJobsOfTheChosenFunction) {
    ConfigData content = DefaultContent();
    content.jobs.push_back(Job("salvage_deep", "salvage", "深海打捞", 12.0f, {{"wood", 9}}));
    content.jobs.back().unlockLevel = 3;
    WorkLoopHud h(std::move(content));
    h.Bind();
    h.Select("salvage");

    EXPECT_EQ(h.Card(0, "Header"), "打捞木材");
    EXPECT_EQ(h.Card(0, "Footer"), "待命");
    EXPECT_EQ(h.Card(0, "timer"), h.Seconds("salvage_wood"));
    EXPECT_EQ(h.Card(0, "Art/ArtHintRight"), "产出 木材x5");
    EXPECT_EQ(h.Card(0, "Art/ArtHintLeft"), "");
    EXPECT_FALSE(h.CardShown(0, "Art/lock"));
    EXPECT_FALSE(h.CardShown(0, "ProgressBar"));

    // Locked: what it needs, no hints, the lock footer.
    EXPECT_EQ(h.Card(1, "Header"), "深海打捞");
    EXPECT_TRUE(h.CardShown(1, "Art/lock"));
    EXPECT_EQ(h.Card(1, "Art/lock"), "需要: 打捞 Lv.3");
    EXPECT_EQ(h.Card(1, "Art/ArtHintRight"), "");
    EXPECT_EQ(h.Card(1, "Footer"), "待解锁");
    EXPECT_EQ(h.Card(1, "timer"), h.Seconds("salvage_deep"));
    EXPECT_FALSE(h.CardShown(2));

    // A tap starts the job: the footer, the countdown and the bar follow it.
    h.Tap(*h.At("BottomCards/Viewport/Content/Card_0"));
    EXPECT_EQ(h.Card(0, "Footer"), "进行中");
    EXPECT_TRUE(h.CardShown(0, "ProgressBar"));
    h.Frames(60);  // one second of work
    const float interval =
        h.shelter.rt().GetAdjustedInterval(*h.shelter.rt().FindJob("salvage_wood"));
    EXPECT_EQ(h.Card(0, "timer"), CardsArea::FormatWholeSeconds(interval - 1.0f));
    auto* fill = h.At("BottomCards/Viewport/Content/Card_0/ProgressBar/Fill")
                     ->GetComponent<engine::ui::Image>();
    EXPECT_NEAR(fill->fillAmount, 1.0f / interval, 0.02f);

    // A tap on a locked card explains; the job does not start.
    h.Tap(*h.At("BottomCards/Viewport/Content/Card_1"));
    EXPECT_EQ(
        h.TextOf("StatusBar/StatusText").find("工作未解锁，需要：打捞 Lv.3") != std::string::npos,
        true)
        << h.TextOf("StatusBar/StatusText");
    runtime::state::JobRuntimeState* run = nullptr;
    EXPECT_FALSE(h.shelter.rt().TryGetActiveJob("salvage_deep", run));

    // A second tap on the running card stops it.
    h.Tap(*h.At("BottomCards/Viewport/Content/Card_0"));
    EXPECT_EQ(h.Card(0, "Footer"), "待命");
    EXPECT_FALSE(h.CardShown(0, "ProgressBar"));
}

// A card's picture from the folder is decoded once: refilling the card every frame must not
// drop it and decode it again (only a weak reference is kept here, so nothing else holds it).
TEST(MainHudCards, AFolderPictureIsDecodedOnceAcrossRefreshes) {
    ConfigData content = DefaultContent();
    // Named as a picture of the card folder (and not one the prefab lists).
    content.jobs.push_back(Job("salvage_float", "salvage", "打捞浮木", 6.0f, {{"wood", 2}}));
    WorkLoopHud h(std::move(content));
    h.Bind();
    h.Select("salvage");
    ASSERT_EQ(h.Card(1, "Header"), "打捞浮木");
    auto* art = h.At("BottomCards/Viewport/Content/Card_1/Art")->GetComponent<engine::ui::Image>();
    ASSERT_NE(art, nullptr);
    ASSERT_TRUE(art->sprite);
    // Makes sure the card really shows the picture named after the job; with a fallback picture
    // the rest of the test would prove nothing about the folder.
    ASSERT_NE(art->sprite->ResourcePath().find("打捞浮木"), std::string::npos)
        << art->sprite->ResourcePath();
    std::weak_ptr<engine::Texture> first = art->sprite->GetTexture();
    h.Frames(5);
    ASSERT_TRUE(art->sprite);
    EXPECT_FALSE(first.expired());
    // That the first texture is alive is not enough, since the card could show a second copy
    // beside it. The sprite must still point to the very same texture.
    EXPECT_EQ(art->sprite->GetTexture(), first.lock());
}

// Start-up decodes ahead the pictures of the function the game opens on: the list must be
// the pictures the cards then show, whichever name (own, alias, fallback) each is found by.
TEST(MainHudCards, ThePicturesDecodedAheadAreTheOnesTheCardsShow) {
    ConfigData content = DefaultContent();
    content.jobs.push_back(Job("salvage_float", "salvage", "打捞浮木", 6.0f, {{"wood", 2}}));
    content.jobs.push_back(Job("salvage_bottle", "salvage", "收集塑料", 6.0f, {{"wood", 2}}));
    content.jobs.push_back(Job("salvage_odd", "salvage", "无图之工", 6.0f, {{"wood", 2}}));
    content.jobs.push_back(Job("build_tower", "expand", "建瞭望塔", 6.0f, {}, {{"wood", 1}}));
    WorkLoopHud h(std::move(content));
    h.Bind();
    for (const std::string functionId : {"salvage", "plant", "expand", "medical"}) {
        SCOPED_TRACE(functionId);
        h.Select(functionId);
        ASSERT_EQ(h.shelter.rt().State().selectedFunctionId, functionId);
        std::vector<std::string> shown;
        for (int i = 0; h.CardShown(i); ++i) {
            auto* art = h.At("BottomCards/Viewport/Content/Card_" + std::to_string(i) + "/Art")
                            ->GetComponent<engine::ui::Image>();
            ASSERT_NE(art, nullptr);
            ASSERT_TRUE(art->sprite);
            shown.push_back(art->sprite->ResourcePath());
        }
        std::vector<std::string> ahead =
            CardsArea::JobCardPicturesFor(*h.shelter.config, functionId);
        std::sort(shown.begin(), shown.end());
        std::sort(ahead.begin(), ahead.end());
        EXPECT_EQ(ahead, shown);
        EXPECT_FALSE(ahead.empty());
    }
    EXPECT_TRUE(CardsArea::JobCardPicturesFor(*h.shelter.config, "fishing").empty());
}

TEST(MainHudCards, FunctionsWithoutJobsShowOnePlaceholderCard) {
    struct Case {
        const char* function;
        const char* footer;
    };
    for (const Case& c :
         {Case{"medical", "后续可接治疗与恢复链路"}, Case{"salvage", "切换左侧功能继续操作"}}) {
        SCOPED_TRACE(c.function);
        ConfigData content = DefaultContent();
        content.jobs.clear();
        WorkLoopHud h(std::move(content));
        h.Bind();
        h.Select(c.function);
        EXPECT_EQ(h.Card(0, "Header"), "暂无工作");
        EXPECT_EQ(h.Card(0, "Art/ArtHintLeft"), "当前功能暂未配置工作");
        EXPECT_EQ(h.Card(0, "Footer"), c.footer);
        EXPECT_FALSE(h.CardShown(0, "timer"));
        EXPECT_FALSE(h.CardShown(0, "ProgressBar"));
        EXPECT_FALSE(h.CardShown(1));
        EXPECT_FALSE(h.presenter->Cards().JobCards()[0].button->interactable);
    }
}

TEST(MainHudCards, HintsLocksAndBuiltConstructions) {
    ConfigData content = DefaultContent();
    content.functions.push_back(Function("defense", "防御"));
    content.jobs.push_back(Job("guard", "defense", "站岗", 5.0f));
    content.jobs.back().defenseOutput = 3;
    content.jobs.push_back(Job("tower", "expand", "建瞭望塔", 5.0f, {}, {{"wood", 1}}));
    content.jobs.back().isConstruction = true;
    content.jobs.back().unlockLevel = 4;
    content.jobs.back().requireBuildingId = "raft";
    content.buildings.push_back(Building("watchtower", "瞭望塔", "tower"));
    WorkLoopHud h(std::move(content));
    h.Bind();

    const auto& jobs = h.shelter.config->Jobs();
    const auto job = [&](const std::string& id) {
        for (const auto& j : jobs) {
            if (j.id == id) {
                return j;
            }
        }
        return data::JobDefinition{};
    };
    using Hint = std::pair<std::string, std::string>;
    EXPECT_EQ(h.presenter->Cards().BuildArtHint(job("plant_food"), true),
              (Hint{"消耗 淡水x1", "产出 食物x4"}));
    EXPECT_EQ(h.presenter->Cards().BuildArtHint(job("bandage"), true), (Hint{"", "恢复 HP+5"}));
    EXPECT_EQ(h.presenter->Cards().BuildArtHint(job("guard"), true), (Hint{"", "防御 +3"}));
    EXPECT_EQ(h.presenter->Cards().BuildArtHint(job("build_raft"), true),
              (Hint{"建成 木筏", "消耗 木材x10"}));
    EXPECT_EQ(h.presenter->Cards().BuildArtHint(job("build_raft"), false), (Hint{"", ""}));
    data::JobDefinition idle = job("bandage");
    idle.heal = 0;
    EXPECT_EQ(h.presenter->Cards().BuildArtHint(idle, true), (Hint{"执行当前工作", ""}));
    // The job's own building is named whether built or not; a level met is not.
    EXPECT_EQ(h.presenter->Cards().BuildUnlockRequirement(job("tower")),
              "扩建 Lv.4 且 建造「木筏」");
    data::JobDefinition grown = job("salvage_wood");
    grown.unlockLevel = 1;
    EXPECT_EQ(h.presenter->Cards().BuildUnlockRequirement(grown), "完成前置成长");

    // Expand lists the unbuilt first; a built one says so and a tap only tells.
    h.shelter.state.buildings["raft"] = true;
    h.Select("expand");
    EXPECT_EQ(h.Card(0, "Header"), "建瞭望塔");
    EXPECT_EQ(h.Card(0, "Art/lock"), "需要: 扩建 Lv.4 且 建造「木筏」");
    EXPECT_EQ(h.Card(1, "Header"), "建造木筏");
    EXPECT_EQ(h.Card(1, "Footer"), "已建成");
    h.Tap(*h.At("BottomCards/Viewport/Content/Card_1"));
    EXPECT_NE(h.TextOf("StatusBar/StatusText").find("该建筑已完成"), std::string::npos);
    runtime::state::JobRuntimeState* run = nullptr;
    EXPECT_FALSE(h.shelter.rt().TryGetActiveJob("build_raft", run));
}

// A drag over the list scrolls it and presses no card; the same finger held still is a tap.
TEST(MainHudCards, ADragScrollsTheListAndATapPressesACard) {
    ConfigData content = DefaultContent();
    for (int i = 0; i < 6; ++i) {
        content.jobs.push_back(
            Job("salvage_" + std::to_string(i), "salvage", "打捞 " + std::to_string(i), 5.0f));
    }
    WorkLoopHud h(std::move(content));
    h.Bind();
    h.Select("salvage");
    Node* content_ = h.At("BottomCards/Viewport/Content");
    Node* card = h.At("BottomCards/Viewport/Content/Card_0");
    const Vec2 start = WorkLoopHud::CentreOf(*card);
    auto& events = h.world.Events();
    events.PointerDown(1, start);
    for (int i = 1; i <= 6; ++i) {
        events.PointerMove(1, start + Vec2{0, 30.0f * static_cast<float>(i)});
        h.Frames(1);
    }
    events.PointerUp(1, start + Vec2{0, 180});
    h.Frames(1);
    EXPECT_TRUE(h.shelter.state.activeJobs.empty());
    EXPECT_GT(content_->AnchoredPosition().y, 50.0f);

    // Scrolling and refreshing keep the position; the list laid out once for it.
    const int rebuilds = h.presenter->Cards().CardListRebuildCount();
    h.presenter->Cards().BottomCardsScrollRect()->StopMovement();
    const float kept = content_->AnchoredPosition().y;
    h.Frames(30);
    EXPECT_NEAR(content_->AnchoredPosition().y, kept, 0.01f);
    EXPECT_EQ(h.presenter->Cards().CardListRebuildCount(), rebuilds);

    // Another function returns the list to its top; coming back starts at the top too.
    h.Select("plant");
    EXPECT_NEAR(content_->AnchoredPosition().y, 0.0f, 0.01f);
    h.Select("salvage");
    EXPECT_NEAR(content_->AnchoredPosition().y, 0.0f, 0.01f);

    // Pulled past its top, the list gives and springs back.
    events.PointerDown(1, start);
    for (int i = 1; i <= 6; ++i) {
        events.PointerMove(1, start - Vec2{0, 60.0f * static_cast<float>(i)});
        h.Frames(1);
    }
    const float pulled = content_->AnchoredPosition().y;
    EXPECT_LT(pulled, -20.0f);
    EXPECT_GT(pulled, -360.0f);
    events.PointerUp(1, start - Vec2{0, 360});
    h.Frames(60);
    EXPECT_NEAR(content_->AnchoredPosition().y, 0.0f, 0.01f);

    ASSERT_EQ(h.Card(0, "Header"), "打捞 0");
    h.Tap(*card);
    runtime::state::JobRuntimeState* run = nullptr;
    EXPECT_TRUE(h.shelter.rt().TryGetActiveJob("salvage_0", run));
}

// ---------------------------------------------------------------- scene tabs

TEST(MainHudTabs, SelectionRules) {
    ConfigData content = DefaultContent();
    // Listed by name: 沉船, 深海, 近岸, 风暴; the first and third need a building not built.
    content.scenes = {Scene("deep", "salvage", "沉船"), Scene("shore", "salvage", "深海"),
                      Scene("wreck", "salvage", "近岸"), Scene("storm", "salvage", "风暴"),
                      Scene("garden", "plant", "菜园")};
    content.scenes[0].requireBuildingId = "raft";
    content.scenes[2].requireBuildingId = "raft";
    // The default wood job goes to the second scene, the one that can be opened, so the first
    // selection has a card to show.
    content.jobs[0].sceneId = "shore";
    content.jobs.push_back(Job("deep_dive", "salvage", "深潜", 6.0f, {{"wood", 1}}));
    content.jobs.back().sceneId = "deep";
    content.jobs[1].sceneId = "garden";
    content.jobs.push_back(Job("other_plant", "plant", "别处", 4.0f));
    // No scene has this id. The job belongs to plant but to no scene of it, so it must not appear
    // among the plant cards.
    content.jobs.back().sceneId = "elsewhere";
    WorkLoopHud h(std::move(content));
    h.Bind();
    h.Select("salvage");

    // Three authored tabs for four scenes: the first three; the first unlocked one chosen.
    EXPECT_TRUE(h.Shown("SceneTabs"));
    EXPECT_EQ(h.TextOf("SceneTabs/SceneTab_0/Label"), "沉船");
    EXPECT_EQ(h.TextOf("SceneTabs/SceneTab_1/LabelSelected"), "深海");
    EXPECT_EQ(h.TextOf("SceneTabs/SceneTab_2/Label"), "近岸");
    // Selected and unselected tabs use two different labels, and the one that is visible tells
    // which tab is chosen.
    EXPECT_TRUE(h.Shown("SceneTabs/SceneTab_1/LabelSelected"));
    EXPECT_FALSE(h.Shown("SceneTabs/SceneTab_1/Label"));
    EXPECT_TRUE(h.Shown("SceneTabs/SceneTab_0/lockIcon"));
    EXPECT_FALSE(h.Shown("SceneTabs/SceneTab_1/lockIcon"));
    EXPECT_EQ(h.Card(0, "Header"), "打捞木材");
    // Salvage has two jobs, but the other belongs to the first scene and is filtered out.
    EXPECT_FALSE(h.CardShown(1));

    // A locked tab can be chosen, and the choice stays while that scene is shown.
    h.Tap(*h.At("SceneTabs/SceneTab_0"));
    EXPECT_TRUE(h.Shown("SceneTabs/SceneTab_0/LabelSelected"));
    EXPECT_EQ(h.Card(0, "Header"), "深潜");
    // The job has no condition of its own; it is locked because its scene needs the raft.
    EXPECT_EQ(h.Card(0, "Footer"), "待解锁");
    // Going to another function and back must keep the chosen tab, although it is not the one
    // picked by default.
    h.Select("plant");
    h.Select("salvage");
    EXPECT_EQ(h.Card(0, "Header"), "深潜");

    // One scene: no tabs, but its jobs are still filtered by it.
    h.Select("plant");
    EXPECT_FALSE(h.Shown("SceneTabs"));
    EXPECT_EQ(h.Card(0, "Header"), "种植蔬菜");
    EXPECT_FALSE(h.CardShown(1));
}

// ---------------------------------------------------------------- work bar and badge

TEST(MainHudWorkBar, SecondsLeft) {
    struct Case {
        float seconds;
        const char* workBar;
        const char* whole;
    };
    const Case cases[] = {
        {7.2f, "7.2s", "8s"},  {12.1f, "13s", "13s"}, {9.96f, "10.0s", "10s"},
        {10.0f, "10s", "10s"}, {0.2f, "0.2s", "1s"},  {-1.0f, "0.0s", "0s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(WorkBarArea::FormatWorkBarSeconds(c.seconds), c.workBar);
        EXPECT_EQ(CardsArea::FormatWholeSeconds(c.seconds), c.whole);
    }
}

TEST(MainHudWorkBar, TheRunningJobWithItsShineAndTheBadge) {
    ConfigData content = DefaultContent();
    WorkLoopHud h(std::move(content));
    h.Bind();
    EXPECT_FALSE(h.Shown("workBar"));
    // The badge does not show a level below 1, so a state with level 0 reads Lv.1.
    h.shelter.state.baseLevel = 0;
    h.Frames(1);
    EXPECT_EQ(h.TextOf("FunctionBadge/FunctionText").find("Lv.1") != std::string::npos, true);

    std::string message;
    ASSERT_TRUE(h.shelter.rt().TryStartJob("salvage_wood", message));
    const float d = h.shelter.rt().GetAdjustedInterval(*h.shelter.rt().FindJob("salvage_wood"));
    // Keeps the elapsed time set next above zero.
    ASSERT_GT(d, 2.5f);
    // A single job runs, so the first entry is the salvage job. Setting its elapsed time leaves
    // exactly 2.5 s.
    h.shelter.state.activeJobs.begin().value().elapsedSeconds = d - 2.5f;
    // Refresh alone, without a frame: a tick would add 1/60 s and push the fill outside its
    // tolerance of 1e-4.
    h.presenter->Refresh();
    EXPECT_TRUE(h.Shown("workBar"));
    EXPECT_EQ(h.TextOf("workBar/workLabel"), "打捞木材");
    EXPECT_EQ(h.TextOf("workBar/workText"), "2.5s");
    EXPECT_NEAR(h.At("workBar/workProgressBar/Fill")->GetComponent<engine::ui::Image>()->fillAmount,
                (d - 2.5f) / d, 1e-4);
    EXPECT_TRUE(h.Shown("workBar/workProgressBar/Shine"));

    struct Shine {
        float elapsed;
        bool shown;
    };
    // It shows only past 2 % of the cycle.
    for (const Shine& c : {Shine{0.015f, false}, Shine{0.025f, true}}) {
        SCOPED_TRACE(c.elapsed);
        // Set as a share of the interval, so the check holds for any length: with 5 s, 0.075 s
        // hides the shine and 0.125 s shows it.
        h.shelter.state.activeJobs.begin().value().elapsedSeconds = c.elapsed * d;
        h.presenter->Refresh();
        EXPECT_EQ(h.Shown("workBar/workProgressBar/Shine"), c.shown);
    }

    // Explore hides no badge: it still shows the shelter.
    h.Select("explore");
    EXPECT_NE(h.TextOf("FunctionBadge/FunctionText").find("Lv.1"), std::string::npos);
    // The same lower bound of 1 as on the badge, where the needed experience is not shown as zero.
    EXPECT_EQ(h.TextOf("FunctionBadge/BaseExpText"),
              "0/" + std::to_string(std::max(h.shelter.rt().GetBaseExpToNextLevel(), 1)));
}

// A function or building configured with an empty name is shown by its id, wherever the HUD
// names it: the bottom bar, a progress panel row and a card's requirement.
TEST(MainHudWorkBar, NamesConfiguredEmptyShowTheirIds) {
    ConfigData content = DefaultContent();
    for (auto& function : content.functions) {
        if (function.id == "salvage" || function.id == "expand") {
            function.name.clear();
        }
    }
    content.buildings.front().name.clear();  // "raft"
    content.jobs.push_back(Job("tower", "expand", "建瞭望塔", 5.0f, {}, {{"wood", 1}}));
    content.jobs.back().isConstruction = true;
    content.jobs.back().requireBuildingId = "raft";
    WorkLoopHud h(std::move(content));
    // The shipped HUD has no bottom bar; an older one had.
    Node* bottomBar = h.world.CreateUiNode("BottomBar", h.hud);
    h.world.CreateUiNode("ProgressText", bottomBar)->AddComponent<engine::ui::Text>();
    h.Bind();
    std::string message;
    ASSERT_TRUE(h.shelter.rt().TryStartJob("salvage_wood", message));
    h.Frames(1);
    const auto& rows = h.presenter->WorkBar().ProgressPanelEntries();
    ASSERT_FALSE(rows.empty());
    data::JobDefinition tower = *h.shelter.rt().FindJob("tower");
    struct Case {
        const char* where;
        std::string shown;
        std::string expected;
    };
    for (const Case& c : {
             Case{"bottom bar", h.TextOf("BottomBar/ProgressText"), "salvage Lv.1"},
             Case{"progress row", rows.front().title.text->text, "salvage / 打捞木材"},
             Case{"requirement", h.presenter->Cards().BuildUnlockRequirement(tower),
                  "建造「raft」"},
         }) {
        EXPECT_EQ(c.shown, c.expected) << c.where;
    }
}

// ---------------------------------------------------------------- progress panel

TEST(MainHudProgressPanel, RowsInOrderAndTheSlide) {
    ConfigData content = DefaultContent();
    content.functions.push_back(Function("craft", "制造"));
    content.jobs.push_back(Job("craft_rope", "craft", "搓绳", 20.0f));
    content.jobs[0].intervalSeconds = 20.0f;
    content.jobs[1].intervalSeconds = 20.0f;
    content.jobs.push_back(Job("ghost", "craft", "不存在", 5.0f));
    WorkLoopHud h(std::move(content));
    h.Bind();
    Node* panel = h.At("ProgressPanel");
    EXPECT_FALSE(panel->ActiveSelf());

    const auto add = [&](const std::string& functionId, const std::string& jobId, float elapsed) {
        runtime::state::JobRuntimeState run;
        run.functionId = functionId;
        run.jobId = jobId;
        run.elapsedSeconds = elapsed;
        h.shelter.state.activeJobs[functionId] = run;
    };
    // Every job here takes the longest interval: salvage and plant have the same time left.
    add("craft", "craft_rope", 0.5f);
    add("salvage", "salvage_wood", 1.2f);
    add("plant", "plant_food", 1.2f);
    add("medical", "missing_job", 0.0f);
    h.presenter->Refresh();
    ASSERT_TRUE(panel->ActiveSelf());
    const float d = h.shelter.rt().GetAdjustedInterval(*h.shelter.rt().FindJob("craft_rope"));
    ASSERT_EQ(d, h.shelter.rt().GetAdjustedInterval(*h.shelter.rt().FindJob("plant_food")));
    const auto& rows = h.presenter->WorkBar().ProgressPanelEntries();
    ASSERT_EQ(rows.size(), 3u);
    // Equal time left: the function id that sorts first comes first.
    EXPECT_EQ(rows[0].title.text->text, "种植 / 种植蔬菜");
    EXPECT_EQ(rows[1].title.text->text, "打捞 / 打捞木材");
    EXPECT_EQ(rows[2].title.text->text, "制造 / 搓绳");
    EXPECT_EQ(rows[0].time.text->text, "剩余 " + CardsArea::FormatWholeSeconds(d - 1.2f));
    EXPECT_EQ(rows[2].time.text->text, "剩余 " + CardsArea::FormatWholeSeconds(d - 0.5f));
    EXPECT_NEAR(rows[0].fillImage->fillAmount, 1.2f / d, 1e-4);
    EXPECT_GT(h.presenter->WorkBar().ProgressPanelTargetHeight(),
              h.presenter->WorkBar().ProgressPanelBaseHeight());

    // It slides in from the right over 0.26 s.
    h.Frames(1);
    EXPECT_GT(panel->OffsetMin().x, 150.0f);
    h.Frames(20);
    EXPECT_NEAR(panel->OffsetMin().x, 176.0f, 0.01f);
    EXPECT_EQ(h.world.Tweens().ActiveCount(), 0u);
    // Steady frames change neither its size nor its place.
    const engine::Vec2 size = panel->SizeDelta();
    h.Frames(5);
    EXPECT_EQ(panel->SizeDelta().y, size.y);

    // The last job ends: it slides out; a job starting half-way puts it back at once.
    h.shelter.state.activeJobs.clear();
    h.Frames(6);
    EXPECT_TRUE(h.presenter->WorkBar().ProgressPanelHideInProgress());
    EXPECT_GT(panel->OffsetMin().x, 176.0f);
    add("salvage", "salvage_wood", 0.0f);
    h.presenter->Refresh();
    EXPECT_FALSE(h.presenter->WorkBar().ProgressPanelHideInProgress());
    EXPECT_NEAR(panel->OffsetMin().x, 176.0f, 0.01f);
    EXPECT_TRUE(panel->ActiveSelf());
    h.Frames(30);
    EXPECT_TRUE(panel->ActiveSelf());

    // Ended for good: out and deactivated at the end of the slide.
    h.shelter.state.activeJobs.clear();
    h.Frames(30);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_NEAR(panel->OffsetMin().x, 176.0f, 0.01f);

    // Only an unknown job runs: no panel.
    add("medical", "missing_job", 0.0f);
    h.Frames(2);
    EXPECT_FALSE(panel->ActiveSelf());
}

// ---------------------------------------------------------------- explore panel

TEST(MainHudExplore, TextsThroughAWholeRun) {
    ConfigData content = FeatureContent();
    content.explorationDungeons = {Dungeon("reef", "礁石浅滩", 3), Dungeon("trench", "深沟", 4)};
    content.explorationDungeons[1].unlockLevel = 5;
    content.explorationDungeons[1].requireBuildingId = "lab";
    content.buildings = {Building("lab", "实验室", "")};
    WorkLoopHud h(std::move(content));
    h.Bind();
    h.Select("explore");
    ASSERT_NE(h.presenter->Explore().View(), nullptr);
    EXPECT_TRUE(h.Shown("ExplorePanel"));
    EXPECT_FALSE(h.Shown("BottomCards"));
    EXPECT_FALSE(h.Shown("SceneTabs"));
    EXPECT_EQ(h.TextOf("ExplorePanel/ExploreHeader/exploreLevelText"), "Lv.1");

    const std::string list = "ExplorePanel/dungeonSelectRoot/dungeonScrollView/dungeonListContent/";
    EXPECT_EQ(h.TextOf(list + "dungeonCard_0/dungeonNameText"), "礁石浅滩");
    EXPECT_EQ(h.TextOf(list + "dungeonCard_0/dungeonFloorText"), "3层");
    EXPECT_EQ(h.TextOf(list + "dungeonCard_0/dungeonRequirementText"), "每层消耗 食物x2 淡水x1");
    EXPECT_FALSE(h.Shown(list + "dungeonCard_0/dungeonLockIcon"));
    EXPECT_EQ(h.TextOf(list + "dungeonCard_1/dungeonNameText"), "锁定：深沟");
    EXPECT_EQ(h.TextOf(list + "dungeonCard_1/dungeonRequirementText"),
              "探索Lv.5解锁  需建造实验室");
    EXPECT_TRUE(h.Shown(list + "dungeonCard_1/dungeonLockIcon"));
    // Locked: a dimmed card and a faded icon.
    const auto* open = h.At(list + "dungeonCard_0")->GetComponent<engine::ui::Image>();
    const auto* locked = h.At(list + "dungeonCard_1")->GetComponent<engine::ui::Image>();
    EXPECT_NEAR(locked->color.r, open->color.r * 0.65f, 1e-4);
    EXPECT_NEAR(locked->color.a, open->color.a * 0.65f, 1e-4);
    EXPECT_NEAR(
        h.At(list + "dungeonCard_1/dungeonIcon")->GetComponent<engine::ui::Image>()->color.a, 0.45f,
        1e-4);
    EXPECT_NEAR(
        h.At(list + "dungeonCard_0/dungeonIcon")->GetComponent<engine::ui::Image>()->color.a, 1.0f,
        1e-4);
    // A locked card ignores the finger.
    h.Tap(*h.At(list + "dungeonCard_1"));
    EXPECT_FALSE(h.shelter.state.exploration.active);

    // Floor 1: resource, hazard, healing rooms (the fallbacks) drawn in this order.
    h.shelter.random.Push({0.9, 0.3, 0.05});
    h.Tap(*h.At(list + "dungeonCard_0"));
    ASSERT_TRUE(h.shelter.state.exploration.active);
    EXPECT_FALSE(h.Shown("ExplorePanel/dungeonSelectRoot"));
    const std::string run = "ExplorePanel/explorationRunRoot/";
    EXPECT_EQ(h.TextOf(run + "currentDungeonNameText"), "礁石浅滩");
    EXPECT_EQ(h.TextOf(run + "currentFloorText"), "第 1/3 层");
    EXPECT_EQ(h.TextOf(run + "retreatButton/retreatButtonText"), "放弃");
    EXPECT_EQ(h.TextOf(run + "collectedRewardLabelText"), "已收集：暂无");
    const auto& dots = h.presenter->Explore().View()->FloorDots();
    ASSERT_EQ(dots.size(), 3u);
    using State = ui::views::ExploreFloorDotView::State;
    EXPECT_EQ(dots[0]->CurrentState(), State::Current);
    EXPECT_EQ(dots[1]->CurrentState(), State::Locked);
    EXPECT_EQ(dots[2]->CurrentState(), State::Locked);
    EXPECT_TRUE(dots[0]->floorDotCurrent->ActiveSelf());
    EXPECT_FALSE(dots[0]->floorDotLocked->ActiveSelf());
    EXPECT_EQ(h.TextOf(run + "roomSelectTitleText"), "选择一个房间进入");

    const std::string rooms = run + "roomScrollView/roomListContent/";
    const auto& state = h.shelter.state.exploration;
    ASSERT_EQ(state.rooms.size(), 3u);
    for (size_t i = 0; i < state.rooms.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string card = rooms + "roomCard_" + std::to_string(i) + "/";
        EXPECT_EQ(h.TextOf(card + "roomNameText"), state.rooms[i].title);
        const int32_t hp = state.rooms[i].hpDelta;
        if (hp < 0) {
            EXPECT_EQ(h.TextOf(card + "roomPenaltyPreviewContent/roomPenaltyPreviewContentItem_0/"
                                      "effectAmountText"),
                      "危险 " + std::to_string(-hp));
        } else if (hp > 0) {
            EXPECT_EQ(h.TextOf(card + "roomPenaltyPreviewContent/roomPenaltyPreviewContentItem_0/"
                                      "effectAmountText"),
                      "恢复 +" + std::to_string(hp));
        } else {
            EXPECT_FALSE(h.Shown(card + "roomPenaltyPreviewContent"));
        }
    }

    // Choosing the resource room stages its reward and goes down to floor 2.
    size_t resource = 0;
    while (state.rooms[resource].roomType != "resource") {
        ++resource;
    }
    const auto reward = state.rooms[resource].rewards.at(0);
    h.shelter.random.Push({0.9, 0.9, 0.9, 0.9});
    h.Tap(*h.At(rooms + "roomCard_" + std::to_string(resource)));
    EXPECT_EQ(h.TextOf(run + "currentFloorText"), "第 2/3 层");
    EXPECT_EQ(dots[0]->CurrentState(), State::Completed);
    EXPECT_EQ(dots[1]->CurrentState(), State::Current);
    EXPECT_EQ(dots[2]->CurrentState(), State::Locked);
    EXPECT_EQ(h.TextOf(run + "collectedRewardLabelText"), "已收集：");
    EXPECT_EQ(h.TextOf(run + "collectedRewardScrollView/collectedRewardContent/"
                             "collectedRewardItem_0/rewardAmountText"),
              "x" + std::to_string(reward.amount));

    // With loot in hand the first tap on retreat only asks; the second ends the run and the
    // dungeon list is back.
    h.Tap(*h.At(run + "retreatButton"));
    EXPECT_TRUE(h.shelter.state.exploration.active);
    h.Tap(*h.At(run + "retreatButton"));
    EXPECT_FALSE(h.shelter.state.exploration.active);
    EXPECT_TRUE(h.Shown("ExplorePanel/dungeonSelectRoot"));
    EXPECT_FALSE(h.Shown("ExplorePanel/explorationRunRoot"));
}

}  // namespace
}  // namespace kelpmoor::testing
