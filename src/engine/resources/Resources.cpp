#include "engine/resources/Resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "engine/audio/AudioClip.h"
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

// A picture cut: texture path, rectangle, pivot, pixels per unit.
using SpriteKey = std::tuple<std::string, float, float, float, float, float, float, float>;

struct State {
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
};

State& S() {
    static State state;
    return state;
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
    std::string p = Normalise(path);
    if (p.empty() || p.find("..") != std::string::npos) {
        return std::nullopt;
    }
    std::error_code ec;
    for (const fs::path& folder : S().searchPath) {
        for (const char* ext : exts) {
            fs::path candidate = folder / (p + ext);
            if (fs::is_regular_file(candidate, ec)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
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
    std::ifstream in(*file, std::ios::binary);
    auto parsed = nlohmann::ordered_json::parse(in, nullptr, false);
    if (parsed.is_discarded()) {
        platform::LogWarning("[Resources] {} is not valid JSON.", file->string());
        return std::nullopt;
    }
    if (!ec) {
        S().json[key] = {written, parsed};
    }
    return parsed;
}

std::shared_ptr<Texture> DecodePicture(const fs::path& file, std::string* error) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        if (error) {
            *error = IMG_GetError();
        }
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) {
            *error = SDL_GetError();
        }
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h, file.stem().string());
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::copy(row, row + rgba->w * 4,
                  pixels.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    texture->SetPixels(std::move(pixels));
    return texture;
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path) {
    std::string key = Normalise(path);
    auto& cache = S().textures;
    if (auto it = cache.find(key); it != cache.end()) {
        if (auto alive = it->second.lock()) {
            return alive;
        }
    }
    auto file = FindFile(key, {".png", ".jpg"});
    if (!file) {
        return nullptr;
    }
    std::string error;
    auto texture = DecodePicture(*file, &error);
    if (!texture) {
        if (!S().reportedBroken[key]) {
            S().reportedBroken[key] = true;
            platform::LogWarning("[Resources] Picture {} does not decode: {}", file->string(),
                                 error);
        }
        return nullptr;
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
    S().textures.clear();
    S().sprites.clear();
    S().reportedBroken.clear();
    S().json.clear();
}

}  // namespace engine
