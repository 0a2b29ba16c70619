/*
 * Drives tweens with hand-picked time steps and checks the values they write, so the results do
 * not depend on real time. A float tween reads and writes a local variable through two lambdas,
 * and Update takes the scaled delta first and the unscaled one second. The sequence tests hand
 * such tweens to a sequence, which then plays them on its own timeline. The two tests on nodes use
 * the tween manager owned by a world, because they need real nodes to animate or destroy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::tween;

// The expected values follow from the cubes: OutCubic at 0.5 is 1 - 0.5^3 = 0.875, and InOutCubic
// at 0.25 is 4 * 0.25^3 = 0.0625. At 0.75 the second half mirrors the first, 1 - 0.0625 = 0.9375.
// Times outside 0 to 1 give the value at the nearer end.
TEST(Ease, Curves) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const std::vector<Case> cases = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::OutCubic, 0.0f, 0.0f},       {Ease::OutCubic, 1.0f, 1.0f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::InCubic, 0.2f, 0.008f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::OutCubic, 1.5f, 1.0f},  // clamped
        {Ease::Linear, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f)
            << static_cast<int>(c.ease) << " t=" << c.t;
    }
}

TEST(Tween, FloatFromCurrentValueToTarget) {
    TweenManager tweens;
    float value = 10.0f;
    bool done = false;
    auto t = tweens.Float([&] { return value; }, [&](float v) { value = v; }, 20.0f, 1.0f);
    t->SetEase(Ease::Linear).OnComplete([&] { done = true; });
    value = 12.0f;  // the start is read when the tween first runs
    tweens.Update(0.5f, 0.5f);
    // Halfway from 12 to 20 is 16; a start captured at creation would give 15 instead.
    EXPECT_FLOAT_EQ(value, 16.0f);
    EXPECT_FALSE(done);
    // The total of 1.1 seconds overshoots the one-second duration, so the value must stop exactly
    // at the target, and the finished tween must leave the manager in the same update.
    tweens.Update(0.6f, 0.6f);
    EXPECT_FLOAT_EQ(value, 20.0f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(Tween, ScaledOrUnscaledTime) {
    TweenManager tweens;
    float scaled = 0, unscaled = 0;
    tweens.Float([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 1)->SetEase(Ease::Linear);
    tweens.Float([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 1)
        ->SetEase(Ease::Linear)
        .SetUpdate(true);
    tweens.Update(0.0f, 0.25f);  // time scale 0: only the unscaled one moves
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.25f);
}

TEST(Tween, KillWithAndWithoutCompleting) {
    TweenManager tweens;
    float a = 0, b = 0;
    int completions = 0;
    auto ta = tweens.Float([&] { return a; }, [&](float v) { a = v; }, 5, 2);
    auto tb = tweens.Float([&] { return b; }, [&](float v) { b = v; }, 5, 2);
    ta->OnComplete([&] { ++completions; });
    tb->OnComplete([&] { ++completions; });
    // A quarter of the two seconds has passed, so both tweens are under way and neither has
    // completed by itself.
    tweens.Update(0.5f, 0.5f);
    ta->Kill(false);
    // Killing with true jumps to the end value and runs the completion callback; killing with
    // false leaves the value where it was and runs none, hence one completion in total.
    tb->Kill(true);
    EXPECT_LT(a, 5.0f);
    EXPECT_FLOAT_EQ(b, 5.0f);
    EXPECT_EQ(completions, 1);
    // Another step shows that a killed tween writes nothing more and is no longer counted.
    tweens.Update(1.0f, 1.0f);
    EXPECT_LT(a, 5.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(Tween, LinkedTweenDiesWithItsNode) {
    UiFixture f;
    Node* panel = f.Panel("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-10, -10}, {10, 10});
    auto* group = panel->AddComponent<ui::CanvasGroup>();
    auto& tweens = f.world.Tweens();
    // The fade is given no explicit link, yet it must end with the node that holds its group; the
    // plain float tween knows nothing of the panel until SetLink.
    auto fade = tweens.Fade(group, 0.0f, 1.0f);
    float other = 0;
    auto linked = tweens.Float([&] { return other; }, [&](float v) { other = v; }, 1, 1);
    linked->SetLink(panel);
    tweens.Update(0.1f, 0.1f);
    panel->DestroyImmediate();
    // Taken after the node is destroyed, so a write by the linked tween in the next update would
    // show as a difference.
    float before = other;
    tweens.Update(0.1f, 0.1f);
    EXPECT_FALSE(fade->IsActive());
    EXPECT_FALSE(linked->IsActive());
    EXPECT_FLOAT_EQ(other, before);
}

TEST(Tween, NodeTweens) {
    UiFixture f;
    Node* n = f.Panel("N", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-10, -10}, {10, 10});
    auto& tweens = f.world.Tweens();
    // The panel starts centred on its anchor, so a quarter of the way to (100, 50) is (25, 12.5).
    // The scale goes from 1 to 2 and reaches 1 + (1 - 0.75^3) = 1.578125 in the same step. The
    // size must stay 20 by 20, since moving and scaling do not resize.
    tweens.AnchorPos(n, {100, 50}, 1)->SetEase(Ease::Linear);
    tweens.Scale(n, 2.0f, 1)->SetEase(Ease::OutCubic);
    f.world.Step(0.25f);
    EXPECT_NEAR(n->AnchoredPosition().x, 25, 1e-4);
    EXPECT_NEAR(n->AnchoredPosition().y, 12.5f, 1e-4);
    EXPECT_NEAR(n->LocalScale().x, 1.0f + Evaluate(Ease::OutCubic, 0.25f), 1e-5);
    EXPECT_EQ(n->SizeDelta(), (Vec2{20, 20}));
}

TEST(Sequence, AppendJoinIntervalCallback) {
    TweenManager tweens;
    std::vector<std::string> log;
    float x = 0, y = 0;
    auto seq = tweens.NewSequence();
    auto tx = tweens.Float([&] { return x; }, [&](float v) { x = v; }, 1, 1);
    tx->SetEase(Ease::Linear);
    auto ty = tweens.Float([&] { return y; }, [&](float v) { y = v; }, 1, 0.5f);
    ty->SetEase(Ease::Linear);
    // On the timeline x runs from 0 to 1, y joins it from 0 to 0.5, the wait fills 1 to 1.5, and
    // the callback sits at 1.5. It adds no length, so the duration is 1.5.
    seq->Append(tx).Join(ty).AppendInterval(0.5f).AppendCallback([&] { log.push_back("cb"); });
    seq->OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(seq->Duration(), 1.5f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);  // the steps belong to the sequence now

    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(y, 0.5f);  // joined: runs alongside
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(x, 0.75f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_TRUE(log.empty());
    tweens.Update(0.5f, 0.5f);  // t = 1.25: inside the interval
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_TRUE(log.empty());
    // The time is now 1.75, past the end. The callback step must run before the completion
    // callback of the whole sequence.
    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"cb", "done"}));
    EXPECT_FALSE(seq->IsActive());
}

TEST(Sequence, JoinRunsAlongsideThePreviousStepIncludingAWait) {
    struct Case {
        const char* name;
        bool intervalFirst;
        float joinedStart;
        float duration;
    };
    // Join starts at the start of the step before it. After the tween that is 0, and the total
    // stays 1; after the wait it is 1, and the half-second tween ends at 1.5, together with the
    // wait.
    for (const Case& c :
         {Case{"afterTween", false, 0.0f, 1.0f}, Case{"afterWait", true, 1.0f, 1.5f}}) {
        SCOPED_TRACE(c.name);
        TweenManager tweens;
        float a = 0, b = 0;
        auto seq = tweens.NewSequence();
        auto ta = tweens.Float([&] { return a; }, [&](float v) { a = v; }, 1, 1);
        ta->SetEase(Ease::Linear);
        auto tb = tweens.Float([&] { return b; }, [&](float v) { b = v; }, 1, 0.5f);
        tb->SetEase(Ease::Linear);
        seq->Append(ta);
        if (c.intervalFirst) {
            seq->AppendInterval(0.5f);
        }
        seq->Join(tb);
        EXPECT_FLOAT_EQ(seq->Duration(), c.duration);
        // In both cases this lands 0.25 seconds into the joined half-second tween, so b is
        // halfway.
        tweens.Update(c.joinedStart + 0.25f, c.joinedStart + 0.25f);
        EXPECT_FLOAT_EQ(b, 0.5f);
    }
}

TEST(Sequence, KillCompletingRunsTheRemainingCallbacks) {
    TweenManager tweens;
    std::vector<std::string> log;
    auto seq = tweens.NewSequence();
    seq->AppendCallback([&] { log.push_back("a"); }).AppendInterval(1).AppendCallback([&] {
        log.push_back("b");
    });
    seq->OnComplete([&] { log.push_back("done"); });
    tweens.Update(0.1f, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    // The kill comes during the wait, at 0.1. Completing must skip the rest of the wait and run b
    // before done, without running a again.
    seq->Kill(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "done"}));
}

TEST(Sequence, DelayedCall) {
    TweenManager tweens;
    int calls = 0;
    tweens.DelayedCall(
        0.5f, [&] { ++calls; }, true);
    // The call counts unscaled time because of its last argument: one scaled second would be past
    // the 0.5 delay, but only 0.4 unscaled has gone by. The next update brings it to 0.6 and fires
    // the call, once only.
    tweens.Update(1.0f, 0.4f);
    EXPECT_EQ(calls, 0);
    tweens.Update(0.0f, 0.2f);
    EXPECT_EQ(calls, 1);
    tweens.Update(0.0f, 1.0f);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace kelpmoor::testing
