#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "HudFixture.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/game/ContextHudActions.h"
#include "kelpmoor/game/GameScenes.h"
#include "kelpmoor/services/ads/IRewardedAdService.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "runtime/RuntimeFixture.h"

namespace kelpmoor::testing {
namespace {

using engine::Node;
using ui::presenters::MainHudPresenter;

// Answers each video with the scripted verdict, at once.
class ScriptedAds final : public runtime::services::IRewardedAdService {
  public:
    // The callback runs before this returns, so a test can check the outcome on the line after a
    // button's Invoke.
    void ShowRewardedAd(runtime::services::RewardAdPlacement placement,
                        runtime::services::RewardedAdCallback onCompleted) override {
        last = placement;
        ++shown;
        onCompleted(watched);
    }
    // Read at each request, so a test may flip it between two clicks on the same HUD.
    bool watched = true;
    int shown = 0;
    runtime::services::RewardAdPlacement last{};
};

struct PirateHud {
    Shelter shelter;
    engine::World world;
    Node* hud = nullptr;
    MainHudPresenter* presenter = nullptr;
    std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();

    PirateHud() {
        core::ProjectContext::Clear();
        core::ProjectContext::Initialize(nullptr, nullptr, nullptr, ads, nullptr, false);
        hud = LoadHud(world);
        presenter = hud->GetComponent<MainHudPresenter>();
        presenter->UseAppActions(std::make_shared<core::ContextHudActions>(world));
        shelter.state.introSeen = true;
    }
    ~PirateHud() { core::ProjectContext::Clear(); }
    void Pending(bool victory, int wave) {
        auto& r = shelter.state.pirateResult;
        r.pending = true;
        r.wave = wave;
        r.victory = victory;
        r.defense = 30;
        r.pirateStrength = 10;
        r.hpLoss = victory ? 0 : 12;
        r.expGain = 7;
        r.rewards = {{"wood", 5}, {"food", 0},  {"", 3},     {"metal", 2},
                     {"rope", 1}, {"water", 4}, {"cloth", 6}};
        r.losses = {{"wood", 4}};
    }
    bool PanelShown() const { return presenter->Pirates().Panel().root->ActiveSelf(); }
    std::string Text(const ui::presenters::TextWidget& w) const { return w.text->text; }
};

TEST(PiratePanel, AWonWaveShowsItsLootInColumnsOfTwoAndIsConfirmed) {
    PirateHud app;
    app.Pending(true, 3);
    app.shelter.Build();
    app.presenter->Bind(app.shelter.rt());
    const auto& w = app.presenter->Pirates().Panel();
    ASSERT_TRUE(w.root);
    ASSERT_TRUE(app.PanelShown());
    EXPECT_EQ(app.Text(app.presenter->Pirates().Status().countdown), "结算中");
    EXPECT_TRUE(w.winTitle.text->GetNode()->ActiveSelf());
    EXPECT_FALSE(w.lossTitle.text->GetNode()->ActiveSelf());
    EXPECT_EQ(app.Text(w.summary), "成功击退第 3 波海盗！避难所安然无恙，缴获了战利品！");
    EXPECT_EQ(app.Text(w.defenseLabel), "防御 30");
    EXPECT_EQ(app.Text(w.pirateLabel), "海盗 10");
    EXPECT_EQ(app.Text(w.expText), "+7Exp");
    EXPECT_FLOAT_EQ(w.defenseFill->fillAmount, 0.75f);
    EXPECT_FLOAT_EQ(w.pirateFill->fillAmount, 1.0f);
    // Zero amounts and empty ids are left out: five chips in columns (0,1), (2,3), (4).
    int shown = 0;
    for (const auto& chip : w.resourceChips) {
        shown += chip.root->ActiveSelf() ? 1 : 0;
    }
    ASSERT_EQ(shown, 5);
    const auto at = [&w](int i) { return w.resourceChips[i].root->AnchoredPosition(); };
    EXPECT_FLOAT_EQ(at(0).x, at(1).x);
    EXPECT_GT(at(0).y, at(1).y);
    EXPECT_FLOAT_EQ(at(2).x - at(0).x, w.resourceChipStep);
    EXPECT_FLOAT_EQ(at(4).x - at(0).x, 2 * w.resourceChipStep);
    EXPECT_FLOAT_EQ(at(4).y, at(0).y);
    // Each chip draws its resource's icon, the one the resource bar shows.
    const std::vector<std::string> ids = {"wood", "metal", "rope", "water", "cloth"};
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        const auto& chip = w.resourceChips[i];
        ASSERT_TRUE(chip.icon);
        EXPECT_TRUE(chip.icon->IsActiveAndEnabled());
        ASSERT_TRUE(chip.icon->sprite);
        EXPECT_EQ(chip.icon->sprite, app.presenter->TopBar().ResourceIconSprites().at(ids[i]));
    }
    EXPECT_EQ(w.resourceChips[0].count->text, "木材+5");
    // A chip is as wide as its icon and label; three columns fit the strip, so it stays put.
    EXPECT_GT(w.resourceChipVisualWidth, w.resourceChips[0].root->SizeDelta().x);
    EXPECT_GE(w.resourceChipStep, w.resourceChipVisualWidth);
    ASSERT_TRUE(w.resourceScrollRect);
    EXPECT_FALSE(w.resourceScrollRect->horizontal);
    EXPECT_FALSE(w.resourceScrollRect->vertical);
    EXPECT_FLOAT_EQ(w.resourceContent->GetRect().width, w.resourceViewport->GetRect().width);
    EXPECT_TRUE(w.confirmButton->GetNode()->ActiveSelf());
    EXPECT_FALSE(w.adReverseButton->GetNode()->ActiveSelf());

