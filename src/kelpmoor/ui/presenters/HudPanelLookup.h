#pragma once

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "kelpmoor/ui/presenters/HudContext.h"

namespace kelpmoor::ui::presenters {

// The first view of its type anywhere under the HUD root, hidden nodes included; else a copy of
// its asset made a child of the root under the given name, in the HUD's font. Null when neither
// gives a configured view; a found view is hidden. A copy without the view is taken out again,
// or every later lookup would leave one more behind.
template <typename View>
View* FindOrCopyView(const HudContext& hud, const char* assetPath, const char* instanceName) {
    engine::Node& root = *hud.Root();
    auto found = root.GetComponentsInChildren<View>(true);
    View* view = found.empty() ? nullptr : found.front();
    if (!view && engine::Resources::FindFile(assetPath, {".json"})) {
        if (engine::Node* copy =
                engine::prefab::InstantiateResource(*root.GetWorld(), assetPath, &root)) {
            copy->SetName(instanceName);
            hud.ApplyUiFont(*copy);
            view = copy->GetComponent<View>();
            if (!view) {
                copy->SetActive(false);
                copy->Destroy();
            }
        }
    }
    if (!view || !view->IsConfigured()) {
        return nullptr;
    }
    view->SetVisible(false);
    return view;
}

}  // namespace kelpmoor::ui::presenters
