/*
 * Loads one font on first use and shares it between callers.
 */
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quarvel::testing {

std::shared_ptr<const engine::FontAsset> DefaultFont() {
  // Static, so calls after a failed load can still print its reason.
  static std::string error;
  static const std::shared_ptr<const engine::FontAsset> font = engine::FontAsset::Load(
      std::filesystem::path(QUARVEL_SOURCE_DIR) / "Assets/Resources/Fonts/DejaVuSans.ttf", error);
  EXPECT_NE(font, nullptr) << error;
  return font;
}

}  // namespace quarvel::testing
