// Small text helpers the host needs from the application's string utilities.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Any.h"

namespace Quick {

class StringUtils {
public:
  StringUtils() = delete;

  // The text's UTF-8 bytes ending in exactly one zero byte that is not part of the text: as they are when the
  // text already ends with a zero character, else followed by one. None for none.
  static std::optional<std::vector<uint8_t>> GetNullTerminatedBytes(const std::optional<std::string>& text);
  static std::vector<uint8_t> GetNullTerminatedBytes(std::string_view text);

  // ---- Templates, padding and number formats (StringUtilsFormat.cpp) ----
  // Numbered placeholders "$<n>" (n from 1) take the text of value n; a placeholder whose number is 0, beyond
  // the values or not a 32-bit number stays. Each placeholder found in the format, in order, replaces every
  // occurrence of itself in the text made so far, so a value holding a later placeholder is filled too. A
  // null value gives the empty text.
  static std::string fmt(std::string_view format, std::span<const System::Any> values);
  static std::string fmt(std::string_view format, std::initializer_list<System::Any> values);
  // Named placeholders "${name}" (word characters) take the text of the named value; an absent name, a null
  // value or no dictionary give the empty text.
  static std::string fmt(std::string_view format, const std::map<std::string, System::Any>* values);
  static std::string fmt(std::string_view format, const std::map<std::string, System::Any>& values);
  // The text padded on the left with "0" to totalLength UTF-16 units (a negative number gets the zeros before
  // its sign); a text already that long is unchanged. A negative length throws ArgumentOutOfRangeException.
  static std::string AddZero(int32_t number, int32_t totalLength);
  static std::string AddZero(std::string_view text, int32_t totalLength);
  // "1,234,567.89": groups of three integer digits split by ",", "." before the decimals, rounded to
  // `decimals` places (0 to 99, else ArgumentOutOfRangeException) from the number's 15 significant digits,
  // halves away from zero; "-" only when the rounded number is not zero; "NaN", "Infinity", "-Infinity".
  static std::string FormatNumberThousands(double number, int32_t decimals);
  // The first "http://" or "https://" (any case) followed by at least one word character or dot, with that
  // run; the empty text when there is none. A port or a hyphen ends the run.
  static std::string GetRootUrl(std::string_view url);
};

}  // namespace Quick
