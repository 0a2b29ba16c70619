#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"

namespace kelpmoor::ui::presenters {

// The intro story shown on a game's first entry: its lines revealed a character at a time,
// skipped or continued by touch; seeing it to the end marks it seen and saves the game.
class IntroArea {
  public:
    explicit IntroArea(HudContext& hud) : hud_(hud) {}

    // Shown text elements of every line at `timer` seconds since the story was shown, and
    // whether every line is complete.
    struct IntroStoryReveal {
        int32_t total = 0;
        bool allDone = false;
        std::string text;
    };
    static IntroStoryReveal BuildIntroStoryReveal(float timer);
    // The moment the line being typed at `timer` is whole (the first line's before it starts);
    // `timer` itself while no line is typing. A tap on the story jumps there.
    static float LineCompleteTime(float timer);
    static const std::vector<IntroStoryLine>& IntroStoryLines();

    // True once the intro story is shown or needs no showing.
    bool TryShowFirstEnterIntro();
    bool IsVisible() const { return introStoryVisible_; }
    void Hide() { introStoryVisible_ = false; }
    // Advances the reveal while the story is on screen.
    void Update(float unscaledDeltaTime);
    const IntroStoryWidget& Widget() const { return introStory_; }

  private:
    bool EnsureIntroStory();
    bool TryUseIntroStoryAsset();
    void BuildIntroStoryPanel();
    void ShowIntroStory();
    void AdvanceIntroStory(float unscaledDeltaTime);
    void RedrawIntroStory(bool force);
    void CompleteIntroStory();
    void CompleteTypingLine();
    void CoverTheWholeScreen();

    HudContext& hud_;
    bool introStoryVisible_ = false;
    int32_t introStoryLastTotal_ = -1;
    IntroStoryWidget introStory_;
    bool introStoryTried_ = false;
    float introStoryTimer_ = 0.0f;
    bool introStoryAllDone_ = false;
};

}  // namespace kelpmoor::ui::presenters
