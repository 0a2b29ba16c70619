// Save text -> SaveData -> GameState -> runtime construction and a first frame. Every input
// either loads or fails with the load warning; a loaded state must always write a save that
// loads again.
#include "kelpmoor/runtime/save/SaveRepository.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "persistence_fuzz_content.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kelpmoor;
    static const bool quiet = [] {
        platform::SetConsoleLogEnabled(false);
        return true;
    }();
    (void)quiet;
    const auto& config = fuzz::FuzzContent();
    platform::ManualClock clock{1767225600};
    platform::SeededRandom random{7};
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
