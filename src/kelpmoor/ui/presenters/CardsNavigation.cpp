// The navigation column that picks the work function, the work icons it registers, and the
// scene tabs of the chosen function.
#include <algorithm>
#include <array>
#include <map>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/CardsArea.h"
#include "kelpmoor/ui/views/UiBuild.h"

namespace kelpmoor::ui::presenters {

namespace {

constexpr engine::Color kNavSelectedColor{44.0f / 255.0f, 89.0f / 255.0f, 121.0f / 255.0f,
                                          230.0f / 255.0f};
constexpr engine::Color kNavNormalColor{27.0f / 255.0f, 58.0f / 255.0f, 88.0f / 255.0f,
                                        220.0f / 255.0f};
constexpr engine::Color kNavSelectedCaption{1.0f, 0.953f, 0.831f, 1.0f};
constexpr float kNavItemPitch = 150.0f;
constexpr float kNavItemHeight = 132.0f;

// The one character a code-built navigation item shows for its function (by id or name).
const char* NavIconCharacter(const std::string& functionId, const std::string& name) {
    static constexpr std::array<std::array<const char*, 3>, 9> kIcons = {{
        {"salvage", "打捞", "捞"},
        {"fishing", "捕鱼", "鱼"},
        {"plant", "种植", "苗"},
        {"purify", "净水", "水"},
        {"craft", "制造", "工"},
        {"medical", "医疗", "医"},
        {"expand", "扩建", "建"},
        {"defense", "防御", "盾"},
        {"explore", "探索", "探"},
    }};
    for (const auto& [id, chinese, icon] : kIcons) {
        if (text::EqualsIgnoreCase(functionId, id) || name == chinese) {
            return icon;
        }
    }
    if (text::EqualsIgnoreCase(functionId, "planting")) {
        return "苗";
    }
    return "?";
}

// A navigation item for a HUD that has none: the face, the function's character and its name.
engine::Node* BuildNavItem(engine::Node& column, const std::string& functionId,
                           const std::string& name, bool first, const std::string& font) {
    engine::ui::Image* face =
        views::build::CreatePanel(column, "Nav_" + name, views::build::Stretched(),
                                  first ? kNavSelectedColor : kNavNormalColor);
    face->raycastTarget = true;
    engine::Node* item = face->GetNode();
    views::build::AddOutline(*item, engine::Color{0.047f, 0.118f, 0.180f, 1.0f}, {3, -3});
    views::build::LabelStyle icon;
    icon.fontSize = 38;
    icon.alignment = engine::ui::TextAnchor::UpperCenter;
    icon.color = engine::Color{0.910f, 0.929f, 0.918f, 1.0f};
    icon.font = font;
    views::build::CreateLabel(*item, "Icon",
                              views::build::Offset({0, 0.48f}, {1, 1}, {8, -8}, {-8, -18}),
                              NavIconCharacter(functionId, name), icon);
    views::build::LabelStyle label;
    label.fontSize = 34;
    label.bold = true;
    label.alignment = engine::ui::TextAnchor::LowerCenter;
    label.font = font;
    views::build::CreateLabel(
        *item, "Label", views::build::Offset({0, 0}, {1, 0.6f}, {6, 0}, {-6, -8}), name, label);
    return item;
}

// Turns a navigation item or a tab into a toggle of the group: a button it had stops
// listening, the toggle draws no check mark and no tint of its own.
engine::ui::Toggle* MakeToggle(engine::Node& node, engine::ui::ToggleGroup* group,
                               engine::ui::Image* face) {
    if (auto* button = node.GetComponent<engine::ui::Button>()) {
        button->onClick.RemoveAllListeners();
        button->SetEnabled(false);
    }
    auto* toggle = node.GetOrAddComponent<engine::ui::Toggle>();
    if (group && toggle->Group() != group) {
        toggle->SetGroup(group);
    }
    toggle->targetGraphic = face;
    toggle->graphic = nullptr;
    toggle->transition = engine::ui::Transition::None;
    toggle->toggleTransition = engine::ui::ToggleTransition::None;
    toggle->interactable = true;
    return toggle;
}

engine::ui::Text* FirstText(engine::Node* node) {
    if (!node) {
        return nullptr;
    }
    auto texts = node->GetComponentsInChildren<engine::ui::Text>(true);
    return texts.empty() ? nullptr : texts.front();
}

engine::ui::Text* FirstTextNamed(engine::Node* root, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (auto* text = engine::ui::FindWidgetComponent<engine::ui::Text>(root, name)) {
            return text;
        }
    }
    return nullptr;
}

void SetColor(engine::ui::Graphic* graphic, engine::Color color) {
    if (graphic && !(graphic->color == color)) {
        graphic->color = color;
    }
}

void SetSprite(engine::ui::Image* image, const std::shared_ptr<engine::Sprite>& sprite) {
    if (image && image->sprite != sprite) {
        image->sprite = sprite;
    }
}

}  // namespace

