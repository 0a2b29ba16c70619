#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "kelpmoor/services/ads/SecretString.h"

namespace game::ads {

// The ad account of the app. The app id and placement id are settings; the app key is a secret.
struct TakuAdSettings {
    std::string appId;                                 // TakuAndroidAppId
    kelpmoor::runtime::services::SecretString appKey;  // TakuAndroidAppKey
    std::string rewardedPlacementId;                   // TakuAndroidRewardedPlacementId
};

}  // namespace game::ads

namespace kelpmoor::runtime::services {

// The app's TapTap registration. The client id is a setting; the client token is a secret.
struct TapTapSettings {
    std::string clientId;
    SecretString clientToken;
    // The compliance code the local login stand-in answers with, so that every outcome can be
    // tried on the desktop.
    int32_t localComplianceCode = 500;
};

// Where settings come from: environment variables first, then a JSON settings file kept outside
// the repository. Nothing here is ever logged except names and paths.
struct ServiceSettingsSources {
    // Reads one environment variable; std::nullopt when unset.
    std::function<std::optional<std::string>(const std::string& name)> getEnvironment;
    // The settings file; empty means the default (see DefaultSettingsFile).
    std::filesystem::path settingsFile;
};

struct ServiceSettings {
    // Environment variables (and the same names as keys of the settings file's JSON object).
    static constexpr const char* TakuAppIdVariable = "KELPMOOR_TAKU_APP_ID";
    static constexpr const char* TakuAppKeyVariable = "KELPMOOR_TAKU_APP_KEY";
    static constexpr const char* TakuPlacementVariable = "KELPMOOR_TAKU_REWARDED_PLACEMENT_ID";
    static constexpr const char* TapTapClientIdVariable = "KELPMOOR_TAPTAP_CLIENT_ID";
    static constexpr const char* TapTapClientTokenVariable = "KELPMOOR_TAPTAP_CLIENT_TOKEN";
    static constexpr const char* LocalComplianceCodeVariable = "KELPMOOR_LOCAL_COMPLIANCE_CODE";
    // Names another settings file.
    static constexpr const char* SettingsFileVariable = "KELPMOOR_SERVICES_SETTINGS";

    game::ads::TakuAdSettings ads;
    TapTapSettings login;

    // $XDG_CONFIG_HOME/kelpmoor/services.json, else ~/.config/kelpmoor/services.json.
    static std::filesystem::path DefaultSettingsFile(const ServiceSettingsSources& sources);

    // A missing file is normal; an unreadable one is logged by path and ignored.
    static ServiceSettings Load(const ServiceSettingsSources& sources);
    // Reads the real process environment.
    static ServiceSettings LoadFromEnvironment();

    // The local SDK stand-ins need no account; fill the ad identifiers they are given when the
    // configuration has none, so the service's own checks pass.
    ServiceSettings WithLocalAdDefaults() const;
};

}  // namespace kelpmoor::runtime::services
