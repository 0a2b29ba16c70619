// The opening story on the very first entry: typed out line by line over the whole screen while
// the controller holds the simulation; skip or continue marks it seen and saves at once.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/IntroArea.h"
#include "kelpmoor/ui/views/IntroStoryPanelView.h"
#include "kelpmoor/ui/views/UiBuild.h"
#include "platform/Log.h"
#include "platform/TextElements.h"

namespace kelpmoor::ui::presenters {

namespace {

using engine::Color;
using engine::Vec2;

constexpr const char* kMissingViewWarning =
    "Intro story prefab missing IntroStoryPanelView: "
    "Prefabs/FunctionalModules/UI/Panels/HUD_IntroStoryPanel";
constexpr const char* kIncompleteViewWarning =
    "Intro story prefab references are incomplete: "
    "Prefabs/FunctionalModules/UI/Panels/HUD_IntroStoryPanel";

// Gives RRGGBBAA digits for the rich text colour tag. {120, 170, 220, 170} becomes 78AADCAA; the
// buffer holds those eight digits and the terminator.
std::string HexColor(const uint8_t (&c)[4]) {
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", c[0], c[1], c[2], c[3]);
    return buffer;
}

// The energy button caption's font, else the built-in UI font ("").
std::string IntroFont(engine::Node* hud) {
    if (engine::Node* energy = engine::ui::FindWidget(hud, "EnergyBotton")) {
        if (auto* caption =
                engine::ui::FindWidgetComponent<engine::ui::Text>(energy, "RewardText")) {
            // The caption's font is returned even when it is empty; no other text is tried.
            return caption->font;
        }
    }
    return {};
}

// Anchors that stretch a child of `parent` over the parent's own parent (the screen), when the
// parent is fitted by anchors alone (the safe area); false when nothing lies beyond it.
bool AnchorsBeyond(const engine::Node& parent, engine::Vec2& min, engine::Vec2& max) {
    const engine::Vec2 a0 = parent.AnchorMin();
    const engine::Vec2 a1 = parent.AnchorMax();
    const engine::Vec2 span = a1 - a0;
    // Offsets must be zero, since the mapping below works in fractions of the parent only and
    // could not cancel a fixed margin. The span check keeps the divisions from zero or a flipped
    // sign.
    if (span.x <= 0.0f || span.y <= 0.0f || !(parent.OffsetMin() == engine::Vec2{0, 0}) ||
        !(parent.OffsetMax() == engine::Vec2{0, 0})) {
        return false;
    }
    // Rewrites the outer edges 0 and 1 in the parent's own fractions. A parent anchored from 0.1
    // to 0.9 spans 0.8, so the child gets -0.1 / 0.8 = -0.125 and 0.9 / 0.8 = 1.125. A parent that
    // already fills its own parent yields plain 0 and 1.
    min = {-a0.x / span.x, -a0.y / span.y};
    max = {(1.0f - a0.x) / span.x, (1.0f - a0.y) / span.y};
    return true;
}

}  // namespace

// The HUD keeps clear of a notch, but the story's picture and its shade reach the screen's edges:
// the bands beside the safe area would otherwise show the scene as a seam above and below.
void IntroArea::CoverTheWholeScreen() {
    // The anchors are computed from the HUD node but applied to children of the story's root,
    // which only fits when that root fills the HUD, as the built panel's stretched backdrop does.
    engine::Node* root = introStory_.root.Get();
    engine::Node* hud = root ? root->Parent() : nullptr;
    engine::Vec2 min;
    engine::Vec2 max;
    if (!hud || !AnchorsBeyond(*hud, min, max)) {
        return;
    }
    engine::ui::Image* picture =
        introStory_.view ? introStory_.view->BackgroundImage() : introStory_.background.Get();
    engine::Node* shade = engine::ui::FindBelow(root, views::IntroStoryPanelView::ShadeName);
    for (engine::Node* node : {picture ? picture->GetNode() : nullptr, shade}) {
        // Nodes deeper than a direct child are left alone, because the computed anchors would mean
        // something else under another parent. The anchor comparison makes the repeated calls from
        // Update cheap: the layout is set again only after the HUD's anchors have changed.
        if (node && node->Parent() == root &&
            !(node->AnchorMin() == min && node->AnchorMax() == max)) {
            engine::RectLayout layout = node->Layout();
            layout.anchorMin = min;
            layout.anchorMax = max;
            layout.offsetMin = {0, 0};
            layout.offsetMax = {0, 0};
            node->SetLayout(layout);
        }
    }
}

const std::vector<IntroStoryLine>& IntroArea::IntroStoryLines() {
    // Built once and read by both BuildIntroStoryReveal and LineCompleteTime, so their timelines
    // walk the same lines. Each entry carries its text, font size, RGBA colour, bottom spacing and
    // the pause in seconds before the next line starts.
    static const std::vector<IntroStoryLine> lines = {
        {"2049", 52, {120, 170, 220, 170}, 22, 0.6f},
        {"海平面在一夜之间吞没了一切。", 30, {170, 190, 215, 220}, 8, 0.2f},
        {"城市、家园、文明的痕迹……", 30, {170, 190, 215, 220}, 8, 0.2f},
        {"都沉入了无尽的深蓝。", 30, {170, 190, 215, 220}, 30, 0.7f},
        {"你从昏迷中醒来，", 30, {185, 200, 220, 230}, 8, 0.2f},
        {"发现自己漂浮在一块破旧的木筏上。", 30, {185, 200, 220, 230}, 8, 0.2f},
        {"四周是无边无际的海水，", 30, {185, 200, 220, 230}, 8, 0.2f},
        {"天边没有陆地的影子。", 30, {185, 200, 220, 230}, 32, 0.7f},
        {"但你还活着。", 36, {230, 235, 245, 255}, 12, 0.4f},
        {"这片海洋，将是你最后的避难所。", 34, {220, 230, 240, 245}, 0, 0.0f},
    };
    return lines;
}

// Derives the whole visible text from the clock alone and keeps no state, so moving the timer is
// enough to jump ahead. Lines run one after another: each starts when the one before it has been
// typed and its pause is over. The first loop counts the characters due per line, the second turns
// the counts into rich text.
IntroArea::IntroStoryReveal IntroArea::BuildIntroStoryReveal(float timer) {
    IntroStoryReveal reveal;
    reveal.allDone = true;
    std::vector<size_t> shownPerLine;
    float start = MainHudTables::IntroStoryOpeningDelay;
    for (const IntroStoryLine& line : IntroStoryLines()) {
        const auto n = static_cast<int32_t>(platform::TextElementCount(line.text));
        // The floor on the duration keeps the division by d below valid even for a line without
        // text.
        const float d =
            std::max(static_cast<float>(n) / MainHudTables::IntroStoryCharsPerSecond, 0.01f);
        int32_t shown = n;
        if (timer < start) {
            shown = 0;
            reveal.allDone = false;
        } else if (timer < start + d) {
            const float t = std::clamp((timer - start) / d, 0.0f, 1.0f);
            // Rounding down shows a character only when its full share of time has passed. For
            // "2049", with four characters, 0.6 of the duration gives floor(2.4) = 2, so "20" is
            // visible.
            shown = std::clamp(static_cast<int32_t>(std::floor(t * static_cast<float>(n))), 0, n);
            reveal.allDone = false;
        }
        // The pause is added after the completion test, so the last line counts as done the moment
        // it is typed, whatever pause it has.
        start += d + std::max(line.pause, 0.0f);
        // The sum over all lines serves RedrawIntroStory as its sign that the text has changed.
        reveal.total += shown;
        shownPerLine.push_back(static_cast<size_t>(shown));
    }
    for (size_t i = 0; i < shownPerLine.size(); ++i) {
        // Since lines are typed in order, the first one with nothing shown ends the text. A line
        // with empty text would stop it here too, so the table must not hold one.
        if (shownPerLine[i] == 0) {
            break;
        }
        const IntroStoryLine& line = IntroStoryLines()[i];
        reveal.text +=
            "<size=" + std::to_string(line.fontSize) + "><color=#" + HexColor(line.color) + ">";
        // The text is cut by text elements, not bytes, so a multi-byte Chinese character is never
        // split. The tags are added around the cut piece, which keeps them closed at every stage
        // of typing.
        reveal.text += platform::TextElementSubstring(line.text, 0, shownPerLine[i]);
        reveal.text += "</color></size>\n";
        // Spacing is not applied in units: from 20 up it adds one blank line, below that nothing.
        // The 22 after "2049" separates it from the story, while an 8 keeps two lines together.
        if (line.bottomSpacing >= 20.0f) {
            reveal.text += "\n";
        }
    }
    return reveal;
}

// Walks the same timeline as BuildIntroStoryReveal, so a change to the delay, duration or pause
// rule there must be made here as well. A time within the opening delay also falls before the
// first line's end, so a tap then brings out the whole first line. Past the last line the time
// comes back unchanged.
float IntroArea::LineCompleteTime(float timer) {
    float start = MainHudTables::IntroStoryOpeningDelay;
    for (const IntroStoryLine& line : IntroStoryLines()) {
        const auto n = static_cast<float>(platform::TextElementCount(line.text));
        const float end = start + std::max(n / MainHudTables::IntroStoryCharsPerSecond, 0.01f);
        if (timer < end) {
            return end;
        }
        start = end + std::max(line.pause, 0.0f);
        if (timer < start) {
            return timer;  // the pause after a whole line
        }
    }
    return timer;
}

void IntroArea::CompleteTypingLine() {
    if (!introStoryVisible_ || introStoryAllDone_) {
        return;
    }
    // Only the clock is moved; the text follows from it. The pause after the line still runs in
    // full, and a tap during that pause changes nothing. The maximum keeps the clock from ever
    // running backwards.
    introStoryTimer_ = std::max(introStoryTimer_, LineCompleteTime(introStoryTimer_));
    RedrawIntroStory(false);
}

bool IntroArea::TryShowFirstEnterIntro() {
    // The visibility test keeps a repeated call from restarting a story that is already being
    // typed.
    if (!hud_.gameplay || hud_.gameplay->State().introSeen || introStoryVisible_) {
        return false;
    }
    ShowIntroStory();
    return true;
}

// Made once, on the first showing: the authored panel when it is usable, else a built one.
bool IntroArea::EnsureIntroStory() {
    if (!introStoryTried_) {
        // Set before the attempt, so neither the asset nor the built panel is made a second time.
        // If the panel's node is destroyed later, the result below is false and the caller has to
        // do without it.
        introStoryTried_ = true;
        if (!TryUseIntroStoryAsset()) {
            BuildIntroStoryPanel();
        }
    }
    return static_cast<bool>(introStory_.root);
}

bool IntroArea::TryUseIntroStoryAsset() {
    engine::Node* hud = hud_.Root();
    if (!engine::Resources::FindFile(MainHudTables::IntroStoryPanelPath, {".json"})) {
        return false;
    }
    engine::Node* copy =
        engine::prefab::InstantiateResource(*hud_.World(), MainHudTables::IntroStoryPanelPath, hud);
    if (!copy) {
        return false;
    }
    copy->SetName("HUD_IntroStoryPanel");
    auto* view = copy->GetComponent<views::IntroStoryPanelView>();
    if (!view) {
        platform::LogWarning(kMissingViewWarning);
        // Hidden before it is destroyed, so the unusable copy is out of sight whenever the
        // destruction takes effect. The false result then leads to the built panel.
        copy->SetActive(false);
        copy->Destroy();
        return false;
    }
    view->EnsureBound();
    if (!view->IsConfigured()) {
        platform::LogWarning(kIncompleteViewWarning);
        copy->SetActive(false);
        copy->Destroy();
        return false;
    }
    view->SetBackground(engine::Resources::LoadSprite(MainHudTables::IntroStoryBackgroundPath));
    view->ApplyFont(IntroFont(hud));
    view->SetVisible(false);
    // A set view is what the later methods branch on: with it they go through the view's own
    // calls, without it they drive the single widgets. The remaining fields are filled either way,
    // which lets the redraw guard and the release of the picture work for both kinds of panel.
    introStory_.view = view;
    introStory_.root = view->Root();
    introStory_.storyText.text = view->StoryText();
    introStory_.background = view->BackgroundImage();
    introStory_.separator.text = view->SeparatorText();
    introStory_.continueButton = view->ContinueButton();
    introStory_.skipButton = view->SkipButton();
    return true;
}

void IntroArea::BuildIntroStoryPanel() {
    namespace build = views::build;
    const std::string font = IntroFont(hud_.Root());
    auto* backdrop = build::CreatePanel(*hud_.Root(), "FirstEnterIntroStory", build::Stretched(),
                                        Color::FromBytes(2, 6, 12, 255));
    // The backdrop takes touches so that taps on the story do not reach the HUD beneath it.
    backdrop->raycastTarget = true;
    engine::Node* root = backdrop->GetNode();
    auto* background =
        build::CreatePanel(*root, "StoryBackground", build::Stretched(), Color::White(),
                           engine::Resources::LoadSprite(MainHudTables::IntroStoryBackgroundPath));
    background->raycastTarget = false;
    build::CreatePanel(*root, "StoryReadabilityShade", build::Stretched(),
                       Color::FromBytes(0, 5, 14, 86));

    build::LabelStyle storyStyle{30, false, engine::ui::TextAnchor::MiddleCenter,
                                 Color::FromBytes(220, 230, 240, 245), font};
    auto* story = build::CreateLabel(
        *root, "StoryText", build::Anchored({0.08f, 0.26f}, {0.92f, 0.82f}), "", storyStyle);
    story->lineSpacing = 1.18f;
    story->supportRichText = true;
    story->raycastTarget = false;

    // Places a fixed-size box by its pivot at an inset from one anchor point. For the skip button,
    // anchor and pivot (1, 0), inset (-24, 24) and size (150, 48) give offsets from (-174, 24) to
    // (-24, 72): 24 units in from the right and bottom edges.
    const auto at = [](Vec2 anchor, Vec2 pivot, Vec2 inset, Vec2 size) {
        build::Placement p;
        p.anchorMin = anchor;
        p.anchorMax = anchor;
        p.pivot = pivot;
        p.offsetMin = inset - size.Scale(pivot);
        p.offsetMax = p.offsetMin + size;
        return p;
    };
    build::LabelStyle separatorStyle{22, false, engine::ui::TextAnchor::MiddleCenter,
                                     Color::FromBytes(60, 120, 180, 95), font};
    auto* separator = build::CreateLabel(*root, "StorySeparator",
                                         at({0.5f, 0.22f}, {0.5f, 0.5f}, {0, 0}, {420, 40}),
                                         "~ ~ ~ ~ ~ ~ ~ ~ ~", separatorStyle);

    const auto makeButton = [&](const char* name, const build::Placement& place, Color color,
                                const char* caption, int size, Color ink) {
        auto* panel = build::CreatePanel(*root, name, place, color);
        panel->raycastTarget = true;
        build::LabelStyle style{size, false, engine::ui::TextAnchor::MiddleCenter, ink, font};
        // The caption does not take touches, so a tap on the words lands on the button's panel.
        build::CreateLabel(*panel->GetNode(), "Text", build::Stretched(), caption, style)
            ->raycastTarget = false;
        engine::ui::Button* button = engine::ui::EnsureTintButton(panel->GetNode());
        button->colors.highlightedColor = Color{1, 1, 1, 0.92f};
        button->colors.pressedColor = Color{0.76f, 0.82f, 0.90f, 1};
        return button;
    };
    engine::ui::Button* continueButton =
        makeButton("ContinueButton", at({0.5f, 0.16f}, {0.5f, 0.5f}, {0, 0}, {280, 58}),
                   Color::FromBytes(30, 80, 140, 224), "踏上求生之旅", 24,
                   Color::FromBytes(210, 225, 245, 255));
    engine::ui::Button* skipButton = makeButton(
        "SkipButton", at({1, 0}, {1, 0}, {-24, 24}, {150, 48}), Color::FromBytes(30, 40, 60, 178),
        "跳过 >>", 20, Color::FromBytes(200, 210, 230, 230));

    // Stays hidden until ShowIntroStory. The view is left empty here, which selects the widget
    // branches in the other methods.
    root->SetActive(false);
    introStory_.root = root;
    introStory_.storyText.text = story;
    introStory_.background = background;
    introStory_.separator.text = separator;
    introStory_.continueButton = continueButton;
    introStory_.skipButton = skipButton;
}

void IntroArea::ShowIntroStory() {
    // Without a panel the intro is marked as seen, so the player is not held by a story that
    // cannot be shown. The runtime is used unchecked: TryShowFirstEnterIntro has tested it.
    if (!EnsureIntroStory()) {
        hud_.gameplay->MarkIntroSeen();
        return;
    }
    introStoryVisible_ = true;
    introStoryTimer_ = 0.0f;
    // No character count can be -1, so the first redraw always differs from this value.
    introStoryLastTotal_ = -1;
    introStoryAllDone_ = false;
    auto complete = [this] { CompleteIntroStory(); };
    if (views::IntroStoryPanelView* view = introStory_.view.Get()) {
        view->SetVisible(true);
        view->SetFinishedVisible(false);
        // Continue and skip share one handler; leaving early and leaving at the end have the same
        // effect.
        view->BindActions(complete, complete);
    } else {
        engine::Node* root = introStory_.root.Get();
        // The built panel is moved behind its siblings in the child order, so widgets added to the
        // HUD since then do not end up over it.
        root->SetAsLastSibling();
        root->SetActive(true);
        introStory_.separator.SetVisible(false);
        if (introStory_.continueButton) {
            introStory_.continueButton->GetNode()->SetActive(false);
        }
        engine::ui::BindClick(introStory_.continueButton.Get(), complete);
        engine::ui::BindClick(introStory_.skipButton.Get(), complete);
    }
    // A tap on the story (not on its buttons) finishes the line being typed.
    engine::ui::Image* backdrop =
        introStory_.view ? introStory_.view->BackgroundImage() : introStory_.background.Get();
    if (backdrop) {
        auto* tap = backdrop->GetNode()->GetOrAddComponent<engine::ui::Button>();
        // The button covers the whole picture, so tint and press scaling are turned off; otherwise
        // each tap would visibly change the full screen.
        tap->transition = engine::ui::Transition::None;
        tap->pressScale = 1.0f;
        // Needed for the built panel, whose picture is created without touch handling.
        backdrop->raycastTarget = true;
        engine::ui::BindClick(tap, [this] { CompleteTypingLine(); });
    }
    // Done before the first draw, so the story does not appear for a frame with uncovered bands.
    CoverTheWholeScreen();
    RedrawIntroStory(true);
}

void IntroArea::AdvanceIntroStory(float unscaledDeltaTime) {
    // Unscaled time keeps the typing going while the simulation is held.
    introStoryTimer_ += unscaledDeltaTime;
    RedrawIntroStory(false);
}

void IntroArea::RedrawIntroStory(bool force) {
    if (!introStory_.storyText.text) {
        return;
    }
    IntroStoryReveal reveal = BuildIntroStoryReveal(introStoryTimer_);
    // Called every frame, but the widgets are touched only when another character is due or the
    // finished state flips. The forced call from ShowIntroStory gets past this test, so text and
    // finished controls start from a known state.
    if (!force && reveal.total == introStoryLastTotal_ && reveal.allDone == introStoryAllDone_) {
        return;
    }
    introStoryLastTotal_ = reveal.total;
    introStoryAllDone_ = reveal.allDone;
    if (views::IntroStoryPanelView* view = introStory_.view.Get()) {
        view->SetStoryText(reveal.text);
        // The separator and the continue button appear only once the last line is complete; until
        // then skipping is the way out.
        view->SetFinishedVisible(reveal.allDone);
    } else {
        introStory_.storyText.SetText(reveal.text);
        introStory_.separator.SetVisible(reveal.allDone);
        if (introStory_.continueButton) {
            introStory_.continueButton->GetNode()->SetActive(reveal.allDone);
        }
    }
}

void IntroArea::CompleteIntroStory() {
    // Cleared first, so Update stops moving the clock and a new frame does not touch the closing
    // panel.
    introStoryVisible_ = false;
    if (hud_.gameplay) {
        // Marked before saving, so the state handed to SaveNow already contains it. A failed save
        // is only logged: the story still closes and stays marked in the running game.
        hud_.gameplay->MarkIntroSeen();
        if (hud_.app && !hud_.app->SaveNow(&hud_.gameplay->State())) {
            platform::LogWarning("[IntroStory] Saving after the intro failed.");
        }
    }
    if (views::IntroStoryPanelView* view = introStory_.view.Get()) {
        view->SetVisible(false);
    } else if (introStory_.root) {
        introStory_.root->SetActive(false);
    }
    // The intro never shows again: its full-screen picture need not stay decoded.
    if (engine::ui::Image* background = introStory_.background.Get()) {
        background->sprite = nullptr;
    }
    // Comes last, so the redraw sees the story closed and the intro marked as seen.
    hud_.Refresh();
}

void IntroArea::Update(float unscaledDeltaTime) {
    if (introStoryVisible_) {
        // Repeated each frame so the picture follows when the HUD's safe area changes during the
        // story, for example on rotation.
        CoverTheWholeScreen();
        AdvanceIntroStory(unscaledDeltaTime);
    }
}

}  // namespace kelpmoor::ui::presenters
