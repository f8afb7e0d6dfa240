// Base64 text of bytes: the standard alphabet with padding, and the tolerant reading network peers need.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace System {

// The standard alphabet (A-Z a-z 0-9 + /), padded with '=' to a multiple of four.
std::string Base64Encode(std::string_view bytes);

enum class Base64Fault { None, Length, Character };

// Strict standard Base64 into `bytes`: a length that is a multiple of four, at most two '=' and only at the end.
// With `skipWhiteSpace`, space, tab, CR and LF anywhere are passed over first. On a fault `bytes` is unspecified.
Base64Fault Base64Decode(std::string_view text, std::string& bytes, bool skipWhiteSpace);

// Tolerant reading for peers that send either alphabet: '-' and '_' read as '+' and '/', reading stops at the
// first '=', and no length is required (bits left over are dropped). Empty for a character of neither alphabet.
std::optional<std::string> Base64DecodeTolerant(std::string_view text);

}  // namespace System
