// The nesting guard for JSON text from outside: one bracket-depth scan before any parser or walker sees the text.
#pragma once

#include <cstddef>
#include <string_view>

namespace System {

// Every format we read nests a few levels; the walks over parsed JSON (ours, and the library's own dump and
// copy) recurse once per level, and a frame of them stays under 2 KiB even with the sanitizers, so this many
// levels fit with room to spare in the native room left beside a script's stack on the smallest thread any
// parse runs on (the background runtime's and the dispatcher's: a 7.5 MiB stack of which scripts may take 5).
inline constexpr size_t kMaxJsonDepth = 256;

// The deepest nesting of arrays and objects in the text, brackets inside strings not counted; the scan stops
// once it passes `stopAbove`. Text that is not JSON gives some number: the parser is the one to refuse it.
size_t JsonNestingDepth(std::string_view text, size_t stopAbove = static_cast<size_t>(-1));

// Throws System::FormatException "<what> is nested deeper than <maxDepth> levels" when the text nests deeper.
void CheckJsonDepth(std::string_view text, std::string_view what = "JSON text", size_t maxDepth = kMaxJsonDepth);

}  // namespace System