    w.confirmButton->onClick.Invoke();
    EXPECT_FALSE(app.shelter.rt().HasPendingPirateResult());
    EXPECT_FALSE(app.PanelShown());
}

TEST(PiratePanel, ALostWaveIsReversedByAWatchedVideo) {
    PirateHud app;
    app.Pending(false, 4);
    app.shelter.Build();
    app.presenter->Bind(app.shelter.rt());
    const auto& w = app.presenter->Pirates().Panel();
    ASSERT_TRUE(app.PanelShown());
    EXPECT_EQ(app.Text(w.summary), "第 4 波海盗突破防线，避难所遭受重创，HP -12。");
    EXPECT_EQ(app.Text(w.rewardHeader), "损失：");
    // Only the video and the defeat's own confirm button.
    EXPECT_TRUE(w.adReverseButton->GetNode()->ActiveSelf());
    EXPECT_TRUE(w.failConfirmButton->GetNode()->ActiveSelf());
    EXPECT_FALSE(w.confirmButton->GetNode()->ActiveSelf());

    app.ads->watched = false;
    w.adReverseButton->onClick.Invoke();
    EXPECT_FALSE(app.shelter.rt().CurrentPirateResult().victory);
    EXPECT_TRUE(w.adReverseButton->interactable);

    app.ads->watched = true;
    w.adReverseButton->onClick.Invoke();
    EXPECT_EQ(app.ads->last, runtime::services::RewardAdPlacement::PirateReverse);
    EXPECT_TRUE(app.shelter.rt().CurrentPirateResult().victory);
    EXPECT_TRUE(app.PanelShown());
    EXPECT_TRUE(w.winTitle.text->GetNode()->ActiveSelf());
    EXPECT_TRUE(w.confirmButton->GetNode()->ActiveSelf());
    EXPECT_FALSE(w.adReverseButton->GetNode()->ActiveSelf());
}

// Seven losses make four columns, wider than the strip: it scrolls sideways, keeps its place
// while the same result is refreshed, and starts again from the left for the reversed result.
TEST(PiratePanel, ALongListOfLossesScrollsAndStartsFromTheLeftForANewResult) {
    PirateHud app;
    app.Pending(false, 5);
    app.shelter.state.pirateResult.losses = {{"wood", 4}, {"plastic", 3}, {"metal", 2},
                                             {"food", 5}, {"water", 5},   {"rope", 1},
                                             {"cloth", 2}};
    app.shelter.Build();
    app.presenter->Bind(app.shelter.rt());
    const auto& w = app.presenter->Pirates().Panel();
    ASSERT_TRUE(app.PanelShown());
    ASSERT_TRUE(w.resourceScrollRect);
    const float step = std::max(w.resourceChipVisualWidth, w.resourceChipStep);
    EXPECT_FLOAT_EQ(w.resourceContent->GetRect().width,
                    3 * step + w.resourceChipFirstRight + w.resourceChipFirstLeft);
    EXPECT_GT(w.resourceContent->GetRect().width, w.resourceViewport->GetRect().width);
    EXPECT_TRUE(w.resourceScrollRect->horizontal);
    EXPECT_FALSE(w.resourceScrollRect->vertical);
    EXPECT_EQ(w.resourceChips[6].count->text, app.shelter.rt().GetResourceName("cloth") + "-2");
    EXPECT_FLOAT_EQ(w.resourceChips[6].root->AnchoredPosition().x,
                    3 * step + w.resourceChipBasePosition.x);

    w.resourceScrollRect->SetHorizontalNormalizedPosition(1.0f);
    app.presenter->Refresh();
    app.presenter->Refresh();
    EXPECT_FLOAT_EQ(w.resourceScrollRect->HorizontalNormalizedPosition(), 1.0f);

    // Reversed: a victory with its own loot, drawn from the left.
    w.adReverseButton->onClick.Invoke();
    ASSERT_TRUE(app.shelter.rt().CurrentPirateResult().victory);
    EXPECT_NEAR(w.resourceScrollRect->HorizontalNormalizedPosition(), 0.0f, 1e-4f);
}

// Bottom and top of a node on the screen.
struct Extent {
    float bottom = 0.0f;
    float top = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
};

Extent ExtentOf(const Node* node) {
    engine::Vec2 c[4];
    node->WorldCorners(c);
    // The values follow the field order bottom, top, left, right. Starting from a real corner
    // matters: from zero, a node spanning x 300 to 400 would report its left edge as 0.
    Extent e{c[0].y, c[0].y, c[0].x, c[0].x};
    for (const engine::Vec2 p : c) {
        e.bottom = std::min(e.bottom, p.y);
        e.top = std::max(e.top, p.y);
        e.left = std::min(e.left, p.x);
        e.right = std::max(e.right, p.x);
    }
    return e;
}

// Where the shown panel's parts sit against its frame: the title's distance below the top,
// the loot's distance above the topmost shown button, the bottom button's distance above the
// bottom.
struct PanelLayout {
    float titleBelowTop = 0.0f;
    float lootAboveButtons = 0.0f;
    float buttonsAboveBottom = 0.0f;
};

// Needs a shown panel, since buttons count only while active in the hierarchy. The title measured
// is the winning one if it is active, otherwise the losing one.
PanelLayout LayoutOf(const ui::presenters::PiratePanelWidget& w) {
    const Extent dialog = ExtentOf(w.dialog.Get());
    const Node* title = w.winTitle.text->GetNode()->ActiveSelf() ? w.winTitle.text->GetNode()
                                                                 : w.lossTitle.text->GetNode();
    const Extent loot = ExtentOf(w.dialog->FindPath("rewardPanel"));
    // Each value starts at the opposite edge of the dialog, so the first shown button replaces
    // both. With none shown, buttonsAboveBottom would come out as the whole dialog height.
    float buttonsTop = dialog.bottom;
    float buttonsBottom = dialog.top;
    for (const engine::ui::Button* button :
         {w.adReverseButton.Get(), w.confirmButton.Get(), w.failConfirmButton.Get()}) {
        if (button->GetNode()->ActiveInHierarchy()) {
            const Extent e = ExtentOf(button->GetNode());
            buttonsTop = std::max(buttonsTop, e.top);
            buttonsBottom = std::min(buttonsBottom, e.bottom);
        }
    }
    // Each gap is positive while the parts are stacked in order, and negative once they overlap.
    return {dialog.top - ExtentOf(title).top, loot.bottom - buttonsTop,
            buttonsBottom - dialog.bottom};
}

// A victory has no video button; the panel closes the band it takes in a defeat, so the loot
// sits as close above the confirm button, and the frame as close around both, as a defeat's
// loot above its video button. A defeat shown after a victory gets its band back.
TEST(PiratePanel, AVictoryClosesTheVideoButtonsBand) {
    PanelLayout defeat;
    {
        PirateHud app;
        app.Pending(false, 4);
        app.shelter.Build();
        app.presenter->Bind(app.shelter.rt());
        ASSERT_TRUE(app.PanelShown());
        ASSERT_TRUE(app.presenter->Pirates().Panel().adReverseButton->GetNode()->ActiveSelf());
        defeat = LayoutOf(app.presenter->Pirates().Panel());
    }
    ASSERT_GT(defeat.lootAboveButtons, 0.0f);

    enum class Step { Won, Lost, Reverse, ConfirmThenLose };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"a victory", {Step::Won}},
        {"a defeat reversed by a video", {Step::Lost, Step::Reverse}},
        {"a defeat after a confirmed victory", {Step::Won, Step::ConfirmThenLose}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PirateHud app;
        app.Pending(c.steps.front() == Step::Won, 3);
        app.shelter.Build();
        app.presenter->Bind(app.shelter.rt());
        const auto& w = app.presenter->Pirates().Panel();
        for (size_t i = 1; i < c.steps.size(); ++i) {
            if (c.steps[i] == Step::Reverse) {
                w.adReverseButton->onClick.Invoke();
            } else {
                w.confirmButton->onClick.Invoke();
                app.Pending(false, 4);
                app.presenter->Refresh();
            }
        }
        ASSERT_TRUE(app.PanelShown());
        const PanelLayout shown = LayoutOf(w);
        EXPECT_NEAR(shown.titleBelowTop, defeat.titleBelowTop, 0.5f);
        EXPECT_NEAR(shown.lootAboveButtons, defeat.lootAboveButtons, 0.5f);
        EXPECT_NEAR(shown.buttonsAboveBottom, defeat.buttonsAboveBottom, 0.5f);
    }
}

