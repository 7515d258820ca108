#include "Matchers/MatchersLibrary.h"

#include "Matchers/MatchingObject.h"
#include "core/SceneObject.h"
#include "core/Template.h"

namespace quarvel {

const engine::Template* MatchersLibrary::GetMatcherByType(MatchingType type) const {
  for (const auto& matcher : Matchers) {
    if (!matcher) continue;
    // The prototype is read, never instantiated, so asking does not put an object in a scene.
    const auto* object = matcher->Prototype().GetComponent<MatchingObject>();
    if (object && object->type == type) return matcher.get();
  }
  return nullptr;
}

}  // namespace quarvel
