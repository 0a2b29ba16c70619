#pragma once

#include <string>
#include <string_view>

namespace kelpmoor::authoring {

// The executable's --author verbs: "sea-scene" (the block-out scene prefab), "art-scene" (the
// sea scene the game loads, from the scene pictures) and "main-hud" (the HUD prefab, its
// popups and panels). Each writes under the resources folder, or to `out`, printing
// "wrote FILE" for every file; false, with the reason on stderr, when one cannot be written.
bool Author(std::string_view verb, const std::string& out);

// Registers the authoring components by name, so that a prefab naming one still loads.
void RegisterComponents();

}  // namespace kelpmoor::authoring
