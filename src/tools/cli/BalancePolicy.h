#pragma once

#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include <memory>
#include <string>

namespace kelpmoor::tools {

// Plays in place of a person: called before every frame of the balance run.
class BalancePolicy {
  public:
    virtual ~BalancePolicy() = default;
    virtual void Act(runtime::systems::GameplayRuntime& runtime) = 0;
    // False when a fallen survivor stays down (the run then ends early).
    virtual bool RebirthsAfterFalls() const = 0;
};

// "attentive": a careful player who watches no advertisement except the one for a rebirth.
// "player": the attentive player who also activates each privilege once it is unlocked and keeps
// an output or experience buff running. "idle": starts one job and acknowledges pirate results.
// "left-alone": touches nothing and stays down after a fall (a phone put down with the app open).
// Null for an unknown name.
std::unique_ptr<BalancePolicy> MakeBalancePolicy(const std::string& name,
                                                 const runtime::services::ConfigRepository& config);

}  // namespace kelpmoor::tools
