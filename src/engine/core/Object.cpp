/*
 * Hands out process-wide unique ids and the token that weak references watch.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object() : alive_(std::make_shared<char>(0)), id_(nextId.fetch_add(1)) {}

Object::~Object() = default;

}  // namespace engine
