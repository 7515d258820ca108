#pragma once
// The settings dialog: who is signed in, "Log Out" behind a two-tap confirmation, the version.
//
//   not armed --tap--> armed ("Tap again to log out", 3 s of unscaled time) --tap--> log-out
//        ^                 | the 3 s run out
//        +-----------------+
// Closing the dialog cancels the disarm timer. Log-out itself is the boot sequence's.
#include <string>
#include <string_view>

namespace engine {
class RectangleTransform;
}

namespace quarvel {

class UiModal;

class SettingsPanel {
 public:
  static constexpr float ConfirmSeconds = 3;
  static constexpr std::string_view TextLogOut = "Log Out";
  static constexpr std::string_view TextConfirm = "Tap again to log out";
  static constexpr std::string_view TextBusy = "Please wait until the current purchase or gift code finishes.";

  static UiModal& Open(engine::RectangleTransform& canvas);
  static std::string AccountLine();
};

}  // namespace quarvel
