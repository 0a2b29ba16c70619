#include "engine/resources/Resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <tuple>

#include "engine/audio/AudioClip.h"
#include "engine/core/WorkerPool.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture.h"
#include "platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path SourceResources() {
    return fs::path(KELPMOOR_ASSETS_DIR) / "Resources";
}

// The source tree's resources and, after them, what this build generated from assets/art.
std::vector<fs::path> DefaultSearchPath(const fs::path& root) {
    std::vector<fs::path> folders{root};
#ifdef KELPMOOR_GENERATED_RESOURCES_DIR
    if (root == SourceResources()) {
        folders.emplace_back(KELPMOOR_GENERATED_RESOURCES_DIR);
    }
#endif
    return folders;
}

std::string Normalise(std::string_view path);
std::optional<fs::path> FindIn(const std::vector<fs::path>& searchPath, const std::string& p,
                               std::initializer_list<const char*> exts);

std::optional<std::vector<uint8_t>> DecodeRgba(const fs::path& file, int& w, int& h,
                                               std::string* error);

// Whether a resource path lies under one of the folders ("…/").
bool UnderAny(const std::string& key, const std::vector<std::string>& folders) {
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
        return key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0;
    });
}

// The largest side a picture may have. The game's largest is 2340 pixels; a picture much
// larger is a mistake or an attack (a small PNG can declare gigabytes of pixels), refused
// before its pixels are decoded.
constexpr uint32_t kMaxPictureSide = 4096;

// The size a PNG file's header declares; false for anything that is not a PNG.
bool PngHeaderSize(const fs::path& file, uint32_t& width, uint32_t& height) {
    // Read as the decoder reads pictures (on Android from inside the package).
    SDL_RWops* in = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!in) {
        return false;
    }
    unsigned char head[24];
    const size_t got = SDL_RWread(in, head, 1, sizeof head);
    SDL_RWclose(in);
    if (got != sizeof head) {
        return false;
    }
    static const unsigned char kSignature[12] = {0x89, 'P',  'N', 'G', '\r', '\n',
                                                 0x1a, '\n', 0,   0,   0,    13};
    if (!std::equal(kSignature, kSignature + 12, head) || std::memcmp(head + 12, "IHDR", 4) != 0) {
        return false;
    }
    const auto be = [&](int at) {
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) |
               (uint32_t{head[at + 2]} << 8) | uint32_t{head[at + 3]};
    };
    width = be(16);
    height = be(20);
    return true;
}

