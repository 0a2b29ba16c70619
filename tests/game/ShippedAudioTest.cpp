#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/resources/Resources.h"
#include "kelpmoor/services/audio/LegacyAudioVfxService.h"

namespace kelpmoor::testing {
namespace {

using engine::Resources;
using engine::audio::AudioOutput;
using runtime::services::LegacyAudioVfxService;

// Opens SDL_mixer on the dummy driver, so the clips really decode without a sound card.
class ShippedAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(AudioOutput::Instance().Open());
        int frequency = 0;
        int channels = 0;
        ASSERT_EQ(Mix_QuerySpec(&frequency, &format_, &channels), 1);
        // The checks below read the decoded samples as 16-bit.
        ASSERT_EQ(format_, AUDIO_S16SYS);
        bytesPerSecond_ = static_cast<double>(frequency) * channels * 2;
        channels_ = channels;
    }
    void TearDown() override {
        AudioOutput::Instance().Close();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Uint16 format_ = 0;
    double bytesPerSecond_ = 0;
    int channels_ = 0;
};

std::vector<int16_t> Samples(const Mix_Chunk& chunk) {
    std::vector<int16_t> samples(chunk.alen / sizeof(int16_t));
    std::memcpy(samples.data(), chunk.abuf, samples.size() * sizeof(int16_t));
    return samples;
}

TEST_F(ShippedAudio, EveryClipOfTheTableIsShippedDecodesAndFitsItsUse) {
    for (const auto& entry : LegacyAudioVfxService::ClipTable) {
        SCOPED_TRACE(entry.key);
        const std::string path = LegacyAudioVfxService::GetAudioResourcePath(entry.relativePath);
        const auto file = Resources::FindFile(path, {".ogg"});
        ASSERT_TRUE(file.has_value()) << path << ".ogg is not shipped";
        // The loops ship inside the app package; keep them small.
        if (entry.music) {
            EXPECT_LT(std::filesystem::file_size(*file), 300u * 1024u);
        }

        auto clip = Resources::LoadAudioClip(path);
        ASSERT_NE(clip, nullptr);
        Mix_Chunk* chunk = clip->Chunk();
        ASSERT_NE(chunk, nullptr) << "does not decode";

        const double seconds = chunk->alen / bytesPerSecond_;
        if (entry.music) {
            EXPECT_GE(seconds, 20.0);
            EXPECT_LE(seconds, 30.0);
        } else {
            EXPECT_GE(seconds, 0.1);
            EXPECT_LE(seconds, 1.5);
        }

        const std::vector<int16_t> samples = Samples(*chunk);
        ASSERT_GT(samples.size(), static_cast<size_t>(channels_));
        int peak = 0;
        for (int16_t s : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        // Audible, and not clipped: the loudest sample stays clear of full scale.
        EXPECT_GT(peak, 32767 / 8);
        EXPECT_LT(peak, 32767 * 95 / 100);

        if (entry.music) {
            // A seamless loop: stepping from the last frame back to the first is no bigger a
            // jump than any step inside the track.
            int largestStep = 0;
            for (size_t i = static_cast<size_t>(channels_); i < samples.size(); ++i) {
                largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - channels_]));
            }
            const int seam = std::abs(samples[0] - samples[samples.size() - channels_]);
            EXPECT_LE(seam, largestStep);
        }
    }
}

}  // namespace
}  // namespace kelpmoor::testing
