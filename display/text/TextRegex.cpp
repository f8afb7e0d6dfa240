// ICU regular expressions for the styled texts.
#include "display/text/TextRegex.h"

#include <unicode/regex.h>

#include "platform/system/Exception.h"
#include "platform/system/Interrupt.h"

namespace TextRegex {
namespace {

// Called by the matcher every few thousand steps: a pattern that backtracks without end on some text stops
// once the process is asked to stop.
UBool U_CALLCONV KeepMatching(const void*, int32_t) { return System::Interrupt::Requested() ? false : true; }

}  // namespace

Pattern::Pattern(std::u16string_view pattern, uint32_t flags) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError{};
  // Wraps the caller's characters without copying them; false tells ICU that the buffer need not
  // end in a NUL, which a string_view does not promise.
  icu::UnicodeString source(false, reinterpret_cast<const UChar*>(pattern.data()),
                            static_cast<int32_t>(pattern.size()));
  uint32_t icuFlags = 0;
  if ((flags & DotAll) != 0) icuFlags |= UREGEX_DOTALL;
  if ((flags & MultiLine) != 0) icuFlags |= UREGEX_MULTILINE;
  _pattern.reset(icu::RegexPattern::compile(source, icuFlags, parseError, status));
  if (U_FAILURE(status) || !_pattern) throw System::ArgumentException("The pattern does not compile.");
}

// Defined here because deleting the pattern needs the complete RegexPattern type, which the header
// only declares.
Pattern::~Pattern() = default;

std::vector<Match> Pattern::FindAll(const std::u16string& text) const {
  std::vector<Match> out;
  UErrorCode status = U_ZERO_ERROR;
  // The matcher refers to this string instead of copying it, so the string must be declared first
  // and outlive it.
  icu::UnicodeString input(false, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()));
  std::unique_ptr<icu::RegexMatcher> matcher(_pattern->matcher(input, status));
  if (U_FAILURE(status) || !matcher) return out;
  matcher->setMatchCallback(&KeepMatching, nullptr, status);
  int32_t groups = matcher->groupCount();
  // When KeepMatching returns false, find ends with a failure status; the loop stops and the
  // matches already collected are returned.
  while (matcher->find(status) && U_SUCCESS(status)) {
    Match m;
    m.start = matcher->start(status);
    m.end = matcher->end(status);
    for (int32_t g = 1; g <= groups; ++g) m.groups.emplace_back(matcher->start(g, status), matcher->end(g, status));
    // Group 0 is the whole match, put in front so that indexes equal the pattern's group numbers:
    // a(b) on "xab" gives (1, 3) and (2, 3).
    m.groups.insert(m.groups.begin(), {m.start, m.end});
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace TextRegex