// The size a PNG file declares, read from its header alone; false for anything else.
bool PngSize(const fs::path& file, int& width, int& height) {
    uint32_t w = 0;
    uint32_t h = 0;
    // What a picture of the game may be; anything else is decoded at once and judged then.
    if (!PngHeaderSize(file, w, h) || w == 0 || h == 0 || w > kMaxPictureSide ||
        h > kMaxPictureSide) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::string TooLarge(uint32_t w, uint32_t h) {
    return "the picture is " + std::to_string(w) + "x" + std::to_string(h) + ", over the " +
           std::to_string(kMaxPictureSide) + "x" + std::to_string(kMaxPictureSide) +
           " a picture may be";
}

// Pictures whose loads come back at once with their size, the pixels decoded on one
// background thread after everything else (or only once asked for), or by the first use that
// comes sooner.
class LateDecoder {
  public:
    struct Job {
        fs::path file;
        std::string key;
        std::mutex m;
        std::condition_variable done;
        // Waiting: decoded only once asked for (Soon) or used.
        enum class State { Waiting, Queued, Decoding, Done, Taken } state = State::Queued;
        std::vector<uint8_t> pixels;
    };

    LateDecoder() = default;
    LateDecoder(const LateDecoder&) = delete;
    LateDecoder& operator=(const LateDecoder&) = delete;
    ~LateDecoder() {
        std::unique_lock lock(m_);
        stopping_ = true;
        queue_.clear();
        idle_.wait(lock, [&] { return !running_; });
    }

    // `background`: decoded on a thread in its turn; otherwise it waits until Soon or its use.
    std::shared_ptr<Job> Add(const fs::path& file, const std::string& key, bool background) {
        auto job = std::make_shared<Job>();
        job->file = file;
        job->key = key;
        if (!background) {
            job->state = Job::State::Waiting;
            return job;
        }
        std::lock_guard lock(m_);
        queue_.push_back(job);
        Start();
        return job;
    }

    // A waiting job decoded on a thread before the others still queued.
    void Soon(const std::shared_ptr<Job>& job) {
        {
            std::lock_guard own(job->m);
            if (job->state != Job::State::Waiting) {
                return;
            }
            job->state = Job::State::Queued;
        }
        std::lock_guard lock(m_);
        queue_.push_front(job);
        Start();
    }

    // Lets go of what was done for a job no use will collect: a queued one is skipped, pixels
    // decoded already are handed back (to free), one decoding goes with its thread.
    static std::vector<uint8_t> Drop(Job& job) {
        std::lock_guard lock(job.m);
        if (job.state == Job::State::Queued || job.state == Job::State::Waiting) {
            job.state = Job::State::Taken;
        } else if (job.state == Job::State::Done) {
            job.state = Job::State::Taken;
            return std::move(job.pixels);
        }
        return {};
    }

    // Whether its pixels are on their way or here: not waiting to be asked for.
    static bool Asked(Job& job) {
        std::lock_guard lock(job.m);
        return job.state != Job::State::Waiting;
    }

    // The job's pixels: decoded already, waited for, or decoded here (then the thread skips
    // it). Empty when the picture does not decode (reported).
    static std::vector<uint8_t> Collect(Job& job) {
        std::unique_lock lock(job.m);
        if (job.state == Job::State::Queued || job.state == Job::State::Waiting) {
            job.state = Job::State::Taken;
            lock.unlock();
            return Decode(job);
        }
        job.done.wait(lock, [&] { return job.state == Job::State::Done; });
        job.state = Job::State::Taken;
        return std::move(job.pixels);
    }

  private:
    // Locked.
    void Start() {
        if (!running_ && !stopping_) {
            // One picture at a time, when a thread of the pool is idle; none to spare leaves
            // it to the first use.
            running_ =
                WorkerPool::Shared().Submit(WorkerPool::Lane::Background, [this] { DecodeNext(); });
        }
    }

    static std::vector<uint8_t> Decode(const Job& job) {
        std::string error;
        int w = 0;
        int h = 0;
        std::optional<std::vector<uint8_t>> pixels = DecodeRgba(job.file, w, h, &error);
        if (!pixels) {
            platform::LogWarning("[Resources] Picture {} does not decode: {}", job.file.string(),
                                 error);
            return {};
        }
        return std::move(*pixels);
    }

    void DecodeNext() {
        std::unique_lock lock(m_);
        if (!stopping_ && !queue_.empty()) {
            std::shared_ptr<Job> job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            {
                std::unique_lock own(job->m);
                if (job->state == Job::State::Queued) {
                    job->state = Job::State::Decoding;
                    own.unlock();
                    std::vector<uint8_t> pixels = Decode(*job);
                    own.lock();
                    job->pixels = std::move(pixels);
                    job->state = Job::State::Done;
                    job->done.notify_all();
                }
            }
            lock.lock();
        }
        // The next picture goes behind whatever else the pool has queued meanwhile.
        running_ =
            !stopping_ && !queue_.empty() &&
            WorkerPool::Shared().Submit(WorkerPool::Lane::Background, [this] { DecodeNext(); });
        if (!running_) {
            idle_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool running_ = false;
    bool stopping_ = false;
};

// Pictures decoded ahead on background threads. Only this class's own fields are shared with
// the threads; the resources' state stays the main thread's.
class Prefetcher {
  public:
    Prefetcher() = default;
    Prefetcher(const Prefetcher&) = delete;
    Prefetcher& operator=(const Prefetcher&) = delete;
    ~Prefetcher() { Stop(); }

    // Pictures and prefabs (whose pictures are gathered on a thread) by resolved file. A
    // prefab's pictures under one of `later` (folders, "…/") are left to be decoded later.
    // `first`: the pictures go before everything still queued.
    void Add(const std::vector<std::pair<std::string, fs::path>>& pictures,
             const std::vector<fs::path>& prefabs, std::vector<fs::path> searchPath,
             std::vector<std::string> later, bool first) {
        std::unique_lock lock(m_);
        searchPath_ = std::move(searchPath);
        later_ = std::move(later);
        if (first) {
            // Pushed to the front last to first, so that they keep their order there.
            for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
                QueuePicture(it->first, it->second, true);
            }
        } else {
            for (const auto& [key, file] : pictures) {
                QueuePicture(key, file);
            }
        }
        for (const fs::path& prefab : prefabs) {
            if (prefabs_.emplace(prefab.string(), Prefab{}).second) {
                queue_.push_back(Job{{}, prefab, true});
            }
        }
        TopUp();
    }

    // The picture decoded ahead for a key, waiting while a thread decodes it. Null when none was
    // asked for, it did not decode, or it is still queued (then the caller decodes it at once
    // rather than wait behind the others).
    std::shared_ptr<Texture> Take(const std::string& key) {
        std::unique_lock lock(m_);
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            return nullptr;
        }
        if (it->second.state == State::Queued) {
            entries_.erase(it);
            return nullptr;
        }
        done_.wait(lock, [&] {
            it = entries_.find(key);
            return it == entries_.end() || it->second.state == State::Done;
        });
        if (it == entries_.end()) {
            return nullptr;
        }
        std::shared_ptr<Texture> texture = std::move(it->second.texture);
        entries_.erase(it);
        return texture;
    }

    // A picture already decoded, held for a load to come.
    void Keep(const std::string& key, std::shared_ptr<Texture> texture) {
        std::lock_guard lock(m_);
        Entry& e = entries_[key];
        if (e.state == State::Queued) {
            e.state = State::Done;
            e.texture = std::move(texture);
        }
    }

    bool Holds(const std::string& key) const {
        std::lock_guard lock(m_);
        return entries_.contains(key);
    }

    // Loaded without it (the picture was still held elsewhere): no longer kept here.
    void Forget(const std::string& key) {
        std::lock_guard lock(m_);
        if (auto it = entries_.find(key); it != entries_.end() && it->second.state == State::Done) {
            entries_.erase(it);
        }
    }

    bool Busy() const {
        std::lock_guard lock(m_);
        return BusyLocked();
    }

    bool WaitIdle(double seconds) {
        std::unique_lock lock(m_);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (BusyLocked()) {
            // Decodes notify as they finish; a short step also covers the end of a scan.
            if (done_.wait_for(lock, std::chrono::milliseconds(2)) == std::cv_status::timeout &&
                std::chrono::steady_clock::now() >= deadline) {
                return !BusyLocked();
            }
        }
        return true;
    }

    size_t Decoded() const {
        std::lock_guard lock(m_);
        return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) {
            return e.second.state == State::Done && e.second.texture;
        }));
    }

    // Bytes of the pictures decoded and kept here, but for those already counted.
    size_t PixelBytes(const std::set<const Texture*>& counted) const {
        std::lock_guard lock(m_);
        size_t bytes = 0;
        for (const auto& [key, entry] : entries_) {
            if (entry.state == State::Done && entry.texture &&
                !counted.contains(entry.texture.get())) {
                bytes += static_cast<size_t>(entry.texture->Width()) *
                         static_cast<size_t>(entry.texture->Height()) * 4;
            }
        }
        return bytes;
    }

    // Forgets everything; waits for the decodes under way.
    void Stop() {
        std::map<std::string, Entry> entries;
        std::map<std::string, Prefab> prefabs;
        {
            std::lock_guard lock(m_);
            stopping_ = true;
            queue_.clear();
            entries.swap(entries_);
            prefabs.swap(prefabs_);
        }
        done_.notify_all();
        {
            std::unique_lock lock(m_);
            done_.wait(lock, [&] { return running_ == 0; });
            stopping_ = false;
        }
        if (entries.empty() && prefabs.empty()) {
            return;
        }
        // Handing megabytes of unused pictures back to the system takes the main thread
        // milliseconds (a frame's worth at a phone's resolution): a thread of the pool does it.
        auto held = std::make_shared<
            std::pair<std::map<std::string, Entry>, std::map<std::string, Prefab>>>(
            std::move(entries), std::move(prefabs));
        // Refused: freed here, as the task goes.
        WorkerPool::Shared().Submit(WorkerPool::Lane::Background,
                                    [held = std::move(held)]() mutable { held.reset(); });
    }

  private:
    enum class State { Queued, Decoding, Done };
    struct Entry {
        State state = State::Queued;
        std::shared_ptr<Texture> texture;
    };
    struct Job {
        std::string key;
        fs::path file;
        bool prefab = false;
    };

    bool BusyLocked() const {
        return running_ > 0 && (!queue_.empty() || scanning_ > 0 ||
                                std::any_of(entries_.begin(), entries_.end(), [](const auto& e) {
                                    return e.second.state == State::Decoding;
                                }));
    }

    void QueuePicture(const std::string& key, const fs::path& file, bool first = false) {
        if (entries_.emplace(key, Entry{}).second) {
            if (first) {
                queue_.push_front(Job{key, file, false});
            } else {
                queue_.push_back(Job{key, file, false});
            }
        } else if (first) {
            // Queued already: moved to the front if no thread has it yet.
            auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const Job& job) {
                return !job.prefab && job.key == key;
            });
            if (queued != queue_.end()) {
                Job job = std::move(*queued);
                queue_.erase(queued);
                queue_.push_front(std::move(job));
            }
        }
    }

    // Enough tasks in the pool for what is queued, up to one per thread of the pool. Locked.
    void TopUp() {
        WorkerPool& pool = WorkerPool::Shared();
        const size_t wanted = std::min<size_t>(queue_.size(), pool.Threads());
        while (!stopping_ && static_cast<size_t>(running_) < wanted) {
            if (!pool.Submit(WorkerPool::Lane::Ahead, [this] { RunOne(); })) {
                break;  // decoded by their loads instead
            }
            ++running_;
        }
    }

    // One job off the queue; then the task queues itself again behind what else the pool has
    // (a frame's copies go first) while jobs remain.
    void RunOne() {
        std::unique_lock lock(m_);
        if (!stopping_ && !queue_.empty()) {
            Job job = std::move(queue_.front());
            queue_.pop_front();
            Run(job, lock);
        }
        if (!stopping_ && !queue_.empty() &&
            WorkerPool::Shared().Submit(WorkerPool::Lane::Ahead, [this] { RunOne(); })) {
            return;
        }
        --running_;
        done_.notify_all();
    }

    void Run(Job& job, std::unique_lock<std::mutex>& lock) {
        if (job.prefab) {
            auto slot = prefabs_.find(job.file.string());
            if (slot == prefabs_.end() || slot->second.state != State::Queued) {
                return;  // read by the main thread meanwhile
            }
            slot->second.state = State::Decoding;
            ++scanning_;
            std::vector<fs::path> searchPath = searchPath_;
            std::vector<std::string> later = later_;
            lock.unlock();
            // Parsed here for the load to come (a copy kept), then searched for pictures.
            std::error_code ec;
            const fs::file_time_type written = fs::last_write_time(job.file, ec);
            std::ifstream in(job.file, std::ios::binary);
            auto json = nlohmann::ordered_json::parse(in, nullptr, false);
            lock.lock();
            if (auto p = prefabs_.find(job.file.string()); p != prefabs_.end()) {
                p->second.state = State::Done;
                if (!ec && !json.is_discarded()) {
                    p->second.written = written;
                    p->second.json = json;
                }
            }
            done_.notify_all();
            lock.unlock();
            std::vector<std::pair<std::string, fs::path>> found =
                PicturesIn(json, searchPath, later);
            lock.lock();
            --scanning_;
            if (!stopping_) {
                for (const auto& [key, file] : found) {
                    QueuePicture(key, file);
                }
                TopUp();
            }
            done_.notify_all();
            return;
        }
        auto it = entries_.find(job.key);
        if (it == entries_.end() || it->second.state != State::Queued) {
            return;  // taken by the main thread meanwhile
        }
        it->second.state = State::Decoding;
        lock.unlock();
        std::shared_ptr<Texture> texture = DecodePicture(job.file, nullptr);
        lock.lock();
        if (auto e = entries_.find(job.key); e != entries_.end()) {
            e->second.state = State::Done;
            e->second.texture = std::move(texture);
        }
        done_.notify_all();
    }

    // Every string of a prefab (values and object members alike) that names a picture.
    static std::vector<std::pair<std::string, fs::path>> PicturesIn(
        const nlohmann::ordered_json& json, const std::vector<fs::path>& searchPath,
        const std::vector<std::string>& later) {
        std::vector<std::pair<std::string, fs::path>> found;
        if (json.is_discarded()) {
            return found;
        }
        std::set<std::string> seen;
        std::vector<const nlohmann::ordered_json*> stack{&json};
        while (!stack.empty()) {
            const nlohmann::ordered_json* j = stack.back();
            stack.pop_back();
            if (j->is_string()) {
                const std::string key = Normalise(j->get_ref<const std::string&>());
                if (key.empty() || key.size() > 200 || !seen.insert(key).second ||
                    UnderAny(key, later)) {
                    continue;
                }
                if (auto picture = FindIn(searchPath, key, {".png", ".jpg"})) {
                    found.emplace_back(key, *picture);
                }
            } else if (j->is_structured()) {
                for (const auto& child : *j) {
                    stack.push_back(&child);
                }
            }
        }
        return found;
    }

    struct Prefab {
        State state = State::Queued;
        fs::file_time_type written;
        std::optional<nlohmann::ordered_json> json;
    };
    std::map<std::string, Prefab> prefabs_;  // by file

  public:
    // A prefab file parsed ahead, if this version of it was (waiting while a thread parses it);
    // empty when it is still queued (the caller parses it at once) or was not asked for.
    std::optional<nlohmann::ordered_json> TakeJson(const fs::path& file,
                                                   fs::file_time_type written) {
        std::unique_lock lock(m_);
        auto it = prefabs_.find(file.string());
        if (it == prefabs_.end()) {
            return std::nullopt;
        }
        if (it->second.state == State::Queued) {
            prefabs_.erase(it);
            return std::nullopt;
        }
        done_.wait(lock, [&] {
            it = prefabs_.find(file.string());
            return it == prefabs_.end() || it->second.state == State::Done;
        });
        if (it == prefabs_.end()) {
            return std::nullopt;
        }
        std::optional<nlohmann::ordered_json> json;
        if (it->second.json && it->second.written == written) {
            json = std::move(it->second.json);
        }
        prefabs_.erase(it);
        return json;
    }

  private:
    mutable std::mutex m_;
    std::condition_variable done_;
    std::deque<Job> queue_;
    std::map<std::string, Entry> entries_;
    std::vector<fs::path> searchPath_;
    std::vector<std::string> later_;
    int running_ = 0;  // tasks in the pool
    int scanning_ = 0;
    bool stopping_ = false;
};

