// Save text -> SaveData -> GameState -> runtime construction and a first frame. Every input
// either loads or fails with the load warning; a loaded state must always write a save that
// loads again.
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "kelpmoor/runtime/services/save/SaveRepository.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "persistence_fuzz_content.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kelpmoor;
    static const bool quiet = [] {
        engine::platform::SetConsoleLogEnabled(false);
        return true;
    }();
    (void)quiet;
    const auto& config = fuzz::FuzzContent();
    engine::platform::ManualClock clock{1767225600};
    engine::platform::SeededRandom random{7};
    const runtime::services::SaveRepository repo("/nonexistent-fuzz-folder", clock);

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<runtime::state::GameState> state;
    if (!repo.TryLoadFromText(config, text, state)) {
        return 0;
    }
    runtime::systems::GameplayRuntime runtime(config, *state, clock, random);
    runtime.Tick(0.5f);
    const std::string written = repo.BuildStateSignature(*state);
    std::optional<runtime::state::GameState> again;
    if (!repo.TryLoadFromText(config, written, again)) {
        std::fprintf(stderr, "a loaded state wrote a save that does not load:\n%s\n",
                     written.c_str());
        std::abort();
    }
    return 0;
}
