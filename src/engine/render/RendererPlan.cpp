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

}  // namespace

bool ScaleLinear(const Texture& picture, const SDL_Rect& cut, int w, int h, uint8_t* out) {
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(picture.Pixels().data()), picture.Width(), picture.Height(), 32,
        picture.Width() * 4, SDL_PIXELFORMAT_RGBA32);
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

void Renderer::MakeWantedCopies() {
    if (wanted_.empty()) {
        return;
    }
    // Largest first, so that the threads finish at about the same time.
    std::sort(wanted_.begin(), wanted_.end(), [](const ScaleJob& a, const ScaleJob& b) {
        return a.key.w * a.key.h > b.key.w * b.key.h;
    });
    size_t pixels = 0;
    for (const ScaleJob& job : wanted_) {
        pixels += static_cast<size_t>(job.key.w) * static_cast<size_t>(job.key.h);
    }
    // SDL shares one record per pixel layout among the surfaces using it, made by the first
    // and freed with the last: held here, the threads only take and drop references to it.
    static SDL_PixelFormat* const held = SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    (void)held;
    // The jobs are claimed one by one, here and by the pool's threads; a thread that comes to
    // them late finds none left and touches nothing of this frame's.
    struct Shared {
        std::vector<ScaleJob>* jobs = nullptr;
        size_t count = 0;
        std::atomic<size_t> next{0};
        std::mutex m;
        std::condition_variable finished;
        size_t done = 0;
    };
    auto shared = std::make_shared<Shared>();
    shared->jobs = &wanted_;
    shared->count = wanted_.size();
    const auto work = [](Shared& s) {
        size_t made = 0;
        for (size_t i = s.next++; i < s.count; i = s.next++) {
            ScaleJob& job = (*s.jobs)[i];
            // Made here: the first touch of fresh memory costs as much as the scaling.
            job.pixels.resize(static_cast<size_t>(job.key.w) * static_cast<size_t>(job.key.h) * 4);
            job.scaled = ScaleLinear(*job.source, job.cut, job.key.w, job.key.h, job.pixels.data());
            ++made;
        }
        if (made > 0) {
            std::lock_guard lock(s.m);
            s.done += made;
            s.finished.notify_all();
        }
    };
    WorkerPool& pool = WorkerPool::Shared();
    const unsigned threads =
        pixels < kParallelPixels
            ? 1u
            : std::min({std::max(2u, WorkerPool::UsableCores() / 2), kMaxScaleThreads,
                        pool.Threads() + 1, static_cast<unsigned>(wanted_.size())});
    for (unsigned t = 1; t < threads; ++t) {
        if (!pool.Submit(WorkerPool::Lane::Frame, [shared, work] { work(*shared); })) {
            break;  // the rest is scaled here
        }
    }
    work(*shared);
    {
        std::unique_lock lock(shared->m);
        shared->finished.wait(lock, [&] { return shared->done == shared->count; });
    }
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
