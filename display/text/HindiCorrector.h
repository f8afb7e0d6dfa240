// HindiCorrector: Devanagari text rewritten to the ligature forms that the game's Devanagari font keeps at
// private-use code points, by a fixed, ordered list of substitutions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HindiCorrector {
public:
  struct GSUB {
    std::u16string source;
    std::u16string dest;
  };

  HindiCorrector() = default;

  // The 163 substitutions in the order they run.
  static const std::vector<GSUB>& gsub();
  // Every entry in turn replaces each occurrence of its source (code units, left to right, no overlaps) in the
  // result of the one before. A missing text stays missing.
  static std::optional<std::string> Correct(const std::optional<std::string>& text);
  // The same, with the input, each step that changed the text and the result written to the debug log.
  static std::optional<std::string> CorrectDebug(const std::optional<std::string>& text);

private:
  static std::string GetEscapeSequence(char16_t c);
  static std::string Escaped(std::u16string_view text);
};
