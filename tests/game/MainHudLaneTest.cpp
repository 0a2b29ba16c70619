// The HUD's one message lane: what waits while a dialog is open and what shows after it, the
// band the gains rise in and their flight to the chips, and the chips of resources never held.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoundHud.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "kelpmoor/ui/views/AchievementUnlockToastView.h"
#include "kelpmoor/ui/views/TipPopupView.h"

namespace kelpmoor::testing {
namespace {

using engine::Node;
using engine::Vec2;
using runtime::systems::ResourceGainNotice;
using ui::presenters::MessagesArea;
using ui::presenters::TopBarArea;

constexpr float kFrame = BoundHud::kStep;

// A node's rectangle on the screen, in pixels.
engine::Rect ScreenRect(const Node& node) {
    Vec2 c[4];
    node.WorldCorners(c);
    const Vec2 lo{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)};
    const Vec2 hi{std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

data::AchievementDefinition Achievement(const char* name) {
    data::AchievementDefinition a;
    a.id = name;
    a.name = name;
    return a;
}

struct LaneHud : BoundHud {
    MessagesArea& Messages() { return presenter->Messages(); }
    ui::views::AchievementUnlockToastView& Toast() { return *Messages().AchievementToast(); }
    Node* Overlay() { return hud->FindPath("InfoOverlay"); }
    void OpenDialog() { Messages().ShowInfoOverlay("日志", "第1天"); }
    void CloseDialog() { Overlay()->SetActive(false); }
    // Runs frames and notes each toast's detail the first frame it is seen in full view.
    void Watch(int frames, std::vector<std::string>& seen) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            auto& toast = Toast();
            if (toast.IsPlaying() && toast.canvasGroup->alpha > 0.99f &&
                (seen.empty() || seen.back() != toast.detailText->text)) {
                seen.push_back(toast.detailText->text);
            }
        }
    }
    int32_t GainedShown(const std::string& resource) {
        int32_t sum = 0;
        for (const auto& popup : Messages().ActiveResourceGainPopups()) {
            auto* icon =
                engine::ui::FindWidgetComponent<engine::ui::Image>(popup.Get(), "ResourceIcon");
            auto* amount =
                engine::ui::FindWidgetComponent<engine::ui::Text>(popup.Get(), "AmountText");
            const auto& icons = presenter->TopBar().ResourceIconSprites();
            const auto it = icons.find(resource);
            if (icon && amount && it != icons.end() && icon->sprite == it->second) {
                sum += std::stoi(amount->text.substr(1));
            }
        }
        return sum;
    }
};

// A dialog open: toasts and gains wait, and the toast that was showing goes back to the front.
// Closed: every toast plays in order, each once, and every gain rises; nothing was lost.
TEST(MainHudLane, ADialogHoldsToastsAndGainsAndNothingIsLost) {
    LaneHud app;
    app.Bind();
    app.shelter.rt().AchievementUnlocked.Raise(Achievement("初来乍到"));
    app.Frames(30);  // the first toast is in full view
    ASSERT_TRUE(app.Toast().IsPlaying());
    EXPECT_FLOAT_EQ(app.Toast().canvasGroup->alpha, 1.0f);

    app.OpenDialog();
    app.Frames(1);
    EXPECT_TRUE(app.Messages().LaneHeld());
    EXPECT_FALSE(app.Toast().IsPlaying());
    EXPECT_FLOAT_EQ(app.Toast().canvasGroup->alpha, 0.0f);
    for (const char* name : {"渔夫", "木匠"}) {
        app.shelter.rt().AchievementUnlocked.Raise(Achievement(name));
    }
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("wood", 4, ""));
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("food", 3, ""));
    app.Frames(240);  // four seconds with the dialog open: nothing plays or rises
    EXPECT_FALSE(app.Toast().IsPlaying());
    EXPECT_EQ(app.Toast().PendingCount(), 3u);
    EXPECT_TRUE(app.Messages().ActiveResourceGainPopups().empty());
    EXPECT_EQ(app.Messages().HeldGainCount(), 2u);

    app.CloseDialog();
    std::vector<std::string> seen;
    app.Watch(1, seen);
    EXPECT_FALSE(app.Messages().LaneHeld());
    EXPECT_EQ(app.GainedShown("wood"), 4);
    EXPECT_EQ(app.GainedShown("food"), 3);
    EXPECT_EQ(app.Messages().HeldGainCount(), 0u);
    app.Watch(10 * 60, seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"初来乍到", "渔夫", "木匠"}));
    EXPECT_EQ(app.Toast().PendingCount(), 0u);
    EXPECT_FALSE(app.Toast().IsPlaying());
}

