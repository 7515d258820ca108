#include "UI/Kit/UiKit.h"

namespace quarvel {

std::string UiKit::FormatCoins(std::int32_t value) {
  // Through 64 bits, so that the most negative value has a magnitude too.
  const std::int64_t wide = value;
  const std::string digits = std::to_string(wide < 0 ? -wide : wide);
  std::string text = wide < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

}  // namespace quarvel
