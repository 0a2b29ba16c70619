/*
 * Builds the start-up screen entirely in code and keeps it moving while the game gets ready. Build
 * creates the canvas, background, texts, a pulsing bar and a hidden retry button, and keeps
 * references to the few nodes that change later. Update then reveals the delayed texts, moves the
 * bar and refits the background whenever the canvas size changes. The owner drives the rest
 * through SetStatus and ShowRetry; a retry handler is used for one tap and must be supplied again
 * for another.
 */
#include "kelpmoor/ui/views/StartupGateView.h"

#include <cmath>
#include <utility>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/Camera.h"
#include "engine/sprites/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kelpmoor/ui/views/UiBuild.h"

namespace kelpmoor::ui::views {

using build::Anchored;
using engine::Color;
using engine::Vec2;

namespace {
constexpr Color kText = Color::FromBytes(232, 241, 252);
constexpr Color kNight = Color::FromBytes(2, 8, 16);
}  // namespace

StartupGateView* StartupGateView::Create(engine::World& world, engine::Node* parent) {
    engine::Node* node = world.CreateNode("StartupGateView", parent);
    auto* view = node->AddComponent<StartupGateView>();
    // Awake builds as soon as the node is active; a view created under an inactive parent
    // still has its widgets right away.
    view->Build();
    return view;
}

void StartupGateView::Awake() {
    Build();
}

// Runs from both Create and Awake, in either order; the flag makes the second call a no-op, so the
// widgets are never built twice.
void StartupGateView::Build() {
    if (built_) {
        return;
    }
    built_ = true;
    engine::Node& self = *GetNode();
    engine::World& world = *self.GetWorld();
    if (auto* camera = world.MainCamera()) {
        camera->backgroundColor = kNight;
    }

    engine::Node* canvasNode = world.CreateUiNode("StartupGateCanvas", &self);
    auto* canvas = canvasNode->AddComponent<engine::ui::Canvas>();
    canvas->renderMode = engine::ui::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = 1000;
    canvas->scaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = ReferenceResolution;
    canvas->matchWidthOrHeight = 0.55f;
    canvas_ = canvas;

    const auto square = engine::Resources::LoadSprite(WhiteSquareResourcePath);
    const auto backgroundSprite = engine::Resources::LoadSprite(BackgroundResourcePath);

    // If the picture fails to load, the same panel becomes a plain night-coloured sheet, matching
    // the camera's background colour.
    auto* background = build::CreatePanel(
        *canvasNode, "IntroStoryBackground", build::Centered(ReferenceResolution),
        backgroundSprite ? Color::White() : kNight, backgroundSprite);
    // The height test avoids a division by zero; without a usable picture backgroundAspect_ keeps
    // its initial value.
    if (backgroundSprite && backgroundSprite->PixelRect().height > 0) {
        backgroundAspect_ =
            backgroundSprite->PixelRect().width / backgroundSprite->PixelRect().height;
    }
    background_ = background->GetNode();

    // An alpha of 54 out of 255 darkens the picture by about a fifth, enough to set the texts off
    // from it.
    build::CreatePanel(*canvasNode, "ReadabilityShade", build::Stretched(),
                       Color::FromBytes(0, 5, 12, 54), square);

    build::LabelStyle title;
    title.fontSize = 64;
    title.bold = true;
    title.color = kText;
    auto* titleText = build::CreateLabel(
        *canvasNode, "Title", Anchored({0.08f, 0.715f}, {0.92f, 0.79f}), "雾港孤灯", title);
    build::AddShadow(*titleText->GetNode(), Color::FromBytes(0, 0, 0, 210), {0.0f, -4.0f});

    build::LabelStyle subtitle;
    subtitle.fontSize = 26;
    subtitle.color = Color::FromBytes(155, 200, 236, 245);
    auto* subtitleText =
        build::CreateLabel(*canvasNode, "Subtitle", Anchored({0.12f, 0.675f}, {0.88f, 0.725f}),
                           "TapTap 账号认证中", subtitle);

    auto* statusRoot =
        build::CreatePanel(*canvasNode, "StatusRoot", Anchored({0.11f, 0.145f}, {0.89f, 0.245f}),
                           Color::FromBytes(3, 10, 20, 184), square);
    build::AddOutline(*statusRoot->GetNode(), Color::FromBytes(64, 139, 206, 110), {2.0f, -2.0f});

    build::LabelStyle status;
    status.fontSize = 28;
    status.bold = true;
    status.color = kText;
    statusText =
        build::CreateLabel(*statusRoot->GetNode(), "StatusText",
                           Anchored({0.055f, 0.43f}, {0.945f, 0.88f}), InitialStatus, status);

    // The bar is a child of the status box, so it stays hidden and appears together with it.
    auto* progress = build::CreatePanel(*statusRoot->GetNode(), "Progress",
                                        Anchored({0.075f, 0.18f}, {0.925f, 0.285f}),
                                        Color::FromBytes(8, 28, 48, 230), square);
    // The right anchor of 0.34 is only a starting value; Update replaces it. The offsets keep the
    // fill 5 units inside its track on each side.
    auto* fill =
        build::CreatePanel(*progress->GetNode(), "ProgressFill",
                           build::Offset({0.0f, 0.0f}, {0.34f, 1.0f}, {5.0f, 5.0f}, {-5.0f, -5.0f}),
                           Color::FromBytes(84, 167, 236), square);
    progressFill = fill->GetNode();

    auto* retry =
        build::CreatePanel(*canvasNode, "RetryButton", Anchored({0.3f, 0.07f}, {0.7f, 0.125f}),
                           Color::FromBytes(84, 167, 236), square);
    retry->raycastTarget = true;
    // Copies the status style, so later changes to that size or weight reach the button caption
    // too.
    build::LabelStyle caption = status;
    caption.color = kNight;
    build::CreateLabel(*retry->GetNode(), "Text", build::Stretched(), RetryCaption, caption);
    auto* button = retry->GetNode()->AddComponent<engine::ui::Button>();
    button->targetGraphic = retry;
    engine::Ref<StartupGateView> view(this);
    button->onClick.AddListener([view] {
        if (!view) {
            return;
        }
        // Hidden before the handler runs: if the handler calls ShowRetry at once, hiding
        // afterwards would remove the button it had just brought back.
        view->HideRetry();
        // Taken out first: the handler may offer the retry again.
        if (auto handler = std::exchange(view->onRetry_, nullptr)) {
            handler();
        }
    });
    retryButton = retry->GetNode();
    retry->GetNode()->SetActive(false);
    // The first frame pays for loading the font with the title and may have no time left for
    // the other texts: the status box would show empty. It and the subtitle come later.
    subtitle_ = subtitleText->GetNode();
    statusRoot_ = statusRoot->GetNode();
    subtitle_->SetActive(false);
    statusRoot_->SetActive(false);
    // The canvas may not have a usable size yet; the call then does nothing and Update tries again
    // each frame.
    FitBackground();
}

// A second call before any tap replaces the waiting handler, so only the latest one runs.
void StartupGateView::ShowRetry(std::function<void()> onRetry) {
    onRetry_ = std::move(onRetry);
    if (engine::Node* node = retryButton.Get()) {
        node->SetActive(true);
    }
}

// Only the button is hidden. The stored handler stays until a tap takes it or ShowRetry replaces
// it.
void StartupGateView::HideRetry() {
    if (engine::Node* node = retryButton.Get()) {
        node->SetActive(false);
    }
}

bool StartupGateView::RetryVisible() const {
    engine::Node* node = retryButton.Get();
    return node && node->ActiveSelf();
}

// The bar shows activity, not real progress. The sine is mapped to 0..1 and then to 0.18..0.96, so
// the fill never vanishes or reaches the end. At 0 seconds it stands at 0.18 + 0.78 * 0.5 = 0.57,
// and a full swing takes 2π / 1.7, about 3.7 seconds.
float StartupGateView::PulseRightAnchor(float seconds) {
    const float a = (std::sin(1.7f * seconds) + 1.0f) / 2.0f;
    return 0.18f + 0.78f * engine::Clamp01(a);
}

void StartupGateView::Update() {
    // Unscaled time keeps the bar moving even when game time is slowed or stopped.
    time += GetWorld()->GetTime().unscaledDeltaTime;
    // One new text a frame is always drawn: the status box's comes second, the subtitle third.
    ++updates_;
    // On every other update this is null, so each node is switched on once and not forced back on
    // later.
    engine::Node* next = updates_ == 2   ? statusRoot_.Get()
                         : updates_ == 3 ? subtitle_.Get()
                                         : nullptr;
    if (next) {
        next->SetActive(true);
    }
    if (engine::Node* fill = progressFill.Get()) {
        // Only the horizontal anchor moves; the current vertical one is passed back unchanged.
        fill->SetAnchorMax({PulseRightAnchor(time), fill->AnchorMax().y});
    }
    FitBackground();
}

// Covers the whole screen at the picture's own aspect ratio, cropping whichever side is longer.
void StartupGateView::FitBackground() {
    engine::ui::Canvas* canvas = canvas_.Get();
    engine::Node* background = background_.Get();
    if (!canvas || !background) {
        return;
    }
    const Vec2 size = canvas->CanvasSize();
    // An unchanged size needs no work. An empty size is not remembered, so the fit happens as soon
    // as the canvas has real dimensions.
    if (size == fittedCanvasSize_ || size.x <= 0.0f || size.y <= 0.0f) {
        return;
    }
    fittedCanvasSize_ = size;
    // Tries full width first, then switches to full height if that leaves a gap. With an aspect of
    // 0.5 on a 1080 x 2400 canvas, full width gives 1080 x 2160, which is too short, so the result
    // is 1200 x 2400 and 120 units of width fall outside.
    Vec2 fitted{size.x, size.x / backgroundAspect_};
    if (fitted.y < size.y) {
        fitted = {size.y * backgroundAspect_, size.y};
    }
    background->SetSizeDelta(fitted);
}

// Also works while the status box is still hidden; the message is stored in the widget and shows
// once the box appears.
void StartupGateView::SetStatus(const std::string& message) {
    if (engine::ui::Text* text = statusText.Get()) {
        text->text = message;
    }
}

// Reads the widget itself, so it returns the text last set there, or an empty string when the
// widget is gone.
std::string StartupGateView::Status() const {
    engine::ui::Text* text = statusText.Get();
    return text ? text->text : std::string();
}

}  // namespace kelpmoor::ui::views
