/*
 * Checks how service settings are put together from environment variables and a JSON file, and
 * that secrets stay out of the log. Sources builds the input for Load from a map and a path, so
 * the tests do not depend on the real environment. Load takes each setting from the environment
 * when it is set and not empty, else from the file, else from the default. Further tests cover the
 * choice of the default file, the local ad defaults and the redaction of secrets in text.
 */
#include "kelpmoor/services/ads/ServiceSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/Log.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

using kelpmoor::runtime::services::RedactSecret;
using kelpmoor::runtime::services::SecretString;
using kelpmoor::runtime::services::ServiceSettings;
using kelpmoor::runtime::services::ServiceSettingsSources;
using platform::LogCapture;

// Long and distinctive, so finding it in a log line can only mean that the setting leaked.
const std::string kKey = "k0123456789abcdef0123456789abcdef";
const std::string kToken = "TokenTokenTokenToken0123456789abcdefABCD";

ServiceSettingsSources Sources(std::map<std::string, std::string> env, std::filesystem::path file) {
    ServiceSettingsSources sources;
    // The map is captured by copy because the function outlives the argument. A missing name gives
    // no value, which differs from a name set to empty text.
    sources.getEnvironment = [env](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) {
            return std::nullopt;
        }
        return it->second;
    };
    sources.settingsFile = std::move(file);
    return sources;
}

void Write(const std::filesystem::path& path, const std::string& text) {
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before a test loads it.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ServiceSettings, EnvironmentVariablesWinOverTheSettingsFile) {
    kelpmoor::testing::TempDir folder;
    const auto file = folder.Path() / "services.json";
    Write(file, R"({
        "KELPMOOR_TAKU_APP_ID": "file-app",
        "KELPMOOR_TAKU_APP_KEY": "file-key",
        "KELPMOOR_TAKU_REWARDED_PLACEMENT_ID": "file-placement",
        "KELPMOOR_TAPTAP_CLIENT_ID": "file-client",
        "KELPMOOR_TAPTAP_CLIENT_TOKEN": "file-token",
        "KELPMOOR_LOCAL_COMPLIANCE_CODE": 1050
    })");
    const ServiceSettings fromFile = ServiceSettings::Load(Sources({}, file));
    EXPECT_EQ(fromFile.ads.appId, "file-app");
    EXPECT_EQ(fromFile.ads.appKey.Reveal(), "file-key");
    EXPECT_EQ(fromFile.ads.rewardedPlacementId, "file-placement");
    EXPECT_EQ(fromFile.login.clientId, "file-client");
    EXPECT_EQ(fromFile.login.clientToken.Reveal(), "file-token");
    EXPECT_EQ(fromFile.login.localComplianceCode, 1050);

    // The choice is made per setting: the app id stays from the file while the key, the token and
    // the code come from the environment. The code is text here and a number in the file; both
    // forms are read.
    const ServiceSettings mixed = ServiceSettings::Load(
        Sources({{"KELPMOOR_TAKU_APP_KEY", kKey},
                 {"KELPMOOR_TAPTAP_CLIENT_TOKEN", kToken},
                 {"KELPMOOR_TAKU_APP_ID", ""},  // set but empty: the file's value stays
                 {"KELPMOOR_LOCAL_COMPLIANCE_CODE", "1001"}},
                file));
    EXPECT_EQ(mixed.ads.appId, "file-app");
    EXPECT_EQ(mixed.ads.appKey.Reveal(), kKey);
    EXPECT_EQ(mixed.login.clientToken.Reveal(), kToken);
    EXPECT_EQ(mixed.login.localComplianceCode, 1001);
}

