// The message log, feedback, counters and the small player-progress flags.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"

#include <algorithm>

namespace kelpmoor::runtime::systems {

namespace detail {

namespace {

// Decodes one UTF-8 sequence at `pos`; malformed bytes decode as themselves so they count as
// visible text.
char32_t DecodeAt(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        code = lead & 0x07u;
    }
    if (length == 1 || pos + length > text.size()) {
        ++pos;
        return lead;
    }
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0u) != 0x80u) {
            ++pos;
            return lead;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    pos += length;
    return code;
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace

bool IsBlank(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        if (!IsWhiteSpace(DecodeAt(text, pos))) {
            return false;
        }
    }
    return true;
}

std::string Join(const std::string* begin, const std::string* end, std::string_view separator) {
    std::string result;
    for (const std::string* it = begin; it != end; ++it) {
        if (it != begin) {
            result.append(separator);
        }
        result.append(*it);
    }
    return result;
}

}  // namespace detail

void GameplayRuntime::AddLog(const std::string& message) {
    if (detail::IsBlank(message)) {
        return;
    }
    auto& logs = state_.logs;
    logs.push_back(message);
    if (logs.size() > MaxLogCount) {
        logs.erase(logs.begin(),
                   logs.begin() + static_cast<std::ptrdiff_t>(logs.size() - MaxLogCount));
    }
}

void GameplayRuntime::RaiseFeedback(const std::string& message) {
    AddLog(message);
    FeedbackIssued.Raise(message);
}

void GameplayRuntime::EnsureCounter(const std::string& key) {
    state_.counters.try_emplace(key, 0);
}

void GameplayRuntime::AdjustCounter(const std::string& counterKey, int32_t amount) {
    int32_t& value = state_.counters[counterKey];
    value = std::max(0, detail::Add(value, amount));
}

void GameplayRuntime::IncrementCounter(const std::string& counterKey, int32_t amount) {
    AdjustCounter(counterKey, std::max(1, amount));
}

int32_t GameplayRuntime::GetCounter(const std::string& key) const {
    auto it = state_.counters.find(key);
    return it == state_.counters.end() ? 0 : it->second;
}

void GameplayRuntime::MarkCounterFlag(const std::string& counterKey) {
    if (!counterKey.empty()) {
        state_.counters[counterKey] = 1;
    }
}

void GameplayRuntime::MarkIntroSeen() {
    state_.introSeen = true;
}

void GameplayRuntime::AdvanceGuideStep() {
    state_.guideStep = state_.guideStep < 0 ? 1 : detail::Add(state_.guideStep, 1);
}

}  // namespace kelpmoor::runtime::systems
