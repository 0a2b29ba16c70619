/*
 * Carries out the HUD's requests against the project context: restarting, saving, moving a game in
 * or out as a save code, and reaching the ads, leaderboard and preferences. Import takes two
 * calls: the first checks a code and keeps its save text, and the second writes that text over the
 * save. Restart and import first offer the scene change to a callback, and reset the context and
 * reload the scene themselves only if there is none or it returns false.
 */
#include "kelpmoor/game/ContextHudActions.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/core/World.h"
#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/runtime/save/SaveRepository.h"
#include "kelpmoor/runtime/state/GameState.h"
#include "kelpmoor/services/ads/RewardedAdUsageLimiter.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace kelpmoor::core {

namespace {

// Far above any real code; a file past this is not read at all.
constexpr std::uintmax_t kMaxCodeFileBytes = 32u * 1024u * 1024u;
// What every version's code starts with: a code of another version is refused for that.
constexpr const char* kCodeMark = "KELPMOOR-SAVE-";

// The code file sits in the same folder as the save: a save at "data/a" gives "data/" plus the
// export file name.
std::filesystem::path CodeFilePath(const runtime::services::SaveRepository& repository) {
    return std::filesystem::path(repository.GetSavePath()).parent_path() /
           runtime::services::SaveRepository::ExportFileName;
}

// The repository's reasons, in the player's words.
std::string RefusalInWords(std::string_view reason) {
    struct Reason {
        std::string_view starts;
        const char* words;
    };
    // Matched by how the reason starts, so details after the prefix do not matter: "the code holds
    // more than" followed by a size still finds its entry. The prefixes must stay in step with the
    // repository's wording, or the player gets the general answer below.
    static constexpr std::array<Reason, 9> kReasons = {{
        {"this is not a save code", "这不是存档码"},
        {"the code is from another version", "存档码来自另一版本的游戏"},
        {"the code is incomplete", "存档码不完整"},
        {"the code is damaged", "存档码已损坏"},
        {"the code could not be read", "存档码无法读取"},
        {"the code holds more than", "存档码内容过大"},
        {"the code's checksum", "存档码校验不符，可能被改动或截断"},
        {"the code holds a game from a newer version", "存档码来自更新版本的游戏"},
        {"the code holds no game", "存档码中的游戏无法读取"},
    }};
    for (const Reason& r : kReasons) {
        if (reason.starts_with(r.starts)) {
            return r.words;
        }
    }
    return "存档码中的游戏无法读取";
}

}  // namespace

ContextHudActions::ContextHudActions(engine::World& world, std::function<bool()> replay,
                                     std::function<bool()> reload)
    : world_(&world), replay_(std::move(replay)), reload_(std::move(reload)) {}

// A repository made here is not put into the context, so another call makes another one. Callers
// that need several steps on the same repository keep the returned pointer.
std::shared_ptr<runtime::services::SaveRepository> ContextHudActions::SaveRepositoryOrNew() {
    if (auto repository = ProjectContext::SaveRepository()) {
        return repository;
    }
    auto& platform = ProjectContext::Platform();
    if (!platform.clock) {
        platform.clock = std::make_shared<platform::SystemClock>();
    }
    return std::make_shared<runtime::services::SaveRepository>(
        platform.persistentDataPath, *platform.clock, platform.saveFileOps);
}

void ContextHudActions::Restart() {
    if (replay_ && replay_()) {
        return;
    }
    // Reached only when no replay callback took over. The old save is deleted before the scene
    // reloads, and the running services are passed back in so that the reset does not drop them.
    SaveRepositoryOrNew()->DeleteSave();
    ProjectContext::ResetForNewGameSession(ProjectContext::RewardedAdService(),
                                           ProjectContext::LeaderboardService());
    world_->ReloadActiveScene();
}

bool ContextHudActions::SaveNow(const runtime::state::GameState* game) {
    if (!game) {
        game = ProjectContext::CurrentGameState().get();
    }
    // With neither a given game nor a current one there is nothing to lose, so this counts as
    // success.
    if (!game) {
        return true;
    }
    return SaveRepositoryOrNew()->Save(*game);
}

// Asks only the published repository; without one the answer is false, and none is created for the
// question.
bool ContextHudActions::SavesFailing() {
    const auto& repository = ProjectContext::SaveRepository();
    return repository && repository->LastWriteFailed();
}

std::string ContextHudActions::TakeSaveNotice() {
    const auto& repository = ProjectContext::SaveRepository();
    return repository && repository->TakeBackupNotice() ? BackupLoadedNotice : std::string();
}

// The file is written as the command-line tool writes it, so a code travels either way.
std::string ContextHudActions::ExportSaveCode() {
    const auto& game = ProjectContext::CurrentGameState();
    if (!game) {
        return "没有可导出的游戏";
    }
    const auto repository = SaveRepositoryOrNew();
    std::string code;
    try {
        code = repository->ExportSaveCode(*game);
    } catch (const std::exception& e) {
        platform::LogWarning("Save code export failed: {}", e.what());
        return "导出失败：存档码无法生成";
    }
    const std::filesystem::path file = CodeFilePath(*repository);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << code << "\n";
    // Closed before the check because buffered text may reach the disk only now, and a failure
    // then shows in the stream state. A file that could not be opened also ends up as not written.
    out.close();
    const bool written = static_cast<bool>(out);
    if (!written) {
        platform::LogWarning("Save code export: cannot write {}", file.string());
    }
    const auto& setClipboard = ProjectContext::Platform().setClipboardText;
    // The clipboard is tried even if the file failed, and gets the code without the file's final
    // newline. Either one succeeding is enough for an export; the message tells which did.
    const bool copied = setClipboard && setClipboard(code);
    if (copied && written) {
        return "存档码已复制到剪贴板，并写入数据文件夹的「save-code.txt」";
    }
    if (written) {
        return "存档码已写入数据文件夹的「save-code.txt」";
    }
    return copied ? "存档码已复制到剪贴板，写入「save-code.txt」失败" : "导出失败：存档码无法写入";
}

