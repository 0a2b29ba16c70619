/*
 * Checks a content folder from the command line: it loads the content, runs the validator over it
 * and writes the outcome to the given stream. A load failure ends the run before validation, and
 * the record counts appear only when no problem was found.
 */
#include "tools/cli/ValidateCommand.h"

#include "kelpmoor/runtime/config/ContentValidator.h"
#include "tools/cli/ContentLoader.h"
#include "tools/cli/ExitCodes.h"
#include "tools/cli/OutputText.h"

namespace kelpmoor::tools {

int RunValidate(const std::string& contentFolder, std::ostream& out) {
    std::string error;
    const auto config = LoadContent(contentFolder, error);
    if (config == nullptr) {
        out << "error: " << EscapeLine(error) << '\n';
        return kExitFailure;
    }
    const auto problems = runtime::services::ValidateContent(*config);
    for (const auto& p : problems) {
        // Each field is escaped on its own, so the separators between them are written as they
        // stand.
        out << "problem " << EscapeLine(p.file) << ' ' << EscapeLine(p.recordId) << ' '
            << EscapeLine(p.field) << ": " << EscapeLine(p.message) << '\n';
    }
    // Decided after the loop so that one run lists all problems, not just the first.
    if (!problems.empty()) {
        return kExitFailure;
    }
    const auto& c = *config;
    out << "ok resources=" << c.Resources().size() << " functions=" << c.Functions().size()
        << " scenes=" << c.Scenes().size() << " jobs=" << c.Jobs().size()
        << " buildings=" << c.Buildings().size() << " random_events=" << c.RandomEvents().size()
        << " quests=" << c.Quests().size() << " achievements=" << c.Achievements().size()
        << " privileges=" << c.Privileges().size()
        << " exploration_dungeons=" << c.ExplorationDungeons().size()
        << " exploration_rooms=" << c.ExplorationRooms().size()
        << " exploration_events=" << c.ExplorationEvents().size() << '\n';
    return kExitOk;
}

}  // namespace kelpmoor::tools
