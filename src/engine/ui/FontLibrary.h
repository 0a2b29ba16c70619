#pragma once

#include <filesystem>
#include <string>
#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace engine::ui {

// Opens fonts at pixel sizes. A font is named by its resource path ("" and
// "Fonts/KelpmoorUIFont" are the UI font): the shipped file when there is one, else the first
// system font with Chinese glyphs found through fontconfig.
class FontLibrary {
  public:
    static constexpr const char* kUiFontPath = "Fonts/KelpmoorUIFont";

    // A font at one pixel size. Every size of one file and style shares one open face, set to
    // the size it is used at: a face of its own per size costs a millisecond or more to open
    // and prepare, which a screen showing a dozen sizes for the first time would pay at once.
    struct Font {
        TTF_Font* face = nullptr;
        int size = 0;
        explicit operator bool() const { return face != nullptr; }
        friend bool operator==(const Font&, const Font&) = default;
    };

    // Empty when no usable font exists at all (then texts draw nothing); a missing named
    // font falls back to the UI font and is reported once.
    static Font Get(std::string_view fontPath, int pixelSize, bool bold, bool italic);
    // The face set to the font's size, for measuring or drawing now (nullptr for none). Using
    // another size of the same face changes it.
    static TTF_Font* Use(const Font& font);
    // Finds the UI font and reads it into memory now, so that the first frame that draws a
    // text does not pay for the font search and the read.
    static void Preload();
    // The file the UI font comes from (empty when none).
    static std::filesystem::path UiFontFile();
    // Width in pixels of the stroke that draws bold text at a pixel size. Texts embolden by
    // drawing each piece a few times side by side: SDL_ttf's own emboldening grows with the
    // size and fills in the counters of dense Chinese glyphs at title sizes.
    static int BoldStroke(int pixelSize);
    // How many font files were read into memory since start (or the last Reset).
    static int FileReads();
    // Closes every font (tests that change the resources folder, shutdown).
    static void Reset();
};

}  // namespace engine::ui
