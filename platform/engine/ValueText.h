// Fixed-point text of floats as the engine's value types print them ("F1", "F2", ...).
#pragma once

#include <string>

namespace HalvaneEngine {

// The float's exact value rounded to `decimals` places, halves away from zero (the base library's rule, which
// differs from printf's on exact ties such as 0.25 to one place); "NaN", "Infinity", "-Infinity"; a negative
// value that rounds to zero keeps its sign ("-0.0").
std::string FormatFixed(float value, int decimals);

}  // namespace HalvaneEngine
