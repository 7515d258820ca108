#pragma once
// Prices as the catalog writes them: ASCII digits with at most one decimal point ("0.99", "10",
// "1.", ".5"), read exactly in the invariant culture, whatever the user's locale.
#include <string_view>

namespace quarvel {

class DecimalText {
 public:
  // Digits with at most one point, no sign, white space or exponent, and not zero.
  static bool IsPositive(std::string_view text);
  // -1, 0 or 1 as a is less than, equal to or greater than b, compared exactly ("1.50" equals
  // "001.5"). Both must be in the form above.
  static int Compare(std::string_view a, std::string_view b);
  // The nearest double.
  static double ToDouble(std::string_view text);
};

}  // namespace quarvel
