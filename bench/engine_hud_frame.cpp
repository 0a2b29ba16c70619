// One HUD-like screen of about 60 UI nodes at 540 × 1170 on the software renderer: layout plus
// drawing per frame, with two texts changing every frame, and with nothing changing at all.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// Builds a fixed widget tree in code and redraws it frame after frame, so the two benchmarks
// differ only in what they touch between frames. The constructor assembles the tree through Panel
// and Label, keeps pointers to the three widgets that change later, and draws one frame before
// anything is measured. Those pointers lead into the world, so they are good only while the Hud
// lives. Each benchmark reads the renderer's text counter after construction and reports its
// growth divided by the frames drawn.
struct Hud {
    World world;
    std::unique_ptr<render::Renderer> renderer;
    ui::Text* timer = nullptr;
    ui::Text* status = nullptr;
    ui::Image* fill = nullptr;
    // Counts the nodes made here, the canvas included; the constructor pads the screen until this
    // reaches 60.
    int nodes = 0;

    // Anchors are fractions of the parent's rectangle and offsets are distances from them in
    // canvas units: {0, 1} to {1, 1} with offsets {24, -132} and {-24, -24} is a strip 108 units
    // high along the top edge.
    Node* Panel(const std::string& name, Node* parent, Vec2 amin, Vec2 amax, Vec2 omin, Vec2 omax,
                Color color) {
        Node* n = world.CreateUiNode(name, parent);
        n->SetAnchors(amin, amax);
        n->SetOffsets(omin, omax);
        n->AddComponent<ui::Image>()->color = color;
        ++nodes;
        return n;
    }
    // The text stretches over its parent, so the parent panel alone decides where it sits and how
    // large it is.
    ui::Text* Label(const std::string& name, Node* parent, const std::string& text, int size) {
        Node* n = world.CreateUiNode(name, parent);
        n->Stretch();
        auto* t = n->AddComponent<ui::Text>();
        t->text = text;
        t->fontSize = size;
        t->alignment = ui::TextAnchor::MiddleCenter;
        t->fontStyle = ui::FontStyle::Bold;
        n->AddComponent<ui::Shadow>();
        ++nodes;
        return t;
    }

