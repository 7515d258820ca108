#pragma once
// A group fader: fades, blocks or disables a whole UI subtree at once.
//
// Alpha multiplies into everything drawn under it (faders nest by product). With blocksTaps
// off, nothing under it is a tap target, so taps fall through to what lies beneath; with
// interactable off, no button or input field under it reacts. A fader that ignores parent groups
// stops the walk up: the faders above it no longer count for its subtree.
#include "core/Component.h"

namespace engine {

class SceneObject;

class GroupFader : public Component {
 public:
  float Alpha() const { return alpha_; }
  // Clamped to 0..1.
  void SetAlpha(float alpha);
  bool BlocksTaps() const { return blocksTaps_; }
  void SetBlocksTaps(bool blocks) { blocksTaps_ = blocks; }
  bool Interactable() const { return interactable_; }
  // Also refreshes the look of the buttons under it (greyed or not).
  void SetInteractable(bool interactable);
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  float alpha_ = 1.0f;
  bool blocksTaps_ = true;
  bool interactable_ = true;
  bool ignoreParentGroups_ = false;
};

// Product of the alphas of the active faders at and above the object.
float GroupAlpha(const SceneObject& object);
// False when a fader at or above the object does not block taps.
bool GroupsAllowTaps(const SceneObject& object);
// False when a fader at or above the object is not interactable.
bool GroupsAllowInteraction(const SceneObject& object);

}  // namespace engine
