// Fixed-point text of floats, rounded on the exact binary value.
#include "platform/engine/ValueText.h"

#include <cmath>
#include <cstdio>

namespace HalvaneEngine {

std::string FormatFixed(float value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (decimals < 0) decimals = 0;
  if (decimals > 99) decimals = 99;
  // 160 places hold every float's exact expansion (the smallest denormal needs 149), so the tie test is exact.
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, "%.160f", static_cast<double>(std::fabs(value)));
  std::string digits(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  size_t point = digits.find('.');
  std::string integer = digits.substr(0, point);
  std::string fraction = digits.substr(point + 1);
  std::string kept = integer + fraction.substr(0, static_cast<size_t>(decimals));
  bool roundUp = fraction[static_cast<size_t>(decimals)] >= '5';
  if (roundUp) {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[static_cast<size_t>(i)] == '9') {
        kept[static_cast<size_t>(i)] = '0';
      } else {
        ++kept[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  size_t integerDigits = kept.size() - static_cast<size_t>(decimals);
  std::string out;
  if (std::signbit(value)) out += '-';
  out.append(kept, 0, integerDigits);
  if (decimals > 0) {
    out += '.';
    out.append(kept, integerDigits, std::string::npos);
  }
  return out;
}

}  // namespace HalvaneEngine
