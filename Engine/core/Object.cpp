/*
 * Gives each object its id and the shared life record its destructor nulls for Refs.
 */
#include "core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId.fetch_add(1)), life_(std::make_shared<ObjectLife>(ObjectLife{this})) {}

Object::~Object() { life_->object = nullptr; }

}  // namespace engine
