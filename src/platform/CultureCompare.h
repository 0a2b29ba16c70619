#pragma once

#include <string>
#include <string_view>

namespace platform {

// The player's string order ("current culture"): names sort as the player reads them. The game
// speaks Chinese, so the default culture is "zh": Chinese names in pinyin order, Han before Latin
// letters, digits before letters, case and accents only as lesser differences. Texts are UTF-8;
// damaged bytes compare as U+FFFD. Safe on any thread.

// Negative when a sorts before b, 0 when the culture sees them as equal, positive after.
int CompareCulture(std::string_view a, std::string_view b);
// For std::sort and friends.
struct CultureLess {
    bool operator()(std::string_view a, std::string_view b) const {
        return CompareCulture(a, b) < 0;
    }
};

// Switches the culture by its locale name ("zh", "en", "zh@collation=stroke", ...); an unknown
// name falls back to the root order. Meant for start-up and tests.
void SetCulture(std::string locale);
std::string Culture();

}  // namespace platform
