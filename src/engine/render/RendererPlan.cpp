// Frames that would scale many pictures at once (a scene appearing, a full-screen panel going
// away) are looked through before they are drawn: the copies they want are scaled together on
// several threads, then the frame draws from them as from any kept copy.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/core/Node.h"
#include "engine/core/WorkerPool.h"
#include "engine/core/World.h"
#include "engine/render/RendererInternal.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine::render {

namespace {

// Below this many pixels in all, starting threads costs more than it saves.
constexpr size_t kParallelPixels = size_t{1} << 16;
// Half the cores, two at least: a phone's fast ones (more threads wait on the slow cores, and
// on a busy machine the last to start finish well after the others), at most eight.
constexpr unsigned kMaxScaleThreads = 8;
// A copy this large is cut into bands of about this many pixels, which the threads share.
constexpr size_t kBandPixels = size_t{1} << 18;

// SDL steps its linear stretch in 16.16 fixed point from the first destination pixel's centre
// and weighs the two pixels it blends in 7 bits; pixels before the source's first centre or
// past its last hold at the edge. The processor's own arithmetic keeps the vertical blend
// whole and shifts once at the end.
constexpr int kWeightBits = 7;
constexpr uint32_t kWeightOne = 1u << kWeightBits;

struct Sample {
    int first = 0;
    int second = 0;
    uint32_t weight = 0;  // of the second, out of kWeightOne
};

class Stepping {
  public:
    Stepping(int from, int to)
        : from_(from),
          step_(static_cast<int>((static_cast<uint32_t>(from) << 16) / static_cast<uint32_t>(to))),
          start_(static_cast<int>((static_cast<int64_t>(step_) * 0x8000 + 0x8000) >> 16) - 0x8000) {
    }

    Sample At(int i) const {
        const int64_t at = start_ + static_cast<int64_t>(i) * step_;
        if (at < 0) {
            return {0, 0, 0};
        }
        const int index = static_cast<int>(static_cast<uint32_t>(at) >> 16);
        if (index > from_ - 2) {
            return {from_ - 1, from_ - 1, 0};
        }
        const auto weight = static_cast<uint32_t>(at >> (16 - kWeightBits)) & (kWeightOne - 1);
        return {index, index + 1, weight};
    }

  private:
    int from_;
    int step_;
    int64_t start_;
};

// The linear stretch of `from` (w x h of it at pitch bytes) to rows [y0, y1) of a w x h copy.
void StretchRows(const uint8_t* from, int pitch, int fromW, int fromH, int w, int h, int y0, int y1,
                 uint8_t* out) {
    struct Column {
        size_t first = 0;
        size_t second = 0;
        uint32_t keep = 0;
        uint32_t take = 0;
    };
    std::vector<Column> columns(static_cast<size_t>(w));
    const Stepping across(fromW, w);
    for (int x = 0; x < w; ++x) {
        const Sample s = across.At(x);
        columns[static_cast<size_t>(x)] = {static_cast<size_t>(s.first) * 4,
                                           static_cast<size_t>(s.second) * 4, kWeightOne - s.weight,
                                           s.weight};
    }
    const Stepping down(fromH, h);
    for (int y = y0; y < y1; ++y) {
        const Sample row = down.At(y);
        const uint8_t* top = from + static_cast<size_t>(row.first) * static_cast<size_t>(pitch);
        const uint8_t* bottom = from + static_cast<size_t>(row.second) * static_cast<size_t>(pitch);
        const uint32_t below = row.weight;
        const uint32_t above = kWeightOne - below;
        for (const Column& c : columns) {
            for (size_t k = 0; k < 4; ++k) {
                const uint32_t left = top[c.first + k] * above + bottom[c.first + k] * below;
                const uint32_t right = top[c.second + k] * above + bottom[c.second + k] * below;
                *out++ =
                    static_cast<uint8_t>((left * c.keep + right * c.take) >> (2 * kWeightBits));
            }
        }
    }
}

bool SdlStretch(const uint8_t* pixels, int pictureW, int pictureH, const SDL_Rect& cut, int w,
                int h, uint8_t* out) {
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixels), pictureW, pictureH, 32, pictureW * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* to =
        SDL_CreateRGBSurfaceWithFormatFrom(out, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect part = cut;
    const bool scaled = from && to && SDL_SoftStretchLinear(from, &part, to, nullptr) == 0;
    if (from) {
        SDL_FreeSurface(from);
    }
    if (to) {
        SDL_FreeSurface(to);
    }
    return scaled;
}

// What SDL scales at all (and reads no pixel outside the cut for).
bool Stretchable(int pictureW, int pictureH, const SDL_Rect& cut, int w, int h) {
    constexpr int kMost = 0xffff;
    return w > 0 && h > 0 && w <= kMost && h <= kMost && cut.x >= 0 && cut.y >= 0 && cut.w >= 2 &&
           cut.h >= 2 && cut.w <= kMost && cut.h <= kMost && cut.x + cut.w <= pictureW &&
           cut.y + cut.h <= pictureH;
}

bool StretchRowsOf(const uint8_t* pixels, int pictureW, int pictureH, const SDL_Rect& cut, int w,
                   int h, int y0, int y1, uint8_t* out) {
    if (!Stretchable(pictureW, pictureH, cut, w, h) || y0 < 0 || y0 > y1 || y1 > h) {
        return false;
    }
    const size_t pitch = static_cast<size_t>(pictureW) * 4;
    StretchRows(pixels + static_cast<size_t>(cut.y) * pitch + static_cast<size_t>(cut.x) * 4,
                static_cast<int>(pitch), cut.w, cut.h, w, h, y0, y1, out);
    return true;
}

}  // namespace