// ---------------------------------------------------------------- work icons

void CardsArea::RegisterWorkIcon(const std::shared_ptr<engine::Sprite>& sprite) {
    if (!sprite || sprite->Name().empty()) {
        return;
    }
    workIconSprites_[sprite->Name()] = sprite;
    for (const auto& [functionId, chineseName] : MainHudTables::WorkIconNamesByFunctionId) {
        if (text::EqualsIgnoreCase(chineseName, sprite->Name())) {
            workIconSprites_[functionId] = sprite;
        }
    }
}

void CardsArea::CacheWorkIcons() {
    workIconSprites_.clear();
    for (const auto& sprite : hud_.settings.workIconAssets) {
        RegisterWorkIcon(sprite);
    }
    for (const auto& sprite : engine::Resources::LoadAllSprites(MainHudTables::WorkIconFolder)) {
        RegisterWorkIcon(sprite);
    }
    cachedWorkIconAssetCount_ = static_cast<int32_t>(hud_.settings.workIconAssets.size());
}

void CardsArea::RegisterNavIcon(const std::string& functionId,
                                const std::shared_ptr<engine::Sprite>& sprite) {
    if (!sprite) {
        return;
    }
    workIconSprites_.try_emplace(functionId, sprite);
    const std::string display = FunctionDisplayName(functionId);
    if (!display.empty()) {
        workIconSprites_.try_emplace(display, sprite);
    }
}

std::string CardsArea::FunctionDisplayName(const std::string& functionId) const {
    if (hud_.gameplay) {
        for (const auto& function : hud_.gameplay->Config().Functions()) {
            if (text::EqualsIgnoreCase(function.id, functionId) && !text::IsBlank(function.name)) {
                return function.name;
            }
        }
    }
    for (const auto& [id, chineseName] : MainHudTables::WorkIconNamesByFunctionId) {
        if (text::EqualsIgnoreCase(id, functionId)) {
            return chineseName;
        }
    }
    return {};
}

std::shared_ptr<engine::Sprite> CardsArea::ResolveWorkIcon(const std::string& functionId) {
    // An empty folder is read once per setting length, not on every refresh.
    if (cachedWorkIconAssetCount_ != static_cast<int32_t>(hud_.settings.workIconAssets.size())) {
        CacheWorkIcons();
    }
    if (text::IsBlank(functionId)) {
        return nullptr;
    }
    if (auto it = workIconSprites_.find(functionId); it != workIconSprites_.end()) {
        return it->second;
    }
    const std::string display = FunctionDisplayName(functionId);
    if (auto it = workIconSprites_.find(display);
        !display.empty() && it != workIconSprites_.end()) {
        return it->second;
    }
    return nullptr;
}

// ---------------------------------------------------------------- navigation

// One item per configured function in the column's fixed order, pinned below the top; a
// missing item is built.
void CardsArea::LayOutNavigation(engine::Node& column) {
    std::string font;
    for (const char* path : {"Nav_探索/Label", "Nav_医疗/Label"}) {
        if (auto* label = engine::ui::FindWidgetComponent<engine::ui::Text>(&column, path)) {
            font = label->font;
            break;
        }
    }
    for (size_t i = 0; i < MainHudTables::NavFunctionIds.size(); ++i) {
        const std::string functionId = MainHudTables::NavFunctionIds[i];
        const data::FunctionDefinition* function = nullptr;
        for (const auto& f : hud_.gameplay->Config().Functions()) {
            if (f.id == functionId) {
                function = &f;
                break;
            }
        }
        if (!function || function->name.empty()) {
            continue;
        }
        engine::Node* item = engine::ui::FindChild(&column, "Nav_" + function->name);
        if (!item) {
            item = BuildNavItem(column, functionId, function->name, i == 0, font);
        }
        const float top = kNavItemPitch * static_cast<float>(i);
        item->SetAnchors({0, 1}, {1, 1});
        item->SetOffsets({0, -top - kNavItemHeight}, {0, -top});
    }
}

