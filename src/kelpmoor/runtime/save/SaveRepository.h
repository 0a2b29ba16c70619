#pragma once

#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/save/SaveData.h"
#include "kelpmoor/runtime/save/SaveFileOps.h"
#include "kelpmoor/runtime/save/SaveWriter.h"
#include "kelpmoor/runtime/state/GameState.h"
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelpmoor::runtime::services {

// Reads, writes and deletes "save.json" in the persistent-data folder, converts between the
// save records and the live state (bringing older files up to date on the way in) and computes
// the offline reward at load. Holds no game state. Every failure of TryLoad, Save and
// DeleteSave is caught and logged as a warning.
class SaveRepository {
  public:
    using GameState = state::GameState;

    static constexpr int32_t SaveVersion = 2;
    static constexpr const char* SaveFileName = "save.json";
    static constexpr size_t MaxLogCount = 80;
    static constexpr int32_t OfflineRewardMinSeconds = 300;
    static constexpr int32_t OfflineRewardMaxSeconds = 10800;
    static constexpr float CoreRewardRatioOver3Hours = 0.3f;
    static constexpr float AdvancedRewardRatioOver3Hours = 0.15f;
    // Unreadable saves kept aside for recovery; older ones are removed.
    static constexpr size_t MaxUnreadableSaves = 3;
    // Longest list a loaded save keeps where the rules set no cap of their own: far above what
    // play produces, low enough that the file written back stays well under the read limit.
    static constexpr size_t MaxSavedListEntries = 1024;

    // Name of the copy of the last save that loaded, kept beside the save.
    static constexpr const char* BackupFileName = "save.json.bak";
    // Whole reads of the save tried before an I/O error counts as lasting.
    static constexpr int ReadAttempts = 3;

    // What the last TryLoad found.
    enum class LoadStatus {
        NoSave,      // no file: a new game
        Loaded,      // the save loaded
        FromBackup,  // the save could not be used and was moved aside; its backup loaded
        Unreadable,  // neither the save nor a backup could be used: a new game
        ReadFailed,  // the device would not give the save's bytes; it is left where it is
    };

    // `fileOps` defaults to the real file system; tests pass one that fails on demand.
    SaveRepository(std::string persistentDataPath, const platform::IClock& clock,
                   std::shared_ptr<SaveFileOps> fileOps = nullptr);

    std::string GetSavePath() const;

    std::string GetBackupPath() const;

    // False (and `gameState` empty) when there is no file or it cannot be read. A file whose
    // content cannot be used (or that is not a regular file) is first moved aside
    // ("save.json.unreadable-<ticks>") so that the new game started in its place can never
    // overwrite it; then the backup of the last save that loaded is tried. A save that loads
    // becomes that backup. A file from a newer version loads as far as it can be read and is
    // moved aside as "save.json.newer-<ticks>", untouched. When the device keeps failing to
    // read the file (ReadFailed) it stays where it is and every save is refused until a later
    // TryLoad reads it.
    bool TryLoad(const ConfigRepository& config, std::optional<GameState>& gameState) const;
    // The reading half of TryLoad, from text: parse, convert, warn on failure.
    bool TryLoadFromText(const ConfigRepository& config, const std::string& text,
                         std::optional<GameState>& gameState) const;
    // Replaces the file atomically; true when the new text is in place. A text over the read
    // limit is refused (the previous file stays), as is any save after a file from a newer
    // version could not be moved aside.
    bool Save(const GameState& gameState) const;
    // The two halves of Save: the indented document of the state, stamped now (throws what
    // FromGameState throws), and its write, which logs its failure as Save does.
    std::string BuildSaveText(const GameState& gameState) const;
    bool WriteSaveText(const std::string& text) const;

    // ---- Saving off the calling thread ----
    // Builds the state's text here, on the calling thread, and hands it to one background
    // writer, which replaces the file as Save does; a text not yet written when the next one
    // comes is dropped for it. Never waits for the disk.
    void SaveInBackground(const GameState& gameState) const;
    // Waits until every text handed over is on disk (or failed), at most `timeout`; true when
    // nothing is left. Pause and quit wait with `BackgroundSaveWait`.
    bool WaitForBackgroundSaves(std::chrono::milliseconds timeout) const;
    // Logs, on the calling thread, the warning of every background write that failed since the
    // last call (the same warning as Save's); true when none failed.
    bool ReportBackgroundSaveFailures() const;
    static constexpr std::chrono::milliseconds BackgroundSaveWait{2000};
    // ---- Save codes (a game carried to another phone as text) ----
    // The file a code is also written to, in the data folder.
    static constexpr const char* ExportFileName = "save-code.txt";
    // The state as a save code (SaveCode.h); throws what FromGameState throws.
    std::string ExportSaveCode(const GameState& gameState) const;
    // Checks a code through and through before anything changes: the code itself (prefix,
    // checksum), the format version, the parse and the conversion. True with the game it holds
    // in `gameState` and its save text in `saveText`; false with the reason in `error`.
    bool CheckSaveCode(const ConfigRepository& config, const std::string& code,
                       std::optional<GameState>& gameState, std::string& saveText,
                       std::string& error) const;
    // Makes a checked save text the save: the current save is kept aside first as
    // "save.json.before-import-<ticks>". False, with the reason, when either step failed (the
    // save is then as it was).
    bool ImportSaveText(const std::string& saveText, std::string& error) const;

    // Removes the save and its backup: a game restarted from scratch must not come back.
    void DeleteSave() const;
    LoadStatus LastLoadStatus() const { return loadStatus_; }
    // True while the last save tried (here or by the background writer) did not reach the disk.
    bool LastWriteFailed() const { return writeFailed_->load(); }
    // True once after a TryLoad that fell back to the backup: the player is told one time.
    bool TakeBackupNotice() const { return backupNotice_.exchange(false); }
    // True while saves are refused because the save on disk could not be read.
    bool SavesBlockedByReadFailure() const { return readBlocked_; }
    // The compact document of the state, stamped with the current time.
    std::string BuildStateSignature(const GameState& gameState) const;
    // The same without the stamp: equal for two states that differ only in when they were seen.
    std::string BuildContentSignature(const GameState& gameState) const;

    // ---- Conversion and migration ----
    static SaveData FromGameState(const GameState& gameState, const platform::IClock& clock);
    // Throws SaveFormatError for a repeated key in an entry list.
    static GameState ToGameState(const ConfigRepository& config, const SaveData& saveData,
                                 const platform::IClock& clock);
    static std::string NormalizeFunctionId(const std::string& id);
    static state::OrderedMap<int32_t> ToNormalizedFunctionIntDictionary(
        const std::vector<IntEntry>& entries);
    static state::OrderedMap<state::JobRuntimeState> BuildActiveJobDictionary(
        const ConfigRepository& config, const std::vector<JobRuntimeSaveData>& entries,
        std::vector<std::string>* logs, const std::string& selectedFunctionId);
    static int32_t GetFunctionPriority(const ConfigRepository& config,
                                       const std::string& functionId);
    static std::vector<state::OfflineRewardEntryState> ToOfflineRewardEntries(
        const std::vector<OfflineRewardEntrySaveData>& entries);
    static std::vector<OfflineRewardEntrySaveData> ToOfflineRewardSaveData(
        const std::vector<state::OfflineRewardEntryState>& entries);
    static void TrimLogs(std::vector<std::string>& logs);
    // `config` may be null (a day then lasts 120 seconds).
    static int64_t MigrateBuffUntilUnixSeconds(int64_t savedUntilUnixSeconds,
                                               int32_t legacyUntilDay, const GameState& gameState,
                                               const ConfigRepository* config,
                                               const platform::IClock& clock);

    // ---- Offline reward ----
    static std::optional<state::OfflineRewardState> BuildOfflineReward(
        const ConfigRepository& config, const GameState& gameState, int64_t savedAtTicks,
        const platform::IClock& clock);
    static void TryAddOfflineRewardEntry(const ConfigRepository& config, const GameState& gameState,
                                         state::OfflineRewardState& offlineReward,
                                         const std::string& resourceId, float ratioOver3Hours,
                                         int32_t offlineSeconds, float multiplier);
    static int32_t GetResourceCapacity(const ConfigRepository& config, const GameState& gameState,
                                       const std::string& resourceId, int32_t baseCapacity,
                                       int32_t capacityPerLevel);
    static float GetOutputBuffMultiplier(const GameState& gameState, const platform::IClock& clock);

  private:
    std::string SaveFolder() const;
    bool LoadFromText(const ConfigRepository& config, const std::string& text,
                      std::optional<GameState>& gameState, int32_t& version) const;
    // The save's bytes, read with retries; nullopt with `ioError` set when the device failed
    // every time, and with `ioError` empty when the failure says the file itself is unusable.
    std::optional<std::string> ReadSaveBytes(const std::string& path, std::string& ioError) const;
    bool TryLoadBackup(const ConfigRepository& config, std::optional<GameState>& gameState) const;
    void KeepAsBackup(const std::string& text) const;
    void ThrowIfSavesRefused() const;

    std::string persistentDataPath_;
    const platform::IClock& clock_;
    std::shared_ptr<SaveFileOps> fileOps_;
    mutable std::atomic<bool> savesRefused_{false};
    mutable std::atomic<bool> readBlocked_{false};
    mutable std::atomic<bool> backupNotice_{false};
    // Shared with the background writer's thread, which outlives nothing it does not hold.
    std::shared_ptr<std::atomic<bool>> writeFailed_ = std::make_shared<std::atomic<bool>>(false);
    mutable LoadStatus loadStatus_ = LoadStatus::NoSave;
    // Made at the first background save; its destruction waits (bounded) for the last text.
    mutable std::unique_ptr<SaveWriter> writer_;
};

}  // namespace kelpmoor::runtime::services