// A wave is resolved while the ship is still far out. Its feedback (the battle's and the day's
// that the same update raises), the toast of what it unlocked and its loot wait while the ship
// sails in and while its panel is open; after the confirm they come in the order they were
// raised: each message holds the status line for its four seconds, each tip and toast shows
// once, texts unchanged.
TEST(MainHudLane, AWavesMessagesWaitForItsPanelAndComeInOrderAfterIt) {
    LaneHud app;
    app.shelter.state.defenseValue = 100000;
    app.Bind();
    app.Frames(1);
    auto& rt = app.shelter.rt();
    std::vector<std::string> raised;
    auto recording =
        rt.FeedbackIssued.Subscribe([&raised](const std::string& m) { raised.push_back(m); });
    auto& toast = app.Toast();
    auto* tip = app.Messages().TipPopup();
    auto* status = app.Messages().StatusText();
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(status, nullptr);
    const auto& popups = app.Messages().ActiveResourceGainPopups();

    app.presenter->HoldPirateResultPresentation(1);  // the ship sets out as the wave resolves
    rt.ProcessPirateAttack();
    rt.AchievementUnlocked.Raise(Achievement("初战告捷"));
    rt.FeedbackIssued.Raise("第 3 天总结: 海盗来袭: 成功守住防线");
    ASSERT_TRUE(rt.CurrentPirateResult().victory);
    const size_t loot = rt.CurrentPirateResult().rewards.size();
    ASSERT_GT(loot, 0u);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(app.presenter->Pirates().HeldBattleNoticeCount(), loot + 3);

    // Nothing of the wave shows while the ship sails in (3.5 s) or while its panel is open.
    const auto nothingShown = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const std::string& message : raised) {
            EXPECT_NE(status->text, "提示: " + message);
            if (tip->IsAnimating()) {
                EXPECT_NE(tip->messageText->text, MessagesArea::CompactTip(message));
            }
        }
        EXPECT_FALSE(toast.IsPlaying());
        EXPECT_EQ(toast.PendingCount(), 0u);
        EXPECT_TRUE(popups.empty());
    };
    for (int i = 0; i < 210; ++i) {
        app.Frames(1);
        ASSERT_FALSE(app.presenter->Pirates().Panel().root->ActiveSelf());
        nothingShown("sailing");
    }
    app.presenter->RevealPirateResultPresentation(1);
    for (int i = 0; i < 120; ++i) {
        app.Frames(1);
        ASSERT_TRUE(app.presenter->Pirates().Panel().root->ActiveSelf());
        nothingShown("panel open");
    }

    app.presenter->Pirates().Panel().confirmButton->onClick.Invoke();
    EXPECT_EQ(app.presenter->Pirates().HeldBattleNoticeCount(), 0u);
    EXPECT_EQ(popups.size(), loot);
    // What the status line and the tip show, frame by frame, each change once.
    std::vector<std::string> lines;
    std::vector<int> lineFrames;
    std::vector<std::string> tips;
    std::vector<std::string> toasts;
    for (int i = 0; i < 15 * 60; ++i) {
        if (lines.empty() || lines.back() != status->text) {
            lines.push_back(status->text);
            lineFrames.push_back(0);
        }
        ++lineFrames.back();
        if (tip->IsAnimating() && (tips.empty() || tips.back() != tip->messageText->text)) {
            tips.push_back(tip->messageText->text);
        }
        if (toast.IsPlaying() && toast.canvasGroup->alpha > 0.99f &&
            (toasts.empty() || toasts.back() != toast.detailText->text)) {
            toasts.push_back(toast.detailText->text);
        }
        app.Frames(1);
    }
    ASSERT_EQ(lines.size(), 3u) << lines.back();
    EXPECT_EQ(lines[0], "提示: " + raised[0]);
    EXPECT_EQ(lines[1], "提示: " + raised[1]);
    EXPECT_TRUE(lines[2].starts_with("状态: ")) << lines[2];
    for (int i : {0, 1}) {
        // Four seconds of frames, give or take the frame it changed on.
        EXPECT_NEAR(lineFrames[i], 240, 2) << lines[i];
    }
    std::vector<std::string> expectedTips;
    for (const std::string& message : raised) {
        const std::string compact = MessagesArea::CompactTip(message);
        if (!compact.empty()) {
            expectedTips.push_back(compact);
        }
    }
    EXPECT_EQ(tips, expectedTips);
    EXPECT_EQ(toasts, std::vector<std::string>{"初战告捷"});
    EXPECT_EQ(toast.PendingCount(), 0u);
}

