/*
 * Answers how the group faders at and above an object combine, and keeps controls looking right
 * when that changes. The three queries share one walk up the parents, ForEachFader, and differ
 * only in what they gather and when they stop. Only changes to interactability refresh the buttons
 * and input fields below; alpha and tap blocking are read afresh by each query.
 */
#include "ui/GroupFader.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "ui/Button.h"
#include "ui/TextInputField.h"

namespace engine {
namespace {
void RefreshControlsUnder(const SceneObject& root) {
  for (Button* b : root.GetComponentsInChildren<Button>()) b->RefreshLook();
  for (TextInputField* f : root.GetComponentsInChildren<TextInputField>()) f->RefreshLook();
}

// Calls visit(fader) for each fader that counts for the object, nearest first.
template <class F>
void ForEachFader(const SceneObject& object, F&& visit) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    bool stop = false;
    for (GroupFader* g : o->GetComponents<GroupFader>()) {
      if (!g->IsActiveAndEnabled()) continue;
      if (!visit(*g)) return;
      // Only noted here, so that other faders on the same object still count before the walk ends.
      stop = stop || g->IgnoreParentGroups();
    }
    if (stop) return;
  }
}
}  // namespace

void GroupFader::SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

void GroupFader::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  RefreshControlsUnder(Owner());
}

void GroupFader::OnActivated() {
  // An interactable fader restricts nothing, so its coming or going needs no refresh.
  if (!interactable_) RefreshControlsUnder(Owner());
}

void GroupFader::OnDeactivated() {
  if (!interactable_ && !Owner().IsDestroying()) RefreshControlsUnder(Owner());
}

float GroupAlpha(const SceneObject& object) {
  float alpha = 1.0f;
  ForEachFader(object, [&](const GroupFader& g) {
    alpha *= g.Alpha();
    return true;
  });
  return alpha;
}

bool GroupsAllowTaps(const SceneObject& object) {
  bool allow = true;
  // The assignment is also the return value: the first fader that says no sets the result and ends
  // the walk.
  ForEachFader(object, [&](const GroupFader& g) { return allow = g.BlocksTaps(); });
  return allow;
}

bool GroupsAllowInteraction(const SceneObject& object) {
  bool allow = true;
  ForEachFader(object, [&](const GroupFader& g) { return allow = g.Interactable(); });
  return allow;
}

}  // namespace engine