TEST(ServiceSettings, NothingConfiguredGivesEmptySettingsAndTheDefaultComplianceCode) {
    LogCapture capture;
    kelpmoor::testing::TempDir folder;
    const ServiceSettings settings =
        ServiceSettings::Load(Sources({}, folder.Path() / "absent.json"));
    EXPECT_TRUE(settings.ads.appId.empty());
    EXPECT_TRUE(settings.ads.appKey.empty());
    EXPECT_TRUE(settings.login.clientToken.empty());
    EXPECT_EQ(settings.login.localComplianceCode, 500);
    // A file that does not exist is a normal case and logs nothing, unlike one that exists and
    // cannot be read.
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(ServiceSettings, AnUnreadableFileIsReportedByPathWithoutItsContents) {
    struct Case {
        const char* name;
        std::string contents;
        std::string expectedWarning;
    };
    // Three of the contents carry the key, so a warning that quoted the file would be caught
    // below. A value of the wrong type is reported by the name of its setting, and a code such as
    // 12a falls back to 500.
    const std::vector<Case> cases = {
        {"broken json", "{\"KELPMOOR_TAKU_APP_KEY\": \"" + kKey + "\", oops",
         "is unreadable; it is ignored."},
        {"not an object", "[\"" + kKey + "\"]", "is unreadable; it is ignored."},
        {"number where text belongs", "{\"KELPMOOR_TAKU_APP_ID\": 5, \"x\": \"" + kKey + "\"}",
         "Setting KELPMOOR_TAKU_APP_ID in"},
        {"bad compliance code", "{\"KELPMOOR_LOCAL_COMPLIANCE_CODE\": \"12a\"}",
         "KELPMOOR_LOCAL_COMPLIANCE_CODE is not a whole number; using 500."},
    };
    for (const Case& c : cases) {
        kelpmoor::testing::TempDir folder;
        const auto file = folder.Path() / "services.json";
        Write(file, c.contents);
        // Must exist before Load runs, since the warnings are written during that call.
        LogCapture capture;
        const ServiceSettings settings = ServiceSettings::Load(Sources({}, file));
        EXPECT_TRUE(settings.ads.appId.empty()) << c.name;
        EXPECT_TRUE(capture.Contains(c.expectedWarning)) << c.name;
        for (const auto& line : capture.Lines()) {
            EXPECT_EQ(line.find(kKey), std::string::npos) << c.name << ": " << line;
        }
    }
}

TEST(ServiceSettings, TheDefaultFileFollowsTheNamedFileThenXdgThenHome) {
    struct Case {
        std::map<std::string, std::string> env;
        std::filesystem::path expected;
    };
    const std::vector<Case> cases = {
        {{{"KELPMOOR_SERVICES_SETTINGS", "/etc/k.json"}, {"HOME", "/home/p"}}, "/etc/k.json"},
        {{{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/p"}}, "/cfg/kelpmoor/services.json"},
        {{{"HOME", "/home/p"}}, "/home/p/.config/kelpmoor/services.json"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServiceSettings::DefaultSettingsFile(Sources(c.env, {})), c.expected)
            << c.expected;
    }
}

TEST(ServiceSettings, LocalAdDefaultsFillOnlyWhatIsMissing) {
    ServiceSettings settings;
    settings.ads.appId = "a1b2c3d4e5f6a7";
    const ServiceSettings local = settings.WithLocalAdDefaults();
    EXPECT_EQ(local.ads.appId, "a1b2c3d4e5f6a7");
    EXPECT_FALSE(local.ads.appKey.empty());
    EXPECT_FALSE(local.ads.rewardedPlacementId.empty());
    // The defaults go into the returned copy; the settings it was called on stay as they were.
    EXPECT_TRUE(settings.ads.appKey.empty());
}

TEST(SecretString, RedactionReplacesEveryOccurrence) {
    struct Case {
        std::string text;
        std::string secret;
        std::string expected;
    };
    // Matches are replaced from left to right without overlap, so aaaa holds aa twice and becomes
    // six stars. An empty secret has nothing to hide and leaves the text unchanged.
    const std::vector<Case> cases = {
        {"key=abc and abc", "abc", "key=*** and ***"},
        {"abcabc", "abc", "******"},
        {"nothing here", "abc", "nothing here"},
        {"empty secret keeps text", "", "empty secret keeps text"},
        {"aaaa", "aa", "******"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RedactSecret(c.text, SecretString(c.secret)), c.expected) << c.text;
    }
}

}  // namespace

}  // namespace kelpmoor::testing