    Hud() {
        world.GetScreen().SetSize(540, 1170);
        renderer = render::Renderer::CreateOffscreen(540, 1170);
        Node* canvasNode = world.CreateUiNode("Canvas");
        auto* canvas = canvasNode->AddComponent<ui::Canvas>();
        // Both ratios are 0.5 here, 540 / 1080 and 1170 / 2340, so the scale is 0.5 whatever the
        // match weight.
        canvas->scaleMode = ui::ScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = {1080, 2340};
        canvas->matchWidthOrHeight = 0.5f;
        ++nodes;
        Node* root = Panel("HudOverlayView", canvasNode, {0, 0}, {1, 1}, {0, 0}, {0, 0},
                           {0.07f, 0.25f, 0.36f, 1});
        Node* top = Panel("TopBar", root, {0, 1}, {1, 1}, {24, -132}, {-24, -24}, {0, 0, 0, 0});
        const char* labels[] = {"木材 2650", "塑料 1430", "金属 780", "食物 180", "淡水 220"};
        for (int i = 0; i < 5; ++i) {
            // Chips are 150 wide on a step of 164, which leaves gaps of 14: chip 4 spans 656 to
            // 806.
            Node* chip =
                Panel("ResourceChip_" + std::to_string(i), top, {0, 1}, {0, 1}, {164.0f * i, -52},
                      {164.0f * i + 150, 0}, {0.133f, 0.239f, 0.345f, 0.863f});
            chip->AddComponent<ui::Outline>();
            Label("Text", chip, labels[i], 22);
        }
        Node* hp = Panel("HpBar", top, {1, 1}, {1, 1}, {-284, -108}, {-8, -60},
                         {0.18f, 0.2f, 0.24f, 0.86f});
        Node* hpFill =
            Panel("HpFill", hp, {0, 0}, {1, 1}, {8, 6}, {-8, -6}, {0.886f, 0.4f, 0.208f, 1});
        fill = hpFill->GetComponent<ui::Image>();
        // The fill amount matters only for a filled image; the changing benchmark relies on this
        // to alter the bar.
        fill->type = ui::ImageType::Filled;
        Label("HpText", hp, "HP 86 / 100", 26);
        Node* nav =
            Panel("LeftNavigation", root, {0, 0.16f}, {0, 0.9f}, {16, 0}, {136, 0}, {0, 0, 0, 0});
        auto* navLayout = nav->AddComponent<ui::VerticalLayoutGroup>();
        navLayout->spacing = 18;
        // Without forced expansion the nine items keep their preferred height: 9 × 132 plus 8 gaps
        // of 18 is 1332, inside the column's roughly 1732 units.
        navLayout->childForceExpandHeight = false;
        const char* navItems[] = {"打捞", "捕鱼", "种植", "净水", "制造",
                                  "医疗", "扩建", "防御", "探索"};
        for (int i = 0; i < 9; ++i) {
            Node* item = Panel(std::string("Nav_") + navItems[i], nav, {0, 1}, {1, 1}, {0, -132},
                               {0, 0}, {0.11f, 0.23f, 0.35f, 0.86f});
            item->AddComponent<ui::LayoutElement>()->preferredHeight = 132;
            // Three labelled items bring the screen to 12 texts among its 60 nodes.
            if (i < 3) {
                Label("Label", item, navItems[i], 34);
            }
        }
        Node* cards = Panel("BottomCards", root, {0.15f, 0.02f}, {0.82f, 0.19f}, {0, 0}, {0, 0},
                            {0, 0, 0, 0});
        for (int i = 0; i < 3; ++i) {
            Node* card = Panel("Card_" + std::to_string(i), cards, {0, 0}, {0, 0}, {276.0f * i, 0},
                               {276.0f * i + 250, 290}, {0.44f, 0.53f, 0.5f, 0.94f});
            Panel("Art", card, {0, 0.28f}, {1, 0.78f}, {14, 14}, {-14, -14},
                  {0.69f, 0.79f, 0.8f, 1});
            Panel("ProgressBar", card, {0, 0}, {1, 0}, {14, 16}, {-14, 38},
                  {0.12f, 0.17f, 0.22f, 0.67f});
            if (i == 0) {
                timer = Label("Timer", card, "00:00", 28);
            }
        }
        Node* badge = Panel("FunctionBadge", root, {0.18f, 0.765f}, {0.62f, 0.815f}, {0, 0}, {0, 0},
                            {0.07f, 0.165f, 0.227f, 0.714f});
        status = Label("StatusText", badge, "开始工作 打捞", 28);
        Node* quest = Panel("QuestPanel", root, {0.64f, 0.73f}, {0.84f, 0.815f}, {0, 0}, {0, 0},
                            {0.07f, 0.165f, 0.227f, 0.714f});
        Label("QuestTitleText", quest, "当前任务", 20);
        // Panel raises the node count, which is what ends this loop. The widgets above make 44, so
        // 16 waves follow; one more widget above means one wave fewer and the same total.
        for (int i = 0; nodes < 60; ++i) {
            Panel("Wave_" + std::to_string(i), root, {0, 0.3f}, {1, 0.3f}, {0, 30.0f * i},
                  {0, 30.0f * i + 8}, {0.1f, 0.4f, 0.5f, 0.6f});
        }
        // Has to follow the last node: the first layout and first drawing of every text happen
        // here, before a benchmark takes its baseline.
        Frame();
    }
    void Frame() {
        world.BeginFrame(1.0f / 60.0f);
        renderer->Render(world);
        world.EndFrame();
    }
};

void BM_HudFrameTwoTextsChanging(benchmark::State& state) {
    Hud hud;
    int frame = 0;
    uint64_t before = hud.renderer->Stats().textRasterisations;
    for (auto _ : state) {
        // Raised before use, so it ends as the number of frames drawn and serves as the divisor
        // below.
        ++frame;
        // Differs from the previous frame's text every time; seconds are not padded, so frame 61
        // gives 1:1 and frame 75 gives 1:15.
        hud.timer->text = std::to_string(frame / 60) + ":" + std::to_string(frame % 60);
        // The amount repeats after 97 frames and the bar after 100: frame 150 shows +53 and a bar
        // at 0.5.
        hud.status->text = "获得 木材 +" + std::to_string(frame % 97);
        hud.fill->fillAmount = static_cast<float>(frame % 100) / 100.0f;
        hud.Frame();
    }
    state.counters["nodes"] = hud.nodes;
    state.counters["rasterisedPerFrame"] =
        benchmark::Counter(static_cast<double>(hud.renderer->Stats().textRasterisations - before) /
                           static_cast<double>(frame));
}
// Each repetition calls the function again with a new Hud, and the report keeps only aggregates
// such as mean and median.
BENCHMARK(BM_HudFrameTwoTextsChanging)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same screen with no writes between frames; a rasterised count of 0 means every text was
// reused.
void BM_HudFrameNothingChanges(benchmark::State& state) {
    Hud hud;
    uint64_t before = hud.renderer->Stats().textRasterisations;
    int frames = 0;
    for (auto _ : state) {
        hud.Frame();
        ++frames;
    }
    state.counters["nodes"] = hud.nodes;
    state.counters["rasterisedPerFrame"] =
        benchmark::Counter(static_cast<double>(hud.renderer->Stats().textRasterisations - before) /
                           static_cast<double>(frames));
}
BENCHMARK(BM_HudFrameNothingChanges)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
