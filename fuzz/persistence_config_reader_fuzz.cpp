// One content file is the input (its first byte picks which), the others are minimal valid
// files so that each run parses little besides the input: loading either succeeds, and the
// runtime can be built over it, or fails with a load error.
#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/state/GameState.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "persistence_fuzz_content.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"

#include <cstdint>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kelpmoor;
    static const bool quiet = [] {
        platform::SetConsoleLogEnabled(false);
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    std::map<std::string, std::string> texts;
    for (const char* name : fuzz::kConfigFiles) {
        texts[name] = R"({"items": []})";
    }
    texts["balance_global.json"] = R"({"defaultHp": 100, "dayDurationSeconds": 60})";
    const char* file = fuzz::kConfigFiles[data[0] % fuzz::kConfigFiles.size()];
    texts[file] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);

    runtime::services::ConfigRepository config{runtime::services::ConfigData{}};
    try {
        config.LoadAllFromTexts(texts);
    } catch (const runtime::services::ConfigLoadError&) {
        return 0;
    }
    auto state = runtime::services::CreateNewGameState(config);
    platform::ManualClock clock{1767225600};
    platform::SeededRandom random{7};
    try {
        runtime::systems::GameplayRuntime runtime(config, state, clock, random);
        runtime.Tick(0.5f);
    } catch (const runtime::systems::RuntimeConstructionError&) {
    }
    return 0;
}