// The loot strip shows whole columns at rest: at its start and at its end every chip, icon
// and label, is either all inside the viewport or all outside it.
TEST(PiratePanel, TheLootStripShowsWholeColumnsAtEitherEnd) {
    const std::vector<std::pair<std::string, int32_t>> all = {
        {"wood", 4}, {"plastic", 3}, {"metal", 2}, {"food", 5},     {"water", 5},
        {"rope", 1}, {"cloth", 2},   {"parts", 1}, {"medicine", 1}, {"tools", 1}};
    for (const size_t count : {size_t{6}, size_t{7}, size_t{8}, size_t{10}}) {
        SCOPED_TRACE(fmt::format("{} losses", count));
        PirateHud app;
        app.Pending(false, 5);
        auto& losses = app.shelter.state.pirateResult.losses;
        losses.clear();
        for (size_t i = 0; i < count; ++i) {
            losses.push_back({all[i].first, all[i].second});
        }
        app.shelter.Build();
        app.presenter->Bind(app.shelter.rt());
        const auto& w = app.presenter->Pirates().Panel();
        ASSERT_TRUE(app.PanelShown());
        ASSERT_TRUE(w.resourceScrollRect);
        const float step = std::max(w.resourceChipVisualWidth, w.resourceChipStep);
        const float columnsShown = w.resourceViewport->GetRect().width / step;
        EXPECT_NEAR(columnsShown, std::round(columnsShown), 1e-3f);
        EXPECT_EQ(w.resourceScrollRect->horizontal, count > 6);
        for (const float end : {0.0f, 1.0f}) {
            SCOPED_TRACE(end == 0.0f ? "at the start" : "at the end");
            w.resourceScrollRect->SetHorizontalNormalizedPosition(end);
            const Extent view = ExtentOf(w.resourceViewport.Get());
            int whole = 0;
            for (size_t i = 0; i < count; ++i) {
                const auto& chip = w.resourceChips[i];
                ASSERT_TRUE(chip.root->ActiveSelf());
                const Extent icon = ExtentOf(chip.root.Get());
                const Extent label = ExtentOf(chip.count->GetNode());
                const float left = std::min(icon.left, label.left);
                const float right = std::max(icon.right, label.right);
                const bool inside = left >= view.left - 0.01f && right <= view.right + 0.01f;
                const bool outside = right <= view.left + 0.01f || left >= view.right - 0.01f;
                EXPECT_TRUE(inside || outside)
                    << "chip " << i << " spans " << left << ".." << right << " of the view "
                    << view.left << ".." << view.right;
                whole += inside ? 1 : 0;
            }
            // Three columns in view: the first three, or the last three.
            const int hidden = 2 * std::max(static_cast<int>((count + 1) / 2) - 3, 0);
            EXPECT_EQ(whole, end == 0.0f ? std::min(static_cast<int>(count), 6)
                                         : static_cast<int>(count) - hidden);
        }
    }
}