bool ScaleLinear(const Texture& picture, const SDL_Rect& cut, int w, int h, uint8_t* out) {
    return SdlStretch(picture.Pixels().data(), picture.Width(), picture.Height(), cut, w, h, out);
}

bool BandsRepeatSdl() {
    static const bool same = [] {
        // Up, down, one way only, unscaled, cut from inside: every weight and both edges.
        constexpr int kW = 29;
        constexpr int kH = 31;
        std::vector<uint8_t> picture(static_cast<size_t>(kW) * kH * 4);
        uint32_t seed = 12345;
        for (uint8_t& b : picture) {
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(seed >> 24);
        }
        struct Case {
            SDL_Rect cut;
            int w;
            int h;
        };
        const Case cases[] = {{{0, 0, kW, kH}, 64, 70}, {{3, 2, 21, 25}, 47, 39},
                              {{0, 0, kW, kH}, 13, 11}, {{1, 1, 27, 29}, 27, 29},
                              {{0, 0, kW, kH}, 29, 90}, {{2, 5, 2, 2}, 9, 7}};
        for (const Case& c : cases) {
            const size_t bytes = static_cast<size_t>(c.w) * static_cast<size_t>(c.h) * 4;
            std::vector<uint8_t> sdl(bytes);
            std::vector<uint8_t> ours(bytes, 1);
            if (!SdlStretch(picture.data(), kW, kH, c.cut, c.w, c.h, sdl.data()) ||
                !StretchRowsOf(picture.data(), kW, kH, c.cut, c.w, c.h, 0, c.h, ours.data()) ||
                sdl != ours) {
                return false;
            }
        }
        return true;
    }();
    return same;
}

bool ScaleLinearRows(const Texture& picture, const SDL_Rect& cut, int w, int h, int y0, int y1,
                     uint8_t* out) {
    return BandsRepeatSdl() && StretchRowsOf(picture.Pixels().data(), picture.Width(),
                                             picture.Height(), cut, w, h, y0, y1, out);
}

bool Renderer::WantsPlan(World& world) {
    const bool newScene = world.SceneLoads() != seenSceneLoads_;
    seenSceneLoads_ = world.SceneLoads();
    if (!ownCopies_ || !planFrames_ || !surface_) {
        return false;
    }
    // Last frame's full-screen picture no longer covers the output: what lay under it shows.
    return newScene || covered_;
}

void Renderer::Want(const ScaledKey& key, const Texture& source, const SDL_Rect& cut) {
    if (auto kept = scaled_.find(key); kept != scaled_.end() && !kept->second.pixels.empty()) {
        return;
    }
    if (std::any_of(wanted_.begin(), wanted_.end(),
                    [&](const ScaleJob& job) { return !(job.key < key) && !(key < job.key); })) {
        return;
    }
    const size_t bytes = static_cast<size_t>(key.w) * static_cast<size_t>(key.h) * 4;
    if (preScaledBytes_ + wantedBytes_ + bytes > kPreScaledBudget) {
        return;
    }
    // Pixels that come later are settled here, on the main thread: the threads only read them.
    source.Pixels();
    ScaleJob job;
    job.key = key;
    job.source = &source;
    job.cut = cut;
    wanted_.push_back(std::move(job));
    wantedBytes_ += bytes;
}

Node* Renderer::PlanFrame(World& world) {
    planning_ = true;
    wanted_.clear();
    wantedBytes_ = 0;
    coverNext_ = Ref<ui::Image>();
    DrawSprites(world);
    for (ui::Canvas* canvas : canvases_) {
        DrawCanvasTree(canvas->GetNode(), DrawState{});
    }
    planning_ = false;
    ui::Image* cover = coverNext_.Get();
    Node* coverNode = cover ? cover->GetNode() : nullptr;
    coverNext_ = Ref<ui::Image>();
    ApplyClip(nullptr);
    const uint64_t started = SDL_GetPerformanceCounter();
    MakeWantedCopies();
    // The frame's budget for what it never drew before goes to the copies first: its new texts
    // get what is left (one at least), the rest follow in the next frames.
    newTextSeconds_ += static_cast<double>(SDL_GetPerformanceCounter() - started) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
    ++stats_.plannedFrames;
    return coverNode;
}