// Gains in the air when a dialog opens are cut short and rise again, whole, after it.
TEST(MainHudLane, GainsCutShortByADialogRiseAgainAfterIt) {
    LaneHud app;
    app.Bind();
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("wood", 5, ""));
    app.Frames(10);
    ASSERT_EQ(app.Messages().ActiveResourceGainPopups().size(), 1u);
    app.OpenDialog();
    app.Frames(1);
    EXPECT_TRUE(app.Messages().ActiveResourceGainPopups().empty());
    EXPECT_EQ(app.Messages().HeldGainCount(), 1u);
    app.CloseDialog();
    app.Frames(1);
    ASSERT_EQ(app.Messages().ActiveResourceGainPopups().size(), 1u);
    EXPECT_EQ(app.GainedShown("wood"), 5);
    const auto* group =
        app.Messages().ActiveResourceGainPopups()[0]->GetComponent<engine::ui::CanvasGroup>();
    EXPECT_GT(group->alpha, 0.9f);  // from the start
}

// Many gains of one resource from the worker that wait together rise as one popup; everything
// that waited rises together in one stack.
TEST(MainHudLane, GainsThatWaitTogetherShowAsOne) {
    LaneHud app;
    app.Bind();
    app.OpenDialog();
    app.Frames(1);
    for (int i = 0; i < 30; ++i) {
        app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("wood", 2, "workerHead"));
    }
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("rope", 1, "workerHead"));
    // One-off gains keep their entries, and from another source they still join the stack.
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("wood", 3, ""));
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("wood", 4, ""));
    EXPECT_EQ(app.Messages().HeldGainCount(), 4u);
    app.CloseDialog();
    app.Frames(1);
    const auto& popups = app.Messages().ActiveResourceGainPopups();
    ASSERT_EQ(popups.size(), 4u);
    EXPECT_EQ(app.GainedShown("wood"), 67);
    EXPECT_EQ(app.GainedShown("rope"), 1);
    for (size_t i = 0; i < popups.size(); ++i) {
        for (size_t j = i + 1; j < popups.size(); ++j) {
            EXPECT_FALSE(Overlap(ScreenRect(*popups[i]), ScreenRect(*popups[j]))) << i << j;
        }
    }
}

// A tip (often the answer to a tap in the dialog) shows at once, below the dialog's box and
// over nothing of it; with the dialog closed it goes back to its own place.
TEST(MainHudLane, ATipWithADialogOpenShowsBelowItsBox) {
    LaneHud app;
    app.Bind();
    auto* tip = app.Messages().TipPopup();
    ASSERT_NE(tip, nullptr);
    const Vec2 home = tip->popupRoot->AnchoredPosition();
    app.OpenDialog();
    app.Frames(1);
    app.Messages().HandleFeedback("广告冷却中，还需60秒");
    app.Frames(20);
    ASSERT_TRUE(tip->IsAnimating());
    EXPECT_EQ(tip->messageText->text, "广告冷却中，还需60秒");
    const engine::Rect box = ScreenRect(*app.Overlay()->FindPath("Dialog"));
    const engine::Rect shown = ScreenRect(*tip->popupRoot);
    EXPECT_FALSE(Overlap(box, shown));
    EXPECT_LT(shown.y + shown.height, box.y);  // below it (y up)
    EXPECT_GE(shown.y, 0.0f);
    // In front of the dialog.
    EXPECT_GT(tip->GetNode()->SiblingIndex(), app.Overlay()->SiblingIndex());

    app.CloseDialog();
    app.Frames(20);
    EXPECT_TRUE(tip->IsAnimating());
    EXPECT_EQ(tip->messageText->text, "广告冷却中，还需60秒");
    EXPECT_NEAR(tip->popupRoot->AnchoredPosition().x, home.x, 0.01f);
    EXPECT_NEAR(tip->popupRoot->AnchoredPosition().y, home.y, 0.01f);
}

