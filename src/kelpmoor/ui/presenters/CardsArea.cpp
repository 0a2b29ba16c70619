// The job card list: one card per job of the chosen function and scene, copied from the
// authored template, scrolled inside its viewport; a tap starts or stops the job.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/CardsArea.h"
#include "kelpmoor/ui/presenters/ExploreArea.h"
#include "kelpmoor/ui/presenters/ShortageArea.h"
#include "kelpmoor/ui/presenters/TopBarArea.h"
#include "kelpmoor/ui/views/ArtPaths.h"
#include "kelpmoor/ui/views/UiBuild.h"
#include "kelpmoor/util/Numbers.h"
#include "platform/CultureCompare.h"

namespace kelpmoor::ui::presenters {

namespace {

constexpr engine::Color kCardBarColor{0.122f, 0.169f, 0.216f, 0.667f};
constexpr engine::Color kCardFillColor{0.941f, 0.788f, 0.443f, 1.0f};

// Writes only when the value differs, so a refresh that changes nothing leaves the widget
// untouched. A null ref is ignored, which lets callers pass labels that a card design may not
// have.
void SetText(const Ref<engine::ui::Text>& text, const std::string& value) {
    if (text && text->text != value) {
        text->text = value;
    }
}

void Show(engine::Node* node, bool visible) {
    if (node && node->ActiveSelf() != visible) {
        node->SetActive(visible);
    }
}

void ShowText(const Ref<engine::ui::Text>& text, bool visible) {
    if (text) {
        Show(text->GetNode(), visible);
    }
}

void SetColor(engine::ui::Graphic* graphic, engine::Color color) {
    if (graphic && !(graphic->color == color)) {
        graphic->color = color;
    }
}

// Compares all five layout fields, so a card that is already in place does not get its layout set
// again.
void SetLayoutIfChanged(engine::Node& node, const engine::RectLayout& layout) {
    const engine::RectLayout& now = node.Layout();
    if (!(now.anchorMin == layout.anchorMin) || !(now.anchorMax == layout.anchorMax) ||
        !(now.pivot == layout.pivot) || !(now.offsetMin == layout.offsetMin) ||
        !(now.offsetMax == layout.offsetMax)) {
        node.SetLayout(layout);
    }
}

// Joins the entries with single spaces: 2 of a resource named A and 5 of one named B give "Ax2
// Bx5". An empty list gives an empty string.
std::string ResourceList(const runtime::systems::GameplayRuntime& gameplay,
                         const std::vector<data::ResourceAmount>& entries) {
    std::string out;
    for (const auto& entry : entries) {
        if (!out.empty()) {
            out += ' ';
        }
        out += fmt::format("{}x{}", gameplay.GetResourceName(entry.resourceId), entry.amount);
    }
    return out;
}

// A bar of the fallback design: a dark track across the bottom with a gold fill from the left.
void CreateCardProgressBar(engine::Node& card) {
    // Anchored to the bottom edge and stretched across it: the track is inset 40 units on both
    // sides and reaches from 25 to 50 units above the bottom, so it is 25 high at any card width.
    engine::RectLayout layout;
    layout.anchorMin = {0, 0};
    layout.anchorMax = {1, 0};
    layout.offsetMin = {40, 25};
    layout.offsetMax = {-40, 50};
    views::build::CreateFilledBar(card, layout, kCardBarColor, kCardFillColor)->fillAmount = 0.0f;
}

void SetFill(engine::Node* fill, engine::ui::Image* image, float p) {
    // Elapsed time can run past the duration, and the ratio is held to 0..1 so that the fill
    // cannot leave its track.
    p = std::clamp(p, 0.0f, 1.0f);
    if (image) {
        if (image->type != engine::ui::ImageType::Filled) {
            image->type = engine::ui::ImageType::Filled;
        }
        image->fillMethod = engine::ui::FillMethod::Horizontal;
        image->fillOrigin = 0;
        if (image->fillAmount != p) {
            image->fillAmount = p;
        }
    } else if (fill) {
        // Without an image the fill is sized by its right anchor: p = 0.25 ends it a quarter of
        // the way along the track. The right offset has to be zero, or the edge would sit beside
        // the anchor instead of on it.
        if (fill->AnchorMax().x != p) {
            fill->SetAnchorMax({p, fill->AnchorMax().y});
            fill->SetOffsetMax({0.0f, fill->OffsetMax().y});
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- pictures

void CardsArea::RebuildJobCardArtIfNeeded() {
    // The cache is keyed on the length of the art setting. All three tables are cleared together,
    // so a decoded picture never outlives the file table it was found through.
    const auto count = static_cast<int32_t>(hud_.settings.jobCardArtAssets.size());
    // An empty table is filled from the folder once per setting length, not on every refresh.
    if (count == cachedJobCardArtAssetCount_ &&
        (!jobCardArtSprites_.empty() || !jobCardArtFiles_.empty() || jobCardArtFolderTried_)) {
        return;
    }
    jobCardArtSprites_.clear();
    jobCardArtFiles_.clear();
    jobCardArtLoaded_.clear();
    for (const auto& sprite : hud_.settings.jobCardArtAssets) {
        if (sprite && !sprite->Name().empty()) {
            jobCardArtSprites_[sprite->Name()] = sprite;
        }
    }
    jobCardArtFolderTried_ = false;
    // The folder is the fallback for a setting without one usable named sprite, so only one of the
    // two tables is filled at a time. The flag is set even if the folder turns out empty;
    // otherwise each refresh would list it again.
    if (jobCardArtSprites_.empty()) {
        jobCardArtFolderTried_ = true;
        // Names only: a picture is decoded when a card first shows it, not all sixty at once.
        for (const std::string& path :
             engine::Resources::ListPictures(MainHudTables::JobCardArtFolder)) {
            const size_t slash = path.find_last_of('/');
            jobCardArtFiles_.emplace(slash == std::string::npos ? path : path.substr(slash + 1),
                                     path);
        }
    }
    cachedJobCardArtAssetCount_ = count;
}

namespace {

// The names a job's card picture may be stored under, in the order they are tried.
std::vector<std::string> JobCardArtKeys(const data::JobDefinition& job,
                                        const std::vector<data::FunctionDefinition>& functions) {
    // Gives an empty string when the name has no alias. That puts empty keys in the list, and both
    // users of the list have to skip them.
    const auto alias = [](const std::string& name) -> std::string {
        for (const auto& [from, to] : MainHudTables::JobCardArtAliases) {
            if (text::EqualsIgnoreCase(from, name)) {
                return std::string(to);
            }
        }
        return {};
    };
    // From the most specific name to the most general, and the first match wins: a picture made
    // for the job beats one shared by its whole function. A defense job tries the shared defense
    // picture before the plain function id.
    std::vector<std::string> keys = {job.name,
                                     alias(job.name),
                                     job.id,
                                     alias(job.id),
                                     text::EqualsIgnoreCase(job.functionId, "defense")
                                         ? std::string(views::art::DefenseCardFallback)
                                         : job.functionId,
                                     job.functionId};
    // The function's display name comes last. With an empty function list it is left out and the
    // other keys still work.
    for (const auto& function : functions) {
        if (function.id == job.functionId) {
            keys.push_back(function.name);
            break;
        }
    }
    return keys;
}

}  // namespace

// Lists the picture paths that the jobs of one function would use, without decoding them and
// without the tables kept by RebuildJobCardArtIfNeeded. A job without a match adds nothing, and a
// path appears twice when two jobs fall back to the same picture, so the result does not line up
// with the jobs by index.
std::vector<std::string> CardsArea::JobCardPicturesFor(
    const runtime::services::ConfigRepository& config, const std::string& functionId) {
    std::map<std::string, std::string, text::IgnoreCaseLess> files;
    for (const std::string& path :
         engine::Resources::ListPictures(MainHudTables::JobCardArtFolder)) {
        const size_t slash = path.find_last_of('/');
        // The part after the last slash is the key, so "a/b/x" is found as "x". When two paths end
        // in the same name, ignoring case, the first one listed is kept.
        files.emplace(slash == std::string::npos ? path : path.substr(slash + 1), path);
    }
    std::vector<std::string> paths;
    for (const data::JobDefinition& job : config.Jobs()) {
        if (job.functionId != functionId) {
            continue;
        }
        for (const std::string& key : JobCardArtKeys(job, config.Functions())) {
            if (auto it = files.find(key); !key.empty() && it != files.end()) {
                paths.push_back(it->second);
                break;
            }
        }
    }
    return paths;
}

// Walks the keys from JobCardArtKeys in order and returns the first picture found, or null when no
// key leads to one. RebuildJobCardArtIfNeeded has to run before it, since the lookup tables are
// filled there. Without gameplay it still works, only without the function's display name as a
// key.
std::shared_ptr<engine::Sprite> CardsArea::ResolveJobCardArt(const data::JobDefinition& job) const {
    static const std::vector<data::FunctionDefinition> noFunctions;
    const std::vector<std::string> keys =
        JobCardArtKeys(job, hud_.gameplay ? hud_.gameplay->Config().Functions() : noFunctions);
    for (const std::string& key : keys) {
        if (key.empty()) {
            continue;
        }
        if (auto it = jobCardArtSprites_.find(key); it != jobCardArtSprites_.end()) {
            return it->second;
        }
        if (auto it = jobCardArtFiles_.find(key); it != jobCardArtFiles_.end()) {
            // Kept once decoded: a card drops its picture whenever it is refilled, and the
            // resources hold pictures only while someone does.
            if (auto kept = jobCardArtLoaded_.find(it->first); kept != jobCardArtLoaded_.end()) {
                return kept->second;
            }
            // A picture that fails to load is not remembered: the search goes on with the next
            // key, and the load is tried again on the next call.
            if (auto sprite = engine::Resources::LoadSprite(it->second)) {
                jobCardArtLoaded_[it->first] = sprite;
                return sprite;
            }
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- list structure

bool CardsArea::AdoptCardSize(engine::Node* card) {
    if (!card) {
        return false;
    }
    const engine::Vec2 drawn = card->GetRect().Size();
    const engine::Vec2 span = card->AnchorMax() - card->AnchorMin();
    // The drawn size counts only when both anchors coincide, because a stretched card's rectangle
    // follows its parent and not its own design. Sizes of 1 or less count as not laid out yet.
    if (drawn.x > 1.0f && drawn.y > 1.0f && span.SqrLength() < 1e-10f) {
        hud_.settings.bottomCardSize = drawn;
        return true;
    }
    const engine::Vec2 authored = card->SizeDelta();
    // For a stretched card the size delta is relative to the parent: a delta of (-20, 300) fails
    // this test, and the previous setting stays.
    if (authored.x > 1.0f && authored.y > 1.0f) {
        hud_.settings.bottomCardSize = authored;
        return true;
    }
    return false;
}

// Turns the root into a scroll list of the shape root, Viewport, Content and moves the authored
// cards into Content. Nodes and components that exist are reused, so a second call does not stack
// new ones. The root must be present, as it is dereferenced without a check; CacheBottomCards
// makes sure of that.
void CardsArea::PrepareCardList() {
    engine::Node* root = bottomCardsRoot_.Get();
    engine::World& world = *root->GetWorld();
    // The grid is read here for its cell size and row gap and is no longer needed once the layout
    // groups are switched off below.
    if (auto* grid = root->GetComponent<engine::ui::GridLayoutGroup>()) {
        if (grid->cellSize.x > 1.0f && grid->cellSize.y > 1.0f) {
            hud_.settings.bottomCardSize = grid->cellSize;
        }
        if (grid->spacing.y >= 0.0f) {
            hud_.settings.bottomCardSpacing = grid->spacing.y;
        }
    }
    // Comes after the grid, so a Card_0 that can be measured overrides the grid's cell size. A
    // missing Card_0 is fine.
    AdoptCardSize(engine::ui::FindChild(root, "Card_0"));

    auto* scroll = root->GetOrAddComponent<engine::ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    // The ends give under the finger and spring back, as lists on a phone do.
    scroll->movementType = engine::ui::MovementType::Elastic;
    scroll->inertia = true;
    scroll->scrollSensitivity = 36.0f;

    engine::Node* viewport = engine::ui::FindChild(root, "Viewport");
    if (!viewport) {
        viewport = world.CreateUiNode("Viewport", root);
    }
    viewport->Stretch();
    auto* catcher = viewport->GetOrAddComponent<engine::ui::Image>();
    catcher->color = engine::Color{1, 1, 1, 0.001f};
    // A drag anywhere in the list, between cards too, scrolls it.
    catcher->raycastTarget = true;
    viewport->GetOrAddComponent<engine::ui::RectClip>();

    engine::Node* content = engine::ui::FindChild(viewport, "Content");
    if (!content) {
        content = world.CreateUiNode("Content", viewport);
    }
    // Content hangs from the top edge of the viewport and grows downwards. Its present height is
    // kept, for example 900 as offsets from -900 to 0, until ShowJobCards sets the height that the
    // cards need.
    const float height = std::max(content->SizeDelta().y, 0.0f);
    engine::RectLayout top;
    top.anchorMin = {0, 1};
    top.anchorMax = {1, 1};
    top.pivot = {0.5f, 1};
    top.offsetMin = {0, -height};
    top.offsetMax = {0, 0};
    content->SetLayout(top);

    for (engine::Node* node : {root, content}) {
        // ShowJobCards places each card and sizes Content itself. A layout group or size fitter
        // left enabled would compete with it for the same positions and sizes.
        for (auto* group : node->GetComponents<engine::ui::LayoutGroup>()) {
            group->SetEnabled(false);
        }
        for (auto* fitter : node->GetComponents<engine::ui::ContentSizeFitter>()) {
            fitter->SetEnabled(false);
        }
    }
    // Goes backwards because moving a child out of the root shifts the index of those after it; a
    // forward loop would skip cards.
    for (size_t i = root->ChildCount(); i-- > 0;) {
        engine::Node* child = root->Child(i);
        if (child->Name().starts_with("Card_")) {
            child->SetParent(content, 0);
        }
    }
    scroll->content = content;
    scroll->viewport = viewport;
    bottomCardsScrollRect_ = scroll;
}

// Wraps a card node for the list, adding a button and a progress bar when they are missing. An
// image on the card and texts on Header and Footer are required; the other parts may be absent and
// stay null. The required parts are checked before the card is changed, and out is written only on
// success.
bool CardsArea::MakeJobCardWidget(engine::Node* card, JobCardWidget& out) {
    auto* image = card ? card->GetComponent<engine::ui::Image>() : nullptr;
    engine::Node* header = card ? engine::ui::FindChild(card, "Header") : nullptr;
    engine::Node* footer = card ? engine::ui::FindChild(card, "Footer") : nullptr;
    if (!image || !header || !footer || !header->GetComponent<engine::ui::Text>() ||
        !footer->GetComponent<engine::ui::Text>()) {
        return false;
    }
    JobCardWidget w;
    w.root = image;
    auto* button = card->GetComponent<engine::ui::Button>();
    if (!button) {
        button = card->AddComponent<engine::ui::Button>();
        button->transition = engine::ui::Transition::None;
    }
    if (!button->targetGraphic) {
        button->targetGraphic = image;
    }
    w.button = button;
    // The whole card is one tap target; the list behind it only scrolls.
    if (card->Parent()) {
        if (auto* parentGraphic = card->Parent()->GetComponent<engine::ui::Graphic>()) {
            parentGraphic->raycastTarget = false;
        }
    }
    image->raycastTarget = true;
    for (auto* graphic : card->GetComponentsInChildren<engine::ui::Graphic>(true)) {
        // A graphic that shares its node with a Selectable keeps its raycast setting, so a control
        // nested in the card can still be hit.
        if (graphic != image && !graphic->GetNode()->GetComponent<engine::ui::Selectable>()) {
            graphic->raycastTarget = false;
        }
    }
    engine::Node* bar = card->FindPath("ProgressBar");
    if (!bar || !engine::ui::FindChild(bar, "Fill")) {
        CreateCardProgressBar(*card);
        bar = card->FindPath("ProgressBar");
        // An authored ProgressBar without a Fill stays on the card, and the path lookup may return
        // it instead of the bar just made. The loop settles on a child that does have a Fill.
        for (size_t i = 0; i < card->ChildCount(); ++i) {
            if (card->Child(i)->Name() == "ProgressBar" &&
                engine::ui::FindChild(card->Child(i), "Fill")) {
                bar = card->Child(i);
            }
        }
    }
    const auto textAt = [card](const char* path) -> engine::ui::Text* {
        engine::Node* node = card->FindPath(path);
        return node ? node->GetComponent<engine::ui::Text>() : nullptr;
    };
    const auto imageAt = [card](const char* path) -> engine::ui::Image* {
        engine::Node* node = card->FindPath(path);
        return node ? node->GetComponent<engine::ui::Image>() : nullptr;
    };
    w.art = imageAt("Art");
    w.artIcon = imageAt("Art/artIcon");
    w.header = header->GetComponent<engine::ui::Text>();
    w.footer = footer->GetComponent<engine::ui::Text>();
    w.artHint = textAt("Art/ArtHint");
    w.artHintLeft = textAt("Art/ArtHintLeft");
    w.artHintRight = textAt("Art/ArtHintRight");
    w.lockRequirement = textAt("Art/lock");
    // Two places are accepted for the lock label, under Art or directly on the card, and two
    // spellings for the timer below.
    if (!w.lockRequirement) {
        w.lockRequirement = textAt("lock");
    }
    w.timer = textAt("timer");
    if (!w.timer) {
        w.timer = textAt("Timer");
    }
    w.progressRoot = bar;
    w.progressFill = bar ? engine::ui::FindChild(bar, "Fill") : nullptr;
    w.progressFillImage =
        w.progressFill ? w.progressFill->GetComponent<engine::ui::Image>() : nullptr;
    // Remembers how the card looks before a job is shown on it; RestoreCardVisuals goes back to
    // these values on each fill.
    w.prefabRootColor = image->color;
    if (w.art) {
        w.prefabArtColor = w.art->color;
        w.prefabArtSprite = w.art->sprite;
    }
    if (w.artIcon) {
        w.prefabArtIconColor = w.artIcon->color;
        w.prefabArtIconSprite = w.artIcon->sprite;
    }
    out = w;
    return true;
}

// Finds the list again and rebuilds the card table from the nodes present. The old references are
// dropped first, so a missing root leaves an empty list and not stale cards. Clearing the layout
// key makes the next RefreshCards lay the cards out anew.
void CardsArea::CacheBottomCards() {
    jobCards_.clear();
    jobCardTemplate_ = nullptr;
    bottomCardsContentRoot_ = nullptr;
    bottomCardsScrollRect_ = nullptr;
    cardListLayoutKey_.clear();
    bottomCardsRoot_ = engine::ui::FindWidget(hud_.Root(), "BottomCards");
    engine::Node* root = bottomCardsRoot_.Get();
    if (!root) {
        return;
    }
    PrepareCardList();
    engine::Node* content = root->FindPath("Viewport/Content");
    content = content ? content : engine::ui::FindChild(root, "Content");
    // The root itself is the last resort for the cards' parent. ShowJobCards checks for this case
    // and then leaves the root's height alone.
    content = content ? content : root;
    bottomCardsContentRoot_ = content;
    jobCardTemplate_ = engine::ui::FindChild(content, "Card_0");
    AdoptCardSize(jobCardTemplate_.Get());
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        engine::Node* child = content->Child(i);
        JobCardWidget widget;
        if (child->Name().starts_with("Card_") && MakeJobCardWidget(child, widget)) {
            jobCards_.push_back(widget);
        }
    }
}

// Adds cards until there are count of them and never removes any; surplus cards are hidden by
// ShowJobCards. It can stop short when there is nothing to copy or the copy is unusable, so
// callers must go by jobCards_.size() and not by count.
void CardsArea::EnsureJobCards(size_t count) {
    engine::Node* parent =
        bottomCardsContentRoot_ ? bottomCardsContentRoot_.Get() : bottomCardsRoot_.Get();
    while (parent && jobCards_.size() < count) {
        // The configured prefab comes first, then the authored Card_0, then the first card already
        // in the list.
        engine::Node* source = hud_.settings.jobCardPrefab ? hud_.settings.jobCardPrefab.Get()
                                                           : jobCardTemplate_.Get();
        if (!source && !jobCards_.empty() && jobCards_.front().root) {
            source = jobCards_.front().root->GetNode();
        }
        if (!source) {
            return;
        }
        engine::Node* copy = parent->GetWorld()->Instantiate(*source, parent);
        copy->SetName(fmt::format("Card_{}", jobCards_.size()));
        copy->SetActive(true);
        JobCardWidget widget;
        if (!MakeJobCardWidget(copy, widget)) {
            // A further copy of the same source would fail in the same way, so the loop has to end
            // here; going on would never reach count.
            parent->GetWorld()->DestroyNow(copy);
            return;
        }
        jobCards_.push_back(widget);
    }
}

// Shows the first count cards, stacks them downwards and sets Content to the height they take.
// Cards past count are hidden and lose their click handler, which would otherwise keep pointing at
// an earlier job.
void CardsArea::ShowJobCards(size_t count) {
    for (size_t i = 0; i < jobCards_.size(); ++i) {
        JobCardWidget& card = jobCards_[i];
        if (!card.root) {
            continue;
        }
        Show(card.root->GetNode(), i < count);
        if (i >= count) {
            engine::ui::BindClick(card.button.Get(), nullptr);
        }
    }
    const size_t n = std::min(count, jobCards_.size());
    float height = 0.0f;
    if (n > 0) {
        if (jobCards_.front().root) {
            AdoptCardSize(jobCards_.front().root->GetNode());
        }
        const engine::Vec2 size = hud_.settings.bottomCardSize;
        for (size_t i = 0; i < n; ++i) {
            if (!jobCards_[i].root) {
                continue;
            }
            // With cards 300 high and a spacing of 20, the tops lie at 0, -320 and -640.
            const float y = -static_cast<float>(i) * (size.y + hud_.settings.bottomCardSpacing);
            engine::RectLayout layout;
            layout.anchorMin = layout.anchorMax = {0.5f, 1.0f};
            layout.pivot = {0.5f, 1.0f};
            layout.offsetMin = {-size.x * 0.5f, y - size.y};
            layout.offsetMax = {size.x * 0.5f, y};
            SetLayoutIfChanged(*jobCards_[i].root->GetNode(), layout);
        }
        // There is one gap fewer than there are cards: three cards of 300 with a spacing of 20
        // need 900 + 40 = 940. With no cards the height stays 0.
        height = size.y * static_cast<float>(n) +
                 hud_.settings.bottomCardSpacing * static_cast<float>(std::max<size_t>(n, 1) - 1);
    }
    if (engine::Node* content = bottomCardsContentRoot_.Get();
        content && content != bottomCardsRoot_.Get() && content->SizeDelta().y != height) {
        content->SetSizeWithCurrentAnchors(1, height);
    }
}

// Sends the list to its top when the key changes, that is, when another function or scene is
// shown. With the same key the player's position is kept. It has to follow ShowJobCards, as the
// position depends on the height of Content.
void CardsArea::ApplyCardScrollKey(const std::string& key) {
    engine::ui::ScrollRect* scroll = bottomCardsScrollRect_.Get();
    engine::Node* content = bottomCardsContentRoot_.Get();
    if (key == bottomCardsScrollKey_ || !scroll || !content) {
        return;
    }
    // Stored only after the scroll view and Content were found, so a key that could not be applied
    // is tried again.
    bottomCardsScrollKey_ = key;
    // Stops a fling still in progress, which would carry the new list away from its top.
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(1.0f);
    content->SetAnchoredPosition({0.0f, 0.0f});
}

// ---------------------------------------------------------------- rules

bool CardsArea::IsJobBuilt(const data::JobDefinition& job) const {
    // The first building that names this job decides. A job without a building counts as not
    // built.
    for (const auto& building : hud_.gameplay->Config().Buildings()) {
        if (building.jobId == job.id) {
            return hud_.gameplay->IsBuildingBuilt(building.id);
        }
    }
    return false;
}

std::vector<const data::JobDefinition*> CardsArea::GetVisibleJobs() {
    std::vector<const data::JobDefinition*> jobs;
    if (!hud_.gameplay) {
        return jobs;
    }
    const std::string& functionId = hud_.gameplay->State().selectedFunctionId;
    const std::string sceneId = EnsureSelectedSceneId();
    for (const auto* job : hud_.gameplay->GetJobsForFunction(functionId)) {
        // An empty scene id switches the scene filter off, and all jobs of the function are shown.
        if (job && (sceneId.empty() || job->sceneId == sceneId)) {
            jobs.push_back(job);
        }
    }
    // Expansion jobs put unfinished buildings first, then the lower unlock level, then the name.
    // Given a built one at level 1 and unbuilt ones at levels 3 and 2, the order is level 2, level
    // 3, then the built one. Full ties keep the order in which they came.
    if (functionId == "expand") {
        std::stable_sort(jobs.begin(), jobs.end(), [this](const auto* a, const auto* b) {
            const bool builtA = IsJobBuilt(*a);
            const bool builtB = IsJobBuilt(*b);
            if (builtA != builtB) {
                return !builtA;
            }
            if (a->unlockLevel != b->unlockLevel) {
                return a->unlockLevel < b->unlockLevel;
            }
            return platform::CompareCulture(a->name, b->name) < 0;
        });
    }
    return jobs;
}

// Names what still locks the job, gathered from the job and from its scene. The text is never
// empty, which FillJobCard relies on: it takes an empty requirement to mean unlocked.
std::string CardsArea::BuildUnlockRequirement(const data::JobDefinition& job) const {
    struct Need {
        std::string functionId;
        int32_t level;
    };
    std::vector<Need> needs;
    const auto add = [&needs](const std::string& functionId, int32_t level) {
        // Levels below 2 are not listed as a need. Needs on the same function are merged at the
        // higher level: 3 from the job and 5 from its scene become a single need of 5.
        if (functionId.empty() || level < 2) {
            return;
        }
        for (Need& need : needs) {
            if (text::EqualsIgnoreCase(need.functionId, functionId)) {
                need.level = std::max(need.level, level);
                return;
            }
        }
        needs.push_back({functionId, level});
    };
    add(job.functionId, job.unlockLevel);
    std::string building = job.requireBuildingId;
    if (!job.sceneId.empty()) {
        for (const auto& scene : hud_.gameplay->Config().Scenes()) {
            if (scene.id != job.sceneId) {
                continue;
            }
            add(scene.functionId, scene.unlockLevel);
            // Only one building is named. The scene's building replaces the job's own, but only
            // while it has not been built.
            if (!scene.requireBuildingId.empty() &&
                !hud_.gameplay->IsBuildingBuilt(scene.requireBuildingId)) {
                building = scene.requireBuildingId;
            }
            break;
        }
    }
    std::vector<std::string> entries;
    const auto push = [&entries](std::string entry) {
        if (std::find(entries.begin(), entries.end(), entry) == entries.end()) {
            entries.push_back(std::move(entry));
        }
    };
    for (const Need& need : needs) {
        // Needs already met are left out, so at function level 4 a need of 5 is shown and a need
        // of 3 is not.
        if (hud_.gameplay->GetFunctionLevel(need.functionId) >= need.level) {
            continue;
        }
        std::string name = need.functionId;
        for (const auto& function : hud_.gameplay->Config().Functions()) {
            if (function.id == need.functionId) {
                name = function.name.empty() ? function.id : function.name;
                break;
            }
        }
        push(fmt::format("{} Lv.{}", name, need.level));
    }
    if (!building.empty()) {
        std::string name = building;
        for (const auto& b : hud_.gameplay->Config().Buildings()) {
            if (b.id == building) {
                name = b.name.empty() ? b.id : b.name;
                break;
            }
        }
        push("建造「" + name + "」");
    }
    // Nothing specific was found, so a general text stands in and the result is not empty.
    if (entries.empty()) {
        return "完成前置成长";
    }
    std::string out;
    for (const std::string& entry : entries) {
        out += out.empty() ? entry : " 且 " + entry;
    }
    return out;
}

// Returns the left and right hint texts. An ordinary job has its cost on the left and its result
// on the right; a construction job has what it builds on the left and its cost on the right. A
// locked job gets two empty texts, since the lock label explains it instead.
std::pair<std::string, std::string> CardsArea::BuildArtHint(const data::JobDefinition& job,
                                                            bool unlocked) const {
    if (!unlocked) {
        return {};
    }
    const std::string inputs =
        job.input.empty() ? std::string() : "消耗 " + ResourceList(*hud_.gameplay, job.input);
    if (job.isConstruction) {
        return {"建成 " + hud_.gameplay->GetBuildingNameByJob(job.id), inputs};
    }
    std::string right;
    // One result is shown at most: resources come before healing, and healing before defense.
    if (!job.output.empty()) {
        right = "产出 " + ResourceList(*hud_.gameplay, job.output);
    } else if (job.heal > 0) {
        right = fmt::format("恢复 HP+{}", job.heal);
    } else if (job.defenseOutput > 0) {
        const float bonus = hud_.gameplay->GetOutputMultiplier(job.functionId) *
                            static_cast<float>(job.defenseOutput);
        // At least 1 is shown: a multiplier of 0.1 on an output of 3 gives 0.3, which would round
        // to 0.
        right = fmt::format("防御 +{}", std::max(util::RoundToInt(bonus), 1));
    }
    std::string left = inputs;
    if (left.empty() && right.empty()) {
        left = "执行当前工作";
    }
    return {left, right};
}

std::string CardsArea::FormatWholeSeconds(float seconds) {
    // Rounds up, so 2.1 seconds read "3s" and "0s" appears only when no time is left. Negative
    // values also give "0s".
    return fmt::format("{}s", std::max(util::CeilToInt(seconds), 0));
}

// ---------------------------------------------------------------- refresh

void CardsArea::RefreshCards() {
    // Gameplay must exist here, as it is used unchecked. The explore function has its own panel:
    // it takes the place of the card list and hides the scene tabs as well. For other functions
    // the list is laid out if needed, and then its cards are filled.
    const std::string functionId = hud_.gameplay->State().selectedFunctionId;
    engine::Node* root = bottomCardsRoot_.Get();
    if (text::EqualsIgnoreCase(functionId, "explore")) {
        Show(root, false);
        Show(sceneTabsRoot_.Get(), false);
        if (views::ExplorePanelView* explore = hud_.explore->View()) {
            explore->SetVisible(true);
            explore->Refresh(*hud_.gameplay, hud_.topBar->ResourceIconSprites());
        }
        return;
    }
    Show(root, true);
    if (views::ExplorePanelView* explore = hud_.explore->View()) {
        explore->SetVisible(false);
    }
    // Checked only after the explore panel was hidden, so that panel closes even when there is no
    // card list.
    if (!root) {
        return;
    }
    RebuildJobCardArtIfNeeded();
    const auto jobs = GetVisibleJobs();
    // At least one card is kept, so that a function without jobs has a place for the placeholder
    // text.
    const size_t count = std::max<size_t>(jobs.size(), 1);
    const std::string sceneId = EnsureSelectedSceneId();
    // Laid out again only when what the list holds changed.
    const std::string layoutKey =
        fmt::format("{}:{}:{}:{}", functionId, sceneId, count, jobCards_.size());
    if (layoutKey != cardListLayoutKey_) {
        EnsureJobCards(count);
        ShowJobCards(count);
        // Built again because EnsureJobCards may have added cards. Growing from 1 card to 4, the
        // tested key ends in "4:1" and the stored one in "4:4"; keeping the first would cause
        // another layout on the next refresh.
        cardListLayoutKey_ =
            fmt::format("{}:{}:{}:{}", functionId, sceneId, count, jobCards_.size());
        ++cardListRebuildCount_;
    }
    ApplyCardScrollKey("jobs:" + functionId + ":" + sceneId);
    // Filling is not tied to the layout key, because timers, locks and progress change while the
    // list keeps its shape. The lower bound covers the case where fewer cards could be made than
    // wanted.
    for (size_t i = 0; i < std::min(count, jobCards_.size()); ++i) {
        if (i < jobs.size()) {
            FillJobCard(jobCards_[i], *jobs[i]);
        } else {
            FillPlaceholderCard(jobCards_[i]);
        }
    }
}

// Cards are reused for different jobs, so the template's colours and sprites are put back before a
// new picture is set. Whether an image is enabled is not restored here; both fill methods settle
// that afterwards.
void CardsArea::RestoreCardVisuals(JobCardWidget& card) {
    SetColor(card.root.Get(), card.prefabRootColor);
    if (card.art) {
        SetColor(card.art.Get(), card.prefabArtColor);
        if (card.art->sprite != card.prefabArtSprite) {
            card.art->sprite = card.prefabArtSprite;
        }
    }
    if (card.artIcon) {
        SetColor(card.artIcon.Get(), card.prefabArtIconColor);
        if (card.artIcon->sprite != card.prefabArtIconSprite) {
            card.artIcon->sprite = card.prefabArtIconSprite;
        }
    }
}

// Writes the full state of one job onto a card. The card may have shown another job or the
// placeholder before, so each part is set or hidden again and not assumed to be in its default
// state.
void CardsArea::FillJobCard(JobCardWidget& card, const data::JobDefinition& job) {
    runtime::state::JobRuntimeState* run = nullptr;
    // run may be null, so it is dereferenced only where active is true.
    const bool active = hud_.gameplay->TryGetActiveJob(job.id, run) && run;
    const bool unlocked = hud_.gameplay->IsJobUnlocked(&job);
    const bool built = job.isConstruction && !hud_.gameplay->GetBuildingNameByJob(job.id).empty() &&
                       IsJobBuilt(job);

    SetText(card.header, job.name);
    const std::string requirement = unlocked ? std::string() : BuildUnlockRequirement(job);
    if (requirement.empty()) {
        ShowText(card.lockRequirement, false);
    } else {
        SetText(card.lockRequirement, "需要: " + requirement);
        ShowText(card.lockRequirement, true);
    }
    const auto [left, right] = BuildArtHint(job, unlocked);
    // Card designs have either separate left and right hints or a single one. If a side hint
    // exists, the single label is emptied so that the text does not appear twice; otherwise both
    // texts go into it on two lines.
    if (card.artHintLeft || card.artHintRight) {
        SetText(card.artHintLeft, left);
        SetText(card.artHintRight, right);
        SetText(card.artHint, "");
    } else {
        std::string combined =
            !left.empty() && !right.empty() ? left + "\n" + right : (left.empty() ? right : left);
        SetText(card.artHint, combined);
    }
    // The order decides when several states hold: locked comes before built, and built before
    // running.
    SetText(card.footer, !unlocked ? "待解锁" : built ? "已建成" : active ? "进行中" : "待命");

    // The lower limit keeps the progress division below from dividing by zero.
    const float duration = std::max(hud_.gameplay->GetAdjustedInterval(job), 0.01f);
    if (card.timer) {
        // Counts down while the job runs and shows the full duration otherwise. At 7.4 of 10
        // seconds the timer reads "3s" and the bar stands at 0.74.
        const float shown =
            active && !built ? std::max(duration - run->elapsedSeconds, 0.0f) : duration;
        SetText(card.timer, FormatWholeSeconds(shown));
        ShowText(card.timer, true);
    }

    // Must come before the picture is looked up. If none is found, the card then shows the
    // template's art and not that of the job it held before.
    RestoreCardVisuals(card);
    if (card.art || card.artIcon) {
        if (auto picture = ResolveJobCardArt(job)) {
            for (engine::ui::Image* image : {card.art.Get(), card.artIcon.Get()}) {
                if (!image) {
                    continue;
                }
                if (image->sprite != picture) {
                    image->sprite = picture;
                }
                image->preserveAspect = true;
                if (!image->Enabled()) {
                    image->SetEnabled(true);
                }
            }
        } else {
            // An image without a sprite is switched off, since it would otherwise draw as a plain
            // coloured block.
            for (engine::ui::Image* image : {card.art.Get(), card.artIcon.Get()}) {
                if (image && image->Enabled() != static_cast<bool>(image->sprite)) {
                    image->SetEnabled(static_cast<bool>(image->sprite));
                }
            }
        }
    }
    if (card.button) {
        // Locked and built jobs stay tappable because the tap explains why nothing starts; only
        // the player's death disables the button.
        card.button->interactable = !hud_.gameplay->State().dead;
    }
    const bool running = active && !built;
    Show(card.progressRoot.Get(), running);
    if (running) {
        SetFill(card.progressFill.Get(), card.progressFillImage.Get(),
                run->elapsedSeconds / duration);
    }
    // The handler keeps a plain pointer to the job, so the job definitions have to stay in place
    // while the card is bound. The unlocked and built flags are those of the last fill, and
    // whether the job is running is looked up at the time of the tap.
    engine::ui::BindClick(card.button.Get(), [this, jobPtr = &job, unlocked, built] {
        HandleJobCardTapped(jobPtr, unlocked, built);
    });
}

// Shows the notice for a function without jobs. The card may have held a job before, so the timer,
// lock label, progress bar and click handler are cleared along with the texts.
void CardsArea::FillPlaceholderCard(JobCardWidget& card) {
    SetText(card.header, "暂无工作");
    ShowText(card.lockRequirement, false);
    if (card.artHintLeft || card.artHintRight) {
        SetText(card.artHintLeft, "当前功能暂未配置工作");
        SetText(card.artHintRight, "");
        SetText(card.artHint, "");
    } else {
        SetText(card.artHint, "当前功能暂未配置工作");
    }
    SetText(card.footer, hud_.gameplay->State().selectedFunctionId == "medical"
                             ? "后续可接治疗与恢复链路"
                             : "切换左侧功能继续操作");
    SetText(card.timer, "");
    ShowText(card.timer, false);
    RestoreCardVisuals(card);
    for (engine::ui::Image* image : {card.art.Get(), card.artIcon.Get()}) {
        if (image && image->Enabled() != static_cast<bool>(image->sprite)) {
            image->SetEnabled(static_cast<bool>(image->sprite));
        }
    }
    if (card.button) {
        card.button->interactable = false;
    }
    Show(card.progressRoot.Get(), false);
    engine::ui::BindClick(card.button.Get(), nullptr);
}

void CardsArea::HandleJobCardTapped(const data::JobDefinition* job, bool unlocked, bool built) {
    if (!hud_.gameplay || !job) {
        return;
    }
    std::string message;
    runtime::state::JobRuntimeState* run = nullptr;
    // A running job is stopped by the tap before the other states are considered, so it can be
    // stopped whatever the captured flags say.
    if (hud_.gameplay->TryGetActiveJob(job->id, run)) {
        hud_.gameplay->TryStopJob(job->id, message);
    } else if (built) {
        hud_.Feedback("该建筑已完成");
    } else if (!unlocked) {
        hud_.Feedback("工作未解锁，需要：" + BuildUnlockRequirement(*job));
    } else if (!hud_.gameplay->HasMissingResourcesForJob(job->id) ||
               hud_.gameplay->HasFullOutputForJob(job->id)) {
        hud_.gameplay->TryStartJob(job->id, message);
    } else {
        OpenResourceShortagePanel(*job);
    }
    // Refreshes after each outcome, so the card shows a started or stopped job at once.
    hud_.Refresh();
}

// Without a dialog the shortage is only reported.
void CardsArea::OpenResourceShortagePanel(const data::JobDefinition& job) {
    hud_.shortage->ShowResourceShortagePanel(job.id);
}

}  // namespace kelpmoor::ui::presenters
