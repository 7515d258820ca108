/*
 * Checks, compares and converts decimal text. Compare works on the digits themselves, not on
 * doubles, so prices that differ only far behind the point still order correctly. Only IsPositive
 * checks its input, so text has to pass it before reaching the other two.
 */
#include "Store/DecimalText.h"

#include <charconv>
#include <string>

#include <fmt/format.h>

namespace quarvel {

namespace {

struct Parts {
  std::string_view whole;     // without leading zeros
  std::string_view fraction;  // without trailing zeros
};

Parts Split(std::string_view text) {
  const std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  // Both views point into the caller's text. "001.50" gives "1" and "5"; "10" gives "10" and an
  // empty fraction.
  return {whole, fraction};
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

bool DecimalText::IsPositive(std::string_view text) {
  bool point = false;
  bool nonZero = false;
  bool digit = false;
  for (const char c : text) {
    if (c == '.') {
      if (point) return false;
      point = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
      nonZero = nonZero || c != '0';
    } else {
      return false;
    }
  }
  // Turns down "", "." and "0.00".
  return digit && nonZero;
}

int DecimalText::Compare(std::string_view a, std::string_view b) {
  const Parts x = Split(a);
  const Parts y = Split(b);
  // Without leading zeros a longer whole part is a larger number; equal lengths compare as text.
  if (x.whole.size() != y.whole.size()) return x.whole.size() < y.whole.size() ? -1 : 1;
  if (const int whole = x.whole.compare(y.whole); whole != 0) return Sign(whole);
  // For fractions, text order is number order: "5" beats "49" as .5 is more than .49, and "5"
  // sorts before "55".
  return Sign(x.fraction.compare(y.fraction));
}

double DecimalText::ToDouble(std::string_view text) {
  // from_chars wants a digit before the point.
  const std::string padded = text.starts_with('.') ? fmt::format("0{}", text) : std::string(text);
  double value = 0;
  std::from_chars(padded.data(), padded.data() + padded.size(), value, std::chars_format::fixed);
  return value;
}

}  // namespace quarvel