// The settings panel sits on the canvas beside the HUD and is drawn after all of it: a tip shown
// while it is open goes into it, in front of its dimmer and below its box, and comes home after.
TEST(MainHudLane, ATipWithTheSettingsOpenIsDrawnInFrontOfThem) {
    LaneHud app;
    app.Bind();
    auto* tip = app.Messages().TipPopup();
    ASSERT_NE(tip, nullptr);
    Node* home = tip->GetNode()->Parent();
    const Vec2 rest = tip->popupRoot->AnchoredPosition();
    app.presenter->Settings().OpenSettingsPanel();
    app.Frames(1);
    Node* panel =
        engine::ui::FindWidget(home->Parent() ? home->Parent() : home, "HUD_settingsPanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->ActiveInHierarchy());
    ASSERT_FALSE(panel->IsDescendantOf(app.hud)) << "the panel is not beside the HUD";
    app.Messages().HandleFeedback("广告冷却中，还需60秒");
    app.Frames(20);
    ASSERT_TRUE(tip->IsAnimating());
    EXPECT_EQ(tip->GetNode()->Parent(), panel);
    EXPECT_EQ(tip->GetNode()->SiblingIndex(), static_cast<int>(panel->ChildCount()) - 1);
    const engine::Rect box = ScreenRect(*panel->FindPath("Dialog"));
    const engine::Rect shown = ScreenRect(*tip->popupRoot);
    EXPECT_FALSE(Overlap(box, shown));
    EXPECT_GE(shown.y, 0.0f);

    app.presenter->Settings().Panel().closeButton->onClick.Invoke();
    app.Frames(20);
    EXPECT_EQ(tip->GetNode()->Parent(), home);
    EXPECT_TRUE(tip->IsAnimating());
    EXPECT_NEAR(tip->popupRoot->AnchoredPosition().x, rest.x, 0.01f);
    EXPECT_NEAR(tip->popupRoot->AnchoredPosition().y, rest.y, 0.01f);
}

// Every feedback, a completed work cycle's report too, holds the status line for four seconds;
// then the summary comes back.
TEST(MainHudLane, FeedbackHoldsTheStatusLineThenTheSummaryReturns) {
    LaneHud app;
    app.Bind();
    app.Frames(1);
    auto* status = app.Messages().StatusText();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->text.rfind("状态: ", 0), 0u) << status->text;
    for (const char* message : {"打捞木材 完成: 木材+5", "任务完成: 第一步，基地经验 +5"}) {
        app.Messages().HandleFeedback(message);
        app.Frames(1);
        EXPECT_EQ(status->text, std::string("提示: ") + message);
        app.Frames(static_cast<int>(4.2f / kFrame));
        EXPECT_EQ(status->text.rfind("状态: ", 0), 0u) << status->text;
    }
}

// The band: a stack whose anchor stands high is moved down until all the popups a stack can
// hold, risen, stay under the status line, the pirate chip (and the toast, while one shows) and
// above the tip's place; one standing in the band rises where it stands.
TEST(MainHudLane, AStackStaysInTheBandBetweenTheStatusAreaAndTheActions) {
    struct Case {
        float anchorY;
        bool toast;
    };
    for (const Case& c : {Case{900, false}, Case{900, true}, Case{-100, false}, Case{-900, false},
                          Case{-900, true}}) {
        const float anchorY = c.anchorY;
        SCOPED_TRACE(::testing::Message() << anchorY << (c.toast ? " with a toast" : ""));
        LaneHud app;
        app.Bind();
        if (c.toast) {
            app.shelter.rt().AchievementUnlocked.Raise(Achievement("初来乍到"));
            ASSERT_TRUE(app.Toast().IsPlaying());
        }
        Node* anchor = app.world.CreateUiNode("WorkerHead", app.hud);
        anchor->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        anchor->SetAnchoredPosition({100, anchorY});
        app.Frames(1);
        app.presenter->RegisterResourceGainAnchor("workerHead", anchor);
        const auto& ids = ui::presenters::MainHudPresenter::TopResourceIds;
        for (const std::string id : ids) {
            app.shelter.rt().ResourceGained.Raise(ResourceGainNotice(id, 1, "workerHead"));
        }
        const auto& popups = app.Messages().ActiveResourceGainPopups();
        ASSERT_EQ(popups.size(), ids.size());
        if (anchorY == -100.0f) {
            EXPECT_NEAR(popups[0]->AnchoredPosition().y, anchorY, 0.01f);
        }
        std::vector<const Node*> keepClear = {app.hud->FindPath("StatusBar"),
                                              app.hud->FindPath("PirateStatusChip"),
                                              app.Messages().TipPopup()->popupRoot.Get()};
        if (c.toast) {
            keepClear.push_back(app.Toast().toastRoot.Get());
        }
        for (Node* chip : app.hud->FindPath("TopBar")->Children()) {
            keepClear.push_back(chip);
        }
        // Risen all the way, then checked.
        app.Frames(50);
        for (size_t i = 0; i < popups.size(); ++i) {
            const engine::Rect r = ScreenRect(*popups[i]);
            EXPECT_GE(r.x, 0.0f);
            EXPECT_LE(r.x + r.width, 1080.0f);
            for (const Node* clear : keepClear) {
                if (clear) {
                    EXPECT_FALSE(Overlap(r, ScreenRect(*clear))) << i << " " << clear->Name();
                }
            }
            for (size_t j = i + 1; j < popups.size(); ++j) {
                EXPECT_FALSE(Overlap(r, ScreenRect(*popups[j]))) << i << " " << j;
            }
        }
    }
}

