#pragma once

#include "kelpmoor/data/GameDefinitions.h"

// What the exploration files share.
namespace kelpmoor::runtime::systems::detail {

// The function whose level opens dungeons and whose output scales room finds.
inline constexpr const char* kExploreFunctionId = "explore";

// A cost or reward entry that names a resource and a positive amount.
inline bool IsValidAmount(const data::ResourceAmount& amount) {
    return !amount.resourceId.empty() && amount.amount > 0;
}

}  // namespace kelpmoor::runtime::systems::detail
