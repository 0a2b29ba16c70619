#pragma once

#include "kelpmoor/runtime/config/ConfigRepository.h"

#include <array>
#include <map>
#include <string>

namespace kelpmoor::fuzz {

// The configuration target reads its first byte modulo 13 as an index into this list;
// cmake/FuzzConfigSeeds.cmake writes the shipped seeds in the same order.
inline constexpr std::array<const char*, 13> kConfigFiles = {"resources.json",
                                                             "functions.json",
                                                             "scenes.json",
                                                             "jobs.json",
                                                             "buildings.json",
                                                             "random_events.json",
                                                             "quests.json",
                                                             "achievements.json",
                                                             "privileges.json",
                                                             "exploration_dungeons.json",
                                                             "exploration_rooms.json",
                                                             "exploration_events.json",
                                                             "balance_global.json"};

// The shipped content files as texts (empty map when they cannot be read).
inline const std::map<std::string, std::string>& ShippedConfigTexts() {
    static const std::map<std::string, std::string> texts = [] {
        std::map<std::string, std::string> out;
        const std::string folder = std::string(KELPMOOR_ASSETS_DIR) + "/StreamingAssets/config/";
        for (const char* file : kConfigFiles) {
            std::string text;
            if (runtime::services::ConfigRepository::TryReadStreamingAssetText(folder + file,
                                                                               text)) {
                out[file] = std::move(text);
            }
        }
        return out;
    }();
    return texts;
}

// The shipped content, or a small built-in set when it is missing or does not load, so that
// the save reader is always exercised against real lookups.
inline const runtime::services::ConfigRepository& FuzzContent() {
    static const runtime::services::ConfigRepository config = [] {
        runtime::services::ConfigRepository shipped{runtime::services::ConfigData{}};
        try {
            shipped.LoadAllFromTexts(ShippedConfigTexts());
            return shipped;
        } catch (const std::exception&) {
        }
        runtime::services::ConfigData data;
        for (const char* id : {"wood", "plastic", "metal", "food", "water", "rope", "cloth",
                               "tools", "parts", "medicine"}) {
            data.resources.push_back({id, id, "", 5, 100, 20});
        }
        data::FunctionDefinition salvage;
        salvage.id = "salvage";
        data.functions.push_back(salvage);
        data::FunctionDefinition plant;
        plant.id = "plant";
        data.functions.push_back(plant);
        data::JobDefinition job;
        job.id = "salvage_driftwood";
        job.functionId = "salvage";
        job.intervalSeconds = 3.0f;
        job.output.push_back({"wood", 2});
        data.jobs.push_back(job);
        data.globalBalance.defaultHp = 100;
        data.globalBalance.baseLevelCap = 50;
        data.globalBalance.dayDurationSeconds = 60.0f;
        return runtime::services::ConfigRepository{data};
    }();
    return config;
}

}  // namespace kelpmoor::fuzz
