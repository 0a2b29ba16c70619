// The self-contained panels the HUD shows and feeds: found under the HUD root, or copied in
// from their own assets, and hidden until a feature shows them.
#include <functional>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/AchievementUnlockToastView.h"
#include "kelpmoor/ui/views/ResourceShortagePanelView.h"
#include "kelpmoor/ui/views/TipPopupView.h"

namespace kelpmoor::ui::presenters {

namespace {

// Texts for ReportOnce, each paired with its own warned flag, so one missing panel does not
// silence the report about another.
constexpr const char* kAchievementPanelError =
    "AchievementPanel requires a configured AchievementPanelView on the Resources prefab root.";
constexpr const char* kPrivilegePanelError =
    "PrivilegePanel requires a configured PrivilegePanelView on the Resources prefab root.";
constexpr const char* kOfflineRewardPanelError =
    "OfflineRewardPanel requires a configured OfflineRewardPanelView on the Resources prefab "
    "root.";
constexpr const char* kFailedPanelError =
    "FailedPanel requires a configured FailedPanelView on the Resources prefab root.";
constexpr const char* kShortagePanelError =
    "Resource shortage panel prefab is missing or invalid at "
    "Resources/Prefabs/FunctionalModules/UI/Panels/HUD_ResourceShortagePanel.prefab.";
constexpr const char* kTipPopupError =
    "Tip popup prefab is missing or invalid at "
    "Resources/Prefabs/FunctionalModules/UI/Panels/HUD_TipPopup.prefab.";
constexpr const char* kToastError =
    "Achievement toast prefab is missing or invalid at "
    "Resources/Prefabs/FunctionalModules/UI/Panels/HUD_AchievementToast.prefab.";

// The first view of its type anywhere under the root, hidden nodes included; else a copy of its
// asset made a child of the root under the given name. Null when neither gives a configured view.
template <typename View>
View* FindOrCopyView(engine::Node& root, const char* assetPath, const char* instanceName,
                     const std::function<void(engine::Node&)>& onCopied) {
    auto found = root.GetComponentsInChildren<View>(true);
    View* view = found.empty() ? nullptr : found.front();
    // The copy is made only if no view of the type exists under the root. The file is looked up
    // first, so a missing asset gives null without an attempt to build it.
    if (!view && engine::Resources::FindFile(assetPath, {".json"})) {
        if (engine::Node* copy =
                engine::prefab::InstantiateResource(*root.GetWorld(), assetPath, &root)) {
            copy->SetName(instanceName);
            // Runs on the new copy only; a view already under the root is left as it is. The
            // callers here pass ApplyUiFont.
            onCopied(*copy);
            view = copy->GetComponent<View>();
        }
    }
    // An unconfigured view already under the root also ends here: it is not replaced by a copy of
    // the asset.
    if (!view || !view->IsConfigured()) {
        return nullptr;
    }
    // Hidden at once, whether found or copied, so nothing shows before a feature asks for it.
    view->SetVisible(false);
    return view;
}

}  // namespace

// In the order the widgets are cached. A panel whose view is missing or not configured reports
// itself, once per presenter.
void MainHudPresenter::CachePanelViews() {
    FindAchievementPanel();
    if (!achievementPanelView_ || !achievementPanelView_->IsConfigured()) {
        ReportOnce(warnedAchievementPanel_, kAchievementPanelError);
    }
    FindPrivilegePanel();
    if (!privilegePanelView_ || !privilegePanelView_->IsConfigured()) {
        ReportOnce(warnedPrivilegePanel_, kPrivilegePanelError);
    }
    CacheEventPanel();
    CacheExplorePanel();
    FindFailedPanel();
    if (!failedPanelView_) {
        ReportOnce(warnedFailedPanel_, kFailedPanelError);
    }
    CachePirateWidgets();
    FindOfflineRewardPanel();
    // FindOfflineRewardPanel already stores null for an unconfigured view, so a null check covers
    // both cases.
    if (!offlineRewardPanelView_) {
        ReportOnce(warnedOfflineRewardPanel_, kOfflineRewardPanelError);
    }
    FindResourceShortagePanel();
    // Caching drops any shortage dialog that was open: its job, flags and visibility start afresh,
    // so a later refresh does not reopen it for an old job.
    resourceShortagePanelVisible_ = false;
    resourceFillRequestInFlight_ = false;
    pendingResourceShortageJobId_.clear();
    // Attaches the handlers to the panel found above. If that search failed it tries once more,
    // and the warned flag keeps this to one report.
    EnsureResourceShortagePanel();
    FindTipPopup();
    FindAchievementToast();
}

void MainHudPresenter::FindResourceShortagePanel() {
    resourceShortagePanel_ = FindOrCopyView<views::ResourceShortagePanelView>(
        *GetNode(), ResourceShortagePanelPath, "HUD_ResourceShortagePanel",
        [this](engine::Node& copy) { ApplyUiFont(copy); });
    // Reported here rather than in CachePanelViews, because EnsureResourceShortagePanel also calls
    // this method later, when the dialog is needed.
    if (!resourceShortagePanel_) {
        ReportOnce(warnedResourceShortagePanel_, kShortagePanelError);
    }
}

void MainHudPresenter::FindTipPopup() {
    tipPopupView_ =
        FindOrCopyView<views::TipPopupView>(*GetNode(), TipPopupPath, "HUD_TipPopup",
                                            [this](engine::Node& copy) { ApplyUiFont(copy); });
    // Null covers a missing asset, a failed copy and an unconfigured view alike, hence the wording
    // of the message.
    if (!tipPopupView_) {
        ReportOnce(warnedTipPopup_, kTipPopupError);
    }
}

void MainHudPresenter::FindAchievementToast() {
    achievementUnlockToast_ = FindOrCopyView<views::AchievementUnlockToastView>(
        *GetNode(), AchievementToastPath, "HUD_AchievementToast",
        [this](engine::Node& copy) { ApplyUiFont(copy); });
    if (!achievementUnlockToast_) {
        ReportOnce(warnedAchievementToast_, kToastError);
    }
}

std::string MainHudPresenter::FindUiFont() const {
    engine::Node* root = GetNode();
    // Returns a pointer so that null can mean "no usable font", for a missing text and for an
    // empty font name alike.
    const auto fontOf = [](engine::ui::Text* text) -> const std::string* {
        return text && !text->font.empty() ? &text->font : nullptr;
    };
    const auto captionUnder = [root](const char* button, const char* caption) {
        // The caption is searched only beneath its button, so a node of the same name elsewhere in
        // the HUD is not picked.
        engine::Node* node = FindWidget(root, button);
        return node ? FindWidgetComponent<engine::ui::Text>(node, caption) : nullptr;
    };
    // Order is preference: if the first caption is missing or has an empty font, the second is
    // asked, then the status text.
    for (engine::ui::Text* text :
         {captionUnder("EnergyBotton", "RewardText"),
          captionUnder("specialBottom", "AchievementText"), statusText_.text.Get()}) {
        if (const std::string* font = fontOf(text)) {
            return *font;
        }
    }
    // Last resort: the first text anywhere under the root that names a font, hidden ones included.
    for (engine::ui::Text* text : root->GetComponentsInChildren<engine::ui::Text>(true)) {
        if (const std::string* font = fontOf(text)) {
            return *font;
        }
    }
    // Empty when no text names a font; ApplyUiFont then leaves blank fonts blank.
    return {};
}

// Copies made after the HUD was loaded did not get its font.
void MainHudPresenter::ApplyUiFont(engine::Node& copy) const {
    // Looked up once before the loop, since the search may walk the whole HUD and the answer
    // serves all texts of the copy.
    const std::string font = FindUiFont();
    for (engine::ui::Text* text : copy.GetComponentsInChildren<engine::ui::Text>(true)) {
        // Only blank fonts are filled, so a font chosen in the asset itself is kept.
        if (text->font.empty()) {
            text->font = font;
        }
    }
}

engine::Node* MainHudPresenter::CopyPanelAsset(const char* assetPath, const char* instanceName) {
    // Returns null when the asset is missing or the copy fails. Unlike FindOrCopyView, it neither
    // checks the view nor hides the copy; the caller must do both, as FindOfflineRewardPanel does.
    if (!engine::Resources::FindFile(assetPath, {".json"})) {
        return nullptr;
    }
    engine::Node* copy = engine::prefab::InstantiateResource(*GetWorld(), assetPath, GetNode());
    if (copy) {
        copy->SetName(instanceName);
        // Applied after the copy is attached to the HUD node, and hidden texts in it are covered
        // too.
        ApplyUiFont(*copy);
    }
    return copy;
}

}  // namespace kelpmoor::ui::presenters
