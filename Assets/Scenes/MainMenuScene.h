#pragma once
// The main menu scene: a full-screen canvas whose MainMenu component builds the whole menu.
#include <string_view>

namespace quarvel {

inline constexpr std::string_view MainMenuScene = "MainMenu";

// Registers the scene's builder under its name.
void RegisterMainMenu();
// Creates the scene's objects in the active scene; the registered builder.
void BuildMainMenu();

}  // namespace quarvel
