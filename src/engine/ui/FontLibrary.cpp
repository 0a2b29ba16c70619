#include "engine/ui/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include "engine/resources/Resources.h"
#include "platform/Log.h"

namespace engine::ui {

namespace fs = std::filesystem;

namespace {

// One open face per file and style.
struct Key {
    std::string file;
    int style;
    // Spelled out: a defaulted <=> over a std::string is deleted where the library's string has
    // no <=> (libc++ 13).
    bool operator<(const Key& other) const {
        return std::tie(file, style) < std::tie(other.file, other.style);
    }
};

struct State {
    // Declared before `fonts`: every open font reads from one of these buffers.
    std::map<std::string, std::shared_ptr<const std::vector<char>>, std::less<>> files;
    int fileReads = 0;
    bool ttfReady = false;
    // Remembers a failed start of SDL_ttf, so it is logged once and not tried for every text.
    bool ttfFailed = false;
    std::optional<fs::path> uiFont;
    bool uiFontResolved = false;
    std::map<Key, TTF_Font*> fonts;
    // The pixel size each face is set to now.
    std::map<TTF_Font*, int> sizes;
    // Holds misses too, as an empty optional, so a missing font is searched for and reported once.
    std::map<std::string, std::optional<fs::path>, std::less<>> named;
    // Kept per file, because each style of a file that does not open fails under its own key.
    std::set<std::string, std::less<>> reported;

    // The body runs before the members are destroyed, so the faces close while their buffers still
    // exist. Null entries stand for fonts that did not open.
    ~State() {
        for (auto& [key, font] : fonts) {
            if (font) {
                TTF_CloseFont(font);
            }
        }
    }
};

State& S() {
    static State state;
    return state;
}

bool EnsureTtf() {
    State& s = S();
    if (s.ttfReady) {
        return true;
    }
    if (s.ttfFailed) {
        return false;
    }
    // Skips the init when SDL_ttf is already running, since each TTF_Init adds to a count that
    // needs a matching TTF_Quit.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        s.ttfFailed = true;
        platform::LogError("[Fonts] Text rendering is unavailable: {}", TTF_GetError());
        return false;
    }
    s.ttfReady = true;
    return true;
}

std::optional<fs::path> SystemChineseFont() {
    std::optional<fs::path> found;
#ifdef __EMSCRIPTEN__
    // A browser has no font folder to search: the packaged UI font is the only one.
    return found;
#else
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        return found;
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    if (set) {
        std::vector<std::string> files;
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
                files.emplace_back(reinterpret_cast<const char*>(file));
            }
        }
        // A stable choice across runs: fontconfig lists in no fixed order.
        std::sort(files.begin(), files.end());
        if (!files.empty()) {
            found = files.front();
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
#endif
}

std::optional<fs::path> ResolveUiFont() {
    State& s = S();
    if (!s.uiFontResolved) {
        // Set before the search, so finding nothing is remembered as well and the system fonts are
        // not scanned again.
        s.uiFontResolved = true;
        s.uiFont = Resources::FindFont(FontLibrary::kUiFontPath);
        if (!s.uiFont) {
            s.uiFont = SystemChineseFont();
        }
        if (!s.uiFont) {
            platform::LogWarning(
                "[Fonts] No font with Chinese glyphs was found; texts stay empty.");
        }
    }
    return s.uiFont;
}

std::optional<fs::path> ResolveFont(std::string_view path) {
    if (path.empty() || path == FontLibrary::kUiFontPath) {
        return ResolveUiFont();
    }
    State& s = S();
    auto it = s.named.find(path);
    if (it == s.named.end()) {
        it = s.named.emplace(std::string(path), Resources::FindFont(path)).first;
        if (!it->second) {
            platform::LogWarning("[Fonts] Missing font '{}'; using the UI font.", path);
        }
    }
    return it->second ? it->second : ResolveUiFont();
}

// The whole file in one read of its known size (a stream iterator grows its buffer byte by
// byte through megabytes); read as SDL reads files, so that it works inside an Android package.
std::shared_ptr<const std::vector<char>> ReadWhole(const std::string& file) {
    auto bytes = std::make_shared<std::vector<char>>();
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (!in) {
        return bytes;
    }
    const Sint64 size = SDL_RWsize(in);
    if (size > 0) {
        bytes->resize(static_cast<size_t>(size));
        const size_t got = SDL_RWread(in, bytes->data(), 1, bytes->size());
        bytes->resize(got);
    }
    SDL_RWclose(in);
    return bytes;
}

const std::shared_ptr<const std::vector<char>>& FileBytes(const std::string& file) {
    State& s = S();
    auto& bytes = s.files[file];
    if (!bytes) {
        bytes = ReadWhole(file);
        ++s.fileReads;
    }
    return bytes;
}

}  // namespace

