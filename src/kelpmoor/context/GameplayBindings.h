#pragma once

#include <memory>

namespace kelpmoor::runtime::systems {
class GameplayRuntime;
}

namespace kelpmoor::core {

class HudAppActions;

// What the game controller needs of the components it binds to the runtime. The HUD presenter,
// the sea scene presenter and the audio service implement these next to engine::Component and
// register their type names, so that the controller finds them on their nodes and adds one when
// a node has none.
class IHudPresenter {
  public:
    static constexpr const char* TypeName = "MainHudPresenter";

    virtual ~IHudPresenter() = default;
    virtual void Bind(runtime::systems::GameplayRuntime& gameplay) = 0;
    // Binds and hands in what only the application may do for the HUD (restart, save, videos).
    virtual void Bind(runtime::systems::GameplayRuntime& gameplay,
                      std::shared_ptr<HudAppActions> actions) = 0;
    virtual void Refresh() = 0;
    // True once the intro story is shown or needs no showing.
    virtual bool TryShowFirstEnterIntro() = 0;
    virtual bool IsIntroStoryVisible() const = 0;
};

class IScenePresenter {
  public:
    static constexpr const char* TypeName = "SeaSceneStatePresenter";

    virtual ~IScenePresenter() = default;
    virtual void Bind(runtime::systems::GameplayRuntime& gameplay) = 0;
    virtual void Refresh() = 0;
};

class IAudioVfxBinding {
  public:
    static constexpr const char* TypeName = "LegacyAudioVfxService";

    virtual ~IAudioVfxBinding() = default;
    virtual void Bind(runtime::systems::GameplayRuntime& gameplay) = 0;
};

}  // namespace kelpmoor::core
