/*
 * Moves the game state between memory and the save file, its backup and portable save codes.
 * Loading reads the bytes, parses and converts them, then either refreshes the backup or moves the
 * file aside and falls back to the backup. Flags set while loading decide whether later writes are
 * allowed, so TryLoad has to run before the first save for them to protect what is on disk.
 * Foreground saves, background saves and imports share one write routine and one failure flag.
 * Failures are logged and reported through return values or status flags.
 */
#include "kelpmoor/runtime/save/SaveRepository.h"

#include "kelpmoor/runtime/save/SaveCode.h"
#include "kelpmoor/runtime/save/SaveJson.h"
#include "platform/Log.h"

#include <fmt/format.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

namespace kelpmoor::runtime::services {

namespace {

// Log prefixes in Chinese, saying that reading, writing or deleting the local save failed; the
// error text is appended to them.
constexpr const char* kLoadFailed = "[SaveRepository] 读取本地存档失败: ";
constexpr const char* kSaveFailed = "[SaveRepository] 写入本地存档失败: ";
constexpr const char* kDeleteFailed = "[SaveRepository] 删除本地存档失败: ";

}  // namespace

// A null fileOps gets a default SaveFileOps. Ownership is shared because the background writer
// keeps its own reference.
SaveRepository::SaveRepository(std::string persistentDataPath, const platform::IClock& clock,
                               std::shared_ptr<SaveFileOps> fileOps)
    : persistentDataPath_(std::move(persistentDataPath)),
      clock_(clock),
      fileOps_(fileOps ? std::move(fileOps) : std::make_shared<SaveFileOps>()) {}

std::string SaveRepository::GetSavePath() const {
    return (std::filesystem::path(persistentDataPath_) / SaveFileName).string();
}

std::string SaveRepository::GetBackupPath() const {
    return (std::filesystem::path(persistentDataPath_) / BackupFileName).string();
}

// No value has two meanings, told apart by ioError: empty means the file itself is unusable and
// may be moved aside, non-empty means reading failed and the contents are unknown. After a retry
// that succeeds ioError can still hold the earlier failure, so callers test the returned text
// first.
std::optional<std::string> SaveRepository::ReadSaveBytes(const std::string& path,
                                                         std::string& ioError) const {
    ioError.clear();
    // The pause grows with each try: 20 ms after the first failure, 40 ms after the second. It
    // blocks the calling thread.
    for (int attempt = 1;; ++attempt) {
        try {
            return fileOps_->ReadAll(path, MaxSaveTextBytes);
        } catch (const std::system_error& e) {
            platform::LogWarning(std::string(kLoadFailed) + e.what());
            // An error about what the path is will not pass with time, so it is not retried, and
            // clearing ioError sends TryLoad on to the quarantine step.
            if (IsFileShapeError(e.code())) {
                ioError.clear();
                return std::nullopt;
            }
            ioError = e.what();
        } catch (const std::exception& e) {
            platform::LogWarning(std::string(kLoadFailed) + e.what());
            ioError = e.what();
        }
        if (attempt >= ReadAttempts) {
            return std::nullopt;
        }
        // A card waking up, a full descriptor table or a short memory shortage pass quickly.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
    }
}

// Returns true when gameState was filled, from the save or from the backup; loadStatus_ tells
// which, and why nothing was loaded otherwise.
bool SaveRepository::TryLoad(const ConfigRepository& config,
                             std::optional<GameState>& gameState) const {
    gameState.reset();
    // A new attempt lifts the block of an earlier failed read. savesRefused_ is not reset here, so
    // that refusal outlasts further loads.
    readBlocked_ = false;
    loadStatus_ = LoadStatus::NoSave;
    const std::string path = GetSavePath();
    // A missing save ends here without a look at the backup, so a deleted game does not come back.
    if (!fileOps_->Exists(path)) {
        return false;
    }
    bool loaded = false;
    int32_t version = 0;
    std::string ioError;
    const std::optional<std::string> text = ReadSaveBytes(path, ioError);
    if (!text && !ioError.empty()) {
        // The bytes may be perfectly good: keep them where they are, and keep every save of a
        // game started meanwhile from replacing them.
        readBlocked_ = true;
        loadStatus_ = LoadStatus::ReadFailed;
        platform::LogError(
            "[SaveRepository] The save could not be read ({}); it is kept as it "
            "is and nothing is saved over it",
            ioError);
        return false;
    }
    if (text) {
        loaded = LoadFromText(config, *text, gameState, version);
    }
    // Only a save that loaded and is in a format this version knows becomes the backup; a damaged
    // or newer one must not replace the last good copy.
    if (loaded && version <= SaveVersion) {
        loadStatus_ = LoadStatus::Loaded;
        KeepAsBackup(*text);
        return true;
    }
    // The caller now starts a new game (or, for a newer format, goes on with what could be
    // read) whose first autosave would replace this file; keep the player's bytes where a later
    // version (or a person) can still recover them.
    const bool newer = loaded;
    try {
        // The move comes before the backup is tried, because TryLoadBackup writes to this same
        // path and would otherwise replace the bytes meant to be kept.
        const std::string moved =
            QuarantineFile(*fileOps_, path, clock_.UtcNowTicks(), MaxUnreadableSaves,
                           newer ? "newer" : "unreadable");
        if (newer) {
            platform::LogWarning(fmt::format(
                "[SaveRepository] Save from a newer version (format {}) moved to {}; this "
                "version loads what it can read and saves beside it",
                version, moved));
        } else {
            platform::LogWarning("[SaveRepository] Unreadable save moved to " + moved);
        }
    } catch (const std::exception& e) {
        if (newer) {
            // Never overwrite what this version cannot write back in full.
            savesRefused_ = true;
            platform::LogError(std::string("[SaveRepository] Could not move the save from a "
                                           "newer version aside; this game will not save: ") +
                               e.what());
        } else {
            platform::LogError(std::string("[SaveRepository] Could not move the unreadable "
                                           "save aside; the next save replaces it: ") +
                               e.what());
        }
    }
    // The state read from the newer format is still in gameState and is used as it is; the backup
    // is neither read nor refreshed.
    if (newer) {
        loadStatus_ = LoadStatus::Loaded;
        return true;
    }
    // Clears gameState first, so nothing of the failed load remains.
    if (TryLoadBackup(config, gameState)) {
        loadStatus_ = LoadStatus::FromBackup;
        // Records that the player is on older progress than the last save, separately from
        // loadStatus_.
        backupNotice_ = true;
        return true;
    }
    loadStatus_ = LoadStatus::Unreadable;
    return false;
}

bool SaveRepository::TryLoadBackup(const ConfigRepository& config,
                                   std::optional<GameState>& gameState) const {
    gameState.reset();
    const std::string path = GetBackupPath();
    if (!fileOps_->Exists(path)) {
        return false;
    }
    std::string ioError;
    const std::optional<std::string> text = ReadSaveBytes(path, ioError);
    int32_t version = 0;
    // A backup that can't be read and one that can't be parsed end alike: no state, and the backup
    // file stays in place.
    if (!text || !LoadFromText(config, *text, gameState, version)) {
        platform::LogWarning("[SaveRepository] The backup save could not be used either");
        gameState.reset();
        return false;
    }
    platform::LogWarning("[SaveRepository] Loaded the backup of the last save that loaded: " +
                         path);
    // Back in place at once: a game whose save file is missing counts as one that was deleted.
    try {
        // A failure to restore is only logged, since the state is already loaded and the next save
        // writes the file anyway.
        WriteFileAtomically(*fileOps_, GetSavePath(), *text);
    } catch (const std::exception& e) {
        platform::LogWarning(std::string(kSaveFailed) + e.what());
    }
    return true;
}

void SaveRepository::KeepAsBackup(const std::string& text) const {
    try {
        WriteFileAtomically(*fileOps_, GetBackupPath(), text);
    } catch (const std::exception& e) {
        // The save itself is fine; only the fallback is older than it could be.
        platform::LogWarning(std::string("[SaveRepository] Could not keep the backup save: ") +
                             e.what());
    }
}

// For callers that don't need the format number; a newer format is not refused here.
bool SaveRepository::TryLoadFromText(const ConfigRepository& config, const std::string& text,
                                     std::optional<GameState>& gameState) const {
    int32_t version = 0;
    return LoadFromText(config, text, gameState, version);
}

// Parses and converts in one step. Any exception from either becomes a logged false with gameState
// empty, so callers never see a half-built state. The version is meaningful only when this returns
// true.
bool SaveRepository::LoadFromText(const ConfigRepository& config, const std::string& text,
                                  std::optional<GameState>& gameState, int32_t& version) const {
    gameState.reset();
    try {
        SaveData data;
        std::vector<std::string> repairs;
        // Passing the list makes the reader mend simple faults and note them, where it would
        // otherwise throw. A false result means the text holds no document.
        if (!ReadSaveJson(text, data, &repairs)) {
            platform::LogWarning(std::string(kLoadFailed) + "the save file is empty");
            return false;
        }
        // A handful is enough to see what happened; a hostile file may hold thousands.
        constexpr size_t kRepairsShown = 5;
        for (size_t i = 0; i < repairs.size() && i < kRepairsShown; ++i) {
            platform::LogWarning("[SaveRepository] Mended in the save: " + repairs[i]);
        }
        if (repairs.size() > kRepairsShown) {
            platform::LogWarning(fmt::format("[SaveRepository] ... and {} more mends",
                                             repairs.size() - kRepairsShown));
        }
        version = data.version;
        gameState = ToGameState(config, data, clock_);
        return true;
    } catch (const std::exception& e) {
        gameState.reset();
        platform::LogWarning(std::string(kLoadFailed) + e.what());
        return false;
    }
}

// The indented form, used for the save file and as the content of save codes.
std::string SaveRepository::BuildSaveText(const GameState& gameState) const {
    return WriteSaveJson(FromGameState(gameState, clock_), true);
}

// Building the text can throw before WriteSaveText and its own handler are reached, hence the
// second catch.
bool SaveRepository::Save(const GameState& gameState) const {
    try {
        return WriteSaveText(BuildSaveText(gameState));
    } catch (const std::exception& e) {
        platform::LogWarning(std::string(kSaveFailed) + e.what());
        return false;
    }
}

namespace {

// The write itself, shared by Save and the background writer; throws naming what failed.
void WriteSaveFile(SaveFileOps& ops, const std::string& path, const std::string& folder,
                   const std::string& text) {
    // The reader refuses larger files; writing one would lose the game at the next start.
    if (text.size() > MaxSaveTextBytes) {
        // Thrown before the disk is touched, so the previous save stays as it was.
        throw std::length_error(
            fmt::format("the save is {} bytes, over the {} bytes a save may have", text.size(),
                        MaxSaveTextBytes));
    }
    if (!folder.empty()) {
        ops.CreateDirectories(folder);
    }
    // First, so that files left by killed writers never pile up, even while no save of ours
    // gets to finish.
    RemoveStaleTemporaryFiles(ops, path);
    WriteFileAtomically(ops, path, text);
}

}  // namespace

// Called at the start of each path that writes a game, so that a save kept on purpose is not
// replaced. The exception text becomes the logged reason.
void SaveRepository::ThrowIfSavesRefused() const {
    if (savesRefused_) {
        throw std::runtime_error("a save from a newer version is in the way");
    }
    if (readBlocked_) {
        throw std::runtime_error("the save on disk could not be read and is kept until it can be");
    }
}

std::string SaveRepository::SaveFolder() const {
    const std::filesystem::path parent = std::filesystem::path(GetSavePath()).parent_path();
    // If the path has no parent, the configured data path is used as given, and when that is empty
    // too no folder is created.
    return parent.empty() ? persistentDataPath_ : parent.string();
}

// Writes on the calling thread. The failure flag is the one the background writer also sets, so it
// reflects whichever write finished last.
bool SaveRepository::WriteSaveText(const std::string& text) const {
    try {
        ThrowIfSavesRefused();
        WriteSaveFile(*fileOps_, GetSavePath(), SaveFolder(), text);
        *writeFailed_ = false;
        return true;
    } catch (const std::exception& e) {
        *writeFailed_ = true;
        platform::LogWarning(std::string(kSaveFailed) + e.what());
        return false;
    }
}

// The state is turned into text on the calling thread, so the game may go on changing while the
// writer works. Refusals and build errors are reported at once through the flag and the log; write
// errors surface later, through ReportBackgroundSaveFailures.
void SaveRepository::SaveInBackground(const GameState& gameState) const {
    std::string text;
    try {
        ThrowIfSavesRefused();
        text = BuildSaveText(gameState);
    } catch (const std::exception& e) {
        *writeFailed_ = true;
        platform::LogWarning(std::string(kSaveFailed) + e.what());
        return;
    }
    // Created on the first background save, so a repository that never uses one has no writer. The
    // path and folder are fixed at that moment.
    if (!writer_) {
        // The writer's thread holds what it needs by value: it never reaches into this object.
        writer_ = std::make_unique<SaveWriter>([ops = fileOps_, path = GetSavePath(),
                                                folder = SaveFolder(),
                                                failed = writeFailed_](const std::string& t) {
            try {
                WriteSaveFile(*ops, path, folder, t);
                *failed = false;
            } catch (...) {
                *failed = true;
                // Rethrown after setting the flag, so that the writer that runs this callback
                // learns of the failure as well.
                throw;
            }
        });
    }
    writer_->Submit(std::move(text));
}

// True at once when no background save was ever submitted; otherwise the writer's answer within
// the timeout.
bool SaveRepository::WaitForBackgroundSaves(std::chrono::milliseconds timeout) const {
    return !writer_ || writer_->WaitUntilIdle(timeout);
}

// Logs from the caller's side what failed in the background, and returns true when there was
// nothing to report.
bool SaveRepository::ReportBackgroundSaveFailures() const {
    if (!writer_) {
        return true;
    }
    const auto failures = writer_->TakeFailures();
    for (const auto& failure : failures) {
        platform::LogWarning(std::string(kSaveFailed) + failure);
    }
    return failures.empty();
}

std::string SaveRepository::ExportSaveCode(const GameState& gameState) const {
    return EncodeSaveCode(BuildSaveText(gameState));
}

// Checks a code without touching any file: on success it hands back both the state, for a preview,
// and the decoded text, which ImportSaveText can then write. saveText is left alone on failure.
bool SaveRepository::CheckSaveCode(const ConfigRepository& config, const std::string& code,
                                   std::optional<GameState>& gameState, std::string& saveText,
                                   std::string& error) const {
    gameState.reset();
    std::string text;
    if (!DecodeSaveCode(code, text, error)) {
        return false;
    }
    int32_t version = 0;
    // The detailed cause goes to the log; the caller gets this general message.
    if (!LoadFromText(config, text, gameState, version)) {
        error = "the code holds no game this version can read";
        return false;
    }
    // Stricter than TryLoad, which goes on with a newer save. The state was already filled by the
    // load, so it is cleared before refusing.
    if (version > SaveVersion) {
        gameState.reset();
        error = fmt::format("the code holds a game from a newer version (format {})", version);
        return false;
    }
    saveText = std::move(text);
    return true;
}

// Writes the text as given, without parsing it, so it should come from CheckSaveCode. The running
// game state is not changed.
bool SaveRepository::ImportSaveText(const std::string& saveText, std::string& error) const {
    try {
        ThrowIfSavesRefused();
        const std::string path = GetSavePath();
        if (fileOps_->Exists(path)) {
            // The current save is moved aside before the new one is written. If the move throws,
            // the import stops with that save still in place.
            QuarantineFile(*fileOps_, path, clock_.UtcNowTicks(), MaxUnreadableSaves,
                           "before-import");
        }
        WriteSaveFile(*fileOps_, path, SaveFolder(), saveText);
        *writeFailed_ = false;
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        platform::LogWarning(std::string(kSaveFailed) + e.what());
        return false;
    }
}

void SaveRepository::DeleteSave() const {
    try {
        // The backup goes too, or the deleted progress would stay on disk. A failure on the save
        // ends the loop before the backup is tried.
        for (const std::string& path : {GetSavePath(), GetBackupPath()}) {
            if (fileOps_->Exists(path) && fileOps_->Unlink(path) != 0) {
                throw std::system_error(errno, std::generic_category(), "delete " + path);
            }
        }
    } catch (const std::exception& e) {
        platform::LogWarning(std::string(kDeleteFailed) + e.what());
    }
}

// Compact text of the whole state, including savedAtTicks; equal texts mean equal saved fields.
std::string SaveRepository::BuildStateSignature(const GameState& gameState) const {
    return WriteSaveJson(FromGameState(gameState, clock_), false);
}

std::string SaveRepository::BuildContentSignature(const GameState& gameState) const {
    SaveData data = FromGameState(gameState, clock_);
    // With the stamp zeroed, the same game content converted at two different times is not told
    // apart by when it was saved.
    data.savedAtTicks = 0;
    return WriteSaveJson(data, false);
}

}  // namespace kelpmoor::runtime::services
