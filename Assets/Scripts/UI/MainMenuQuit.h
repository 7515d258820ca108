#pragma once
// The back key on the main menu, the game's root screen: as phones do at an app's root, it asks
// "Quit <product>?" and quits on yes. A dialog or the gift-code panel open over the menu takes the
// key first; the question itself closes on the back key like any dialog.
#include <string>

#include "core/Component.h"
#include "core/Object.h"

namespace quarvel {

class UiModal;

class MainMenuQuit : public engine::Component {
 public:
  static constexpr const char* Message = "Your progress is saved.";
  static constexpr const char* QuitLabel = "Quit";

  static std::string Title();
  // The open question, or null.
  UiModal* Question() const;

 protected:
  void OnFrame() override;

 private:
  engine::Ref<UiModal> question;
};

}  // namespace quarvel
