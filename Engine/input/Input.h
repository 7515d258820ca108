#pragma once
// Pointer, wheel, key and text input, and their routing to the UI and the 3D world.
//
// Input is a system of the runtime. The platform layer queues events as they arrive; the
// runtime's input stage (first in the frame) lays out the UI, swaps the queue out and handles the events in order, so
// everything a component sees in its frame call is already settled. Points are screen pixels from the BOTTOM-LEFT
// corner, like Screen and Camera; FromWindowPixel turns a window pixel (top-left origin, as SDL reports it) into one.
// Main thread only.
//
// Routing of one press:
//  - the topmost UI tap target under the point takes it (see HitTestUi); from there, the first
//    button or input field at or above it is the click handler, and the first scroll view at or
//    above it the drag handler; a press that no UI takes goes to the world press handler;
//  - a button clicks on release over the same button, unless a drag began in between;
//  - moving DragThreshold pixels from the press starts a drag on the drag handler, which then
//    follows the pointer until release;
//  - a press anywhere but on the focused input field ends its editing; a release over the field
//    that took the press focuses it;
//  - the wheel goes to the scroll view under the pointer;
//  - text and the editing keys (Backspace, Enter) go to the focused input field.
#include <functional>
#include <string>

#include "core/Math.h"
#include "input/Key.h"

namespace engine {

class Runtime;

class Input {
 public:
  static constexpr float DragThreshold = 10.0f;  // pixels

  // Gives the runtime a fresh input system in its input stage. Without one, queries read as
  // nothing held or pressed and queued events are dropped.
  static void Install(Runtime& runtime);
  // Forgets queued events, pointer and key state, and the world press handler.
  static void Reset();

  // A press that no UI took, at its screen point; the app sets it to the physics ray test.
  // Needs an installed input system.
  static void SetWorldPressHandler(std::function<void(Vector2)> handler);

  static void QueuePointerDown(Vector2 screenPoint);
  static void QueuePointerMove(Vector2 screenPoint);
  static void QueuePointerUp(Vector2 screenPoint);
  // Wheel notches, positive away from the user (up), turned with the mouse at screenPoint: a
  // desktop mouse scrolls what it hovers over, pressed or not.
  static void QueueWheel(float notches, Vector2 screenPoint);
  static void QueueKeyDown(Key key);
  static void QueueKeyUp(Key key);
  // Typed text, UTF-8.
  static void QueueText(std::string utf8);
  static Vector2 FromWindowPixel(Vector2 windowPixel);

  // A scripted finger (the bot) presses and releases through these. They go into the queue like
  // the platform's own events unless the platform routes them through its real input path (the
  // browser dispatches them as touch events), so that a scripted run takes a finger's way in.
  enum class ScriptedPhase { Down, Up };
  using ScriptedPointerRoute = std::function<void(ScriptedPhase phase, Vector2 screenPoint)>;
  // Null goes back to the queue.
  static void SetScriptedPointerRoute(ScriptedPointerRoute route);
  static void ScriptPointerDown(Vector2 screenPoint);
  static void ScriptPointerUp(Vector2 screenPoint);

  // Handles the queued events now (the input stage calls this).
  static void ProcessEvents();

  // State for this frame's components.
  static bool GetKeyDown(Key key);  // went down this frame
  static bool GetKey(Key key);      // held
  static bool BackKeyDown() { return GetKeyDown(Key::Escape); }
  // A screen drawn over the whole game that is a modal of its own for the back key (a platform's
  // payment sheet, which the game's own modals know nothing of): while it holds the key, a
  // back-key press calls onBack in the input stage, before any component's frame, and is not
  // seen by BackKeyDown. The last holder wins; releasing it (by the same holder) gives the key
  // back. Needs an installed input system for the press to reach onBack.
  static void HoldBackKey(const void* holder, std::function<void()> onBack);
  static void ReleaseBackKey(const void* holder);
  static bool PointerHeld();
  static bool PointerWentDown();
  static bool PointerWentUp();
  static Vector2 PointerPosition();
  static float WheelDelta();
  // Whether a drag is under way on a scroll view.
  static bool IsDragging();
};

}  // namespace engine
