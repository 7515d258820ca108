#pragma once
// One palette for the bowl, the backdrop and the level screen: a mid-toned periwinkle bowl that
// white, silver and every saturated kind stands out against, under a navy backdrop (the text's
// colour family) and opaque cream panels (the heap falls behind them). The icon tool draws its previews in the same
// colours.
#include "core/Math.h"

namespace quarvel {

struct Palette {
  static constexpr engine::Color Backdrop{0.16f, 0.22f, 0.32f, 1.0f};
  static constexpr engine::Color Floor{0.60f, 0.58f, 0.78f, 1.0f};
  static constexpr engine::Color Wall{0.68f, 0.66f, 0.88f, 1.0f};
  static constexpr engine::Color Panel{1.0f, 0.96f, 0.88f, 1.0f};
  static constexpr engine::Color Cell{0.86f, 0.80f, 0.70f, 1.0f};
};

}  // namespace quarvel
