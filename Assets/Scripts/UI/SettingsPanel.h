#pragma once
// The settings dialog: who is signed in, the Sound and Music switches, "Log Out" behind a two-tap
// confirmation, the version. Sound is the save's soundOn and Music a preference (GameSounds);
// each switch shows its state ("Sound: On") and flips it at a tap.
//
//   not armed --tap--> armed ("Tap again to log out", 3 s of unscaled time) --tap--> log-out
//        ^                 | the 3 s run out
//        +-----------------+
// Closing the dialog cancels the disarm timer. Log-out itself is the boot sequence's.
#include <string>
#include <string_view>

#include "core/Math.h"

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
  static constexpr std::string_view TextSound = "Sound";
  static constexpr std::string_view TextMusic = "Music";
  // Taller than the account, log-out and version lines alone need: the switches sit in a row
  // between "Log Out" and the version.
  static constexpr engine::Vector2 PanelSize{880, 1000};
  static constexpr engine::Vector2 SwitchSize{360, 150};
  static constexpr float SwitchBottom = 190;  // the switches' centre above the content's bottom

  static UiModal& Open(engine::RectangleTransform& canvas);
  static std::string AccountLine();
};

}  // namespace quarvel