// A toast raised while gains rise through its place waits for them, then slides in; its place
// is below the job progress when that shows.
TEST(MainHudLane, AToastWaitsForTheGainsInItsPlace) {
    LaneHud app;
    app.Bind();
    Node* anchor = app.world.CreateUiNode("WorkerHead", app.hud);
    anchor->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    anchor->SetAnchoredPosition({0, 900});  // moved down to the band's top
    app.Frames(1);
    app.presenter->RegisterResourceGainAnchor("workerHead", anchor);
    for (const char* id : {"wood", "food", "water", "rope"}) {
        app.shelter.rt().ResourceGained.Raise(ResourceGainNotice(id, 1, "workerHead"));
    }
    app.shelter.rt().AchievementUnlocked.Raise(Achievement("初来乍到"));
    app.Frames(1);
    EXPECT_FALSE(app.Toast().IsPlaying());
    EXPECT_EQ(app.Toast().PendingCount(), 1u);
    int frames = 1;
    while (!app.Toast().IsPlaying() && frames < 120) {
        app.Frames(1);
        ++frames;
    }
    EXPECT_TRUE(app.Messages().ActiveResourceGainPopups().empty());
    EXPECT_NEAR(static_cast<float>(frames) * kFrame, 0.9f, 3 * kFrame);
    EXPECT_EQ(app.Toast().detailText->text, "初来乍到");
    app.Frames(15);
    const engine::Rect toast = ScreenRect(*app.Toast().toastRoot);
    for (const char* above : {"StatusBar", "PirateStatusChip", "ProgressPanel"}) {
        Node* node = app.hud->FindPath(above);
        if (node && node->ActiveInHierarchy()) {
            EXPECT_FALSE(Overlap(toast, ScreenRect(*node))) << above;
        }
    }
}

