// The one refusal of texts that hold a zero character where they become paths, URLs, headers or SQL.
#pragma once

#include <string>
#include <string_view>

#include "platform/system/Exception.h"

namespace System {

// Whether the text holds the zero character anywhere.
inline bool HasZeroCharacter(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// C interfaces (the file system, libcurl, SQLite's file names and statement texts) read a text up to its first
// zero character, so "a\0b" would quietly act as "a": such a text is refused with ArgumentException
// "Null character in <what>." naming the parameter.
inline void RefuseZeroCharacter(std::string_view text, std::string_view what, std::string paramName) {
  if (HasZeroCharacter(text)) {
    throw ArgumentException("Null character in " + std::string(what) + ".", std::move(paramName));
  }
}

}  // namespace System