// A picture cut: texture path, rectangle, pivot, pixels per unit.
using SpriteKey = std::tuple<std::string, float, float, float, float, float, float, float>;

struct State {
    // Made first, so that it outlives the decoders below, whose tasks it runs.
    WorkerPool& pool = WorkerPool::Shared();
    // Declared before the rest, so that it is gone last: pictures still waiting for their
    // pixels hold its jobs.
    LateDecoder late;
    std::vector<std::string> decodeLater;
    std::vector<std::string> decodeWhenAsked;
    // The jobs of loaded pictures whose pixels wait to be asked for, by path.
    std::map<std::string, std::weak_ptr<LateDecoder::Job>, std::less<>> waiting;
    fs::path root = SourceResources();
    std::vector<fs::path> searchPath = DefaultSearchPath(root);
    std::map<std::string, std::weak_ptr<Texture>, std::less<>> textures;
    // Sprites by what they show, so that two fields naming the same picture hold one object.
    std::map<SpriteKey, std::weak_ptr<Sprite>> sprites;
    std::map<std::string, bool, std::less<>> reportedBroken;
    // Parsed prefabs: popups and list cards instantiate the same file many times.
    // Keyed by path and checked against the file's time, so a rewritten prefab is read again.
    struct CachedJson {
        fs::file_time_type written;
        nlohmann::ordered_json json;
    };
    std::map<std::string, CachedJson, std::less<>> json;
    // Last, so that its threads stop before the rest goes.
    Prefetcher prefetch;
};