void CardsArea::CacheNavigation() {
    navWidgets_.clear();
    CacheWorkIcons();
    engine::Node* column = engine::ui::FindWidget(hud_.Root(), "LeftNavigation");
    if (!column || !hud_.gameplay) {
        return;
    }
    if (!hud_.settings.keepPrefabWidgetLayout) {
        LayOutNavigation(*column);
    }
    auto* group = column->GetOrAddComponent<engine::ui::ToggleGroup>();
    group->allowSwitchOff = false;

    // The face used most often is the normal one; the first other face marks the selection.
    std::vector<std::pair<std::shared_ptr<engine::Sprite>, int>> faces;
    for (size_t i = 0; i < column->ChildCount(); ++i) {
        auto* image = column->Child(i)->GetComponent<engine::ui::Image>();
        if (!image || !image->sprite) {
            continue;
        }
        auto it = std::find_if(faces.begin(), faces.end(), [&](const auto& f) {
            return engine::SamePicture(f.first, image->sprite);
        });
        if (it == faces.end()) {
            faces.emplace_back(image->sprite, 1);
        } else {
            ++it->second;
        }
    }
    std::shared_ptr<engine::Sprite> normal;
    int best = 0;
    for (const auto& [sprite, count] : faces) {
        if (count > best) {
            normal = sprite;
            best = count;
        }
    }
    std::shared_ptr<engine::Sprite> selected = normal;
    for (const auto& face : faces) {
        if (!engine::SamePicture(face.first, normal)) {
            selected = face.first;
            break;
        }
    }

    for (const char* functionId : MainHudTables::NavFunctionIds) {
        const data::FunctionDefinition* function = nullptr;
        for (const auto& f : hud_.gameplay->Config().Functions()) {
            if (f.id == functionId) {
                function = &f;
                break;
            }
        }
        if (!function || function->name.empty()) {
            continue;
        }
        engine::Node* item = engine::ui::FindWidget(column, "Nav_" + function->name);
        if (!item) {
            continue;
        }
        if (auto* icon = engine::ui::FindWidgetComponent<engine::ui::Image>(item, "Icon");
            icon && icon->sprite) {
            RegisterNavIcon(functionId, icon->sprite);
        }
        NavWidget widget;
        widget.root = item->GetComponent<engine::ui::Image>();
        widget.label = engine::ui::FindWidgetComponent<engine::ui::Text>(item, "Label");
        if (!widget.label) {
            widget.label = FirstText(item);
        }
        widget.button = item->GetComponent<engine::ui::Button>();
        widget.toggle = MakeToggle(*item, group, widget.root.Get());
        widget.normalSprite = normal;
        widget.selectedSprite = selected;
        navWidgets_[functionId] = widget;
    }
}

void CardsArea::WireNavigation() {
    for (auto& [functionId, widget] : navWidgets_) {
        if (!widget.toggle) {
            continue;
        }
        widget.toggle->onValueChanged.RemoveAllListeners();
        widget.toggle->onValueChanged.AddListener([this, id = functionId](bool on) {
            if (on && hud_.gameplay) {
                hud_.gameplay->TrySelectFunction(id);
            }
        });
    }
}

void CardsArea::RefreshNavigation() {
    const std::string& current = hud_.gameplay->State().selectedFunctionId;
    for (auto& [functionId, widget] : navWidgets_) {
        const bool selected = functionId == current;
        if (widget.toggle && widget.toggle->IsOn() != selected) {
            widget.toggle->SetIsOnWithoutNotify(selected);
        }
        if (widget.root) {
            if (widget.normalSprite && widget.selectedSprite) {
                SetSprite(widget.root.Get(),
                          selected ? widget.selectedSprite : widget.normalSprite);
                SetColor(widget.root.Get(), engine::Color::White());
            } else {
                SetColor(widget.root.Get(), selected ? kNavSelectedColor : kNavNormalColor);
            }
        }
        SetColor(widget.label.Get(), selected ? kNavSelectedCaption : engine::Color::White());
    }
}

// ---------------------------------------------------------------- scene tabs

