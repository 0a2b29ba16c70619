#pragma once

#include <cstdint>
#include <string>

namespace kelpmoor::runtime::services {

// What a rewarded video is for. Every placement shares the one SDK placement id; the SDK tells
// them apart by the scenario string reported before the show.
enum class RewardAdPlacement : int32_t {
    EnergyBuff = 0,
    Rebirth = 1,
    PirateReverse = 2,
    OfflineTriple = 3,
    ActivatePrivilege = 4,
    RewardDouble = 5,
    ResourceFill = 6,
};

// The enumeration name ("ResourceFill"); a value outside the enumeration gives its number.
std::string RewardAdPlacementName(RewardAdPlacement placement);

}  // namespace kelpmoor::runtime::services
