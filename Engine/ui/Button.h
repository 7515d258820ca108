#pragma once
// A button: clicks on its rectangle run its listeners.
//
// Two kinds of listener, run in this order on each click:
//  - scene listeners, assigned when a scene or template is built; each can be switched off and on
//    again by index without being removed (screens that re-bind a button switch them all off);
//  - code listeners, added to Clicked() and removed from it like any event.
//
// A button clicks only when it is interactable, active, and no group fader above it turns
// interaction off. Its target graphic shows the state by a tint (normal, pressed, greyed);
// with the None transition the target is left alone.
//
// A button with a tap guard takes no press until it has been shown (active) for that long, in
// unscaled seconds: a screen that appears under a tapping finger is not tapped by chance.
#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Math.h"
#include "core/Object.h"
#include "ui/Graphic.h"

namespace engine {

class Runtime;

enum class ButtonTransition { None, ColorTint };

struct ButtonTints {
  Color normal = Color::White();
  Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Button : public Component {
 public:
  using Listener = Delegate<void()>;

  EventSink<> Clicked() { return clicked_; }
  // Gives the runtime the event below. Like the runtime's other systems, a missing one does
  // nothing: no click raises it and a handler added to it is dropped.
  static void Install(Runtime& runtime);
  // Every click of any button that does something (one with a listener), before its listeners
  // run: for what goes with every press alike, such as its sound.
  static EventSink<> AnyClicked();

  // Returns the listener's index.
  int AddSceneListener(Listener listener);
  int SceneListenerCount() const { return static_cast<int>(sceneListeners_.size()); }
  bool SceneListenerEnabled(int index) const;
  void SetSceneListenerEnabled(int index, bool enabled);
  void SwitchOffSceneListeners();

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Interactable, active and enabled, and allowed by every group fader above.
  bool IsInteractable() const;

  float TapGuard() const { return tapGuard_; }
  // Negative values count as zero (no guard).
  void SetTapGuard(float seconds);
  // True while the guard holds off presses.
  bool IsGuarded() const;

  Graphic* TargetGraphic() const { return target_.Get(); }
  void SetTargetGraphic(Graphic* graphic);
  ButtonTransition Transition() const { return transition_; }
  void SetTransition(ButtonTransition transition);
  const ButtonTints& Tints() const { return tints_; }
  void SetTints(const ButtonTints& tints);

  bool IsPressed() const { return pressed_; }

  // Entry points of the input routing.
  void PointerDown();
  void PointerCancel();
  // Raised by a release over the same button that took the press.
  void PointerClick();

  // Brings the target graphic's tint in line with the state (the input and group faders call it).
  void RefreshLook();

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  struct SceneListener {
    Listener call;
    bool enabled = true;
  };

  Event<> clicked_;
  std::vector<SceneListener> sceneListeners_;
  bool interactable_ = true;
  bool pressed_ = false;
  float tapGuard_ = 0;
  double shownAt_ = 0;  // unscaled time of the last activation
  Ref<Graphic> target_;
  ButtonTransition transition_ = ButtonTransition::ColorTint;
  ButtonTints tints_;
};

}  // namespace engine
