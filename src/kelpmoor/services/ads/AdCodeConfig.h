#pragma once

#include <string_view>

namespace game::ads {

// Fixed advertisement settings. The account identifiers are not here: they come from
// `TakuAdSettings`, which reads them from configuration.
struct AdCodeConfig {
    static constexpr bool EnableAds = true;
    // The SDK's debug logging is switched on at initialisation.
    static constexpr bool VerboseLog = true;
    // A shown video that reports neither close nor failure within this time is answered false.
    static constexpr float ShowTimeoutSeconds = 180.0f;
    static constexpr std::string_view TakuBridgeTypeName = "TakuAdBridge";
};

}  // namespace game::ads
