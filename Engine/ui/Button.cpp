/*
 * Turns a press and release into a click and keeps the target graphic's tint in line with the
 * state. PointerDown sets pressed_ if the button may be used and its guard has run out;
 * PointerClick counts only if pressed_ is still set, and PointerCancel, switching off or
 * deactivation clears it. A click raises the runtime-wide event first, then scene listeners, then
 * code listeners.
 */
#include "ui/Button.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "core/StateSystem.h"
#include "core/Time.h"
#include "ui/Graphic.h"
#include "ui/GroupFader.h"

namespace engine {

namespace {
struct Clicks {
  Event<> any;
};
using ClicksSystem = StateSystem<Clicks>;
}  // namespace

void Button::Install(Runtime& runtime) { ClicksSystem::Install(runtime); }

int Button::AddSceneListener(Listener listener) {
  sceneListeners_.push_back({std::move(listener), true});
  return static_cast<int>(sceneListeners_.size()) - 1;
}

bool Button::SceneListenerEnabled(int index) const {
  return index >= 0 && index < SceneListenerCount() && sceneListeners_[static_cast<std::size_t>(index)].enabled;
}

void Button::SetSceneListenerEnabled(int index, bool enabled) {
  if (index >= 0 && index < SceneListenerCount()) sceneListeners_[static_cast<std::size_t>(index)].enabled = enabled;
}

void Button::SwitchOffSceneListeners() {
  for (auto& l : sceneListeners_) l.enabled = false;
}

void Button::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  // Without this, a press begun before the switch-off could still click if the button were
  // switched on again before the release.
  if (!interactable_) pressed_ = false;
  RefreshLook();
}

bool Button::IsInteractable() const { return interactable_ && IsActiveAndEnabled() && GroupsAllowInteraction(Owner()); }

void Button::SetTapGuard(float seconds) { tapGuard_ = std::max(0.0f, seconds); }

// With a guard of 0.3 and an activation at 10.0, a press at 10.2 is refused and one at 10.4 is
// taken.
bool Button::IsGuarded() const { return tapGuard_ > 0 && Time::UnscaledTime() - shownAt_ < tapGuard_; }

void Button::SetTargetGraphic(Graphic* graphic) {
  if (Graphic* old = target_.Get(); old && old != graphic && transition_ == ButtonTransition::ColorTint)
    old->SetTint(Color::White());
  target_ = graphic;
  RefreshLook();
}

void Button::SetTransition(ButtonTransition transition) {
  if (transition_ == transition) return;
  transition_ = transition;
  // RefreshLook leaves the graphic alone under None, so the last tint has to be cleared here.
  if (transition_ == ButtonTransition::None) {
    if (Graphic* g = target_.Get()) g->SetTint(Color::White());
  }
  RefreshLook();
}

void Button::SetTints(const ButtonTints& tints) {
  tints_ = tints;
  RefreshLook();
}

void Button::PointerDown() {
  if (!IsInteractable() || IsGuarded()) return;
  pressed_ = true;
  RefreshLook();
}

EventSink<> Button::AnyClicked() {
  Clicks* clicks = ClicksSystem::Live();
  return clicks ? EventSink<>(clicks->any) : EventSink<>();
}

void Button::PointerCancel() {
  if (!pressed_) return;
  pressed_ = false;
  RefreshLook();
}

void Button::PointerClick() {
  const bool wasPressed = pressed_;
  pressed_ = false;
  RefreshLook();
  if (!wasPressed || !IsInteractable()) return;
  // Copies, so that a listener may re-bind the button while the click runs.
  const std::vector<SceneListener> scene = sceneListeners_;
  // A listener may destroy the button; the loop then goes on over the local copy, and only the
  // raise of clicked_, a member, has to check self.
  Ref<Button> self(this);
  if (Clicks* clicks = ClicksSystem::Live(); clicks && (!scene.empty() || !clicked_.Empty())) clicks->any.Raise();
  if (!self) return;
  for (const auto& l : scene)
    if (l.enabled && l.call) l.call();
  if (self) clicked_.Raise();
}

void Button::RefreshLook() {
  if (transition_ != ButtonTransition::ColorTint) return;
  Graphic* g = target_.Get();
  if (!g) return;
  // Disabled outranks pressed, so a group fader that blocks a held button greys it.
  g->SetTint(!IsInteractable() ? tints_.disabled : pressed_ ? tints_.pressed : tints_.normal);
}

void Button::OnActivated() {
  shownAt_ = Time::UnscaledTime();
  RefreshLook();
}

// No refresh here; OnActivated sets the tint at the next showing.
void Button::OnDeactivated() { pressed_ = false; }

}  // namespace engine