State& S() {
    static State state;
    return state;
}

std::optional<fs::path> FindIn(const std::vector<fs::path>& searchPath, const std::string& p,
                               std::initializer_list<const char*> exts) {
    if (p.empty() || p.find("..") != std::string::npos) {
        return std::nullopt;
    }
    std::error_code ec;
    for (const fs::path& folder : searchPath) {
        for (const char* ext : exts) {
            fs::path candidate = folder / (p + ext);
            if (fs::is_regular_file(candidate, ec)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

std::string Normalise(std::string_view path) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    while (!p.empty() && p.front() == '/') {
        p.erase(p.begin());
    }
    return p;
}

}  // namespace

void Resources::SetRoot(fs::path root) {
    S().searchPath = DefaultSearchPath(root);
    S().root = std::move(root);
    ClearCache();
}

const fs::path& Resources::Root() {
    return S().root;
}

void Resources::SetSearchPath(std::vector<fs::path> folders) {
    if (folders.empty()) {
        folders = DefaultSearchPath(SourceResources());
    }
    S().root = folders.front();
    S().searchPath = std::move(folders);
    ClearCache();
}

const std::vector<fs::path>& Resources::SearchPath() {
    return S().searchPath;
}

std::optional<fs::path> Resources::FindFile(std::string_view path,
                                            std::initializer_list<const char*> exts) {
    return FindIn(S().searchPath, Normalise(path), exts);
}

void Resources::PrefetchPictures(const std::vector<std::string>& paths, bool first) {
    // The decoders' own set-up runs here, once, not racing on the threads; and the pixel
    // layouts pictures decode to are held for good, so that SDL's shared record of each is
    // made once here rather than made and freed by turns on the threads.
    static const bool ready = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        for (Uint32 format :
             {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_ARGB8888,
              SDL_PIXELFORMAT_BGR24, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888}) {
            SDL_AllocFormat(format);
        }
        return true;
    }();
    (void)ready;
    std::vector<std::pair<std::string, fs::path>> pictures;
    std::vector<fs::path> prefabs;
    std::vector<std::string> named;
    for (const std::string& path : paths) {
        if (!path.empty() && path.back() == '/') {
            // A folder: every picture directly inside it.
            for (std::string& picture :
                 ListPictures(std::string_view(path).substr(0, path.size() - 1))) {
                named.push_back(std::move(picture));
            }
        } else {
            named.push_back(path);
        }
    }
    for (const std::string& path : named) {
        const std::string key = Normalise(path);
        if (auto it = S().textures.find(key); it != S().textures.end()) {
            if (auto alive = it->second.lock()) {
                S().prefetch.Keep(key, std::move(alive));
                continue;
            }
        }
        if (auto picture = FindFile(key, {".png", ".jpg"})) {
            pictures.emplace_back(key, *picture);
        } else if (auto prefab = FindFile(key, {".json"})) {
            prefabs.push_back(*prefab);
        }
    }
    std::vector<std::string> later = S().decodeLater;
    later.insert(later.end(), S().decodeWhenAsked.begin(), S().decodeWhenAsked.end());
    S().prefetch.Add(pictures, prefabs, S().searchPath, std::move(later), first);
}

namespace {

std::vector<std::string> Folders(std::vector<std::string> folders) {
    for (std::string& folder : folders) {
        folder = Normalise(folder);
        if (!folder.empty() && folder.back() != '/') {
            folder += '/';
        }
    }
    return folders;
}

// The pixels of a picture of a DecodeWhenAsked folder, to come from its file when first used.
Texture::PixelSource WaitingPixels(const fs::path& file, const std::string& key) {
    std::shared_ptr<LateDecoder::Job> job = S().late.Add(file, key, false);
    S().waiting[key] = job;
    return [job] { return LateDecoder::Collect(*job); };
}

// Hands bytes to a thread of the pool to free: megabytes given back to the system take the
// main thread a good part of a frame. Refused, they are freed here.
void FreeElsewhere(std::vector<uint8_t> bytes) {
    if (bytes.empty()) {
        return;
    }
    auto held = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    WorkerPool::Shared().Submit(WorkerPool::Lane::Background,
                                [held = std::move(held)]() mutable { held.reset(); });
}

}  // namespace

void Resources::DecodeLater(std::vector<std::string> folders) {
    S().decodeLater = Folders(std::move(folders));
}

void Resources::DecodeWhenAsked(std::vector<std::string> folders) {
    S().decodeWhenAsked = Folders(std::move(folders));
}

void Resources::DecodeSoon(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::string key = Normalise(path);
        auto it = S().waiting.find(key);
        if (it == S().waiting.end()) {
            continue;
        }
        std::shared_ptr<LateDecoder::Job> job = it->second.lock();
        auto texture = S().textures.find(key);
        if (!job || texture == S().textures.end() || texture->second.expired()) {
            S().waiting.erase(it);
            continue;
        }
        S().late.Soon(job);
    }
}

