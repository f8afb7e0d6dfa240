// Reading JSON that a peer sent: a nesting limit that holds before anything recursive walks the text, and a
// tree reader whose cost grows with the text alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/system/JsonDepth.h"

namespace Quorvix::SocketIO {

// The deepest nesting of arrays and objects the client takes from a peer. Everything that walks decoded data
// (the conversion to host values and to script values, placeholder rewriting, printing) recurses once per level,
// so the limit keeps each walk a small fraction of the main thread's stack, sanitizer builds included.
inline constexpr size_t kMaxJsonDepth = 128;

// Whether the text nests arrays and objects at most `limit` deep; brackets inside strings do not count. One pass,
// whatever the text holds; it does not check that the text is JSON.
inline bool JsonNestingWithin(std::string_view text, size_t limit = kMaxJsonDepth) {
  return System::JsonNestingDepth(text, limit) <= limit;
}

// The message that names the nesting limit: "JSON nested deeper than 128 levels".
const char* TooDeepMessage();

enum class JsonReadResult { Ok, Syntax, TooDeep };

// Parses without recursion and without the key search an ordered object makes per key, so a text of many keys
// reads in time linear in its size. A repeated key is kept twice, as the text had it. Nesting past `limit`
// stops the read.
JsonReadResult ReadJsonTree(std::string_view text, nlohmann::ordered_json& out, size_t limit = kMaxJsonDepth);

}  // namespace Quorvix::SocketIO
