#include "platform/CultureCompare.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace platform {

namespace {

std::mutex cultureMutex;
std::string culture = "zh";
// Bumped by SetCulture, so each thread's collator is rebuilt once after a switch.
std::atomic<unsigned> cultureVersion{1};

struct ThreadCollator {
    unsigned version = 0;
    std::unique_ptr<icu::Collator> collator;
};

// A collator is not safe to share between threads while it is used; one per thread is cheap.
icu::Collator* CollatorForThisThread() {
    thread_local ThreadCollator cached;
    const unsigned version = cultureVersion.load(std::memory_order_acquire);
    if (cached.version != version || !cached.collator) {
        std::string name;
        {
            std::lock_guard lock(cultureMutex);
            name = culture;
        }
        UErrorCode status = U_ZERO_ERROR;
        cached.collator.reset(
            icu::Collator::createInstance(icu::Locale::createFromName(name.c_str()), status));
        if (U_FAILURE(status)) {
            cached.collator.reset();
        }
        cached.version = version;
    }
    return cached.collator.get();
}

}  // namespace

int CompareCulture(std::string_view a, std::string_view b) {
    icu::Collator* collator = CollatorForThisThread();
    if (!collator) {
        // No collation data: byte order keeps sorting total and stable.
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status)) {
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

void SetCulture(std::string locale) {
    {
        std::lock_guard lock(cultureMutex);
        culture = std::move(locale);
    }
    cultureVersion.fetch_add(1, std::memory_order_acq_rel);
}

std::string Culture() {
    std::lock_guard lock(cultureMutex);
    return culture;
}

}  // namespace platform