bool Resources::GiveUpPixels(std::string_view path) {
    const std::string key = Normalise(path);
    if (!UnderAny(key, S().decodeWhenAsked)) {
        return false;
    }
    auto it = S().textures.find(key);
    std::shared_ptr<Texture> texture = it == S().textures.end() ? nullptr : it->second.lock();
    // A picture changed since it was decoded would not come back the same from its file.
    if (!texture || texture->Version() != 1) {
        return false;
    }
    if (texture->PixelsPending()) {
        // Still to come: only pixels asked for (decoding or decoded, not yet used) to let go.
        auto waiting = S().waiting.find(key);
        std::shared_ptr<LateDecoder::Job> job =
            waiting == S().waiting.end() ? nullptr : waiting->second.lock();
        if (!job || !LateDecoder::Asked(*job)) {
            return false;
        }
        FreeElsewhere(LateDecoder::Drop(*job));
    }
    auto file = FindFile(key, {".png", ".jpg"});
    if (!file) {
        return false;
    }
    FreeElsewhere(texture->GiveUpPixels(WaitingPixels(*file, key)));
    return true;
}

size_t Resources::PixelBytesHeld() {
    std::set<const Texture*> counted;
    size_t bytes = 0;
    for (const auto& [key, weak] : S().textures) {
        if (std::shared_ptr<Texture> texture = weak.lock();
            texture && !texture->PixelsPending() && counted.insert(texture.get()).second) {
            bytes +=
                static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height()) * 4;
        }
    }
    return bytes + S().prefetch.PixelBytes(counted);
}

