/*
 * Groups the references that make up each part of the main HUD, so that a part can be looked up
 * once and then refreshed through one struct. Caching code in the presenter fills the fields, and
 * its refresh code writes through them, using TextWidget where a text needs guarded writes.
 * Alongside the live references, several structs keep colours, sprites or sizes, so that a look
 * can be put back after a refresh has changed it. A few types at the end carry plain values
 * instead: story lines, job progress and the energy reward kinds.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/sprites/Sprite.h"
#include "kelpmoor/data/GameDefinitions.h"
#include "kelpmoor/runtime/state/GameState.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "kelpmoor/ui/views/IntroStoryPanelView.h"

// Plain holders of references into the HUD tree. Any reference may be empty when the authored
// tree lacks the node; every user skips an empty one.
namespace kelpmoor::ui::presenters {

using engine::Ref;

// A text that may be missing: writing to an empty one does nothing, and writing the text it
// already shows changes nothing, so an unchanged text is never laid out again.
struct TextWidget {
    Ref<engine::ui::Text> text;

    // Lets callers choose a layout by what exists: RefreshFunctionBadge writes the level apart
    // from the name only if the level text is there.
    explicit operator bool() const { return static_cast<bool>(text); }
    // Const because the write goes to the text component that the reference points at, not to this
    // holder.
    void SetText(const std::string& value) const;
    void SetVisible(bool visible) const;
};

struct NavWidget {
    Ref<engine::ui::Image> root;
    Ref<engine::ui::Text> label;
    Ref<engine::ui::Button> button;
    Ref<engine::ui::Toggle> toggle;
    // Sprites are held by shared ownership, so both stay loaded in memory while the widget lives,
    // even when the image shows only one of them.
    std::shared_ptr<engine::Sprite> normalSprite;
    std::shared_ptr<engine::Sprite> selectedSprite;
};

struct ResourceWidget {
    Ref<engine::ui::Text> text;
    Ref<engine::ui::Slider> slider;
    Ref<engine::ui::Image> fillImage;
    // White is only the starting value until a colour is stored here.
    engine::Color normalFillColor = engine::Color::White();
};

struct SceneTabWidget {
    Ref<engine::ui::Image> root;
    Ref<engine::ui::Text> label;
    Ref<engine::ui::Text> selectedLabel;
    Ref<engine::ui::Text> unselectedLabel;
    Ref<engine::ui::Toggle> toggle;
    Ref<engine::ui::Button> button;
    Ref<engine::Node> lockIcon;
    std::shared_ptr<engine::Sprite> normalSprite;
    std::shared_ptr<engine::Sprite> selectedSprite;
    std::shared_ptr<engine::Sprite> lockedSprite;
    // The root and each of the three labels have a colour of their own, so restoring one must not
    // use another's value.
    engine::Color prefabRootColor = engine::Color::White();
    engine::Color prefabLabelColor = engine::Color::White();
    engine::Color prefabSelectedLabelColor = engine::Color::White();
    engine::Color prefabUnselectedLabelColor = engine::Color::White();
};

struct JobCardWidget {
    Ref<engine::ui::Image> root;
    Ref<engine::ui::Image> art;
    Ref<engine::ui::Image> artIcon;
    Ref<engine::ui::Text> header;
    Ref<engine::ui::Text> artHint;
    Ref<engine::ui::Text> artHintLeft;
    Ref<engine::ui::Text> artHintRight;
    Ref<engine::ui::Text> lockRequirement;
    Ref<engine::ui::Text> footer;
    Ref<engine::ui::Text> timer;
    Ref<engine::ui::Button> button;
    Ref<engine::Node> progressRoot;
    // The node and its image are both kept because a fill can be driven in two ways: by the
    // image's fill amount, or by moving the node's right anchor.
    Ref<engine::Node> progressFill;
    Ref<engine::ui::Image> progressFillImage;
    // Starting looks for the three images of the card. The art and its icon have a colour and a
    // sprite each, while the root has only a colour.
    engine::Color prefabRootColor = engine::Color::White();
    engine::Color prefabArtColor = engine::Color::White();
    std::shared_ptr<engine::Sprite> prefabArtSprite;
    engine::Color prefabArtIconColor = engine::Color::White();
    std::shared_ptr<engine::Sprite> prefabArtIconSprite;
};

struct PirateStatusWidget {
    TextWidget root;
    TextWidget countdown;
    TextWidget defense;
    TextWidget nextStrength;
};

struct PirateResourceChipWidget {
    Ref<engine::Node> root;
    Ref<engine::ui::Image> icon;
    Ref<engine::ui::Text> count;
};

struct PiratePanelWidget {
    Ref<engine::Node> root;
    Ref<engine::Node> dialog;
    // The dialog as authored, and how much shorter it is drawn without the video button: a
    // victory closes the band the defeat's video button takes.
    engine::Vec2 dialogSizeDelta;
    // At 0 the dialog keeps its authored height.
    float victoryDialogCollapse = 0.0f;
    TextWidget resultIcon;
    TextWidget winTitle;
    TextWidget lossTitle;
    TextWidget summary;
    TextWidget defenseLabel;
    TextWidget pirateLabel;
    TextWidget rewardHeader;
    TextWidget rewardOrLoss;
    Ref<engine::Node> battleBar;
    Ref<engine::ui::Image> defenseFill;
    Ref<engine::ui::Image> pirateFill;
    Ref<engine::Node> resourceViewport;
    Ref<engine::Node> resourceContent;
    Ref<engine::ui::ScrollRect> resourceScrollRect;
    Ref<engine::Node> resourceTemplate;
    float resourceChipWidth = 37.41f;
    // Drawn size of a chip with its label, and the left and right edges of the first column.
    float resourceChipVisualWidth = 148.0f;
    float resourceChipVisualHeight = 37.41f;
    // The two edges lie one visual width apart (0 to 148), so a change to resourceChipVisualWidth
    // has to be carried over to them.
    float resourceChipFirstLeft = 0.0f;
    float resourceChipFirstRight = 148.0f;
    // Distance from one column to the next, not the gap: 160 less the drawn width of 148 leaves 12
    // between chips.
    float resourceChipStep = 160.0f;
    // Measured like the column step: 49.6 less the drawn height of 37.41 leaves about 12.2 between
    // rows.
    float resourceChipRowStep = 49.6f;
    // By default x is about half of resourceChipWidth and y is half of the row step (49.6 / 2 =
    // 24.8), so these values belong together.
    engine::Vec2 resourceChipBasePosition{18.7f, 24.8f};
    std::vector<PirateResourceChipWidget> resourceChips;
    Ref<engine::Node> expRoot;
    TextWidget expText;
    Ref<engine::ui::Button> adReverseButton;
    Ref<engine::ui::Button> confirmButton;
    Ref<engine::ui::Button> failConfirmButton;
    TextWidget adReverseLabel;
    TextWidget confirmLabel;
    TextWidget failConfirmLabel;
};

struct EnergyPanelCardWidget {
    Ref<engine::Node> root;
    TextWidget title;
    TextWidget status;
    TextWidget timeStatus;
    TextWidget multiplier;
    Ref<engine::ui::Button> adButton;
};

// The three cards share one shape and match the values of EnergyRewardType, in the same order.
struct EnergyPanelWidget {
    Ref<engine::Node> root;
    EnergyPanelCardWidget autoWorkCard;
    EnergyPanelCardWidget outputCard;
    EnergyPanelCardWidget expCard;
    Ref<engine::ui::Button> closeButton;
};

struct SettingsPanelWidget {
    Ref<engine::Node> root;
    Ref<engine::ui::Slider> musicSlider;
    TextWidget musicText;
    Ref<engine::ui::Slider> sfxSlider;
    TextWidget sfxText;
    Ref<engine::ui::Button> saveButton;
    TextWidget saveText;
    Ref<engine::ui::Button> closeButton;
    // A copy of its own, so it keeps its value when saveText shows something else.
    std::string saveDefaultText;
};

struct InfoOverlayWidget {
    Ref<engine::Node> root;
    TextWidget title;
    TextWidget body;
    Ref<engine::ui::Button> closeButton;
};

struct IntroStoryLine {
    std::string text;
    int32_t fontSize = 0;
    // Bytes from 0 to 255, unlike the float channels of engine::Color. A channel has to be divided
    // by 255 on the way, so 255 becomes 1.0.
    uint8_t color[4] = {255, 255, 255, 255};
    float bottomSpacing = 0.0f;
    float pause = 0.0f;
};

struct IntroStoryWidget {
    // Empty for the panel the presenter builds itself.
    Ref<views::IntroStoryPanelView> view;
    Ref<engine::Node> root;
    TextWidget storyText;
    Ref<engine::ui::Image> background;
    TextWidget separator;
    Ref<engine::ui::Button> continueButton;
    Ref<engine::ui::Button> skipButton;
};

struct ProgressPanelEntry {
    Ref<engine::Node> root;
    TextWidget title;
    TextWidget time;
    Ref<engine::Node> bar;
    Ref<engine::Node> fill;
    Ref<engine::ui::Image> fillImage;
};

// The numbers are copies and grow stale, while the two pointers lead to live objects that this
// struct does not own. Use a snapshot briefly and do not keep it past the life of those objects.
struct JobProgressSnapshot {
    const data::JobDefinition* job = nullptr;
    runtime::state::JobRuntimeState* runtime = nullptr;
    float durationSeconds = 0.0f;
    float remainSeconds = 0.0f;
    float progress = 0.0f;
};

// The numbers are written out so that a new kind added in between does not shift the existing
// ones.
enum class EnergyRewardType : int32_t { AutoWork = 0, Output = 1, Exp = 2 };

}  // namespace kelpmoor::ui::presenters
