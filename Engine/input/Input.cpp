/*
 * Turns queued pointer, wheel, key and text events into UI actions and into values that game code
 * can poll. The Queue functions append to the current runtime's state; its input stage then runs
 * ProcessEvents, which clears the per-frame values, takes the queue and routes the events in
 * order. A press remembers its targets, and the moves and release that follow decide whether it
 * becomes a click, a field selection or a scroll drag.
 */
#include "input/Input.h"

#include <set>
#include <variant>
#include <vector>

#include "core/Assert.h"
#include "core/Object.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "core/Screen.h"
#include "ui/Button.h"
#include "ui/Graphic.h"
#include "ui/ScrollView.h"
#include "ui/TextInputField.h"
#include "ui/UiSystem.h"

namespace engine {
namespace {

struct PointerDown {
  Vector2 point;
};
struct PointerMove {
  Vector2 point;
};
struct PointerUp {
  Vector2 point;
};
struct WheelEvent {
  float notches;
  Vector2 point;
};
struct KeyDownEvent {
  Key key;
};
struct KeyUpEvent {
  Key key;
};
struct TextEvent {
  std::string text;
};
using InputEvent = std::variant<PointerDown, PointerMove, PointerUp, WheelEvent, KeyDownEvent, KeyUpEvent, TextEvent>;

// What a press at some point would act on. At most one of button and field is set, but scroll is
// found separately, so a button in a scrolling list gives both.
struct Handlers {
  Button* button = nullptr;
  TextInputField* field = nullptr;
  ScrollView* scroll = nullptr;
};

struct State {
  std::vector<InputEvent> queue;
  std::function<void(Vector2)> worldPress;
  // Lasts across frames, from key down to key up, while wentDown is emptied at the start of each
  // ProcessEvents.
  std::set<Key> held;
  std::set<Key> wentDown;
  bool pointerHeld = false;
  bool pointerWentDown = false;
  bool pointerWentUp = false;
  Vector2 pointer{0, 0};
  // Stays fixed for the whole press to measure the drag threshold; lastPoint follows each move to
  // give the step since the previous one.
  Vector2 pressPoint{0, 0};
  Vector2 lastPoint{0, 0};
  float wheel = 0;
  bool dragging = false;
  // Press targets outlive the event that set them and are tested for null at each use, since UI
  // can disappear between press and release.
  Ref<Button> pressButton;
  Ref<TextInputField> pressField;
  Ref<ScrollView> dragView;
  // Only compared, never dereferenced. While it is not null, Escape goes to onBack.
  const void* backKeyHolder = nullptr;
  std::function<void()> onBack;
};

// The input stage of a runtime, and everything input knows between frames.
class InputSystem final : public RuntimeSystem {
 public:
  State state;

