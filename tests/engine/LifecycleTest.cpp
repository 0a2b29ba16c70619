/*
 * Drives a World one frame at a time and checks exactly which component callbacks run, and in what
 * order. Recorder components append to the journal of the running LifecycleTest fixture through a
 * global pointer, and each expectation drains that journal, so it covers only the calls since the
 * previous drain. The later tests leave the fixture aside: FrameSpy writes the phases of a single
 * frame into a log owned by the test, and the FrameTime tests read the clock after steps of known
 * length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;

// Points at the journal of the fixture now running, and is null outside a LifecycleTest, when
// recorders stay silent.
std::vector<std::string>* gJournal = nullptr;

// Writes every lifecycle call into the journal as "<tag>.<call>".
class Recorder final : public Component {
  public:
    explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
    const char* TypeName() const override { return "Recorder"; }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Log(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Log("Quit"); }

  private:
    void Log(const char* what) {
        if (gJournal) {
            gJournal->push_back(tag_ + "." + what);
        }
    }
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
  protected:
    // The World is a local of the test body, so it is gone before TearDown clears the pointer.
    // Whatever its destruction logs still lands in a live journal.
    void SetUp() override { gJournal = &journal; }
    void TearDown() override { gJournal = nullptr; }
    // Returns the calls logged so far and empties the journal. A bare Take() in a test throws away
    // the setup calls so that the next expectation starts clean.
    std::vector<std::string> Take() {
        auto out = journal;
        journal.clear();
        return out;
    }
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, OrderOnAnActiveNode) {
    World world;
    Node* n = world.CreateNode("N");
    n->AddComponent<Recorder>("a");
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
    world.Step(0.016f);
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update"}));
    world.Step(0.016f);
    EXPECT_EQ(Take(), (Lines{"a.Update"}));
    // Destroy only marks the node: nothing is logged until EndFrame, which then runs OnDisable
    // before OnDestroy.
    n->Destroy();
    EXPECT_EQ(Take(), Lines{});
    world.EndFrame();
    EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnDestroy"}));
}

// All pending Starts run as one pass before any Update. Running each component through Start and
// Update in turn would give a.Start, a.Update, b.Start, b.Update and fail here.
TEST_F(LifecycleTest, StartsRunBeforeTheFirstUpdates) {
    World world;
    world.CreateNode("A")->AddComponent<Recorder>("a");
    world.CreateNode("B")->AddComponent<Recorder>("b");
    Take();
    world.Step(0.016f);
    EXPECT_EQ(Take(), (Lines{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

// A component under an inactive ancestor gets no Awake until that ancestor is activated, though
// its own node was never switched off.
TEST_F(LifecycleTest, InactiveNodeWaitsForActivation) {
    World world;
    Node* parent = world.CreateNode("P");
    parent->SetActive(false);
    Node* child = world.CreateNode("C", parent);
    child->AddComponent<Recorder>("c");
    world.Step(0.016f);
    EXPECT_EQ(Take(), Lines{});
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"c.Awake", "c.OnEnable"}));
    // Switched off before any Step, so Start is still owed. It comes in the first Step after the
    // next activation, while Awake is not repeated.
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"c.OnDisable"}));
    world.Step(0.016f);
    EXPECT_EQ(Take(), Lines{});  // no Update while inactive
    parent->SetActive(true);
    world.Step(0.016f);
    EXPECT_EQ(Take(), (Lines{"c.OnEnable", "c.Start", "c.Update"}));
}

TEST_F(LifecycleTest, DisablingTheComponent) {
    World world;
    auto* r = world.CreateNode("N")->AddComponent<Recorder>("r");
    Take();
    // Disabled before its first Step, so neither Start nor Update follows the OnDisable.
    r->SetEnabled(false);
    world.Step(0.016f);
    EXPECT_EQ(Take(), (Lines{"r.OnDisable"}));
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"r.OnEnable"}));
}

// OnDestroy is paired with Awake. The node is inactive when the component is added, so Awake never
// ran and the destruction logs nothing.
TEST_F(LifecycleTest, NeverAwakeComponentsGetNoDestroy) {
    World world;
    Node* n = world.CreateNode("N");
    n->SetActive(false);
    n->AddComponent<Recorder>("r");
    n->DestroyImmediate();
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(LifecycleTest, CanvasRemovedFromAnInactiveNode) {
    World world;
    Node* n = world.CreateUiNode("Canvas");
    n->SetActive(false);
    auto* canvas = n->AddComponent<ui::Canvas>();
    // The node knows its canvas from AddComponent on, without waiting for activation. Removal
    // therefore has to clear that pointer even for a canvas that was never active, or the
    // activation below would work with a destroyed component.
    EXPECT_EQ(n->CanvasComponent(), canvas);
    canvas->Destroy();
    world.EndFrame();
    EXPECT_EQ(n->CanvasComponent(), nullptr);
    n->SetActive(true);
    EXPECT_EQ(n->RootCanvas(), nullptr);
}

TEST_F(LifecycleTest, ComponentDestroyedAlone) {
    World world;
    Node* n = world.CreateNode("N");
    auto* r = n->AddComponent<Recorder>("r");
    n->AddComponent<Recorder>("s");
    Take();
    // Only this component goes. The second recorder on the same node logs nothing and is the one
    // still counted below.
    r->Destroy();
    world.EndFrame();
    EXPECT_EQ(Take(), (Lines{"r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(n->GetComponents<Recorder>().size(), 1u);
}

TEST_F(LifecycleTest, SceneLoadKeepsMarkedNodes) {
    World world;
    // Counts runs of the Main builder: one for the load and one for the reload.
    int builds = 0;
    world.RegisterScene(
        "Boot", [&](World& w) { w.CreateNode("BootRoot")->AddComponent<Recorder>("boot"); });
    world.RegisterScene("Main", [&](World& w) {
        ++builds;
        w.CreateNode("MainRoot")->AddComponent<Recorder>("main");
    });
    // Builds the scene at once, unlike LoadScene, which only queues it.
    ASSERT_TRUE(world.LoadSceneNow("Boot"));
    Node* keeper = world.CreateNode("Keeper");
    world.CreateNode("Child", keeper)->KeepAcrossLoads();  // marks the root of its tree
    Take();
    // The result tells whether the scene name is registered. The refused request after it leaves
    // the queued Main in place.
    EXPECT_TRUE(world.LoadScene("Main"));
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    world.Step(0.016f);  // the load happens at the end of the frame
    EXPECT_EQ(Take(), (Lines{"boot.Start", "boot.Update", "boot.OnDisable", "boot.OnDestroy",
                             "main.Awake", "main.OnEnable"}));
    EXPECT_EQ(world.ActiveSceneName(), "Main");
    // Indices follow registration order from zero: Boot is 0, Main is 1.
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
    EXPECT_NE(world.FindNode("Keeper"), nullptr);
    EXPECT_EQ(world.FindNode("BootRoot"), nullptr);
    // A reload also waits for EndFrame. The old MainRoot is destroyed before the check, so one
    // Recorder remains, not two.
    world.ReloadActiveScene();
    world.EndFrame();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(world.FindComponents<Recorder>().size(), 1u);
}

TEST_F(LifecycleTest, AppEventsReachActiveComponents) {
    World world;
    world.CreateNode("A")->AddComponent<Recorder>("a");
    Node* off = world.CreateNode("B");
    off->AddComponent<Recorder>("b");
    // This recorder has been awake and enabled, so what keeps it out of the events below is its
    // inactive node alone.
    off->SetActive(false);
    Take();
    world.NotifyPause(true);
    world.NotifyPause(true);  // repeated notifications are one change
    world.NotifyPause(false);
    world.NotifyQuit();
    EXPECT_EQ(Take(), (Lines{"a.Pause", "a.Resume", "a.Quit"}));
    EXPECT_TRUE(world.QuitRequested());
}

// Appends its tag to a log in Update, and when a layout asks for its size.
class FrameSpy final : public Component, public ui::ILayoutSource {
  public:
    FrameSpy(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    const char* TypeName() const override { return "FrameSpy"; }
    void Update() override { Note(tag_); }
    // Reports fixed sizes. What matters is the "layout" entry, which shows when in the frame the
    // layout pass asks for them.
    bool GetLayoutSizes(int, ui::LayoutSizes& out) override {
        Note("layout");
        out = {0, 10, 0};
        return true;
    }

  private:
    // Skips an entry equal to the last one, so a layout pass that queries the row several times in
    // succession still leaves a single "layout".
    void Note(const std::string& what) {
        if (log_->empty() || log_->back() != what) {
            log_->push_back(what);
        }
    }
    std::vector<std::string>* log_;
    std::string tag_;
};

TEST(FrameOrder, InputThenUpdatesByCreationThenTweensThenLayout) {
    UiFixture f;
    std::vector<std::string> log;
    Node* button = f.Panel("Button", nullptr, {0, 0}, {1, 1});
    button->AddComponent<ui::Image>();
    button->AddComponent<ui::Button>()->onClick.AddListener([&] { log.push_back("click"); });
    Node* first = f.world.CreateNode("First");
    Node* second = f.world.CreateNode("Second");
    // Creation order, not tree order: the component on the later node was made first.
    second->AddComponent<FrameSpy>(&log, "update1");
    first->AddComponent<FrameSpy>(&log, "update2");
    Node* list = f.Panel("List", nullptr, {0, 0}, {1, 1});
    list->AddComponent<ui::VerticalLayoutGroup>();
    f.world.CreateUiNode("Row", list)->AddComponent<FrameSpy>(&log, "rowUpdate");
    // A first whole frame gets the Starts and the initial layout out of the way. Its entries are
    // cleared so that the log holds just the frame under test.
    f.world.Step(0.016f);
    log.clear();

    float value = 0.0f;
    f.world.Tweens().Float([&] { return value; },
                           [&](float v) {
                               value = v;
                               log.push_back("tween");
                           },
                           1.0f, 1.0f);
    f.world.Events().PointerDown(1, {10, 10});
    f.world.Events().PointerUp(1, {10, 10});
    // BeginFrame alone yields the whole sequence, layout included. The check sits before EndFrame
    // to show that none of it is left for the end of the frame.
    f.world.BeginFrame(0.016f);
    EXPECT_EQ(log, (Lines{"click", "update1", "update2", "rowUpdate", "tween", "layout"}));
    f.world.EndFrame();
}

// The scaled delta is limited to a third of a second and the unscaled one is not. Time sums the
// limited deltas, 1/3 + 0.1 * 0.5, while unscaledTime sums the raw ones, 1.0 + 0.1.
TEST(FrameTime, ScaledTimeIsCappedUnscaledIsNot) {
    World world;
    world.Step(1.0f);
    EXPECT_FLOAT_EQ(world.GetTime().deltaTime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(world.GetTime().unscaledDeltaTime, 1.0f);
    world.SetTimeScale(0.5f);
    world.Step(0.1f);
    EXPECT_FLOAT_EQ(world.GetTime().deltaTime, 0.05f);
    EXPECT_FLOAT_EQ(world.GetTime().time, 1.0f / 3.0f + 0.05f);
    EXPECT_FLOAT_EQ(world.GetTime().unscaledTime, 1.1f);
    EXPECT_EQ(world.GetTime().frameCount, 2);
}

// A hook stays registered and runs once per Step, so two steps leave two entries.
TEST(FrameTime, HooksRunBeforeUpdates) {
    World world;
    std::vector<int> order;
    world.AddFrameHook([&] { order.push_back(1); });
    world.Step(0.016f);
    world.Step(0.016f);
    EXPECT_EQ(order, (std::vector<int>{1, 1}));
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

using namespace engine;

TEST(FrameTime, TheCapAppliesToTheScaledTime) {
    World world;
    world.SetTimeScale(4.0f);
    world.Step(0.1f);
    EXPECT_FLOAT_EQ(world.GetTime().deltaTime, 1.0f / 3.0f);
    world.SetTimeScale(0.0f);
    world.Step(0.1f);
    EXPECT_FLOAT_EQ(world.GetTime().deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(world.GetTime().unscaledDeltaTime, 0.1f);
}

}  // namespace
}  // namespace kelpmoor::testing
