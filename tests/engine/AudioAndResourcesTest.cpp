/*
 * Checks picture and clip loading against a temporary folder that stands in for the resource root,
 * then the audio output with no device open. Folder swaps the global root for its lifetime, so
 * each test that builds one sees just the files it writes itself. The last test works on
 * process-wide state instead: it changes an environment variable and redirects stderr, and has to
 * put both back before it checks anything.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/Sprite.h"
#include "platform/Log.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;

namespace fs = std::filesystem;

// Members initialise in declaration order, so previous holds the old root before the constructor
// body replaces it. The destructor body runs before dir is destroyed, so the root points back to
// the old folder by then.
struct Folder {
    kelpmoor::testing::TempDir dir;
    fs::path root = dir.Path();
    fs::path previous = Resources::Root();
    Folder() {
        fs::create_directories(root / "Images" / "Icons");
        fs::create_directories(root / "Audio" / "sfx");
        Resources::SetRoot(root);
    }
    ~Folder() { Resources::SetRoot(previous); }
    // Paints the whole picture one known colour, so a test can compare any pixel exactly. The
    // target folder must already exist; the constructor makes the ones used here.
    void Png(const std::string& rel, int w, int h) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
        IMG_SavePNG(s, (root / rel).string().c_str());
        SDL_FreeSurface(s);
    }
};

TEST(Resources, AllPicturesOfAFolderByName) {
    Folder f;
    f.Png("Images/Icons/wood.png", 4, 2);
    f.Png("Images/Icons/food.png", 3, 3);
    std::ofstream(f.root / "Images/Icons/readme.txt") << "not a picture";
    // The path resolves to Images/outside.png, beside the Icons folder, so it must not be counted
    // among the two pictures.
    f.Png("Images/Icons/../outside.png", 1, 1);
    auto sprites = Resources::LoadAllSprites("Images/Icons");
    ASSERT_EQ(sprites.size(), 2u);
    // wood was written first, so this order comes from the names and not from creation.
    EXPECT_EQ(sprites[0]->Name(), "food");
    EXPECT_EQ(sprites[1]->Name(), "wood");
    EXPECT_EQ(sprites[1]->PixelRect().Size(), (Vec2{4, 2}));
    EXPECT_EQ(sprites[1]->ResourcePath(), "Images/Icons/wood");
    EXPECT_EQ(sprites[1]->GetTexture()->GetPixel(0, 0), Color::FromBytes(10, 200, 30, 255));
    EXPECT_TRUE(Resources::LoadAllSprites("Images/Nothing").empty());
    EXPECT_TRUE(Resources::LoadAllSprites("../").empty());
    // The same picture is decoded once and shared.
    EXPECT_EQ(Resources::LoadTexture("Images/Icons/wood"), sprites[1]->GetTexture());
}

TEST(Audio, ClipsLoadWithoutADeviceAndPlaySilently) {
    Folder f;
    // These bytes are no real Ogg stream. A clip still has to come back, and its chunk is still
    // null at the end, so loading does not depend on decoding.
    std::ofstream(f.root / "Audio/sfx/sfx_collect.ogg", std::ios::binary) << "OggS-not-really";
    auto clip = Resources::LoadAudioClip("Audio/sfx/sfx_collect");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Audio/sfx/sfx_collect");
    EXPECT_EQ(Resources::LoadAudioClip("Audio/sfx/missing"), nullptr);
    // The silent playback below only means something while the shared output is closed, hence a
    // fatal check.
    ASSERT_FALSE(audio::AudioOutput::Instance().IsOpen());
    audio::AudioSource music;
    music.loop = true;
    music.clip = clip;
    music.SetVolume(1.4f);
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);
    music.Play();
    EXPECT_FALSE(music.IsPlaying());
    music.PlayOneShot(clip, 0.5f);
    music.Stop();
    EXPECT_EQ(clip->Chunk(), nullptr);
}

// Without a sound card libasound complains on stderr while SDL probes it; those lines belong in
// the debug log, and the one warning about the missing device stays.
TEST(Audio, AlsaComplaintsStayOffTheConsole) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // The text is copied because the pointer from getenv may no longer be valid once the variable
    // is unset.
    const std::string previousDriver = previous ? previous : "";
    // SDL's own choice of driver: the one a player gets.
    unsetenv("SDL_AUDIODRIVER");
    platform::LogCapture log;
    // Text already buffered goes to the real stderr before descriptor 2 is switched. Redirecting
    // the descriptor, not just the stream, also catches what a C library prints.
    std::fflush(stderr);
    const int savedStderr = dup(2);
    FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    dup2(fileno(sink), 2);
    const bool opened = audio::AudioOutput::Instance().Open();
    std::fflush(stderr);
    dup2(savedStderr, 2);
    close(savedStderr);
    // The device and the SDL audio subsystem are shut down while the chosen environment still
    // applies, so later tests again find the output closed.
    audio::AudioOutput::Instance().Close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (previous) {
        setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    std::string console;
    std::rewind(sink);
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, sink)) {
        console.append(buffer, n);
    }
    std::fclose(sink);
    EXPECT_EQ(console.find("ALSA lib"), std::string::npos) << console;
    // On a machine with a working sound device Open succeeds and there is no warning to look for.
    if (!opened) {
        EXPECT_TRUE(log.Contains("[Audio] No audio")) << console;
    }
}

}  // namespace
}  // namespace kelpmoor::testing