// The presenter is told a wave number, and only a pending result of that wave is kept back. Each
// later change is followed by a Refresh before the panel is checked.
TEST(PiratePanel, TheShipsApproachHoldsTheResultUntilItsReveal) {
    PirateHud app;
    app.Pending(true, 3);
    app.shelter.Build();
    // Set before Bind, so the panel does not open on the first draw.
    app.presenter->HoldPirateResultPresentation(3);
    app.presenter->Bind(app.shelter.rt());
    EXPECT_FALSE(app.PanelShown());
    app.presenter->HoldPirateResultPresentation(2);  // another wave holds nothing of this one
    app.presenter->Refresh();
    EXPECT_TRUE(app.PanelShown());
    // Wave 3 became visible above only because the hold moved to wave 2. That did not count as a
    // reveal, so it can be held again.
    app.presenter->HoldPirateResultPresentation(3);
    app.presenter->Refresh();
    EXPECT_FALSE(app.PanelShown());
    app.presenter->RevealPirateResultPresentation(3);
    app.presenter->Refresh();
    EXPECT_TRUE(app.PanelShown());
    // Once revealed, the wave stays revealed: a late hold must not hide a panel that is already
    // open.
    app.presenter->HoldPirateResultPresentation(3);  // a second hold after the reveal
    app.presenter->Refresh();
    EXPECT_TRUE(app.PanelShown());
}