void FontLibrary::Preload() {
    if (auto file = ResolveUiFont()) {
        // Only loads the bytes; the face itself is opened by the first Get, which then finds them
        // in memory.
        FileBytes(file->string());
    }
}

FontLibrary::Font FontLibrary::Get(std::string_view fontPath, int pixelSize, bool bold,
                                   bool italic) {
    if (!EnsureTtf()) {
        return {};
    }
    auto file = ResolveFont(fontPath);
    if (!file) {
        return {};
    }
    // The returned Font carries the clamped size: 0 becomes 1 and 900 becomes 512.
    const int size = std::clamp(pixelSize, 1, 512);
    const int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    Key key{file->string(), style};
    State& s = S();
    if (auto it = s.fonts.find(key); it != s.fonts.end()) {
        // A null entry is an earlier failure and is not retried. A cached face may currently be
        // set to another size, which Use corrects.
        return it->second ? Font{it->second, size} : Font{};
    }
    // A CJK font is megabytes; one copy in memory serves every face, where a handle per face
    // would read and seek through the file again for each one.
    const auto& bytes = FileBytes(key.file);
    TTF_Font* face = nullptr;
    if (!bytes->empty()) {
        // SDL reads straight from this buffer without copying, so it has to outlive the face; the
        // files map keeps it.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        // The 1 hands rw to SDL_ttf, which closes it with the font or when opening fails.
        face = rw ? TTF_OpenFontIndexRW(rw, 1, size, 0) : nullptr;
    }
    if (!face) {
        if (s.reported.insert(key.file).second) {
            platform::LogWarning("[Fonts] Font {} does not open: {}", key.file,
                                 bytes->empty() ? "unreadable or empty" : TTF_GetError());
        }
        s.fonts[key] = nullptr;
        return {};
    }
    TTF_SetFontStyle(face, style);
    TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
    s.fonts[key] = face;
    s.sizes[face] = size;
    return Font{face, size};
}

TTF_Font* FontLibrary::Use(const Font& font) {
    if (!font.face) {
        return nullptr;
    }
    State& s = S();
    auto it = s.sizes.find(font.face);
    if (it == s.sizes.end()) {
        return nullptr;  // closed since (Reset)
    }
    // Skipping the call when the size already matches keeps the glyphs cached so far.
    if (it->second != font.size) {
        // Also empties the face's glyph cache: the same glyphs at another size are new ones.
        if (TTF_SetFontSize(font.face, font.size) != 0) {
            platform::LogWarning("[Fonts] A font does not take the size {}: {}", font.size,
                                 TTF_GetError());
            return nullptr;
        }
        it->second = font.size;
    }
    return font.face;
}

int FontLibrary::FileReads() {
    return S().fileReads;
}

int FontLibrary::BoldStroke(int pixelSize) {
    // Rounds a 32nd of the size to the nearest pixel, with a minimum of 1: 47 gives 1, 48 gives 2
    // and 80 gives 3.
    return std::max(1, (pixelSize + 16) / 32);
}

fs::path FontLibrary::UiFontFile() {
    auto file = ResolveUiFont();
    return file ? *file : fs::path{};
}

void FontLibrary::Reset() {
    State& s = S();
    // The faces must close before files is cleared, as they still read from those buffers.
    for (auto& [key, font] : s.fonts) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    s.fonts.clear();
    s.sizes.clear();
    s.files.clear();
    s.fileReads = 0;
    s.named.clear();
    s.reported.clear();
    s.uiFont.reset();
    // The next request searches for the UI font again. The SDL_ttf flags are left as they are, so
    // the library stays initialised.
    s.uiFontResolved = false;
}

}  // namespace engine::ui
