/*
 * Builds the service settings from environment variables and an optional JSON file, and masks
 * secrets in text meant for logs. Load finds the file, parses it into an object, then looks up
 * each setting with the environment taking precedence. Bad input is logged by name or path and
 * skipped, leaving an empty string or the default. LoadFromEnvironment only supplies a getenv
 * reader to Load, and WithLocalAdDefaults works on the finished result.
 */
#include "kelpmoor/services/ads/ServiceSettings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Log.h"

namespace kelpmoor::runtime::services {

using platform::LogWarning;

std::string RedactSecret(std::string text, const SecretString& secret) {
    const std::string& s = secret.Reveal();
    // An empty pattern matches at every position, so the loop below would keep inserting masks
    // without end.
    if (s.empty()) {
        return text;
    }
    // The search resumes after the three mask characters, so a secret made of asterisks cannot
    // match its own mask forever. With secret "ab", "xabyab" becomes "x***yab", the search
    // restarts at 4 and the result is "x***y***".
    for (size_t pos = text.find(s); pos != std::string::npos; pos = text.find(s, pos + 3)) {
        text.replace(pos, s.size(), "***");
    }
    return text;
}

std::filesystem::path ServiceSettings::DefaultSettingsFile(const ServiceSettingsSources& sources) {
    // Unset and empty variables both give an empty string, so either one falls through to the next
    // candidate.
    auto env = [&](const char* name) -> std::string {
        if (!sources.getEnvironment) {
            return {};
        }
        return sources.getEnvironment(name).value_or("");
    };
    const std::string named = env(SettingsFileVariable);
    if (!named.empty()) {
        return named;
    }
    const std::string xdg = env("XDG_CONFIG_HOME");
    if (!xdg.empty()) {
        return std::filesystem::path(xdg) / "kelpmoor" / "services.json";
    }
    const std::string home = env("HOME");
    if (!home.empty()) {
        return std::filesystem::path(home) / ".config" / "kelpmoor" / "services.json";
    }
    // An empty path makes Load skip the file and use the environment alone.
    return {};
}

ServiceSettings ServiceSettings::Load(const ServiceSettingsSources& sources) {
    nlohmann::json file = nlohmann::json::object();
    const std::filesystem::path path =
        sources.settingsFile.empty() ? DefaultSettingsFile(sources) : sources.settingsFile;
    std::error_code ec;
    // The error_code overload keeps a failed file check from throwing; the file then counts as
    // absent.
    if (!path.empty() && std::filesystem::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        // The parser's error text quotes the input, which may hold secrets: only the path is
        // reported.
        nlohmann::json parsed = nlohmann::json::parse(buffer.str(), nullptr, false);
        if (!in || parsed.is_discarded() || !parsed.is_object()) {
            LogWarning("[ServiceSettings] Settings file {} is unreadable; it is ignored.",
                       path.string());
        } else {
            file = std::move(parsed);
        }
    }

    // An empty environment value does not hide the file's value. A setting found in neither place
    // gives an empty string.
    auto read = [&](const char* name) -> std::string {
        if (sources.getEnvironment) {
            if (auto value = sources.getEnvironment(name); value && !value->empty()) {
                return *value;
            }
        }
        auto it = file.find(name);
        if (it != file.end() && it->is_string()) {
            return it->get<std::string>();
        }
        if (it != file.end()) {
            LogWarning("[ServiceSettings] Setting {} in {} is not a string; it is ignored.", name,
                       path.string());
        }
        return {};
    };

    ServiceSettings settings;
    settings.ads.appId = read(TakuAppIdVariable);
    settings.ads.appKey = SecretString(read(TakuAppKeyVariable));
    settings.ads.rewardedPlacementId = read(TakuPlacementVariable);
    settings.login.clientId = read(TapTapClientIdVariable);
    settings.login.clientToken = SecretString(read(TapTapClientTokenVariable));

    std::string code = read(LocalComplianceCodeVariable);
    if (code.empty()) {
        // The code may also be written as a JSON integer, which read does not return. This branch
        // runs only when read gave nothing, so an environment value still wins.
        auto it = file.find(LocalComplianceCodeVariable);
        if (it != file.end() && it->is_number_integer()) {
            code = std::to_string(it->get<int64_t>());
        }
    }
    if (!code.empty()) {
        int32_t value = 0;
        const auto [end, err] = std::from_chars(code.data(), code.data() + code.size(), value);
        // The whole text must be consumed and fit an int32_t. "500" is accepted, while "500x"
        // stops at the "x" and "+500" fails at once, both leaving the default.
        if (err == std::errc() && end == code.data() + code.size()) {
            settings.login.localComplianceCode = value;
        } else {
            LogWarning("[ServiceSettings] {} is not a whole number; using {}.",
                       LocalComplianceCodeVariable, settings.login.localComplianceCode);
        }
    }
    return settings;
}

ServiceSettings ServiceSettings::LoadFromEnvironment() {
    ServiceSettingsSources sources;
    sources.getEnvironment = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    };
    return Load(sources);
}

ServiceSettings ServiceSettings::WithLocalAdDefaults() const {
    // Works on a copy and fills only empty fields, so configured values are kept and the original
    // stays unchanged.
    ServiceSettings copy = *this;
    if (copy.ads.appId.empty()) {
        copy.ads.appId = "local";
    }
    if (copy.ads.appKey.empty()) {
        copy.ads.appKey = SecretString("local");
    }
    if (copy.ads.rewardedPlacementId.empty()) {
        copy.ads.rewardedPlacementId = "local_rewarded";
    }
    return copy;
}

}  // namespace kelpmoor::runtime::services
