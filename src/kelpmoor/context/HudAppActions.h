#pragma once

#include <memory>
#include <string>

namespace kelpmoor::runtime::services {
class IRewardedAdService;
class ILeaderboardService;
}  // namespace kelpmoor::runtime::services

namespace kelpmoor::runtime::state {
struct GameState;
}

namespace kelpmoor::core {

// What only the application may do, handed to the HUD when it is bound. The HUD asks for these
// and never reaches for the save file, the process-wide context or the scene list itself.
class HudAppActions {
  public:
    virtual ~HudAppActions() = default;

    // Throws the current game away and starts a new one; the HUD is bound again afterwards.
    virtual void Restart() = 0;
    // Writes `game` (the application's current game when null) to the save at once. False when
    // a write was tried and failed; nothing to write counts as done.
    virtual bool SaveNow(const runtime::state::GameState* game) = 0;
    // The service that plays one rewarded video; null when the build has none. The caller keeps
    // it until the video answers.
    virtual std::shared_ptr<runtime::services::IRewardedAdService> RewardedAds() = 0;
    // Why the usage limit refused the last video, else `fallback`; reading it clears it.
    virtual std::string AdBlockMessage(const std::string& fallback) = 0;
    // Null when the build has no leaderboard.
    virtual runtime::services::ILeaderboardService* Leaderboard() = 0;
    // Writes the player's settings (volumes, video counts) to disk.
    virtual void FlushPreferences() = 0;
    // True while saving fails (a full disk, a read-only folder); false again at the first save
    // that works.
    virtual bool SavesFailing() { return false; }
    // A word for the player about the save, given once (for example that the backup was
    // loaded); empty when there is none.
    virtual std::string TakeSaveNotice() { return {}; }
    // Writes the current game as a save code to the clipboard and to the data folder; the words
    // for the player (where it went, or why it did not).
    virtual std::string ExportSaveCode() { return "此版本不能导出存档"; }
    // Reads a code (the clipboard's, else the data folder's file) and checks it through without
    // changing anything. True when it can be imported, `message` then saying what it holds;
    // false with the reason.
    virtual bool CheckSaveCodeToImport(std::string& message) {
        message = "此版本不能导入存档";
        return false;
    }
    // Makes the code last checked the save (the current one kept aside) and loads its game.
    // False with the reason when nothing changed.
    virtual bool ImportCheckedSaveCode(std::string& message) {
        message = "此版本不能导入存档";
        return false;
    }
    // Ends the game as closing the window does: the game is saved on the way out.
    virtual void SaveAndQuit() {}
};

}  // namespace kelpmoor::core