// A code on the clipboard comes first (the usual way between phones); else the file.
bool ContextHudActions::CheckSaveCodeToImport(std::string& message) {
    // Dropped before anything can fail, so a refused code never leaves an earlier checked one
    // ready to import.
    checkedSaveText_.clear();
    std::string code;
    if (const auto& getClipboard = ProjectContext::Platform().getClipboardText) {
        // Text around a pasted code is let go; a clipboard without one is no code at all.
        code = getClipboard();
        // For "abc KELPMOOR-SAVE-..." the mark is found at 4 and the first four characters are
        // cut. Without the mark the code becomes empty, which sends the search on to the file. A
        // marked code that is later refused does not fall back to the file.
        const size_t start = code.find(kCodeMark);
        code = start == std::string::npos ? std::string() : code.substr(start);
    }
    const auto repository = SaveRepositoryOrNew();
    if (code.empty()) {
        const std::filesystem::path file = CodeFilePath(*repository);
        std::error_code ec;
        // The error_code form reports a missing file through ec instead of throwing. The size is
        // checked before reading, so an oversized file is never loaded into memory; exactly
        // 33554432 bytes still passes.
        const std::uintmax_t size = std::filesystem::file_size(file, ec);
        if (ec) {
            message = "未找到存档码：请先复制存档码，或把「save-code.txt」放进数据文件夹";
            return false;
        }
        if (size > kMaxCodeFileBytes) {
            message = "导入失败：存档码内容过大";
            return false;
        }
        std::ifstream in(file, std::ios::binary);
        code.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Reading through these iterators does not set the stream's eof flag, so a normal read
        // leaves the stream good. A file that failed to open has the fail flag without eof and is
        // caught here.
        if (!in && !in.eof()) {
            message = "导入失败：无法读取「save-code.txt」";
            return false;
        }
    }
    const auto& config = ProjectContext::ConfigRepository();
    if (!config) {
        message = "导入失败：游戏尚未准备好";
        return false;
    }
    std::optional<runtime::state::GameState> game;
    std::string text;
    std::string error;
    if (!repository->CheckSaveCode(*config, code, game, text, error)) {
        platform::LogWarning("Save code refused: {}", error);
        message = "导入失败：" + RefusalInWords(error);
        return false;
    }
    // Only the text is kept for the import; the parsed game serves just the message. Level 3 on
    // day 12 reads "存档码：基地等级3，第12天".
    checkedSaveText_ = std::move(text);
    message = fmt::format("存档码：基地等级{}，第{}天", game->baseLevel, game->survivalDays);
    return true;
}

// Needs a successful check first. If the write fails, the checked text stays, so the import can be
// tried again without another check; after a success it is cleared and a second call is refused.
bool ContextHudActions::ImportCheckedSaveCode(std::string& message) {
    if (checkedSaveText_.empty()) {
        message = "导入失败：没有已检查的存档码";
        return false;
    }
    const auto repository = SaveRepositoryOrNew();
    // A write of the current game still on its way must not land over the imported one.
    repository->WaitForBackgroundSaves(runtime::services::SaveRepository::BackgroundSaveWait);
    std::string error;
    if (!repository->ImportSaveText(checkedSaveText_, error)) {
        message = "导入失败：存档无法写入，当前游戏未改变";
        return false;
    }
    checkedSaveText_.clear();
    message = "存档已导入";
    if (reload_ && reload_()) {
        return true;
    }
    // Drops the game in memory, so that the reloaded scene does not carry on with the one the
    // import replaced.
    ProjectContext::ResetForNewGameSession(ProjectContext::RewardedAdService(),
                                           ProjectContext::LeaderboardService());
    world_->ReloadActiveScene();
    return true;
}

// A service made here is not published in the context: the caller's pointer is what keeps it
// alive, and the next call makes a new one. The result is null when there is no maker either.
std::shared_ptr<runtime::services::IRewardedAdService> ContextHudActions::RewardedAds() {
    if (auto service = ProjectContext::RewardedAdService()) {
        return service;
    }
    const auto& create = ProjectContext::Platform().createRewardedAdService;
    return create ? create() : nullptr;
}

std::string ContextHudActions::AdBlockMessage(const std::string& fallback) {
    if (const auto& limiter = ProjectContext::Platform().adUsageLimiter) {
        return limiter->ConsumeLastBlockMessage(fallback);
    }
    return fallback;
}

// The pointer does not own the service, so it should not be kept past a reset or clear of the
// context. It is null when none is published.
runtime::services::ILeaderboardService* ContextHudActions::Leaderboard() {
    return ProjectContext::LeaderboardService().get();
}

void ContextHudActions::FlushPreferences() {
    if (const auto& preferences = ProjectContext::Platform().preferences) {
        preferences->Flush();
    }
}

void ContextHudActions::SaveAndQuit() {
    world_->NotifyQuit();
}

}  // namespace kelpmoor::core
