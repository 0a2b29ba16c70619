// Breaking and measuring new texts, as each text changed or shown for the first time costs:
// short labels, a wrapped Chinese paragraph with its punctuation, and mixed Chinese and Latin.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"
#include "platform/LineBreaks.h"

namespace {

using namespace engine;
using namespace engine::ui;

void LayOut(benchmark::State& state, const std::string& text, float wrapWidth) {
    const std::vector<TextRun> runs =
        ParseRichText(text, TextStyle{28.0f, false, false, Color::White()}, true);
    const TextLayoutParams params{"", 1.0f, wrapWidth, 1.0f};
    for (auto _ : state) {
        TextLayoutResult r = BreakLines(runs, params);
        benchmark::DoNotOptimize(r.lineCount);
    }
}

void BM_TextLayoutLabel(benchmark::State& state) {
    LayOut(state, "获得 木材 +37", 400.0f);
}
BENCHMARK(BM_TextLayoutLabel);

void BM_TextLayoutWrappedParagraph(benchmark::State& state) {
    LayOut(state,
           "第 3 波海盗突破防线，避难所遭受重创，HP -12。「别慌！」老船长说：“修好围墙，"
           "我们还能撑下去。”（离线收益已存入仓库、请及时领取。）",
           300.0f);
}
BENCHMARK(BM_TextLayoutWrappedParagraph);

void BM_TextLayoutMixedRichText(benchmark::State& state) {
    LayOut(state,
           "<color=#E2B34CFF>产出增益</color> x2，剩余时间：<b>29:59</b>。Auto work keeps "
           "the survivor busy while you are away.",
           300.0f);
}
BENCHMARK(BM_TextLayoutMixedRichText);

// The break opportunities alone (Unicode's rules through ICU), for the paragraph above.
void BM_LineBreakOpportunitiesParagraph(benchmark::State& state) {
    const std::string text =
        "第 3 波海盗突破防线，避难所遭受重创，HP -12。「别慌！」老船长说：“修好围墙，"
        "我们还能撑下去。”（离线收益已存入仓库、请及时领取。）";
    std::vector<size_t> breaks;
    for (auto _ : state) {
        platform::LineBreakOpportunities(text, breaks);
        benchmark::DoNotOptimize(breaks.data());
    }
}
BENCHMARK(BM_LineBreakOpportunitiesParagraph);

}  // namespace