void CardsArea::CacheSceneTabs() {
    sceneTabs_.clear();
    engine::Node* root = hud_.Root();
    engine::Node* row = engine::ui::FindWidget(root, "SceneTabs");
    if (!row) {
        row = root->GetWorld()->CreateUiNode("SceneTabs", root);
        engine::RectLayout layout;
        layout.anchorMin = layout.anchorMax = {0.5f, 0.0f};
        layout.pivot = {0.5f, 0.5f};
        layout.offsetMin = {35.0f - 402.0f, 570.0f - 32.0f};
        layout.offsetMax = {35.0f + 402.0f, 570.0f + 32.0f};
        row->SetLayout(layout);
        auto* tabsLayout = row->AddComponent<engine::ui::HorizontalLayoutGroup>();
        tabsLayout->spacing = 10.0f;
        tabsLayout->childAlignment = engine::ui::TextAnchor::MiddleLeft;
        tabsLayout->childControlHeight = true;
        tabsLayout->childControlWidth = false;
        tabsLayout->childForceExpandWidth = false;
        tabsLayout->childForceExpandHeight = false;
    }
    sceneTabsRoot_ = row;
    auto* group = row->GetOrAddComponent<engine::ui::ToggleGroup>();
    group->allowSwitchOff = false;
    sceneTabsToggleGroup_ = group;

    sceneTabNormalSprite_ = sceneTabSelectedSprite_ = sceneTabLockedSprite_ = nullptr;
    for (size_t i = 0; i < row->ChildCount(); ++i) {
        auto* image = row->Child(i)->GetComponent<engine::ui::Image>();
        if (!image || !image->sprite) {
            continue;
        }
        const std::string& name = image->sprite->Name();
        std::shared_ptr<engine::Sprite>* slot = nullptr;
        if (name.find("锁") != std::string::npos) {
            slot = &sceneTabLockedSprite_;
        } else if (name.find("未选") != std::string::npos ||
                   name.find("选中") == std::string::npos) {
            slot = &sceneTabNormalSprite_;
        } else {
            slot = &sceneTabSelectedSprite_;
        }
        if (!*slot) {
            *slot = image->sprite;
        }
    }
    if (!sceneTabNormalSprite_) {
        sceneTabNormalSprite_ =
            sceneTabLockedSprite_ ? sceneTabLockedSprite_ : sceneTabSelectedSprite_;
    }
    if (!sceneTabSelectedSprite_) {
        sceneTabSelectedSprite_ = sceneTabNormalSprite_;
    }
    if (!sceneTabLockedSprite_) {
        sceneTabLockedSprite_ = sceneTabNormalSprite_;
    }

    for (size_t i = 0; i < row->ChildCount(); ++i) {
        engine::Node* child = row->Child(i);
        auto* image = child->GetComponent<engine::ui::Image>();
        engine::ui::Text* label = FirstText(child);
        if (!image || !label) {
            continue;
        }
        SceneTabWidget tab;
        tab.root = image;
        tab.label = label;
        tab.selectedLabel =
            FirstTextNamed(child, {"LabelSelected", "SelectedLabel", "Label_Selected"});
        tab.unselectedLabel = FirstTextNamed(
            child, {"LabelUnselected", "UnselectedLabel", "Label_Unselected", "Label"});
        tab.button = child->GetComponent<engine::ui::Button>();
        tab.toggle = MakeToggle(*child, group, image);
        engine::Node* lock = engine::ui::FindChild(child, "lockIcon");
        lock = lock ? lock : engine::ui::FindChild(child, "LockIcon");
        lock = lock ? lock : engine::ui::FindBelow(child, "lockIcon");
        lock = lock ? lock : engine::ui::FindBelow(child, "LockIcon");
        tab.lockIcon = lock;
        tab.normalSprite = sceneTabNormalSprite_;
        tab.selectedSprite = sceneTabSelectedSprite_;
        tab.lockedSprite = sceneTabLockedSprite_;
        tab.prefabRootColor = image->color;
        tab.prefabLabelColor = label->color;
        tab.prefabSelectedLabelColor = tab.selectedLabel ? tab.selectedLabel->color : label->color;
        tab.prefabUnselectedLabelColor =
            tab.unselectedLabel ? tab.unselectedLabel->color : label->color;
        sceneTabs_.push_back(tab);
    }
}

std::vector<const data::SceneDefinition*> CardsArea::GetVisibleScenes() const {
    std::vector<const data::SceneDefinition*> scenes =
        hud_.gameplay->GetScenesForFunction(hud_.gameplay->State().selectedFunctionId);
    if (!sceneTabs_.empty() && sceneTabs_.size() < scenes.size()) {
        scenes.resize(sceneTabs_.size());
    }
    return scenes;
}

