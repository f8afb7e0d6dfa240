// The refusals of texts that cannot become what they name: a zero character in paths, URLs, headers or SQL, and
// an unpaired surrogate in paths.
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

// Whether the text holds a surrogate code point (U+D800 to U+DFFF) in three-byte form: 0xED and then 0xA0 to 0xBF,
// which well-formed UTF-8 never holds.
inline bool HasUnpairedSurrogate(std::string_view text) {
  for (size_t i = text.find('\xED'); i != std::string_view::npos && i + 1 < text.size(); i = text.find('\xED', i + 1)) {
    if ((static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0xA0) return true;
  }
  return false;
}

// The script engine gives a lone surrogate of a script string in that form, which has no UTF-8 meaning: a file
// name written with it is not UTF-8, and a listing gives back a different text that names no file. Such a text is
// refused with ArgumentException "Unpaired surrogate in <what>." naming the parameter.
inline void RefuseUnpairedSurrogate(std::string_view text, std::string_view what, std::string paramName) {
  if (HasUnpairedSurrogate(text)) {
    throw ArgumentException("Unpaired surrogate in " + std::string(what) + ".", std::move(paramName));
  }
}

// A text that becomes a path: both refusals.
inline void RefusePath(std::string_view text, std::string paramName) {
  RefuseZeroCharacter(text, "path", paramName);
  RefuseUnpairedSurrogate(text, "path", std::move(paramName));
}

}  // namespace System
