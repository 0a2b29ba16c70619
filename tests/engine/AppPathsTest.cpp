/*
 * Checks which source AppPaths takes its two folders from: a path set in code comes first, then
 * the KELPMOOR environment variable, then the fallbacks. Those are XDG_DATA_HOME and HOME for
 * persistent data, and the source tree for streaming assets. Both the environment and the set
 * paths outlive a test, so EnvGuard restores the variables and each test clears its set path with
 * an empty one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/AppPaths.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::app;

namespace fs = std::filesystem;

// Restores an environment variable when the test ends.
class EnvGuard {
  public:
    // Keeps the pointer, not a copy, so the name must outlive the guard; the tests pass string
    // literals.
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) {
            // The text is copied because a later setenv may invalidate what getenv returned. had_
            // tells a variable that was empty from one that was unset.
            old_ = v;
            had_ = true;
        }
    }
    ~EnvGuard() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    void Set(const std::string& value) const { setenv(name_, value.c_str(), 1); }
    void Unset() const { unsetenv(name_); }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(AppPaths, PersistentDataFollowsOverridesThenXdgThenHome) {
    EnvGuard data("KELPMOOR_DATA_DIR"), xdg("XDG_DATA_HOME"), home("HOME");
    kelpmoor::testing::TempDir folder;
    const fs::path base = folder.Path();
    struct Case {
        const char* name;
        const char* dataDir;
        const char* xdgHome;
        fs::path expected;
    };
    const Case cases[] = {
        {"explicit", "explicit", "xdg", base / "explicit"},
        {"xdg", nullptr, "xdg", base / "xdg" / "kelpmoor"},
        {"home", nullptr, nullptr, base / "home" / ".local" / "share" / "kelpmoor"},
    };
    home.Set((base / "home").string());
    for (const Case& c : cases) {
        // A null entry unsets the variable, so nothing leaks in from the previous case or the
        // caller's environment. The first case sets both variables to prove that the explicit
        // folder wins.
        c.dataDir ? data.Set((base / c.dataDir).string()) : data.Unset();
        c.xdgHome ? xdg.Set((base / c.xdgHome).string()) : xdg.Unset();
        fs::path got = AppPaths::PersistentData();
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_TRUE(fs::is_directory(got)) << c.name;  // created on first use
    }
    AppPaths::SetPersistentData(base / "set");
    EXPECT_EQ(AppPaths::PersistentData(), base / "set");
    // The last case left the other two variables unset, so dropping the set path leads back to the
    // folder under HOME.
    AppPaths::SetPersistentData({});
    EXPECT_EQ(AppPaths::PersistentData(), base / "home" / ".local" / "share" / "kelpmoor");
}

TEST(AppPaths, StreamingAssetsDefaultsToTheSourceTree) {
    EnvGuard env("KELPMOOR_STREAMING_ASSETS");
    env.Unset();
    EXPECT_EQ(AppPaths::StreamingAssets(), fs::path(KELPMOOR_ASSETS_DIR) / "StreamingAssets");
    // The variable changes after a first call, so this passes only if the earlier answer is not
    // cached.
    env.Set("/opt/content");
    EXPECT_EQ(AppPaths::StreamingAssets(), fs::path("/opt/content"));
    AppPaths::SetStreamingAssets("/elsewhere");
    EXPECT_EQ(AppPaths::StreamingAssets(), fs::path("/elsewhere"));
    AppPaths::SetStreamingAssets({});
    EXPECT_EQ(AppPaths::StreamingAssets(), fs::path("/opt/content"));
}

}  // namespace
}  // namespace kelpmoor::testing
