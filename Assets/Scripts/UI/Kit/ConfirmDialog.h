#pragma once
// A two-button question on a modal dialog: "Keep Playing" closes it, the other button (a panel
// button, so that the way out is never the inviting green one) does what the question asks. The
// level's "Quit Level?" and the menu's quit question are made with it.
#include <functional>
#include <string>

namespace engine {
class RectangleTransform;
}  // namespace engine

namespace quarvel {

class UiModal;

class ConfirmDialog {
 public:
  static constexpr const char* KeepLabel = "Keep Playing";

  // Opens the dialog on canvas with `message` under the title; its buttons are the content's
  // children "KeepPlayingButton" and "QuitButton" (labelled leaveLabel, running onLeave).
  static UiModal& Open(engine::RectangleTransform& canvas, const std::string& title, const std::string& message,
                       const std::string& leaveLabel, std::function<void()> onLeave);
};

}  // namespace quarvel