bool Resources::DecodingAhead() {
    return S().prefetch.Busy();
}

bool Resources::WaitForDecodingAhead(double seconds) {
    return S().prefetch.WaitIdle(seconds);
}

size_t Resources::PrefetchedPictures() {
    return S().prefetch.Decoded();
}

bool Resources::PictureHeld(std::string_view path) {
    const std::string key = Normalise(path);
    if (auto it = S().textures.find(key); it != S().textures.end()) {
        if (std::shared_ptr<Texture> texture = it->second.lock()) {
            if (!texture->PixelsPending()) {
                return true;
            }
            // Loaded with its size only: held once its pixels are asked for.
            auto job = S().waiting.find(key);
            std::shared_ptr<LateDecoder::Job> waiting =
                job == S().waiting.end() ? nullptr : job->second.lock();
            return !waiting || LateDecoder::Asked(*waiting);
        }
    }
    return S().prefetch.Holds(key);
}

void Resources::DropPrefetched() {
    S().prefetch.Stop();
}

std::optional<nlohmann::ordered_json> Resources::LoadJson(std::string_view path) {
    std::string key = Normalise(path);
    auto file = FindFile(key, {".json"});
    if (!file) {
        return std::nullopt;
    }
    std::error_code ec;
    fs::file_time_type written = fs::last_write_time(*file, ec);
    if (auto it = S().json.find(key);
        it != S().json.end() && !ec && it->second.written == written) {
        return it->second.json;
    }
    std::optional<nlohmann::ordered_json> ahead =
        ec ? std::nullopt : S().prefetch.TakeJson(*file, written);
    nlohmann::ordered_json parsed;
    if (ahead) {
        parsed = std::move(*ahead);
    } else {
        std::ifstream in(*file, std::ios::binary);
        parsed = nlohmann::ordered_json::parse(in, nullptr, false);
    }
    if (parsed.is_discarded()) {
        platform::LogWarning("[Resources] {} is not valid JSON.", file->string());
        return std::nullopt;
    }
    if (!ec) {
        S().json[key] = {written, parsed};
    }
    return parsed;
}

