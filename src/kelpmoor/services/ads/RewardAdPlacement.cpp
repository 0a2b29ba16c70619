/*
 * Gives each placement its enumerator's spelling as text.
 */
#include "kelpmoor/services/ads/RewardAdPlacement.h"

namespace kelpmoor::runtime::services {

std::string RewardAdPlacementName(RewardAdPlacement placement) {
    // Has no default case, so compilers that check enum switches can warn about an enumerator
    // without a name.
    switch (placement) {
        case RewardAdPlacement::EnergyBuff:
            return "EnergyBuff";
        case RewardAdPlacement::Rebirth:
            return "Rebirth";
        case RewardAdPlacement::PirateReverse:
            return "PirateReverse";
        case RewardAdPlacement::OfflineTriple:
            return "OfflineTriple";
        case RewardAdPlacement::ActivatePrivilege:
            return "ActivatePrivilege";
        case RewardAdPlacement::RewardDouble:
            return "RewardDouble";
        case RewardAdPlacement::ResourceFill:
            return "ResourceFill";
    }
    // Reached by a number cast to the type from outside the enumeration: 9 gives "9".
    return std::to_string(static_cast<int32_t>(placement));
}

}  // namespace kelpmoor::runtime::services
