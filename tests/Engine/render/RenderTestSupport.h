#pragma once
// A real window and renderer for rendering tests, on SDL's offscreen driver when there is no
// display. Tests skip (with the reason) only when no GL 3.3 context can be made at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineFixture.h"
#include "core/Screen.h"
#include "render/RenderSystem.h"
#include "render/Window.h"
#include "scene/RenderSettings.h"

namespace quarvel::testing {

struct Rgba {
  int r, g, b, a;
};

inline Rgba PixelAt(const engine::Texture& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

class RenderFixture : public EngineFixture {
 protected:
  static constexpr int Width = 120;
  static constexpr int Height = 200;

  void SetUp() override {
    engine::Window::PreferOffscreenWithoutDisplay();
    engine::WindowSettings settings;
    settings.title = "render test";
    settings.width = Width;
    settings.height = Height;
    settings.hidden = true;
    settings.vsync = false;
    std::string error;
    auto created = engine::RenderSystem::Create(settings, error);
    if (!created) GTEST_SKIP() << "no OpenGL 3.3 context in this environment: " << error;
    system_ = &engine::RenderSystem::Install(runtime(), std::move(created));
  }

  void TearDown() override {
    EngineFixture::TearDown();  // the runtime closes the window with itself
    system_ = nullptr;
  }

  // Runs a frame (which draws it) and returns what it drew.
  engine::Texture DrawFrame() {
    system_->RequestCapture();
    Step();
    return system_->LastCapture() ? system_->LastCapture()->image : engine::Texture{};
  }

  engine::RenderSystem& system() { return *system_; }

 private:
  engine::RenderSystem* system_ = nullptr;
};

}  // namespace quarvel::testing
