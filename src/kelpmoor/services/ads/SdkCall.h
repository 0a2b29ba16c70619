#pragma once

#include <exception>
#include <optional>
#include <string>

namespace kelpmoor::runtime::services {

// Runs a call into an outside SDK and returns the error text if it threw, so that no SDK error,
// whatever its type, escapes into game code.
template <typename Call>
std::optional<std::string> CatchSdkError(Call&& call) {
    try {
        call();
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("unknown error");
    }
}

}  // namespace kelpmoor::runtime::services
