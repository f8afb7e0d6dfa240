// CheckResult's text form.
#include "resources/CheckResult.h"

// Formats the outcome and message, so an absent message differs from an empty one.
std::string CheckResult::ToString() const {
  return std::string(_success ? "True" : "False") + " (" + (_message ? *_message : std::string("<NULL>")) + ")";
}
