#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/ScrollRect.h"
#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/presenters/MainHudText.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"

namespace kelpmoor::ui::presenters {

// The work loop's choices: the navigation of the nine functions with their work icons, the
// scene tabs of the chosen function, and the job cards of the chosen scene (the explore panel
// takes the cards' place while "explore" is chosen). A tapped card starts or stops its job.
class CardsArea {
  public:
    using SpriteTable =
        std::map<std::string, std::shared_ptr<engine::Sprite>, text::IgnoreCaseLess>;

    explicit CardsArea(HudContext& hud) : hud_(hud) {}

    // Whole seconds rounded up, "{0}s" (negative counts as 0): the cards and the progress panel.
    static std::string FormatWholeSeconds(float seconds);
    // The card pictures of a function's jobs, as files of the card-art folder: start-up decodes
    // them ahead for the function the game opens on, so the first refresh does not.
    static std::vector<std::string> JobCardPicturesFor(
        const runtime::services::ConfigRepository& config, const std::string& functionId);

    void RebuildJobCardArtIfNeeded();
    void CacheSceneTabs();
    void CacheNavigation();
    void CacheBottomCards();
    void WireNavigation();
    void RefreshNavigation();
    void RefreshSceneTabs();
    void RefreshCards();

    std::string BuildUnlockRequirement(const data::JobDefinition& job) const;
    std::pair<std::string, std::string> BuildArtHint(const data::JobDefinition& job,
                                                     bool unlocked) const;
    std::vector<const data::JobDefinition*> GetVisibleJobs();
    std::vector<const data::SceneDefinition*> GetVisibleScenes() const;
    std::string EnsureSelectedSceneId();
    std::shared_ptr<engine::Sprite> ResolveWorkIcon(const std::string& functionId);
    std::shared_ptr<engine::Sprite> ResolveJobCardArt(const data::JobDefinition& job) const;
    std::string FunctionDisplayName(const std::string& functionId) const;

    const std::vector<JobCardWidget>& JobCards() const { return jobCards_; }
    const std::vector<SceneTabWidget>& SceneTabs() const { return sceneTabs_; }
    const std::map<std::string, NavWidget>& NavWidgets() const { return navWidgets_; }
    engine::ui::ScrollRect* BottomCardsScrollRect() const { return bottomCardsScrollRect_.Get(); }
    // How often the card list was laid out again; frames that change nothing leave it alone.
    int CardListRebuildCount() const { return cardListRebuildCount_; }

  private:
    void LayOutNavigation(engine::Node& column);
    void CacheWorkIcons();
    void RegisterWorkIcon(const std::shared_ptr<engine::Sprite>& sprite);
    void RegisterNavIcon(const std::string& functionId,
                         const std::shared_ptr<engine::Sprite>& sprite);
    void PrepareCardList();
    bool AdoptCardSize(engine::Node* card);
    bool MakeJobCardWidget(engine::Node* card, JobCardWidget& out);
    void EnsureJobCards(size_t count);
    void ShowJobCards(size_t count);
    void ApplyCardScrollKey(const std::string& key);
    void FillJobCard(JobCardWidget& card, const data::JobDefinition& job);
    void FillPlaceholderCard(JobCardWidget& card);
    void RestoreCardVisuals(JobCardWidget& card);
    void HandleJobCardTapped(const data::JobDefinition* job, bool unlocked, bool built);
    void OpenResourceShortagePanel(const data::JobDefinition& job);
    bool IsJobBuilt(const data::JobDefinition& job) const;

    HudContext& hud_;
    int32_t cachedWorkIconAssetCount_ = -1;
    int32_t cachedJobCardArtAssetCount_ = -1;

    // Navigation and scene tabs.
    std::map<std::string, NavWidget> navWidgets_;
    SpriteTable workIconSprites_;
    Ref<engine::Node> sceneTabsRoot_;
    Ref<engine::ui::ToggleGroup> sceneTabsToggleGroup_;
    std::shared_ptr<engine::Sprite> sceneTabNormalSprite_;
    std::shared_ptr<engine::Sprite> sceneTabSelectedSprite_;
    std::shared_ptr<engine::Sprite> sceneTabLockedSprite_;
    std::vector<SceneTabWidget> sceneTabs_;
    std::map<std::string, std::string> selectedSceneIds_;

    // Job cards.
    Ref<engine::Node> bottomCardsRoot_;
    Ref<engine::Node> bottomCardsContentRoot_;
    Ref<engine::ui::ScrollRect> bottomCardsScrollRect_;
    std::string bottomCardsScrollKey_;
    Ref<engine::Node> jobCardTemplate_;
    std::vector<JobCardWidget> jobCards_;
    SpriteTable jobCardArtSprites_;
    // Card pictures of the folder by name, loaded when a card shows one.
    std::map<std::string, std::string, text::IgnoreCaseLess> jobCardArtFiles_;
    // The folder's pictures a card has shown, decoded once.
    mutable SpriteTable jobCardArtLoaded_;
    bool jobCardArtFolderTried_ = false;
    std::string cardListLayoutKey_;
    int cardListRebuildCount_ = 0;
};

}  // namespace kelpmoor::ui::presenters
