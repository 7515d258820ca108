#pragma once
// The one dialog frame: a dimmed full-screen mask, a centred panel with a title ribbon and a
// close button, and an empty content area that the caller fills.
//
//   open --Close() (close button, mask tap, back key, caller)--> closing (0.12 s fade)
//        --fade done--> Closed raised, object destroyed
//   open or closing --object destroyed otherwise--> gone (Closed not raised, animations stopped)
//
// Open modals form a stack (oldest first). A closing modal has already left it, so AnyOpen and
// the back key see the modal below as the top at once. The back key closes only the top modal.
// The animations run on unscaled time, so a dialog over a paused game still opens and closes.
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Math.h"

namespace engine {
class GroupFader;
class RectangleTransform;
class Tween;
}  // namespace engine

namespace quarvel {

class UiModal : public engine::Component {
 public:
  static constexpr engine::Color MaskColor{0, 0, 0, 0.6f};
  static constexpr float OpenSeconds = 0.18f;
  static constexpr float CloseSeconds = 0.12f;

  // Builds a modal under canvas (a full-screen canvas of the current scene), puts it on top of
  // the stack and starts its open animation.
  static UiModal& Open(engine::RectangleTransform& canvas, const std::string& title, engine::Vector2 panelSize);
  static bool AnyOpen() { return !stack.empty(); }
  // The open modals, oldest first.
  static const std::vector<UiModal*>& Stack() { return stack; }
  // True in the frame a back-key press closed a modal: that press is used up, so neither the
  // modal below nor a screen's own back-key handling reacts to it as well.
  static bool BackKeyTaken();
  // Raised when any modal starts opening, and when any starts closing.
  static engine::EventSink<> AnyOpened();
  static engine::EventSink<> AnyClosing();

  // Starts closing; does nothing when closing already.
  void Close();
  bool IsClosing() const { return closing; }

  engine::RectangleTransform& Content() const { return *content; }
  engine::RectangleTransform& Panel() const { return *panel; }
  engine::EventSink<> Closed() { return closed; }

 protected:
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void Animate(std::shared_ptr<engine::Tween> tween);

  engine::RectangleTransform* content = nullptr;
  engine::Event<> closed;
  engine::GroupFader* group = nullptr;
  engine::RectangleTransform* panel = nullptr;
  bool closing = false;
  std::vector<std::shared_ptr<engine::Tween>> animations;

  static std::vector<UiModal*> stack;
  static long backKeyFrame;
};

}  // namespace quarvel