namespace {

// RGBA bytes, rows from the top; nothing when the file does not decode.
std::optional<std::vector<uint8_t>> DecodeRgba(const fs::path& file, int& w, int& h,
                                               std::string* error) {
    uint32_t declaredW = 0;
    uint32_t declaredH = 0;
    if (PngHeaderSize(file, declaredW, declaredH) &&
        (declaredW > kMaxPictureSide || declaredH > kMaxPictureSide)) {
        if (error) {
            *error = TooLarge(declaredW, declaredH);
        }
        return std::nullopt;
    }
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        if (error) {
            *error = IMG_GetError();
        }
        return std::nullopt;
    }
    // Other formats are judged once decoded.
    if (static_cast<uint32_t>(loaded->w) > kMaxPictureSide ||
        static_cast<uint32_t>(loaded->h) > kMaxPictureSide) {
        if (error) {
            *error = TooLarge(static_cast<uint32_t>(loaded->w), static_cast<uint32_t>(loaded->h));
        }
        SDL_FreeSurface(loaded);
        return std::nullopt;
    }
    w = loaded->w;
    h = loaded->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Straight into the texture's bytes; a picture with a palette or a transparent colour
    // goes through a surface, which applies them.
    bool converted = !SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) &&
                     !SDL_HasColorKey(loaded) && SDL_LockSurface(loaded) == 0;
    if (converted) {
        converted = SDL_ConvertPixels(w, h, loaded->format->format, loaded->pixels, loaded->pitch,
                                      SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) == 0;
        SDL_UnlockSurface(loaded);
    }
    if (!converted) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba) {
            if (error) {
                *error = SDL_GetError();
            }
            SDL_FreeSurface(loaded);
            return std::nullopt;
        }
        SDL_LockSurface(rgba);
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            std::copy(row, row + w * 4, pixels.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    SDL_FreeSurface(loaded);
    return pixels;
}

}  // namespace