// The loot is in the store the moment the wave is resolved, while the ship is still far out; its
// popups wait for the panel that shows it to be closed, and so do a reversal's. Gains of the
// same moments from elsewhere are not held.
TEST(PiratePanel, TheLootOfAWaveRisesOnlyOnceItsPanelIsClosed) {
    PirateHud app;
    app.shelter.state.defenseValue = 100000;
    app.shelter.Build();
    app.presenter->Bind(app.shelter.rt());
    auto& rt = app.shelter.rt();
    const auto& popups = app.presenter->Messages().ActiveResourceGainPopups();
    const auto& w = app.presenter->Pirates().Panel();
    const auto popupTexts = [&] {
        std::vector<std::string> texts;
        for (const auto& popup : popups) {
            if (popup) {
                texts.push_back(
                    engine::ui::FindWidgetComponent<engine::ui::Text>(popup.Get(), "AmountText")
                        ->text);
            }
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    const auto lootTexts = [&] {
        std::vector<std::string> texts;
        for (const auto& entry : rt.CurrentPirateResult().rewards) {
            texts.push_back(fmt::format("+{}", entry.amount));
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    };

    app.presenter->HoldPirateResultPresentation(1);  // the ship sets out as the wave resolves
    rt.ProcessPirateAttack();
    ASSERT_TRUE(rt.CurrentPirateResult().victory);
    ASSERT_FALSE(rt.CurrentPirateResult().rewards.empty());
    app.presenter->Refresh();
    EXPECT_FALSE(app.PanelShown());
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(app.presenter->Pirates().HeldBattleGainCount(),
              rt.CurrentPirateResult().rewards.size());
    // A gain from a job meanwhile rises at once.
    rt.AddResource("wood", 1, "workerHead");
    EXPECT_EQ(popupTexts(), std::vector<std::string>{"+1"});
    app.presenter->RevealPirateResultPresentation(1);
    app.presenter->Refresh();
    EXPECT_TRUE(app.PanelShown());
    // Nothing rises over the open panel: the job's gain waits with the loot.
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(app.presenter->Messages().HeldGainCount(), 1u);
    std::vector<std::string> expected = lootTexts();
    w.confirmButton->onClick.Invoke();
    EXPECT_FALSE(app.PanelShown());
    expected.push_back("+1");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(popupTexts(), expected);
    EXPECT_EQ(app.presenter->Pirates().HeldBattleGainCount(), 0u);

    // A lost wave: nothing is gained; watched away, what it took and its loot wait for the
    // confirm too.
    app.presenter->Messages().ClearResourceGainPopups();
    app.shelter.state.defenseValue = 0;
    for (const char* id : {"wood", "plastic", "metal"}) {
        app.shelter.state.resources[id] = 40;
    }
    rt.ProcessPirateAttack();
    ASSERT_FALSE(rt.CurrentPirateResult().victory);
    app.presenter->Refresh();
    ASSERT_TRUE(app.PanelShown());
    w.adReverseButton->onClick.Invoke();
    ASSERT_TRUE(rt.CurrentPirateResult().victory);
    EXPECT_TRUE(popups.empty());
    const size_t held = app.presenter->Pirates().HeldBattleGainCount();
    // At least the three resources it took come back.
    EXPECT_GE(held, 3u);
    w.confirmButton->onClick.Invoke();
    EXPECT_EQ(popups.size(), held);
    EXPECT_EQ(app.presenter->Pirates().HeldBattleGainCount(), 0u);
}

// A HUD without the battle panel has nothing that would close to let the loot go: it rises at
// once.
TEST(PiratePanel, WithoutAPanelTheLootRisesAtOnce) {
    engine::World world;
    core::GameScenes::RegisterComponents();
    auto* presenter = world.CreateUiNode("HudOverlayView")->AddComponent<MainHudPresenter>();
    Shelter shelter;
    shelter.state.defenseValue = 100000;
    shelter.Build();
    presenter->Bind(shelter.rt());
    shelter.rt().ProcessPirateAttack();
    ASSERT_FALSE(shelter.rt().CurrentPirateResult().rewards.empty());
    EXPECT_EQ(presenter->Pirates().HeldBattleGainCount(), 0u);
    EXPECT_EQ(presenter->Messages().ActiveResourceGainPopups().size(),
              shelter.rt().CurrentPirateResult().rewards.size());
}

}  // namespace
}  // namespace kelpmoor::testing
