#pragma once
// Keys the game and the text fields react to. Escape is also the back key (Android's back button
// reaches the game as Escape).
namespace engine {

enum class Key {
  Unknown,
  Escape,
  Backspace,
  Delete,
  Enter,
  Tab,
  Space,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
};

}  // namespace engine