// Each gain's icon flies from its popup to its chip, hidden until the popup has risen a little;
// where it lands the chip pulses once, however many gains land together, and settles back.
TEST(MainHudLane, GainsFlyToTheirChipWhichPulsesOnce) {
    LaneHud app;
    app.Bind();
    Node* layer = app.Messages().ResourceGainPopupRoot();
    for (int i = 0; i < 3; ++i) {
        app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("wood", 2, ""));
    }
    ASSERT_NE(layer, nullptr);
    std::vector<Node*> flyers;
    for (Node* child : layer->Children()) {
        if (child->Name() == MessagesArea::FlyerName) {
            flyers.push_back(child);
        }
    }
    ASSERT_EQ(flyers.size(), 3u);
    EXPECT_FALSE(flyers[0]->ActiveSelf());
    const engine::Rect start = ScreenRect(*flyers[0]);
    app.Frames(static_cast<int>(MessagesArea::FlightDelaySeconds / kFrame) + 3);
    EXPECT_TRUE(flyers[0]->ActiveSelf());
    // The icon has left its popup; the amount stays and fades.
    Node* popup = app.Messages().ActiveResourceGainPopups()[0].Get();
    EXPECT_FALSE(popup->FindPath("ResourceIcon")->ActiveSelf());
    EXPECT_TRUE(popup->FindPath("AmountText")->ActiveSelf());
    EXPECT_FALSE(app.presenter->TopBar().IsPulsing("wood"));

    Node* chip = app.hud->FindPath("TopBar/ResourceChip_0");
    const engine::Rect icon = ScreenRect(*chip->FindPath("Image"));
    const Vec2 iconCentre = icon.Center();
    float nearest = 1e9f;
    float biggest = 1.0f;
    int pulses = 0;
    bool was = false;
    for (int i = 0; i < 60; ++i) {
        app.Frames(1);
        for (Node* child : layer->Children()) {
            if (child->Name() == MessagesArea::FlyerName && child->ActiveSelf()) {
                nearest = std::min(nearest, (ScreenRect(*child).Center() - iconCentre).Length());
            }
        }
        const bool pulsing = app.presenter->TopBar().IsPulsing("wood");
        pulses += pulsing && !was ? 1 : 0;
        was = pulsing;
        biggest = std::max(biggest, chip->LocalScale().x);
    }
    EXPECT_LT(nearest, 0.25f * icon.width) << "the flight ends on the chip's icon";
    EXPECT_GT((start.Center() - iconCentre).Length(), 4.0f * icon.width);
    EXPECT_EQ(pulses, 1);
    EXPECT_NEAR(biggest, TopBarArea::PulseScale, 0.02f);
    EXPECT_FLOAT_EQ(chip->LocalScale().x, 1.0f);
    for (Node* child : layer->Children()) {
        EXPECT_NE(child->Name(), MessagesArea::FlyerName);
    }
}

// A chip whose resource was never had is drawn faint; once some is had it stays as authored,
// also after running out, because the state keeps a mark. A game from before the marks
// (something collected, no mark at all) dims nothing: nothing tells what it ran out of.
TEST(MainHudTopBar, AResourceNeverHeldIsDrawnFaintUntilItIsHad) {
    struct Case {
        const char* name;
        int32_t wood;
        int32_t collected;
        bool marked;
        bool dimmed;
    };
    for (const Case& c :
         {Case{"new game", 0, 0, false, true}, Case{"some in store", 7, 7, false, false},
          Case{"marked, run out", 0, 20, true, false},
          Case{"from before the marks", 0, 20, false, false}}) {
        SCOPED_TRACE(c.name);
        LaneHud app;
        app.shelter.state.resources["wood"] = c.wood;
        app.shelter.state.counters["total_resources_collected"] = c.collected;
        if (c.marked) {
            app.shelter.state.counters["held_wood"] = 1;
        }
        app.Bind();
        app.Frames(1);
        const auto* text = app.TextAt("TopBar/ResourceChip_0/Text");
        const auto* icon = app.ImageAt("TopBar/ResourceChip_0/Image");
        EXPECT_EQ(app.presenter->TopBar().IsDimmed("wood"), c.dimmed);
        EXPECT_EQ(text->color.a < 0.7f, c.dimmed);
        EXPECT_EQ(icon->color.a < 0.4f, c.dimmed);
        // The numbers read the same either way.
        EXPECT_EQ(text->text, "木材 " + std::to_string(c.wood) + "/" +
                                  std::to_string(app.shelter.rt().GetResourceCapacity("wood")));
    }
    // Had, then spent to nothing: the mark keeps it as authored, also after a reload.
    LaneHud app;
    const float authored = app.ImageAt("TopBar/ResourceChip_0/Image")->color.a;
    app.Bind();
    app.Frames(1);
    ASSERT_TRUE(app.presenter->TopBar().IsDimmed("wood"));
    app.shelter.rt().AddResource("wood", 5, "");
    app.Frames(1);
    EXPECT_FALSE(app.presenter->TopBar().IsDimmed("wood"));
    EXPECT_EQ(app.shelter.state.counters["held_wood"], 1);
    app.shelter.state.resources["wood"] = 0;
    app.presenter->Bind(app.shelter.rt());
    app.Frames(1);
    EXPECT_FALSE(app.presenter->TopBar().IsDimmed("wood"));
    EXPECT_FLOAT_EQ(app.ImageAt("TopBar/ResourceChip_0/Image")->color.a, authored);
}

}  // namespace
}  // namespace kelpmoor::testing