void Renderer::ScaleJobs(std::vector<ScaleJob>& jobs) {
    if (jobs.empty()) {
        return;
    }
    // Largest first, so that the threads finish at about the same time.
    std::sort(jobs.begin(), jobs.end(), [](const ScaleJob& a, const ScaleJob& b) {
        return a.key.w * a.key.h > b.key.w * b.key.h;
    });
    size_t pixels = 0;
    for (const ScaleJob& job : jobs) {
        pixels += static_cast<size_t>(job.key.w) * static_cast<size_t>(job.key.h);
    }
    // SDL shares one record per pixel layout among the surfaces using it, made by the first
    // and freed with the last: held here, the threads only take and drop references to it.
    static SDL_PixelFormat* const held = SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    (void)held;
    WorkerPool& pool = WorkerPool::Shared();
    const unsigned most = pixels < kParallelPixels
                              ? 1u
                              : std::min({std::max(2u, WorkerPool::UsableCores() / 2),
                                          kMaxScaleThreads, pool.Threads() + 1});
    // A piece is a whole job, scaled by SDL, or a band of rows of one (first row < 0: whole).
    struct Piece {
        size_t job = 0;
        int y0 = -1;
        int y1 = -1;
    };
    std::vector<Piece> pieces;
    const bool bands = most > 1 && BandsRepeatSdl();
    for (size_t i = 0; i < jobs.size(); ++i) {
        ScaleJob& job = jobs[i];
        const size_t area = static_cast<size_t>(job.key.w) * static_cast<size_t>(job.key.h);
        const int rows = job.key.h;
        const size_t count = std::min(static_cast<size_t>(std::max(rows, 0)),
                                      (area + kBandPixels - 1) / kBandPixels);
        if (!bands || count < 2 ||
            !Stretchable(job.source->Width(), job.source->Height(), job.cut, job.key.w,
                         job.key.h)) {
            pieces.push_back({i, -1, -1});
            continue;
        }
        // The bytes are made here, the bands only fill them.
        job.pixels.resize(area * 4);
        job.scaled = true;
        for (size_t b = 0; b < count; ++b) {
            pieces.push_back({i, static_cast<int>(b * static_cast<size_t>(rows) / count),
                              static_cast<int>((b + 1) * static_cast<size_t>(rows) / count)});
        }
    }
    // The pieces are claimed one by one, here and by the pool's threads; a thread that comes
    // to them late finds none left and touches nothing of this frame's.
    struct Shared {
        std::vector<ScaleJob>* jobs = nullptr;
        const std::vector<Piece>* pieces = nullptr;
        size_t count = 0;
        std::atomic<size_t> next{0};
        std::mutex m;
        std::condition_variable finished;
        size_t done = 0;
    };
    auto shared = std::make_shared<Shared>();
    shared->jobs = &jobs;
    shared->pieces = &pieces;
    shared->count = pieces.size();
    const auto work = [](Shared& s) {
        size_t made = 0;
        for (size_t i = s.next++; i < s.count; i = s.next++) {
            const Piece& piece = (*s.pieces)[i];
            ScaleJob& job = (*s.jobs)[piece.job];
            const auto w = static_cast<size_t>(job.key.w);
            if (piece.y0 < 0) {
                // Made here: the first touch of fresh memory costs as much as the scaling.
                job.pixels.resize(w * static_cast<size_t>(job.key.h) * 4);
                job.scaled =
                    ScaleLinear(*job.source, job.cut, job.key.w, job.key.h, job.pixels.data());
            } else {
                // Cannot fail: the job was found stretchable and the bands match SDL.
                (void)ScaleLinearRows(*job.source, job.cut, job.key.w, job.key.h, piece.y0,
                                      piece.y1,
                                      job.pixels.data() + static_cast<size_t>(piece.y0) * w * 4);
            }
            ++made;
        }
        if (made > 0) {
            std::lock_guard lock(s.m);
            s.done += made;
            s.finished.notify_all();
        }
    };
    const unsigned threads = std::min(most, static_cast<unsigned>(pieces.size()));
    for (unsigned t = 1; t < threads; ++t) {
        if (!pool.Submit(WorkerPool::Lane::Frame, [shared, work] { work(*shared); })) {
            break;  // the rest is scaled here
        }
    }
    work(*shared);
    std::unique_lock lock(shared->m);
    shared->finished.wait(lock, [&] { return shared->done == shared->count; });
}

void Renderer::MakeWantedCopies() {
    if (wanted_.empty()) {
        return;
    }
    ScaleJobs(wanted_);
    for (ScaleJob& job : wanted_) {
        if (!job.scaled) {
            continue;  // drawn by SDL, as a copy that cannot be made would be
        }
        auto [it, fresh] = scaled_.try_emplace(job.key);
        ScaledEntry& entry = it->second;
        if (fresh) {
            entry.firstFrame = stats_.frames;
        }
        entry.lastFrame = stats_.frames;
        preScaledBytes_ += job.pixels.size();
        entry.pixels = std::move(job.pixels);
        entry.w = job.key.w;
        entry.h = job.key.h;
        oneFrameCopies_ = true;
        ++stats_.preScaledBuilds;
        ++stats_.plannedBuilds;
    }
    wanted_.clear();
    wantedBytes_ = 0;
}

}  // namespace engine::render
