// The render system on the desktop window.
#include "core/Assert.h"
#include "render/RenderSystem.h"

namespace engine {

std::unique_ptr<RenderSystem> RenderSystem::Create(const WindowSettings& settings, std::string& error) {
  std::unique_ptr<Window> window = Window::Create(settings, error);
  if (!window) return nullptr;
  // Taken before the move empties `window`. The plain pointer owns nothing and is kept for
  // GetWindow only if the system was made.
  Window* handle = window.get();
  auto system = Create(std::move(window), error);
  if (system) system->window_ = handle;
  return system;
}

Window& RenderSystem::GetWindow() {
  // Stays null unless the Create above set it.
  ENGINE_ASSERT(window_, "the render system was not made on a window");
  return *window_;
}

}  // namespace engine
