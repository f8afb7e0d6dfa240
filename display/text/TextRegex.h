// Regular expressions of the styled texts over ICU: patterns made once, matches in UTF-16 units.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace TextRegex {

struct Match {
  int32_t start = 0, end = 0;
  // Each group's [start, end); -1, -1 for a group that took no part.
  std::vector<std::pair<int32_t, int32_t>> groups;
  int32_t length() const { return end - start; }
  std::u16string Group(const std::u16string& text, size_t i) const {
    auto [a, b] = groups[i];
    return a < 0 ? std::u16string() : text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
  }
};

// A compiled pattern; throws ArgumentException when the pattern does not compile.
class Pattern {
public:
  enum Flags : uint32_t { None = 0, DotAll = 1, MultiLine = 2 };
  Pattern(std::u16string_view pattern, uint32_t flags);
  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  // Every match, left to right, not overlapping; only those found so far once the process is asked to stop
  // (System::Interrupt), which ends a match that would backtrack for ever.
  std::vector<Match> FindAll(const std::u16string& text) const;

private:
  std::unique_ptr<icu::RegexPattern> _pattern;
};

}  // namespace TextRegex
