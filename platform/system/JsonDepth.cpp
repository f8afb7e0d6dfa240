// The bracket-depth scan of JSON text: iterative, one pass, strings and their escapes skipped.
#include "platform/system/JsonDepth.h"

#include <string>

#include "platform/system/Exception.h"

namespace System {

size_t JsonNestingDepth(std::string_view text, size_t stopAbove) {
  size_t depth = 0;
  size_t deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        // The character after a backslash is stepped over unread, so the quote in \" does not end
        // the string. A backslash at the very end only moves the index past the size and the loop
        // stops.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          // With stopAbove 256 the 257th open bracket returns 257 at once, which is enough for
          // CheckJsonDepth to refuse the text without reading the rest.
          if (deepest > stopAbove) return deepest;
        }
        break;
      case ']':
      case '}':
        // An unmatched closer leaves the depth at 0; the unsigned counter would otherwise wrap to
        // a huge value.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

void CheckJsonDepth(std::string_view text, std::string_view what, size_t maxDepth) {
  if (JsonNestingDepth(text, maxDepth) > maxDepth) {
    throw FormatException(std::string(what) + " is nested deeper than " + std::to_string(maxDepth) + " levels");
  }
}

}  // namespace System