 private:
  void RunStage() override { Input::ProcessEvents(); }
};

// The current runtime's input state; null when it has no input system, whose queries then read
// as "nothing pressed" and whose events go nowhere.
State* Live() {
  InputSystem* system = Runtime::CurrentSystem<InputSystem>();
  return system ? &system->state : nullptr;
}

const State& Read() {
  static const State nothing;
  const State* s = Live();
  return s ? *s : nothing;
}

void Queue(InputEvent event) {
  if (State* s = Live()) s->queue.push_back(std::move(event));
}

// Starts with the object itself. A disabled component does not end the search, which goes on to
// the parents.
template <class T>
T* FirstActiveAtOrAbove(SceneObject* object) {
  for (SceneObject* o = object; o; o = o->Parent())
    if (T* t = o->GetComponent<T>(); t && t->IsActiveAndEnabled()) return t;
  return nullptr;
}

// hitUi tells a hit on a graphic without handlers from a miss: the first still blocks the world
// press, the second lets it through.
Handlers HandlersAt(Vector2 point, bool& hitUi) {
  Graphic* hit = HitTestUi(point);
  hitUi = hit != nullptr;
  Handlers h;
  if (!hit) return h;
  // The click handler is the nearest button or field; a field inside a button (or the reverse)
  // takes the click for itself.
  for (SceneObject* o = &hit->Owner(); o && !h.button && !h.field; o = o->Parent()) {
    // When one object carries both an enabled button and an enabled field, the button wins.
    if (Button* b = o->GetComponent<Button>(); b && b->IsActiveAndEnabled())
      h.button = b;
    else if (TextInputField* f = o->GetComponent<TextInputField>(); f && f->IsActiveAndEnabled())
      h.field = f;
  }
  // Searches again from the hit graphic, so a scroll view is found whether it lies below or above
  // the click handler.
  h.scroll = FirstActiveAtOrAbove<ScrollView>(&hit->Owner());
  return h;
}

void OnPointerDown(State& s, Vector2 p) {
  if (s.pointerHeld) return;  // a second down without an up: keep the first press
  s.pointerHeld = true;
  s.pointerWentDown = true;
  s.pointer = s.pressPoint = s.lastPoint = p;
  s.dragging = false;
  bool hitUi = false;
  const Handlers h = HandlersAt(p, hitUi);
  // Done before the UI and world cases split, so a press anywhere but on the focused field ends
  // its editing, including a press on the world.
  if (TextInputField* focused = TextInputField::Focused(); focused && focused != h.field)
    focused->DeactivateInputField();
  if (!hitUi) {
    // The press stays held but has no targets, so later moves drag nothing and the release clicks
    // nothing.
    if (s.worldPress) s.worldPress(p);
    return;
  }
  s.pressButton = h.button;
  s.pressField = h.field;
  s.dragView = h.scroll;
  if (h.button) h.button->PointerDown();
}

void OnPointerMove(State& s, Vector2 p) {
  s.pointer = p;
  if (!s.pointerHeld) return;
  if (ScrollView* view = s.dragView.Get()) {
    if (!s.dragging && glm::length(p - s.pressPoint) >= Input::DragThreshold) {
      s.dragging = true;
      // Once the press turns into a scroll, the button is cancelled and forgotten, so the release
      // cannot click it.
      if (Button* b = s.pressButton.Get()) b->PointerCancel();
      s.pressButton = nullptr;
      s.pressField = nullptr;
      // The first step covers the whole way from the press point, so the content does not lag by
      // the threshold. Pressed at y 100, with the threshold crossed at 130 and a next move to 135,
      // the view gets 30 and then 5.
      view->Drag(p - s.pressPoint);
    } else if (s.dragging) {
      view->Drag(p - s.lastPoint);
    }
  }
  s.lastPoint = p;
}

void OnPointerUp(State& s, Vector2 p) {
  // The release counts as a last move, so a jump beyond the threshold that had no move event of
  // its own still becomes a drag instead of a click.
  OnPointerMove(s, p);
  if (!s.pointerHeld) return;
  s.pointerHeld = false;
  s.pointerWentUp = true;
  Button* pressed = s.pressButton.Get();
  TextInputField* field = s.pressField.Get();
  // The press is cleared before any click handler runs, so handlers see input at rest.
  s.pressButton = nullptr;
  s.pressField = nullptr;
  s.dragView = nullptr;
  const bool dragged = s.dragging;
  s.dragging = false;
  if (dragged || (!pressed && !field)) return;
  bool hitUi = false;
  // Hit-tests again because a click needs the release over the target of the press: down on one
  // button and up on another cancels the first and leaves the second alone.
  const Handlers h = HandlersAt(p, hitUi);
  if (pressed) {
    if (h.button == pressed)
      pressed->PointerClick();
    else
      pressed->PointerCancel();
  }
  if (field && h.field == field) field->Select();
}

void OnWheel(State& s, float notches, Vector2 point) {
  // Summed because one frame can bring several wheel events: 1 and 0.5 read as 1.5, while the view
  // under the pointer gets each on its own.
  s.wheel += notches;
  bool hitUi = false;
  if (ScrollView* view = HandlersAt(point, hitUi).scroll) view->Wheel(notches);
}

void OnKeyDown(State& s, Key key) {
  s.held.insert(key);
  // A held back key hides Escape from GetKeyDown and from the focused field, so one press is not
  // acted on twice. GetKey still reports it.
  if (key == Key::Escape && s.backKeyHolder) {
    const auto onBack = s.onBack;  // the handler may release the key
    onBack();
    return;
  }
  s.wentDown.insert(key);
  TextInputField* field = TextInputField::Focused();
  if (!field) return;
  if (key == Key::Backspace)
    field->DeleteBackward();
  else if (key == Key::Enter)
    field->Submit();
}

}  // namespace

void Input::Install(Runtime& runtime) { runtime.AddSystem(FrameStage::Input, std::make_unique<InputSystem>()); }

void Input::Reset() {
  // Also drops queued events, the world press handler and the back key holder. The scripted
  // pointer route is stored outside this state and stays.
  if (State* s = Live()) *s = State{};
}

void Input::SetWorldPressHandler(std::function<void(Vector2)> handler) {
  State* s = Live();
  ENGINE_ASSERT(s != nullptr, "the world press handler needs an installed input system");
  s->worldPress = std::move(handler);
}

void Input::HoldBackKey(const void* holder, std::function<void()> onBack) {
  State* s = Live();
  if (!s) return;
  // Replaces an earlier holder instead of stacking: the earlier one does not get the key back when
  // this one releases it.
  s->backKeyHolder = holder;
  s->onBack = std::move(onBack);
}

void Input::ReleaseBackKey(const void* holder) {
  State* s = Live();
  // Only the current holder can release. If A holds the key and B then takes it, a late release by
  // A changes nothing.
  if (!s || s->backKeyHolder != holder) return;
  s->backKeyHolder = nullptr;
  s->onBack = nullptr;
}

void Input::QueuePointerDown(Vector2 p) { Queue(PointerDown{p}); }
void Input::QueuePointerMove(Vector2 p) { Queue(PointerMove{p}); }
void Input::QueuePointerUp(Vector2 p) { Queue(PointerUp{p}); }
void Input::QueueWheel(float notches, Vector2 screenPoint) { Queue(WheelEvent{notches, screenPoint}); }
void Input::QueueKeyDown(Key key) { Queue(KeyDownEvent{key}); }
void Input::QueueKeyUp(Key key) { Queue(KeyUpEvent{key}); }
void Input::QueueText(std::string utf8) { Queue(TextEvent{std::move(utf8)}); }

namespace {
// The platform's, not a runtime's: its event source sets the route for as long as it lives.
Input::ScriptedPointerRoute& ScriptedRoute() {
  static Input::ScriptedPointerRoute route;
  return route;
}
}  // namespace

void Input::SetScriptedPointerRoute(ScriptedPointerRoute route) { ScriptedRoute() = std::move(route); }

void Input::ScriptPointerDown(Vector2 p) {
  // With a route set, the point goes to the route alone and nothing is queued here.
  if (ScriptedRoute())
    ScriptedRoute()(ScriptedPhase::Down, p);
  else
    QueuePointerDown(p);
}

void Input::ScriptPointerUp(Vector2 p) {
  if (ScriptedRoute())
    ScriptedRoute()(ScriptedPhase::Up, p);
  else
    QueuePointerUp(p);
}

Vector2 Input::FromWindowPixel(Vector2 windowPixel) {
  // Flips y from a top-left to a bottom-left origin: on a screen 1266 high, y 21 becomes 1245.
  return {windowPixel.x, static_cast<float>(Screen::Height()) - windowPixel.y};
}

void Input::ProcessEvents() {
  State* live = Live();
  if (!live) return;
  State& s = *live;
  // Cleared at the start of a pass, not at its end, so the results of one pass stay readable until
  // the next.
  s.wentDown.clear();
  s.pointerWentDown = s.pointerWentUp = false;
  s.wheel = 0;
  // Hit tests need current rectangles, so layout runs before the first event is routed.
  UpdateUiLayout();
  // Swapped out first: a handler may queue new events, which wait for the next frame.
  std::vector<InputEvent> events;
  events.swap(s.queue);
  for (auto& e : events) {
    std::visit(
        [&s](auto& ev) {
          using T = std::decay_t<decltype(ev)>;
          if constexpr (std::is_same_v<T, PointerDown>)
            OnPointerDown(s, ev.point);
          else if constexpr (std::is_same_v<T, PointerMove>)
            OnPointerMove(s, ev.point);
          else if constexpr (std::is_same_v<T, PointerUp>)
            OnPointerUp(s, ev.point);
          else if constexpr (std::is_same_v<T, WheelEvent>)
            OnWheel(s, ev.notches, ev.point);
          else if constexpr (std::is_same_v<T, KeyDownEvent>)
            OnKeyDown(s, ev.key);
          else if constexpr (std::is_same_v<T, KeyUpEvent>)
            s.held.erase(ev.key);
          else if constexpr (std::is_same_v<T, TextEvent>) {
            // Focus is looked up for each text event, so an earlier event in the same batch can
            // change which field receives it. With no focused field the text is dropped.
            if (TextInputField* f = TextInputField::Focused()) f->InsertText(ev.text);
          }
        },
        e);
    // Routing may have moved or resized UI (a click that opens a screen): lay out again so the
    // next event in the same frame hits what is now on screen.
    UpdateUiLayout();
  }
}

// Catches a key pressed and released within one batch, for which GetKey already reads false.
bool Input::GetKeyDown(Key key) { return Read().wentDown.count(key) != 0; }
bool Input::GetKey(Key key) { return Read().held.count(key) != 0; }
bool Input::PointerHeld() { return Read().pointerHeld; }
// A quick tap handled in one batch sets both this and PointerWentUp, while PointerHeld reads
// false.
bool Input::PointerWentDown() { return Read().pointerWentDown; }
bool Input::PointerWentUp() { return Read().pointerWentUp; }
Vector2 Input::PointerPosition() { return Read().pointer; }
float Input::WheelDelta() { return Read().wheel; }
bool Input::IsDragging() { return Read().dragging; }

}  // namespace engine
