// Which renderer draws a window: the one asked for (the command line's --renderer, else
// KELPMOOR_RENDERER), and no quiet fallback when the accelerated one cannot start.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/render/Renderer.h"

namespace {

using engine::render::Renderer;
using engine::render::RendererKind;

// Sets an environment variable (unset for nullopt) for one scope.
class EnvValue {
  public:
    EnvValue(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* was = SDL_getenv(name)) {
            previous_ = was;
        }
        Set(value);
    }
    ~EnvValue() { Set(previous_); }
    EnvValue(const EnvValue&) = delete;
    EnvValue& operator=(const EnvValue&) = delete;

  private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(RendererKind, TheEnvironmentNamesSoftwareOrAcceleratedAndNothingElse) {
    struct Case {
        std::optional<std::string> value;
        RendererKind kind;
    };
    for (const Case& c :
         {Case{std::nullopt, RendererKind::Auto}, Case{"software", RendererKind::Software},
          Case{"accelerated", RendererKind::Accelerated}, Case{"gpu", RendererKind::Accelerated},
          Case{"", RendererKind::Auto}, Case{"Software", RendererKind::Auto},
          Case{"opengl", RendererKind::Auto}}) {
        EnvValue env("KELPMOOR_RENDERER", c.value);
        EXPECT_EQ(Renderer::KindFromEnvironment(), c.kind) << c.value.value_or("(unset)");
    }
}

// SDL's dummy video driver has windows but no GPU renderer.
TEST(RendererKind, AWindowGetsTheRendererAskedForOrNone) {
    EnvValue driver("SDL_VIDEODRIVER", "dummy");
    EnvValue forced("KELPMOOR_RENDERER", std::nullopt);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("kind", 0, 0, 64, 96, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    for (RendererKind kind : {RendererKind::Auto, RendererKind::Software}) {
        std::unique_ptr<Renderer> renderer = Renderer::CreateForWindow(window, false, kind);
        ASSERT_NE(renderer, nullptr);
        EXPECT_FALSE(renderer->Accelerated());
        EXPECT_EQ(renderer->Describe(), "software");
        EXPECT_EQ(renderer->Width(), 64);
        EXPECT_EQ(renderer->Height(), 96);
    }
    // Asked for by name, a missing GPU renderer is an error, not the software one.
    EXPECT_EQ(Renderer::CreateForWindow(window, false, RendererKind::Accelerated), nullptr);
    {
        EnvValue asked("KELPMOOR_RENDERER", "gpu");
        EXPECT_EQ(Renderer::CreateForWindow(window, false), nullptr);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
