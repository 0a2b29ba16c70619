#pragma once

#include "kelpmoor/data/GameDefinitions.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelpmoor::runtime::services {

// Why the content could not be loaded. The start-up sequence shows its failure text and logs
// `what()`.
class ConfigLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A key of a content file that matches no field: the loader ignores it, the content check
// reports it (a misspelt key silently leaves its field at the default).
struct UnknownConfigKey {
    std::string file;      // "jobs.json"
    std::string recordId;  // the record's id, "#<index>" when it has none, "-" for the file's root
    std::string field;     // JSON pointer inside the record, e.g. "/intervallSeconds"
};

// All definition lists of one game's content, in file order.
struct ConfigData {
    std::vector<data::ResourceDefinition> resources;
    std::vector<data::FunctionDefinition> functions;
    std::vector<data::SceneDefinition> scenes;
    std::vector<data::JobDefinition> jobs;
    std::vector<data::BuildingDefinition> buildings;
    std::vector<data::RandomEventDefinition> randomEvents;
    std::vector<data::QuestDefinition> quests;
    std::vector<data::AchievementDefinition> achievements;
    std::vector<data::PrivilegeDefinition> privileges;
    std::vector<data::ExplorationDungeonDefinition> explorationDungeons;
    std::vector<data::ExplorationRoomDefinition> explorationRooms;
    std::vector<data::ExplorationEventDefinition> explorationEvents;
    data::GlobalBalanceDefinition globalBalance;
};

// Reads the thirteen content files once at start and holds them, read-only, for as long as the
// game runs.
class ConfigRepository {
  public:
    static constexpr const char* ConfigFolderName = "config";

    // `streamingAssetsPath` is a plain folder on desktop, or a URL inside the package on Android
    // ("jar:file:///…/base.apk!/assets").
    explicit ConfigRepository(std::string streamingAssetsPath);
    // Content that is already in memory (tools and tests).
    explicit ConfigRepository(ConfigData data);

    // Loads every file in order; the first failure throws and leaves later lists unset.
    void LoadAll();
    // Loads from file name -> JSON text instead of the file system (tools and tests). A file
    // missing from the map is treated as absent.
    void LoadAllFromTexts(const std::map<std::string, std::string>& texts);

    std::string GetConfigPath(const std::string& fileName) const;

    const std::vector<data::ResourceDefinition>& Resources() const { return data_.resources; }
    const std::vector<data::FunctionDefinition>& Functions() const { return data_.functions; }
    const std::vector<data::SceneDefinition>& Scenes() const { return data_.scenes; }
    const std::vector<data::JobDefinition>& Jobs() const { return data_.jobs; }
    const std::vector<data::BuildingDefinition>& Buildings() const { return data_.buildings; }
    const std::vector<data::RandomEventDefinition>& RandomEvents() const {
        return data_.randomEvents;
    }
    const std::vector<data::QuestDefinition>& Quests() const { return data_.quests; }
    const std::vector<data::AchievementDefinition>& Achievements() const {
        return data_.achievements;
    }
    const std::vector<data::PrivilegeDefinition>& Privileges() const { return data_.privileges; }
    const std::vector<data::ExplorationDungeonDefinition>& ExplorationDungeons() const {
        return data_.explorationDungeons;
    }
    const std::vector<data::ExplorationRoomDefinition>& ExplorationRooms() const {
        return data_.explorationRooms;
    }
    const std::vector<data::ExplorationEventDefinition>& ExplorationEvents() const {
        return data_.explorationEvents;
    }
    const data::GlobalBalanceDefinition& GlobalBalance() const { return data_.globalBalance; }
    // True once every file has loaded.
    bool IsLoaded() const { return loaded_; }
    const ConfigData& Data() const { return data_; }
    // The keys the loaded files hold that no field reads, in file order.
    const std::vector<UnknownConfigKey>& UnknownKeys() const { return unknownKeys_; }

    // Reads a required text: a file, or through a request when the path is a URL.
    static std::string ReadStreamingAssetText(const std::string& path);
    // Reads an optional text; false (and `json` cleared) when it is absent.
    static bool TryReadStreamingAssetText(const std::string& path, std::string& json);
    static std::string ReadStreamingAssetTextWithWebRequest(const std::string& path);
    static bool RequiresWebRequest(const std::string& path);

    // Parses one collection or single-record file's text; throws ConfigLoadError naming the file
    // (and the record, for a value of the wrong type). Keys no field reads are added to
    // `unknownKeys` when it is given.
    template <typename Record>
    static Record ParseRecord(const std::string& text, const std::string& fileName,
                              std::vector<UnknownConfigKey>* unknownKeys = nullptr);

  private:
    template <typename Reader>
    void LoadWith(Reader&& read, Reader&& tryRead);

    std::string streamingAssetsPath_;
    ConfigData data_;
    std::vector<UnknownConfigKey> unknownKeys_;
    bool loaded_ = false;
};

}  // namespace kelpmoor::runtime::services
