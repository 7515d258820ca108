#pragma once
// A component as a T, or null: what dynamic_cast gives, at the cost of a few pointer compares.
//
// Looking components up by type (GetComponent, FindComponents) casts every component it passes,
// and a failed dynamic_cast walks the component's bases comparing type names as strings; a scene
// walk through a few thousand components spent most of its time there. Whether a component is a
// T depends on its dynamic type alone, so each thread keeps, per T, the answer for each dynamic
// type it has met (a game has a few dozen), found by the address of the type's type_info, and
// casts only a type it meets for the first time.
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/Component.h"

namespace engine {

template <class T>
T* ComponentCast(Component* component) {
  if (!component) return nullptr;
  if constexpr (!std::is_base_of_v<Component, T>) {
    return dynamic_cast<T*>(component);  // an interface beside Component: a cross cast
  } else {
    thread_local std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info* type = &typeid(*component);
    for (const auto& [seen, isT] : known)
      if (seen == type) return isT ? static_cast<T*>(component) : nullptr;
    T* cast = dynamic_cast<T*>(component);
    known.emplace_back(type, cast != nullptr);
    return cast;
  }
}

}  // namespace engine
