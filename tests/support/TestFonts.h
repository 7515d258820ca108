#pragma once
// The shipped regular font, loaded once per test program and shared by the tests that lay out text.
#include <memory>

#include "text/Font.h"

namespace quarvel::testing {

// Null, with a test failure naming the reason, when the font cannot be loaded.
std::shared_ptr<const engine::FontAsset> DefaultFont();

}  // namespace quarvel::testing
