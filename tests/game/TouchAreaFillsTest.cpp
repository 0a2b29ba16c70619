#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// A picture-less image so faint that it changes no pixel by more than a few levels still costs a
// full translucent blend of its area every frame; where it is there only to catch touches (a
// scroll area's drags between its cards) it draws nothing. No shipped prefab holds one.

namespace kelpmoor::testing {
namespace {

namespace fs = std::filesystem;

// Where a faint fill lies in the prefab: names of the objects above it.
void FindFaint(const nlohmann::json& j, const std::string& at, std::vector<std::string>& out) {
    if (j.is_object()) {
        const auto color = j.find("color");
        if (color != j.end() && color->is_array() && color->size() == 4 &&
            j.contains("raycastTarget") && (*color)[3].is_number()) {
            const double a = (*color)[3].get<double>();
            // Alpha bytes 1 to 12 of 255 (under 5 %): seen only as a faint tint, if at all.
            if (a > 0.0 && a < 0.05) {
                out.push_back(at + " alpha " + std::to_string(a));
            }
        }
        std::string here = at;
        if (const auto name = j.find("name"); name != j.end() && name->is_string()) {
            here += "/" + name->get<std::string>();
        }
        for (const auto& [key, value] : j.items()) {
            FindFaint(value, here, out);
        }
    } else if (j.is_array()) {
        for (const auto& value : j) {
            FindFaint(value, at, out);
        }
    }
}

TEST(TouchAreaFills, NoShippedPrefabBlendsANearInvisibleFill) {
    const fs::path prefabs = fs::path(KELPMOOR_ASSETS_DIR) / "Resources" / "Prefabs";
    ASSERT_TRUE(fs::is_directory(prefabs));
    std::vector<std::string> faint;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(prefabs)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const auto json = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << entry.path();
        FindFaint(json, fs::relative(entry.path(), prefabs).string(), faint);
        ++files;
    }
    EXPECT_GT(files, 10);
    EXPECT_TRUE(faint.empty()) << faint.size() << " faint fills, first: " << faint.front();
}

}  // namespace
}  // namespace kelpmoor::testing