std::shared_ptr<Texture> DecodePicture(const fs::path& file, std::string* error) {
    int w = 0;
    int h = 0;
    std::optional<std::vector<uint8_t>> pixels = DecodeRgba(file, w, h, error);
    if (!pixels) {
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(w, h, std::move(*pixels), file.stem().string());
    texture->PixelTraits();  // worked out here, on a decoding thread when decoded ahead
    return texture;
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path) {
    std::string key = Normalise(path);
    auto& cache = S().textures;
    if (auto it = cache.find(key); it != cache.end()) {
        if (auto alive = it->second.lock()) {
            S().prefetch.Forget(key);
            return alive;
        }
    }
    std::shared_ptr<Texture> texture = S().prefetch.Take(key);
    if (!texture) {
        std::string error;
        auto file = FindFile(key, {".png", ".jpg"});
        if (!file) {
            return nullptr;
        }
        int w = 0;
        int h = 0;
        const bool whenAsked = UnderAny(key, S().decodeWhenAsked);
        if ((whenAsked || UnderAny(key, S().decodeLater)) && PngSize(*file, w, h)) {
            Texture::PixelSource pixels;
            if (whenAsked) {
                pixels = WaitingPixels(*file, key);
            } else {
                std::shared_ptr<LateDecoder::Job> job = S().late.Add(*file, key, true);
                pixels = [job] { return LateDecoder::Collect(*job); };
            }
            texture = std::make_shared<Texture>(w, h, file->stem().string(), std::move(pixels));
            texture->SetResourcePath(key);
            cache[key] = texture;
            return texture;
        }
        texture = DecodePicture(*file, &error);
        if (!texture) {
            if (!S().reportedBroken[key]) {
                S().reportedBroken[key] = true;
                platform::LogWarning("[Resources] Picture {} does not decode: {}", file->string(),
                                     error);
            }
            return nullptr;
        }
    }
    texture->SetResourcePath(key);
    cache[key] = texture;
    return texture;
}

namespace {

std::shared_ptr<Sprite> CachedSprite(const SpriteKey& key) {
    auto& cache = S().sprites;
    if (auto it = cache.find(key); it != cache.end()) {
        if (auto alive = it->second.lock()) {
            return alive;
        }
        cache.erase(it);
    }
    return nullptr;
}

void RememberSprite(const SpriteKey& key, const std::shared_ptr<Sprite>& sprite) {
    auto& cache = S().sprites;
    // Drop the dead entries now and then, so the map stays the size of what is alive.
    if (cache.size() >= 256 && cache.size() % 256 == 0) {
        std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    }
    cache[key] = sprite;
}

}  // namespace

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path) {
    const std::string key = Normalise(path);
    auto texture = LoadTexture(key);
    if (!texture) {
        return nullptr;
    }
    const float w = static_cast<float>(texture->Width());
    const float h = static_cast<float>(texture->Height());
    // The whole picture under its own path: kept apart from cuts, which save as rectangles.
    const SpriteKey spriteKey{key, -1.0f, 0.0f, w, h, 0.5f, 0.5f, 100.0f};
    if (auto cached = CachedSprite(spriteKey); cached && cached->GetTexture() == texture) {
        return cached;
    }
    auto sprite = Sprite::FromTexture(texture);
    sprite->SetResourcePath(key);
    RememberSprite(spriteKey, sprite);
    return sprite;
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view texturePath, const Rect& rect,
                                              Vec2 pivot, float pixelsPerUnit) {
    const std::string key = Normalise(texturePath);
    auto texture = LoadTexture(key);
    if (!texture) {
        return nullptr;
    }
    const float w = static_cast<float>(texture->Width());
    const float h = static_cast<float>(texture->Height());
    const bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) &&
                        std::isfinite(rect.width) && std::isfinite(rect.height) &&
                        std::isfinite(pivot.x) && std::isfinite(pivot.y) &&
                        std::isfinite(pixelsPerUnit);
    if (!finite || rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.width > w || rect.y + rect.height > h || pixelsPerUnit <= 0) {
        return nullptr;
    }
    const SpriteKey spriteKey{key,         rect.x,  rect.y,  rect.width,
                              rect.height, pivot.x, pivot.y, pixelsPerUnit};
    if (auto cached = CachedSprite(spriteKey); cached && cached->GetTexture() == texture) {
        return cached;
    }
    auto sprite = std::make_shared<Sprite>(texture, rect, pivot, pixelsPerUnit, texture->Name());
    RememberSprite(spriteKey, sprite);
    return sprite;
}

std::vector<std::string> Resources::ListPictures(std::string_view folder) {
    std::vector<std::string> out;
    std::string f = Normalise(folder);
    if (f.find("..") != std::string::npos) {
        return out;
    }
    // By file name, so the order does not depend on which folder holds a picture.
    std::set<std::string> names;
    for (const fs::path& folder : S().searchPath) {
        std::error_code ec;
        const fs::path dir = folder / f;
        if (!fs::is_directory(dir, ec)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            auto ext = entry.path().extension().string();
            if (entry.is_regular_file(ec) && (ext == ".png" || ext == ".jpg")) {
                names.insert(entry.path().filename().string());
            }
        }
    }
    for (const std::string& file : names) {
        const std::string stem = fs::path(file).stem().string();
        out.push_back(f.empty() ? stem : f + "/" + stem);
    }
    return out;
}

std::vector<std::shared_ptr<Sprite>> Resources::LoadAllSprites(std::string_view folder) {
    std::vector<std::shared_ptr<Sprite>> out;
    for (const std::string& path : ListPictures(folder)) {
        if (auto sprite = LoadSprite(path)) {
            out.push_back(std::move(sprite));
        }
    }
    return out;
}

std::shared_ptr<audio::AudioClip> Resources::LoadAudioClip(std::string_view path) {
    auto file = FindFile(path, {".ogg", ".wav"});
    if (!file) {
        return nullptr;
    }
    return audio::AudioClip::Load(*file, Normalise(path));
}

std::optional<fs::path> Resources::FindFont(std::string_view path) {
    return FindFile(path, {".ttf", ".otf", ".ttc"});
}

void Resources::ClearCache() {
    S().prefetch.Stop();
    S().textures.clear();
    S().waiting.clear();
    S().sprites.clear();
    S().reportedBroken.clear();
    S().json.clear();
}

}  // namespace engine
