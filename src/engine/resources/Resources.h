#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

class Texture;
class Sprite;
namespace audio {
class AudioClip;
}

// Assets by path relative to the resources folder, without extension: "Prefabs/…" finds
// "….json", pictures ".png", audio ".ogg", fonts ".ttf"/".otf"/".ttc". A missing asset is an
// empty result, never an exception; callers decide whether to log.
class Resources {
  public:
    // The folder that holds "Prefabs/", "Images/", "Fonts/", … (default: the source tree's
    // assets/Resources). Setting it also sets the search path: the source tree's folder brings
    // the build's generated resources (pictures rasterised from assets/art, the packaged font)
    // after it; any other folder is searched alone, so a test's fixture sees only its files.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    // The folders searched in order, Root() first; a folder that does not exist is skipped. An
    // empty list restores the default.
    static void SetSearchPath(std::vector<std::filesystem::path> folders);
    static const std::vector<std::filesystem::path>& SearchPath();

    // The file for a resource path with one of the given extensions (".json", ...).
    static std::optional<std::filesystem::path> FindFile(std::string_view path,
                                                         std::initializer_list<const char*> exts);
    // Parsed once per path and file version.
    static std::optional<nlohmann::ordered_json> LoadJson(std::string_view path);
    // Decoded once and shared; a picture that does not decode logs one line and is empty.
    static std::shared_ptr<Texture> LoadTexture(std::string_view path);
    // The whole picture as a sprite, pivot at the centre, 100 pixels per unit. While a caller
    // holds it, every load of the path returns the same sprite object (treat it as read-only).
    static std::shared_ptr<Sprite> LoadSprite(std::string_view path);
    // A rectangle (pixels, bottom-left origin) of a picture as a sprite, shared like LoadSprite:
    // the same texture path, rectangle, pivot and scale give the same sprite object. nullptr when
    // the picture is missing or the rectangle is empty or leaves the picture.
    static std::shared_ptr<Sprite> LoadSprite(std::string_view texturePath, const Rect& rect,
                                              Vec2 pivot = {0.5f, 0.5f},
                                              float pixelsPerUnit = 100.0f);
    // Every picture directly inside a folder of any search-path entry, ordered by file name; a
    // name found in several entries is taken from the first.
    static std::vector<std::shared_ptr<Sprite>> LoadAllSprites(std::string_view folder);
    // The resource paths of a folder's pictures, in the order LoadAllSprites loads them,
    // without decoding any.
    static std::vector<std::string> ListPictures(std::string_view folder);
    static std::shared_ptr<audio::AudioClip> LoadAudioClip(std::string_view path);
    // Font file for a resource path; empty when no such font is shipped.
    static std::optional<std::filesystem::path> FindFont(std::string_view path);
    // Starts decoding pictures on background threads (up to five, leaving a core), so that a
    // later load of one takes the decoded picture (waiting while a thread finishes it) instead
    // of decoding it then. Each path names a picture, a folder ("…/": the pictures directly in
    // it), or a prefab whose strings naming pictures are gathered on a thread (any member or
    // value: sprite fields, texture paths). A picture decoded ahead is held until it is loaded,
    // DropPrefetched or the cache is cleared; one already loaded and held elsewhere is held the
    // same way, so that it outlives its holders until loaded again. `first`: these pictures
    // (not prefabs) are decoded before everything still queued.
    static void PrefetchPictures(const std::vector<std::string>& paths, bool first = false);
    // Pictures in these folders ("…/"), unless decoded ahead by name, load at once with only
    // their size: their pixels are decoded on a background thread after everything asked for
    // ahead, or by the first use that comes sooner (waiting while the thread decodes it). A
    // prefab's pictures in them are not decoded ahead. For large pictures of which few show at
    // a time (stages of a building, animation sheets).
    static void DecodeLater(std::vector<std::string> folders);
    // Pictures in these folders load as DecodeLater's do, but no thread decodes them unless
    // DecodeSoon asks: their pixels are decoded when about to show, and given up again when no
    // longer shown (GiveUpPixels). For large pictures of which one shows at a time and the next
    // is known (the stages of a building).
    static void DecodeWhenAsked(std::vector<std::string> folders);
    // Starts decoding these loaded pictures' pixels on a background thread, before the other
    // late ones, where they are still to come (decoded later or given up); others are left as
    // they are.
    static void DecodeSoon(const std::vector<std::string>& paths);
    // Lets go of a loaded picture's pixels while it stays loaded (size, id and version kept):
    // its next use decodes them again from its file. Only for a picture of a DecodeWhenAsked
    // folder whose pixels nobody changed; false when nothing was let go. The bytes are freed on
    // a background thread.
    static bool GiveUpPixels(std::string_view path);
    // Bytes of pictures' pixels in memory that Resources loaded and can still reach (held by a
    // caller, or decoded ahead and kept), counting a picture still to decode as none.
    static size_t PixelBytesHeld();
    // Pictures decoded ahead (or held) and not loaded yet.
    static size_t PrefetchedPictures();
    // Whether a picture's pixels are in memory or on their way: held by a caller (a picture of
    // a DecodeWhenAsked folder once its pixels are asked for), or asked for ahead (queued,
    // decoding, or kept for a load to come).
    static bool PictureHeld(std::string_view path);
    // Whether pictures asked for ahead are still queued or decoding (prefabs still scanned).
    static bool DecodingAhead();
    // Waits at most `seconds` for them; false when they are still not done.
    static bool WaitForDecodingAhead(double seconds);
    // Lets go of the pictures decoded ahead and not loaded, and of the decoding still to do.
    static void DropPrefetched();
    // Forgets cached pictures and JSON (tests, tools that rewrite assets), and pictures
    // being decoded ahead.
    static void ClearCache();
};

// Decodes a PNG (or any format SDL_image reads) from a file; nullptr when it does not decode.
std::shared_ptr<Texture> DecodePicture(const std::filesystem::path& file, std::string* error);

}  // namespace engine