std::string CardsArea::EnsureSelectedSceneId() {
    const std::string& functionId = hud_.gameplay->State().selectedFunctionId;
    const auto scenes = GetVisibleScenes();
    if (scenes.empty()) {
        selectedSceneIds_.erase(functionId);
        return {};
    }
    if (auto it = selectedSceneIds_.find(functionId); it != selectedSceneIds_.end()) {
        for (const auto* scene : scenes) {
            if (scene->id == it->second) {
                return it->second;
            }
        }
    }
    const data::SceneDefinition* chosen = scenes.front();
    for (const auto* scene : scenes) {
        if (hud_.gameplay->IsSceneUnlocked(scene)) {
            chosen = scene;
            break;
        }
    }
    selectedSceneIds_[functionId] = chosen->id;
    return chosen->id;
}

void CardsArea::RefreshSceneTabs() {
    engine::Node* row = sceneTabsRoot_.Get();
    if (!row) {
        return;
    }
    const std::string functionId = hud_.gameplay->State().selectedFunctionId;
    const auto scenes = GetVisibleScenes();
    if (text::EqualsIgnoreCase(functionId, "explore") || scenes.size() <= 1) {
        if (row->ActiveSelf()) {
            row->SetActive(false);
        }
        return;
    }
    if (!row->ActiveSelf()) {
        row->SetActive(true);
    }
    const std::string selectedId = EnsureSelectedSceneId();
    const auto show = [](engine::Node* node, bool visible) {
        if (node && node->ActiveSelf() != visible) {
            node->SetActive(visible);
        }
    };
    const auto setText = [](engine::ui::Text* text, const std::string& value) {
        if (text && text->text != value) {
            text->text = value;
        }
    };
    for (size_t i = 0; i < sceneTabs_.size(); ++i) {
        SceneTabWidget& tab = sceneTabs_[i];
        engine::Node* node = tab.root ? tab.root->GetNode() : nullptr;
        if (i >= scenes.size()) {
            show(node, false);
            show(tab.lockIcon.Get(), false);
            continue;
        }
        const data::SceneDefinition* scene = scenes[i];
        const bool selected = scene->id == selectedId;
        const bool unlocked = hud_.gameplay->IsSceneUnlocked(scene);
        show(node, true);
        SetColor(tab.root.Get(), tab.prefabRootColor);
        SetColor(tab.label.Get(), tab.prefabLabelColor);
        SetColor(tab.selectedLabel.Get(), tab.prefabSelectedLabelColor);
        SetColor(tab.unselectedLabel.Get(), tab.prefabUnselectedLabelColor);
        std::shared_ptr<engine::Sprite> face;
        if (selected) {
            face = tab.selectedSprite ? tab.selectedSprite
                                      : (tab.normalSprite ? tab.normalSprite : tab.lockedSprite);
        } else if (unlocked) {
            face = tab.normalSprite ? tab.normalSprite : tab.lockedSprite;
        } else {
            face = tab.lockedSprite ? tab.lockedSprite : tab.normalSprite;
        }
        if (face) {
            SetSprite(tab.root.Get(), face);
            SetColor(tab.root.Get(), engine::Color::White());
        }
        setText(tab.selectedLabel.Get(), scene->name);
        setText(tab.unselectedLabel.Get(), scene->name);
        if (tab.selectedLabel) {
            show(tab.selectedLabel->GetNode(), selected);
        }
        if (tab.unselectedLabel) {
            show(tab.unselectedLabel->GetNode(), !selected);
        }
        if (tab.label && tab.label != tab.selectedLabel && tab.label != tab.unselectedLabel) {
            setText(tab.label.Get(), scene->name);
            show(tab.label->GetNode(), !tab.selectedLabel && !tab.unselectedLabel);
        }
        show(tab.lockIcon.Get(), !unlocked);
        if (tab.toggle) {
            tab.toggle->interactable = true;
            tab.toggle->onValueChanged.RemoveAllListeners();
            if (tab.toggle->IsOn() != selected) {
                tab.toggle->SetIsOnWithoutNotify(selected);
            }
            tab.toggle->onValueChanged.AddListener(
                [this, functionId, sceneId = scene->id](bool on) {
                    if (!on || !hud_.gameplay) {
                        return;
                    }
                    selectedSceneIds_[functionId] = sceneId;
                    hud_.Refresh();
                });
        }
    }
}

}  // namespace kelpmoor::ui::presenters
