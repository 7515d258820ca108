#pragma once
// The shipped regular font, for the benchmarks that lay out or draw text.
#include <filesystem>
#include <memory>

#include "text/Font.h"

namespace bench {

inline std::filesystem::path DefaultFontFile() {
  return std::filesystem::path(QUARVEL_SOURCE_DIR) / "Assets/Resources/Fonts/DejaVuSans.ttf";
}

// Loaded once per program; null when the file cannot be read.
inline std::shared_ptr<const engine::FontAsset> DefaultFont() {
  static std::string error;
  static const std::shared_ptr<const engine::FontAsset> font = engine::FontAsset::Load(DefaultFontFile(), error);
  return font;
}

}  // namespace bench
