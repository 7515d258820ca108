#pragma once
// The object library: one tappable-object template per kind. Each template's root carries the
// MatchingObject that names its kind.
#include <memory>
#include <vector>

#include "Logic/MatchingType.h"

namespace engine {
class Template;
}

namespace quarvel {

struct MatchersLibrary {
  std::vector<std::shared_ptr<const engine::Template>> Matchers;

  // The first template whose object is of that kind; null when none is.
  const engine::Template* GetMatcherByType(MatchingType type) const;
};

}  // namespace quarvel
