// CheckResult: success, or failure with a message; results add up to the first failure.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

struct CheckResult {
  DRUNE_STRUCT("", CheckResult);

  bool _success = false;
  std::optional<std::string> _message;

  CheckResult() = default;
  CheckResult(bool success_, std::optional<std::string> message_)
      : _success(success_), _message(std::move(message_)) {}

  bool success() const { return _success; }
  const std::optional<std::string>& message() const { return _message; }

  static const CheckResult SUCCESS;
  // The name in parentheses keeps a test framework's FAIL() macro from rewriting the declaration.
  static CheckResult(FAIL)(std::optional<std::string> message_) { return CheckResult(false, std::move(message_)); }

  // Succeeded exactly when both did; the message is the first failure's (b's when a succeeded).
  friend CheckResult operator+(const CheckResult& a, const CheckResult& b) {
    return CheckResult(a._success && b._success, a._success ? b._message : a._message);
  }

  // True when every result succeeded (an empty collection too); stops at the first failure.
  template <class Results>
  static bool AllSuccess(const Results& results) {
    return std::all_of(std::begin(results), std::end(results), [](const CheckResult& r) { return r._success; });
  }

  // "True (<NULL>)", "False (message)".
  std::string ToString() const;

  bool operator==(const CheckResult& other) const {
    return _success == other._success && _message == other._message;
  }
  int32_t GetHashCode() const {
    return System::HashCombine(System::IntegerHash(_success), _message ? System::StringHash(*_message) : 0);
  }
};

inline const CheckResult CheckResult::SUCCESS{true, std::nullopt};
