// URI parsing (RFC 3986 syntax with the lenient forms the base library takes: DOS and UNC paths, backslashes in
// known schemes), normalisation, reference resolution (section 5.2), components, comparison and escaping.
#include "platform/system/Uri.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "platform/system/AsciiText.h"
#include "platform/system/Utf16.h"

namespace System {

namespace {

// Counted in UTF-16 units by Parse, not in UTF-8 bytes; a text of exactly this length still
// passes.
constexpr std::size_t MaxLength = 65519;
// A scheme of 1023 characters passes, one of 1024 throws. The length is tested before the
// characters are.
constexpr std::size_t MaxSchemeLength = 1023;

constexpr const char* Empty = "Invalid URI: The URI is empty.";
// Not just a message: Parse compares a caught exception's text with this one to decide that a
// RelativeOrAbsolute text is relative. A failure that must stay an error there needs a different
// text.
constexpr const char* Undetermined = "Invalid URI: The format of the URI could not be determined.";
constexpr const char* BadScheme = "Invalid URI: The URI scheme is not valid.";
constexpr const char* BadAuthority = "Invalid URI: The Authority/Host could not be parsed.";
constexpr const char* LongScheme = "Invalid URI: The Uri scheme is too long.";
constexpr const char* LongString = "Invalid URI: The Uri string is too long.";
constexpr const char* DosPath = "Invalid URI: A Dos path must be rooted, for example, 'c:\\'.";
constexpr const char* BadHost = "Invalid URI: The hostname could not be parsed.";
constexpr const char* BadPort = "Invalid URI: Invalid port specified.";
constexpr const char* BackslashHost = "Invalid URI: The Authority/Host cannot end with a backslash character ('\\').";
constexpr const char* Relative = "This operation is not supported for a relative URI.";

bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsUnreserved(char c) { return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool IsSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }
bool IsGenDelim(char c) { return std::string_view(":/?#[]@").find(c) != std::string_view::npos; }
bool IsReserved(char c) { return IsSubDelim(c) || IsGenDelim(c); }
// '?', '#', '[', ']' and '%' are left out, so Normalize writes them as escapes in a path. The
// slash is in, because a path is normalised whole and not segment by segment.
bool IsPathChar(char c) { return IsUnreserved(c) || IsSubDelim(c) || c == ':' || c == '@' || c == '/'; }
// Serves both the query and the fragment; a '#' inside either is not in the set and becomes "%23".
bool IsQueryChar(char c) { return IsPathChar(c) || c == '?'; }
bool IsEscape(std::string_view s, std::size_t i) {
  // The bounds test comes first, so an index near or past the end gives false instead of reading
  // outside the text. "%4" at the very end is no escape.
  return i + 2 < s.size() && s[i] == '%' && HexDigitValue(s[i + 1]) >= 0 && HexDigitValue(s[i + 2]) >= 0;
}

// Writes one byte, not one character: a non-ASCII character takes one call for each of its UTF-8
// bytes. 0x2F gives "%2F".
void AppendEscaped(std::string& out, unsigned char b) {
  out += '%';
  out += kHexDigitsUpper[b >> 4];
  out += kHexDigitsUpper[b & 15];
}

// A component in its canonical escaped form: valid escapes with upper-case digits, escaped unreserved characters
// decoded, a stray '%' and every character the component may not hold escaped (non-ASCII as UTF-8 bytes).
std::string Normalize(std::string_view s, bool (*allowed)(char)) {
  // Works byte by byte. With the path set, "%7e%2f%zz" becomes "~%2F%25zz": the tilde is
  // unreserved and decoded, the slash stays escaped with upper-case digits, and the '%' that
  // starts no escape is escaped itself.
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%' && IsEscape(s, i)) {
      char decoded = static_cast<char>(HexDigitValue(s[i + 1]) * 16 + HexDigitValue(s[i + 2]));
      if (IsUnreserved(decoded)) {
        out += decoded;
      } else {
        AppendEscaped(out, static_cast<unsigned char>(decoded));
      }
      // The loop's own increment takes the third character of the escape.
      i += 2;
    } else if (static_cast<unsigned char>(c) < 0x80 && c != '%' && allowed(c)) {
      // The ASCII test comes before the callback, so a component's set never has to answer for
      // UTF-8 bytes, and '%' is refused whatever the set says.
      out += c;
    } else {
      AppendEscaped(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

// The length of the well-formed UTF-8 sequence at bytes[i], or 0.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i) {
  const Utf8Char c = DecodeUtf8At(bytes, i);
  return c.valid ? c.bytes : 0;
}

// Undoes escapes. Escaped bytes that do not form UTF-8 stay escaped; so do those `keep` names (SafeUnescaped).
std::string Unescape(std::string_view s, bool (*keep)(char)) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (!IsEscape(s, i)) {
      out += s[i++];
      continue;
    }
    // A whole run of adjacent escapes is decoded to bytes before any is judged, because one
    // character may span several: "%C3%A9" is a single two-byte sequence. A literal character ends
    // the run.
    std::string bytes;
    std::size_t start = i;
    while (IsEscape(s, i)) {
      bytes += static_cast<char>(HexDigitValue(s[i + 1]) * 16 + HexDigitValue(s[i + 2]));
      i += 3;
    }
    std::size_t k = 0;
    while (k < bytes.size()) {
      std::size_t n = Utf8SequenceAt(bytes, k);
      // The callback is asked about single-byte characters alone; a longer sequence that is well
      // formed is always decoded. With a null callback every well-formed sequence is decoded,
      // reserved characters included.
      if (n == 0 || (n == 1 && keep != nullptr && keep(bytes[k]))) {
        // Byte k of the run came from the three characters at start + 3k. Copying them from the
        // source keeps the case of the hex digits as written. Just one byte is skipped, so
        // decoding picks up again at the next one.
        out.append(s.substr(start + k * 3, 3));
        ++k;
      } else {
        out.append(bytes, k, n);
        k += n;
      }
    }
  }
  return out;
}

// Names what must stay escaped for the readable text to split into the same parts as the escaped
// one: "%2F" stays, as a bare slash would add a segment, while "%20" becomes a space. Control
// characters stay escaped too.
bool KeepWhenSafe(char c) {
  auto u = static_cast<unsigned char>(c);
  return IsReserved(c) || c == '%' || c == '\\' || u < 0x20 || u == 0x7F;
}

// RFC 3986 5.2.4.
std::string RemoveDotSegments(std::string_view input) {
  // Each pass either drops a dot prefix from the input or moves one segment, with its leading
  // slash, to the output. "/a/b/../c" moves "/a" and "/b", then "/../c" becomes "/c" and cuts the
  // output back to "/a", which gives "/a/c".
  std::string in(input);
  std::string out;
  while (!in.empty()) {
    if (in.rfind("../", 0) == 0) {
      in.erase(0, 3);
    } else if (in.rfind("./", 0) == 0) {
      in.erase(0, 2);
    } else if (in.rfind("/./", 0) == 0) {
      in.erase(0, 2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.rfind("/../", 0) == 0 || in == "/..") {
      in = in.size() == 3 ? std::string("/") : in.substr(3);
      // Takes back the last segment together with its slash. With no slash in the output
      // everything goes, so ".." above the root is absorbed: "/../x" gives "/x".
      std::size_t cut = out.rfind('/');
      out.erase(cut == std::string::npos ? 0 : cut);
    } else if (in == "." || in == "..") {
      in.clear();
    } else {
      // The search starts at 1 to pass over the segment's own leading slash. At least one
      // character is therefore moved, which is what makes the loop end.
      std::size_t next = in.find('/', 1);
      if (next == std::string::npos) next = in.size();
      out.append(in, 0, next);
      in.erase(0, next);
    }
  }
  return out;
}

// Compares exactly, so the scheme must already be in lower case, as ParseAbsolute stores it. -1
// means the scheme has no default port, as for "file" or an unknown scheme.
int32_t DefaultPortOf(std::string_view scheme) {
  struct Entry {
    std::string_view scheme;
    int32_t port;
  };
  static constexpr Entry ports[] = {{"http", 80},   {"https", 443}, {"ftp", 21},     {"gopher", 70},
                                    {"nntp", 119},  {"telnet", 23}, {"ldap", 389},   {"mailto", 25},
                                    {"net.tcp", 808}, {"ws", 80},   {"wss", 443}};
  for (const Entry& e : ports) {
    if (e.scheme == scheme) return e.port;
  }
  return -1;
}

// Schemes with an authority whose text may use backslashes for slashes and whose paths lose dot segments.
bool IsKnownHierarchical(std::string_view scheme) {
  // Expects lower case as well. "mailto" is not listed, so its backslashes stay and it may lack
  // "//"; the empty scheme of a relative URI gives false.
  static constexpr std::string_view known[] = {"http", "https",  "ftp", "file",    "gopher",   "nntp",
                                               "telnet", "ldap", "ws",  "wss", "net.tcp", "net.pipe"};
  return std::find(std::begin(known), std::end(known), scheme) != std::end(known);
}

bool ValidScheme(std::string_view s) {
  // The first character must be a letter, so "1a" fails although digits are taken further on.
  if (s.empty() || !IsAlpha(s[0])) return false;
  for (char c : s) {
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// ---- Hosts.

std::optional<std::string> ParseIPv4(std::string_view s) {
  std::string out;
  int parts = 0;
  std::size_t i = 0;
  while (parts < 4) {
    std::size_t start = i;
    unsigned value = 0;
    while (i < s.size() && IsDigit(s[i]) && i - start < 3) value = value * 10 + static_cast<unsigned>(s[i++] - '0');
    // Catches an empty part ("1..2.3") and a part above 255. A part with a fourth digit stops
    // after three and fails at the test for the dot or for the end of the text.
    if (i == start || value > 255) return std::nullopt;
    if (parts > 0) out += '.';
    out += std::to_string(value);
    ++parts;
    if (parts < 4) {
      if (i >= s.size() || s[i] != '.') return std::nullopt;
      ++i;
    }
  }
  if (i != s.size()) return std::nullopt;
  return out;
}

// The text inside the brackets in RFC 5952's form, or nullopt.
std::optional<std::string> ParseIPv6(std::string_view s) {
  // Groups are collected from the left and `gap` remembers how many stood before "::". For
  // "2001:db8::1" there are three groups with the gap at 2; the one behind it moves to index 7,
  // and indexes 2 to 6 stay zero.
  std::array<uint16_t, 8> groups{};
  int count = 0;
  int gap = -1;
  std::size_t i = 0;
  if (s.rfind("::", 0) == 0) {
    gap = 0;
    i = 2;
    if (s.size() == 2) return std::string("::");
  } else if (!s.empty() && s[0] == ':') {
    // A single leading colon has no group in front of it; just the double form may open an
    // address.
    return std::nullopt;
  }
  while (i < s.size()) {
    // Text is left after eight full groups, so there is no room for another.
    if (count == 8) return std::nullopt;
    std::size_t start = i;
    unsigned value = 0;
    while (i < s.size() && HexDigitValue(s[i]) >= 0 && i - start < 4) value = value * 16 + static_cast<unsigned>(HexDigitValue(s[i++]));
    if (i < s.size() && s[i] == '.') {
      // A trailing dotted IPv4 part fills two groups.
      auto v4 = ParseIPv4(s.substr(start));
      // Parses from the start of the group, whose digits were first read as hexadecimal, to the
      // end of the text, so the dotted part has to come last. It needs two free groups, hence at
      // most six before it.
      if (!v4 || count > 6) return std::nullopt;
      unsigned a, b, c, d;
      if (std::sscanf(v4->c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4) return std::nullopt;
      // Two decimal parts share a group: 192 and 168 give 0xC0A8.
      groups[static_cast<std::size_t>(count++)] = static_cast<uint16_t>(a << 8 | b);
      groups[static_cast<std::size_t>(count++)] = static_cast<uint16_t>(c << 8 | d);
      i = s.size();
      break;
    }
    // No hex digit was read, so the text has a foreign character or a third colon in a row. A
    // fifth digit in a group is caught below instead, where a colon is expected.
    if (i == start) return std::nullopt;
    groups[static_cast<std::size_t>(count++)] = static_cast<uint16_t>(value);
    if (i == s.size()) break;
    if (s[i] != ':') return std::nullopt;
    ++i;
    if (i < s.size() && s[i] == ':') {
      // A second "::" would leave the number of zero groups on each side open.
      if (gap >= 0) return std::nullopt;
      gap = count;
      ++i;
    } else if (i == s.size()) {
      // A single colon at the end is refused, as in "1:2:", while "1::" took the branch above and
      // is accepted.
      return std::nullopt;
    }
  }
  // Without a gap all eight groups must be written out; with one there must be fewer than eight,
  // since "::" has to stand for at least one.
  if (gap < 0 && count != 8) return std::nullopt;
  if (gap >= 0 && count == 8) return std::nullopt;
  std::array<uint16_t, 8> full{};
  if (gap < 0) {
    full = groups;
  } else {
    // The groups after the gap are aligned to the right end of the address; the ones between stay
    // zero from the initialisation.
    int tail = count - gap;
    for (int k = 0; k < gap; ++k) full[static_cast<std::size_t>(k)] = groups[static_cast<std::size_t>(k)];
    for (int k = 0; k < tail; ++k) full[static_cast<std::size_t>(8 - tail + k)] = groups[static_cast<std::size_t>(gap + k)];
  }
  // The longest run of two or more zero groups becomes "::" (the first of equal runs).
  int bestStart = -1, bestLen = 0;
  for (int k = 0; k < 8;) {
    if (full[static_cast<std::size_t>(k)] != 0) {
      ++k;
      continue;
    }
    int j = k;
    while (j < 8 && full[static_cast<std::size_t>(j)] == 0) ++j;
    // The strict comparison keeps the first of equal runs, and a lone zero group is printed as
    // "0".
    if (j - k > bestLen && j - k >= 2) {
      bestStart = k;
      bestLen = j - k;
    }
    k = j;
  }
  std::string out;
  char buf[8];
  for (int k = 0; k < 8; ++k) {
    if (k == bestStart) {
      out += "::";
      // Skips the rest of the run; the loop's increment takes its last group. Without a run
      // bestStart stays -1 and no index matches it.
      k += bestLen - 1;
      continue;
    }
    // After "::" the output already ends in a colon, so no separator is added.
    if (!out.empty() && out.back() != ':') out += ':';
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(full[static_cast<std::size_t>(k)]));
    out += buf;
  }
  return out;
}

bool IsDnsName(std::string_view s) {
  // Lengths here and below are in bytes of the text as written, so a non-ASCII letter counts for
  // more than one, and its punycode length plays no part.
  if (s.empty() || s.size() > 255) return false;
  // One trailing dot, the root, is allowed. A second one remains and shows up as an empty label.
  if (s.back() == '.') s.remove_suffix(1);
  std::size_t start = 0;
  // The bound includes the size itself so that the empty label behind a last dot is visited and
  // refused: "a.." fails.
  while (start <= s.size()) {
    std::size_t end = s.find('.', start);
    if (end == std::string_view::npos) end = s.size();
    std::string_view label = s.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
      if (!IsAlpha(c) && !IsDigit(c) && c != '-' && c != '_' && static_cast<unsigned char>(c) < 0x80) return false;
    }
    start = end + 1;
  }
  return true;
}

// A colon is not in the set, so in "a:b:80", where the last colon splits off the port, the
// remaining "a:b" is refused as a host.
bool IsRegNameChar(char c) {
  return IsUnreserved(c) || IsSubDelim(c) || c == '%' || static_cast<unsigned char>(c) >= 0x80;
}

// ---- RFC 3986 appendix B: the five parts of a reference.

struct Reference {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

// Cuts only and checks nothing, so it never fails; whether the parts are valid is left to
// ParseAbsolute, which gets the recomposed text.
Reference Split(std::string_view s) {
  Reference r;
  std::size_t i = 0;
  std::size_t stop = s.find_first_of(":/?#");
  // The colon ends a scheme only when it comes before any '/', '?' or '#' and is not the first
  // character: "/a:b" is all path.
  if (stop != std::string_view::npos && stop > 0 && s[stop] == ':') {
    r.scheme = std::string(s.substr(0, stop));
    i = stop + 1;
  }
  if (s.substr(i, 2) == "//") {
    std::size_t end = s.find_first_of("/?#", i + 2);
    if (end == std::string_view::npos) end = s.size();
    r.authority = std::string(s.substr(i + 2, end - i - 2));
    i = end;
  }
  std::size_t end = s.find_first_of("?#", i);
  if (end == std::string_view::npos) end = s.size();
  r.path = std::string(s.substr(i, end - i));
  i = end;
  if (i < s.size() && s[i] == '?') {
    // Searches for '#' alone, so further question marks belong to the query.
    end = s.find('#', i);
    if (end == std::string_view::npos) end = s.size();
    r.query = std::string(s.substr(i + 1, end - i - 1));
    i = end;
  }
  if (i < s.size() && s[i] == '#') r.fragment = std::string(s.substr(i + 1));
  return r;
}

// The inverse of Split: present but empty parts get their delimiters back, so "a?" stays "a?".
std::string Recompose(const Reference& r) {
  std::string out;
  if (r.scheme) out += *r.scheme + ":";
  if (r.authority) out += "//" + *r.authority;
  out += r.path;
  if (r.query) out += "?" + *r.query;
  if (r.fragment) out += "#" + *r.fragment;
  return out;
}

// RFC 3986 5.2.3.
std::string Merge(const Reference& base, const std::string& path) {
  // With an authority and no path there is no slash to cut at, so one is supplied. Otherwise the
  // base's last segment is replaced: "/a/b" and "c" give "/a/c".
  if (base.authority && base.path.empty()) return "/" + path;
  std::size_t cut = base.path.rfind('/');
  return cut == std::string::npos ? path : base.path.substr(0, cut + 1) + path;
}

// ---- Punycode (RFC 3492).

std::optional<std::u32string> DecodeUtf8(std::string_view s) {
  if (!IsWellFormedUtf8(s)) return std::nullopt;
  return ToUtf32(s);
}

}  // namespace

// Encodes one label, not a whole host, and returns it without the "xn--" prefix, which IdnHost
// adds. ASCII characters come first, then a hyphen, then the positions and values of the others as
// variable-length numbers: "bücher" gives "bcher-kva". Malformed UTF-8 and arithmetic overflow
// give nullopt.
std::optional<std::string> PunycodeEncode(std::string_view label) {
  constexpr uint32_t base = 36, tmin = 1, tmax = 26, skew = 38, damp = 700, initialBias = 72, initialN = 128;
  auto input = DecodeUtf8(label);
  if (!input) return std::nullopt;
  // 0 to 25 become 'a' to 'z', 26 to 35 become '0' to '9'.
  auto digit = [](uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); };
  // Tunes the digit thresholds to the size of the last delta. The first delta is scaled down far
  // more than later ones, since it includes the jump from ASCII up to the script in use.
  auto adapt = [&](uint32_t delta, uint32_t points, bool first) {
    delta = first ? delta / damp : delta / 2;
    delta += delta / points;
    uint32_t k = 0;
    while (delta > ((base - tmin) * tmax) / 2) {
      delta /= base - tmin;
      k += base;
    }
    return k + (base - tmin + 1) * delta / (delta + skew);
  };
  std::string out;
  for (char32_t c : *input) {
    if (c < 0x80) out += static_cast<char>(c);
  }
  const uint32_t basic = static_cast<uint32_t>(out.size());
  // Counts the code points already written. A label without ASCII characters starts at 0 and gets
  // no hyphen.
  uint32_t handled = basic;
  if (basic > 0) out += '-';
  uint32_t n = initialN, delta = 0, bias = initialBias;
  const uint32_t total = static_cast<uint32_t>(input->size());
  while (handled < total) {
    // Finds the smallest code point not yet written. The loop condition guarantees that one
    // exists, so m does not keep its start value.
    uint32_t m = 0xFFFFFFFF;
    for (char32_t c : *input) {
      if (c >= n && c < m) m = c;
    }
    // Tests by division before the multiplication below can wrap. For "bücher" the step is (252 -
    // 128) * 6 = 744.
    if (m - n > (0xFFFFFFFF - delta) / (handled + 1)) return std::nullopt;
    delta += (m - n) * (handled + 1);
    n = m;
    for (char32_t c : *input) {
      // Each smaller code point passed on the way counts as one position, so the 'b' before the
      // 'ü' makes the delta 745. A wrap to zero means overflow.
      if (c < n && ++delta == 0) return std::nullopt;
      if (c == n) {
        uint32_t q = delta;
        for (uint32_t k = base;; k += base) {
          // The threshold is k minus bias, held between tmin and tmax. With delta 745 and bias 72
          // the first two thresholds are 1 and give the digits 10 and 21, "kv"; the next is 26,
          // above the remaining 0, so the last digit is "a".
          uint32_t t = k <= bias ? tmin : k >= bias + tmax ? tmax : k - bias;
          if (q < t) break;
          out += digit(t + (q - t) % (base - t));
          q = (q - t) / (base - t);
        }
        out += digit(q);
        // Has to run before `handled` grows: the comparison with `basic` is what recognises the
        // first non-ASCII code point.
        bias = adapt(delta, handled + 1, handled == basic);
        delta = 0;
        ++handled;
      }
    }
    // Moves the state on to the next code point value, at the start of the label.
    ++delta;
    ++n;
  }
  return out;
}

// Compares UTF-8 bytes. The culture kinds give the same order as the ordinal ones, and ignoring
// case folds ASCII letters alone. An unknown kind throws even when the texts are equal.
int32_t CompareStrings(std::string_view a, std::string_view b, StringComparison comparison) {
  bool fold;
  switch (comparison) {
    case StringComparison::CurrentCulture:
    case StringComparison::InvariantCulture:
    case StringComparison::Ordinal: fold = false; break;
    case StringComparison::CurrentCultureIgnoreCase:
    case StringComparison::InvariantCultureIgnoreCase:
    case StringComparison::OrdinalIgnoreCase: fold = true; break;
    default:
      throw ArgumentException("The string comparison type passed in is currently not supported.", "comparisonType");
  }
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so that non-ASCII bytes sort after ASCII on platforms where char is signed.
    auto x = static_cast<unsigned char>(fold ? AsciiToLower(a[i]) : a[i]);
    auto y = static_cast<unsigned char>(fold ? AsciiToLower(b[i]) : b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// ---- Construction.

Uri::Uri(const std::optional<std::string>& uriString) {
  if (!uriString) throw ArgumentNullException("Value cannot be null.", "uriString");
  Parse(*uriString, UriKind::Absolute);
}

Uri::Uri(const std::optional<std::string>& uriString, UriKind uriKind) {
  if (!uriString) throw ArgumentNullException("Value cannot be null.", "uriString");
  // An enumeration variable can hold any integer, so values outside the three kinds are refused
  // before Parse branches on them.
  if (uriKind != UriKind::RelativeOrAbsolute && uriKind != UriKind::Absolute && uriKind != UriKind::Relative) {
    throw ArgumentException("The value '" + std::to_string(static_cast<int32_t>(uriKind)) +
                            "' passed for the UriKind parameter is invalid.");
  }
  Parse(*uriString, uriKind);
}

Uri::Uri(const Uri* baseUri, const std::optional<std::string>& relativeUri) {
  if (baseUri == nullptr) throw ArgumentNullException("Value cannot be null.", "baseUri");
  // Resolve composes the base's text and dereferences its scheme, which needs an absolute base.
  if (!baseUri->s_.absolute) throw ArgumentOutOfRangeException("Specified argument was out of the range of valid values.", "baseUri");
  // A null reference counts as an empty one, which yields the base without its fragment.
  Resolve(baseUri, relativeUri ? std::string_view(*relativeUri) : std::string_view());
}

Uri::Uri(const Uri* baseUri, const Uri* relativeUri) {
  if (baseUri == nullptr) throw ArgumentNullException("Value cannot be null.", "baseUri");
  if (!baseUri->s_.absolute) throw ArgumentOutOfRangeException("Specified argument was out of the range of valid values.", "baseUri");
  if (relativeUri == nullptr) throw ArgumentNullException("Value cannot be null.", "relativeUri");
  // Hands over the text as it was given, not a canonical form, so an absolute second argument is
  // parsed again and stands for itself.
  Resolve(baseUri, relativeUri->s_.original);
}

// Keeps the text as given, surrounding blanks included, in `original`, and parses the trimmed
// form. When it returns without setting `absolute`, the object is a relative reference whose only
// content is that text.
void Uri::Parse(std::string_view text, UriKind kind) {
  s_.original = std::string(text);
  if (Utf16Length(text) > MaxLength) throw UriFormatException(LongString);
  std::string_view trimmed = TrimAscii(text);
  if (kind == UriKind::Relative) {
    // Any text is a relative reference unless it parses as an absolute URI.
    bool isAbsolute = false;
    if (!trimmed.empty()) {
      // Parses into a separate object, since a parse leaves fields behind in its own state whether
      // it succeeds or fails.
      Uri probe;
      try {
        probe.ParseAbsolute(trimmed);
        isAbsolute = true;
      } catch (const UriFormatException&) {
      }
    }
    if (isAbsolute) {
      throw UriFormatException(
          "A relative URI cannot be created because the 'uriString' parameter represents an absolute URI.");
    }
    return;
  }
  // Blank text is a valid relative reference, so it is an error only when an absolute URI is
  // demanded.
  if (trimmed.empty()) {
    if (kind == UriKind::Absolute) throw UriFormatException(Empty);
    return;
  }
  if (kind == UriKind::Absolute) {
    ParseAbsolute(trimmed);
    return;
  }
  // Either: text that does not even name a scheme is relative; a failure past the scheme is a real error.
  try {
    ParseAbsolute(trimmed);
  } catch (const UriFormatException& e) {
    // Also reached by a known scheme without "//", such as "http:foo", which is therefore kept as
    // relative text here. Other failures, a bad port for instance, are passed on.
    if (e.Message() != Undetermined) throw;
    // The failed parse may have stored a scheme already, so the state is cleared and the text put
    // back.
    s_ = State{};
    s_.original = std::string(text);
  }
}

// Fills the state piece by piece and may throw in between, so it must start from a fresh state,
// and a caller that goes on after a failure has to discard or reset the object. Expects trimmed
// text and leaves `original` to the caller.
void Uri::ParseAbsolute(std::string_view text) {
  std::string work;
  // DOS paths and UNC names are file URIs.
  if (text.size() >= 3 && IsAlpha(text[0]) && text[1] == ':' && (text[2] == '\\' || text[2] == '/')) {
    work = "file:///" + std::string(text);
    s_.implicitFile = true;
  } else if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
    work = "file:" + std::string(text);
    s_.implicitFile = true;
  } else {
    work = std::string(text);
  }
  std::size_t colon = work.find(':');
  std::size_t stop = work.find_first_of("/?#\\");
  // A colon behind a slash, '?', '#' or backslash belongs to a later part, so "a/b:c" names no
  // scheme.
  if (colon == std::string::npos || (stop != std::string::npos && stop < colon)) throw UriFormatException(Undetermined);
  if (colon == 0) throw UriFormatException(BadScheme);
  std::string_view schemeText = std::string_view(work).substr(0, colon);
  if (schemeText.size() > MaxSchemeLength) throw UriFormatException(LongScheme);
  if (!ValidScheme(schemeText)) throw UriFormatException(BadScheme);
  // A lone letter and colon, "c:", is taken for a drive without a root and not for a one-letter
  // scheme.
  if (schemeText.size() == 1 && colon + 1 == work.size()) throw UriFormatException(DosPath);
  // Stored in lower case once; the scheme comparisons and table lookups in the other methods rely
  // on it.
  s_.scheme = AsciiToLower(schemeText);
  const bool known = KnownHierarchical();
  std::string rest = work.substr(colon + 1);
  if (known) std::replace(rest.begin(), rest.end(), '\\', '/');

  // A view into `rest`, consumed from the front as the parts are taken. Changing `rest` from here
  // on requires setting this view again.
  std::string_view r(rest);
  if (r.substr(0, 2) == "//") {
    s_.authority = true;
    r.remove_prefix(2);
    // For other schemes a backslash ends the authority as well, just so that the check below can
    // report it.
    std::size_t end = r.find_first_of(known ? "/?#" : "/?#\\");
    if (end == std::string_view::npos) end = r.size();
    std::string_view auth = r.substr(0, end);
    if (!known && end < r.size() && r[end] == '\\') throw UriFormatException(BackslashHost);
    r.remove_prefix(end);
    // file://c:/x names a local drive, not a host.
    if (s_.scheme == "file" && auth.size() == 2 && IsAlpha(auth[0]) && auth[1] == ':') {
      // The right-hand side is built completely before `rest` is replaced, as both views point
      // into the old text. "//c:/x" becomes the path "/c:/x"; the authority view is then emptied,
      // because its text is gone and "c:" must not be read as host and port.
      rest = "/" + std::string(auth) + std::string(r);
      r = rest;
      auth = {};
    }
    // The last '@' separates the user from the host. An earlier one ends up in the user part and
    // is refused by the loop, so "a@b@c" throws.
    std::size_t at = auth.rfind('@');
    if (at != std::string_view::npos) {
      std::string_view user = auth.substr(0, at);
      for (char c : user) {
        if (!(IsUnreserved(c) || IsSubDelim(c) || c == ':' || c == '%' || static_cast<unsigned char>(c) >= 0x80)) {
          throw UriFormatException(BadAuthority);
        }
      }
      s_.userInfo = Normalize(user, [](char c) { return IsUnreserved(c) || IsSubDelim(c) || c == ':'; });
      auth.remove_prefix(at + 1);
    }
    std::string_view hostText = auth, portText;
    bool hasPort = false;
    // Brackets are handled before the search for a port, since the colons of an IPv6 address would
    // be mistaken for the port's.
    if (!auth.empty() && auth[0] == '[') {
      std::size_t close = auth.find(']');
      if (close == std::string_view::npos) throw UriFormatException(BadHost);
      auto v6 = ParseIPv6(auth.substr(1, close - 1));
      if (!v6) throw UriFormatException(BadHost);
      // The brackets stay in the stored host, so composed text needs no special case; DnsSafeHost
      // and IdnHost take them off.
      s_.host = "[" + *v6 + "]";
      s_.hostType = UriHostNameType::IPv6;
      std::string_view after = auth.substr(close + 1);
      if (!after.empty()) {
        if (after[0] != ':') throw UriFormatException(BadHost);
        hasPort = true;
        portText = after.substr(1);
      }
    } else {
      std::size_t c = auth.rfind(':');
      if (c != std::string_view::npos) {
        hostText = auth.substr(0, c);
        portText = auth.substr(c + 1);
        hasPort = true;
      }
      for (char ch : hostText) {
        if (!IsRegNameChar(ch)) throw UriFormatException(BadHost);
      }
      if (hostText.empty()) {
        if (s_.scheme != "file" && known) throw UriFormatException(BadHost);
        s_.hostType = s_.scheme == "file" ? UriHostNameType::Basic : UriHostNameType::Unknown;
      } else if (auto v4 = ParseIPv4(hostText)) {
        s_.host = *v4;
        s_.hostType = UriHostNameType::IPv4;
      } else {
        // A name that breaks the DNS rules, such as "a-.com", is still accepted and is marked
        // Basic.
        s_.host = AsciiToLower(hostText);
        s_.hostType = IsDnsName(s_.host) ? UriHostNameType::Dns : UriHostNameType::Basic;
      }
    }
    // A colon without digits counts as no port: the default applies and explicitPort stays false.
    if (hasPort && !portText.empty()) {
      // At most five digits bounds the sum at 99999, so the integer cannot overflow before the
      // range test.
      if (portText.size() > 5) throw UriFormatException(BadPort);
      int32_t port = 0;
      for (char ch : portText) {
        if (!IsDigit(ch)) throw UriFormatException(BadPort);
        port = port * 10 + (ch - '0');
      }
      if (port > 65535) throw UriFormatException(BadPort);
      s_.port = port;
      s_.explicitPort = true;
    }
    // hasPort and not explicitPort, so even an empty port after a file host is refused.
    if (s_.scheme == "file" && !s_.host.empty() && (hasPort || !s_.userInfo.empty())) throw UriFormatException(BadAuthority);
  } else if (known) {
    throw UriFormatException(Undetermined);
  }
  // -1 when the scheme has no default, which keeps the port out of composed text.
  if (!s_.explicitPort) s_.port = DefaultPortOf(s_.scheme);

  // Whichever of '?' and '#' comes first ends the path; a '?' behind the '#' is part of the
  // fragment.
  std::size_t q = r.find_first_of("?#");
  std::string_view pathText = r.substr(0, q == std::string_view::npos ? r.size() : q);
  r.remove_prefix(pathText.size());
  if (!r.empty() && r[0] == '?') {
    std::size_t hash = r.find('#');
    std::string_view queryText = r.substr(0, hash == std::string_view::npos ? r.size() : hash);
    // Stored with its '?', so an empty string means no query while a bare "?" is kept.
    // PathAndQuery, Compose and MakeRelativeUri append it as it stands; the fragment keeps its '#'
    // in the same way.
    s_.query = "?" + Normalize(queryText.substr(1), IsQueryChar);
    r.remove_prefix(queryText.size());
  }
  if (!r.empty() && r[0] == '#') s_.fragment = "#" + Normalize(r.substr(1), IsQueryChar);

  if (!s_.authority && s_.scheme == "mailto") {
    // mailto:user@host: the address's two halves read as user information and host (an address without a user
    // part stays a path, so that the text reads back the same).
    std::size_t at = pathText.rfind('@');
    if (at != std::string_view::npos && at > 0) {
      // The host is kept as written, so a byte that no part of a URI may hold unescaped (a control byte, a space,
      // a backslash) would make the canonical text another URI.
      for (char c : pathText.substr(at + 1)) {
        if (!IsRegNameChar(c) && !IsPathChar(c)) throw UriFormatException(BadHost);
      }
      // A colon is not in this set, unlike in the user information of an authority, and becomes
      // "%3A".
      s_.userInfo = Normalize(pathText.substr(0, at), [](char c) { return IsUnreserved(c) || IsSubDelim(c); });
      s_.host = AsciiToLower(pathText.substr(at + 1));
      s_.hostType = IsDnsName(s_.host) ? UriHostNameType::Dns : UriHostNameType::Basic;
      // Both halves now live in userInfo and host; left in the path, the address would be written
      // twice by Compose.
      pathText = {};
    }
  }
  // Must come before the dot segments are removed: "%2e%2e" is decoded to ".." here and then
  // counts as one.
  s_.path = Normalize(pathText, IsPathChar);
  if (s_.authority) {
    if (s_.path.empty() || s_.path[0] != '/') s_.path.insert(0, "/");
    s_.path = RemoveDotSegments(s_.path);
  }
  // Set last, so an exception above leaves an object that does not pass for absolute.
  s_.absolute = true;
}

// Works on a new object: its own state stays untouched until the probe is taken over or the final
// text is parsed. The combination is done on text, and ParseAbsolute then normalises and checks
// the result like any other URI.
void Uri::Resolve(const Uri* baseUri, std::string_view reference) {
  std::string ref(TrimAscii(reference));
  if (baseUri->KnownHierarchical()) std::replace(ref.begin(), ref.end(), '\\', '/');
  // An absolute reference (a DOS or UNC path included) stands for itself.
  {
    // A failed probe is no error, it just means that the text goes through the reference rules
    // below.
    Uri probe;
    bool isAbsolute = false;
    try {
      if (!ref.empty()) {
        probe.ParseAbsolute(ref);
        isAbsolute = true;
      }
    } catch (const UriFormatException&) {
    }
    // A reference naming the base's own scheme is relative to it (RFC 3986 5.2.2, the non-strict reading).
    if (isAbsolute && !(probe.s_.scheme == baseUri->s_.scheme && baseUri->KnownHierarchical() && !probe.s_.authority)) {
      s_ = std::move(probe.s_);
      s_.original = std::string(reference);
      return;
    }
  }
  Reference base = Split(baseUri->Compose(UriComponents::AbsoluteUri, UriFormat::UriEscaped));
  Reference r = Split(ref);
  if (r.scheme && AsciiEqualsIgnoreCase(*r.scheme, *base.scheme)) r.scheme.reset();
  Reference t;
  // Reached by a reference with another scheme whose probe failed, such as "https:g" on an http
  // base; the parse at the end reports it.
  if (r.scheme) {
    t = r;
    t.path = RemoveDotSegments(r.path);
  } else {
    if (r.authority) {
      t.authority = r.authority;
      t.path = RemoveDotSegments(r.path);
      t.query = r.query;
    } else {
      if (r.path.empty()) {
        t.path = base.path;
        t.query = r.query ? r.query : base.query;
      } else {
        t.path = r.path[0] == '/' ? RemoveDotSegments(r.path) : RemoveDotSegments(Merge(base, r.path));
        t.query = r.query;
      }
      t.authority = base.authority;
    }
    t.scheme = base.scheme;
  }
  // The base's fragment is never inherited.
  t.fragment = r.fragment;
  std::string text = Recompose(t);
  ParseAbsolute(text);
  // Here `original` is the combined text and not the reference that was passed in;
  // IsWellFormedOriginalString judges this text.
  s_.original = text;
}

// ---- Statics.

UriHostNameType Uri::CheckHostName(const std::optional<std::string>& name) {
  if (!name || name->empty()) return UriHostNameType::Unknown;
  std::string_view n(*name);
  // IPv4 goes first, because four numbers with dots also satisfy the DNS rules.
  if (ParseIPv4(n)) return UriHostNameType::IPv4;
  if (n.size() >= 2 && n.front() == '[' && n.back() == ']') n = n.substr(1, n.size() - 2);
  if (ParseIPv6(n)) return UriHostNameType::IPv6;
  // Tests the name with its brackets, so "[abc]" is Unknown and not a DNS name.
  if (IsDnsName(*name)) return UriHostNameType::Dns;
  return UriHostNameType::Unknown;
}

bool Uri::CheckSchemeName(const std::optional<std::string>& schemeName) {
  return schemeName && ValidScheme(*schemeName);
}

std::string Uri::HexEscape(char16_t character) {
  // The result is a single escape of the value itself, not of its UTF-8 form: U+00E9 gives "%E9".
  // Larger values do not fit into two digits.
  if (character > 0xFF) throw ArgumentOutOfRangeException("Specified argument was out of the range of valid values.", "character");
  std::string out;
  AppendEscaped(out, static_cast<unsigned char>(character));
  return out;
}

bool Uri::IsHexEncoding(const std::optional<std::string>& pattern, int32_t index) {
  if (!pattern) throw ArgumentNullException("Value cannot be null.", "pattern");
  // The index counts UTF-16 units, which differ from byte positions once the text has non-ASCII
  // characters.
  std::u16string units = ToUtf16(*pattern);
  // The size is tested before 3 is subtracted, as the unsigned difference would wrap for shorter
  // texts.
  if (index < 0 || units.size() < 3 || static_cast<std::size_t>(index) > units.size() - 3) return false;
  // The range test must precede the cast, which could turn another character into a digit: U+0141
  // would narrow to 'A'.
  auto hex = [](char16_t c) { return c < 0x80 && HexDigitValue(static_cast<char>(c)) >= 0; };
  auto i = static_cast<std::size_t>(index);
  return units[i] == u'%' && hex(units[i + 1]) && hex(units[i + 2]);
}

bool Uri::IsHexDigit(char16_t character) { return character < 0x80 && HexDigitValue(static_cast<char>(character)) >= 0; }

int32_t Uri::FromHex(char16_t digit) {
  if (!IsHexDigit(digit)) throw ArgumentException("Specified argument was out of the range of valid values.", "digit");
  return HexDigitValue(static_cast<char>(digit));
}

int32_t Uri::Compare(const Uri* uri1, const Uri* uri2, UriComponents partsToCompare, UriFormat compareFormat,
                     StringComparison comparisonType) {
  // A null sorts before any URI, and a relative URI before an absolute one. Two relative ones
  // compare by their given text, without regard to the parts and format asked for.
  if (uri1 == nullptr) return uri2 == nullptr ? 0 : -1;
  if (uri2 == nullptr) return 1;
  if (!uri1->s_.absolute || !uri2->s_.absolute) {
    if (uri1->s_.absolute) return 1;
    if (uri2->s_.absolute) return -1;
    return CompareStrings(uri1->s_.original, uri2->s_.original, comparisonType);
  }
  return CompareStrings(uri1->GetComponents(partsToCompare, compareFormat),
                        uri2->GetComponents(partsToCompare, compareFormat), comparisonType);
}

bool Uri::IsWellFormedUriString(const std::optional<std::string>& uriString, UriKind uriKind) {
  if (!uriString) return false;
  try {
    Uri uri(uriString, uriKind);
    return uri.IsWellFormedOriginalString();
  } catch (const Exception&) {
    // Parse errors and an invalid uriKind alike count as not well formed.
    return false;
  }
}

std::string Uri::UnescapeDataString(const std::optional<std::string>& stringToUnescape) {
  if (!stringToUnescape) throw ArgumentNullException("Value cannot be null.", "stringToUnescape");
  // Decodes reserved characters too, so "%2F" becomes a slash; "%FF", which is no UTF-8, stays as
  // it is.
  return Unescape(*stringToUnescape, nullptr);
}

std::string Uri::EscapeUriString(const std::optional<std::string>& stringToEscape) {
  if (!stringToEscape) throw ArgumentNullException("Value cannot be null.", "stringToEscape");
  std::string out;
  for (char c : *stringToEscape) {
    // Reserved characters pass, so the structure of a whole URI survives. '%' is in neither set,
    // so text that is already escaped is escaped again: "%20" becomes "%2520".
    if (static_cast<unsigned char>(c) < 0x80 && (IsUnreserved(c) || IsReserved(c))) {
      out += c;
    } else {
      AppendEscaped(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

std::string Uri::EscapeDataString(const std::optional<std::string>& stringToEscape) {
  if (!stringToEscape) throw ArgumentNullException("Value cannot be null.", "stringToEscape");
  std::string out;
  for (char c : *stringToEscape) {
    // For a single value inside a URI: delimiters are escaped as well, so "a/b" becomes "a%2Fb".
    if (static_cast<unsigned char>(c) < 0x80 && IsUnreserved(c)) {
      out += c;
    } else {
      AppendEscaped(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

// ---- Components.

void Uri::RequireAbsolute() const {
  if (!s_.absolute) throw InvalidOperationException(Relative);
}

// Makes no check for an absolute URI; an empty scheme gives -1.
int32_t Uri::DefaultPort() const { return DefaultPortOf(s_.scheme); }

bool Uri::KnownHierarchical() const { return IsKnownHierarchical(s_.scheme); }

// Writes the requested parts in the order they have in a URI and adds delimiters only where a
// neighbour is requested as well or KeepDelimiter is set. It does not validate its arguments; the
// callers ensure an absolute URI.
std::string Uri::Compose(UriComponents components, UriFormat format) const {
  const auto bits = static_cast<uint32_t>(components);
  auto has = [&](UriComponents c) { return (bits & static_cast<uint32_t>(c)) != 0; };
  const bool keep = has(UriComponents::KeepDelimiter);
  const bool hostPart = has(UriComponents::Host);
  const bool scheme = has(UriComponents::Scheme);
  const bool user = has(UriComponents::UserInfo) && !s_.userInfo.empty();
  const bool strongPort = has(UriComponents::StrongPort);
  const bool port = (has(UriComponents::Port) && s_.explicitPort && s_.port != DefaultPort()) || (strongPort && s_.port >= 0);
  auto text = [&](const std::string& escaped) {
    switch (format) {
      case UriFormat::UriEscaped: return escaped;
      case UriFormat::Unescaped: return Unescape(escaped, nullptr);
      // Stands for SafeUnescaped; GetComponents refuses other values before they get here.
      default: return Unescape(escaped, &KeepWhenSafe);
    }
  };
  std::string out;
  if (scheme) {
    out += s_.scheme;
    // The scheme alone is the bare name, "http"; "://" or ":" follows when another part is
    // requested or the delimiters are to be kept.
    const bool more = (bits & ~static_cast<uint32_t>(UriComponents::Scheme) &
                       ~static_cast<uint32_t>(UriComponents::KeepDelimiter)) != 0;
    if (more || keep) out += s_.authority ? "://" : ":";
  }
  if (user) {
    out += text(s_.userInfo);
    if (hostPart || keep) out += '@';
  }
  if (hostPart) {
    if (has(UriComponents::NormalizedHost) || format == UriFormat::UriEscaped) {
      // IdnHost returns an IPv6 address without brackets, so the stored host is used for it. In
      // escaped form a non-ASCII name comes out in punycode: "bücher.de" as "xn--bcher-kva.de".
      out += IdnHost().empty() ? s_.host : (s_.hostType == UriHostNameType::IPv6 ? s_.host : IdnHost());
    } else {
      out += s_.host;
    }
  }
  if (port) {
    if (hostPart || keep) out += ':';
    out += std::to_string(s_.port);
  }
  const bool path = has(UriComponents::Path);
  const bool query = has(UriComponents::Query);
  const bool fragment = has(UriComponents::Fragment);
  const bool server = scheme || user || hostPart || port;
  if (path) {
    std::string p = text(s_.path);
    // A path asked for alone comes without its leading slash.
    if (!server && !query && !fragment && !keep && !p.empty() && p[0] == '/') p.erase(0, 1);
    out += p;
  }
  // The stored query begins with '?', which is cut off when nothing requested precedes it.
  if (query && !s_.query.empty()) out += (server || path || keep) ? text(s_.query) : text(s_.query.substr(1));
  if (fragment && !s_.fragment.empty()) {
    out += (server || path || query || keep) ? text(s_.fragment) : text(s_.fragment.substr(1));
  }
  return out;
}

std::string Uri::AbsolutePath() const {
  RequireAbsolute();
  return s_.path;
}

std::string Uri::AbsoluteUri() const {
  RequireAbsolute();
  return Compose(UriComponents::AbsoluteUri, UriFormat::UriEscaped);
}

std::string Uri::LocalPath() const {
  RequireAbsolute();
  if (s_.scheme != "file") return Unescape(s_.path, nullptr);
  std::string path = Unescape(s_.path, nullptr);
  if (!s_.host.empty()) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "\\\\" + s_.host + path;
  }
  // A drive path reads with the drive's own separators.
  if (path.size() >= 3 && path[0] == '/' && IsAlpha(path[1]) && path[2] == ':') {
    // "/c:/a" becomes "c:\a". A file path without host or drive, such as "/etc/x", keeps its
    // slashes.
    path.erase(0, 1);
    std::replace(path.begin(), path.end(), '/', '\\');
  }
  return path;
}

std::string Uri::Authority() const {
  RequireAbsolute();
  // User information is left out, and the port appears only when it differs from the default.
  return Compose(static_cast<UriComponents>(static_cast<int32_t>(UriComponents::Host) |
                                            static_cast<int32_t>(UriComponents::Port)),
                 UriFormat::Unescaped);
}

UriHostNameType Uri::HostNameType() const {
  RequireAbsolute();
  return s_.hostType;
}

bool Uri::IsDefaultPort() const {
  RequireAbsolute();
  // Also true for a scheme without a default port when the text gave none.
  return !s_.explicitPort || s_.port == DefaultPort();
}

bool Uri::IsFile() const {
  RequireAbsolute();
  return s_.scheme == "file";
}

bool Uri::IsLoopback() const {
  RequireAbsolute();
  if (s_.scheme == "file" && s_.host.empty()) return true;
  // Works on the canonical host, so "[0:0:0:0:0:0:0:1]" is already "[::1]". The type test keeps a
  // name like "127.example" from matching the IPv4 prefix.
  return s_.host == "localhost" || s_.host == "[::1]" || (s_.hostType == UriHostNameType::IPv4 && s_.host.rfind("127.", 0) == 0);
}

std::string Uri::PathAndQuery() const {
  RequireAbsolute();
  return s_.path + s_.query;
}

// Each segment keeps its trailing slash, so joining them gives the path again: "/a/b" yields "/",
// "a/" and "b". An empty path yields none.
std::vector<std::string> Uri::Segments() const {
  RequireAbsolute();
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start < s_.path.size()) {
    std::size_t slash = s_.path.find('/', start);
    std::size_t end = slash == std::string::npos ? s_.path.size() : slash + 1;
    segments.push_back(s_.path.substr(start, end - start));
    start = end;
  }
  return segments;
}

bool Uri::IsUnc() const {
  RequireAbsolute();
  return s_.scheme == "file" && !s_.host.empty();
}

std::string Uri::Host() const {
  RequireAbsolute();
  return s_.host;
}

int32_t Uri::Port() const {
  RequireAbsolute();
  return s_.port;
}

std::string Uri::Query() const {
  RequireAbsolute();
  return s_.query;
}

std::string Uri::Fragment() const {
  RequireAbsolute();
  return s_.fragment;
}

std::string Uri::Scheme() const {
  RequireAbsolute();
  return s_.scheme;
}

std::string Uri::DnsSafeHost() const {
  RequireAbsolute();
  // Cuts off the first and last characters, the brackets ParseAbsolute put around the address.
  if (s_.hostType == UriHostNameType::IPv6) return s_.host.substr(1, s_.host.size() - 2);
  return IdnHost();
}

std::string Uri::IdnHost() const {
  RequireAbsolute();
  if (s_.hostType == UriHostNameType::IPv6) return s_.host.substr(1, s_.host.size() - 2);
  // Encodes label by label, as punycode is defined for single labels. ASCII labels are copied, and
  // a label that cannot be encoded stays as written.
  std::string out;
  std::size_t start = 0;
  // The bound includes the size, so an empty host takes one pass and gives an empty string, and a
  // trailing dot is kept.
  while (start <= s_.host.size()) {
    std::size_t dot = s_.host.find('.', start);
    if (dot == std::string::npos) dot = s_.host.size();
    std::string_view label = std::string_view(s_.host).substr(start, dot - start);
    bool ascii = std::all_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::optional<std::string> encoded = ascii ? std::nullopt : PunycodeEncode(label);
    out += encoded ? "xn--" + *encoded : std::string(label);
    if (dot < s_.host.size()) out += '.';
    start = dot + 1;
  }
  return out;
}

std::string Uri::UserInfo() const {
  RequireAbsolute();
  return s_.userInfo;
}

std::string Uri::GetLeftPart(UriPartial part) const {
  RequireAbsolute();
  const auto c = [](std::initializer_list<UriComponents> list) {
    int32_t bits = 0;
    for (UriComponents x : list) bits |= static_cast<int32_t>(x);
    return static_cast<UriComponents>(bits);
  };
  switch (part) {
    case UriPartial::Scheme:
      return Compose(c({UriComponents::Scheme, UriComponents::KeepDelimiter}), UriFormat::UriEscaped);
    case UriPartial::Authority:
      // A URI such as a mailto address has a host but no authority, so there is no left part to
      // give.
      if (!s_.authority) return "";
      return Compose(c({UriComponents::Scheme, UriComponents::UserInfo, UriComponents::Host, UriComponents::Port}),
                     UriFormat::UriEscaped);
    case UriPartial::Path:
      return Compose(c({UriComponents::Scheme, UriComponents::UserInfo, UriComponents::Host, UriComponents::Port,
                        UriComponents::Path}),
                     UriFormat::UriEscaped);
    case UriPartial::Query:
      return Compose(c({UriComponents::Scheme, UriComponents::UserInfo, UriComponents::Host, UriComponents::Port,
                        UriComponents::Path, UriComponents::Query}),
                     UriFormat::UriEscaped);
  }
  throw ArgumentException("The value '" + std::to_string(static_cast<int32_t>(part)) +
                          "' passed for the UriPartial parameter is invalid.", "part");
}

std::string Uri::ToString() const {
  if (!s_.absolute) return s_.original;
  // The readable form: "%20" shows as a space while "%2F" stays escaped. A non-ASCII host shows as
  // stored and not in punycode.
  return Compose(UriComponents::AbsoluteUri, UriFormat::SafeUnescaped);
}

// A string is parsed first and compared as a URI. User information and fragment take no part, and
// relative URIs are equal only when their given texts are.
bool Uri::Equals(const Any& comparand) const {
  // Owns the URI made from a string while `other` points to it, so it has to outlive the
  // comparisons below.
  Ref<Uri> parsed;
  const Uri* other = dynamic_cast<const Uri*>(comparand.ObjectPtr());
  if (other == nullptr) {
    if (!comparand.Is<std::string>()) return false;
    try {
      parsed = MakeRef<Uri>(comparand.As<std::string>(), UriKind::RelativeOrAbsolute);
    } catch (const Exception&) {
      return false;
    }
    other = parsed.get();
  }
  if (s_.absolute != other->s_.absolute) return false;
  if (!s_.absolute) return s_.original == other->s_.original;
  // Hosts compare in their ASCII form, so a name and its punycode spelling are one host.
  return s_.scheme == other->s_.scheme && AsciiEqualsIgnoreCase(IdnHost(), other->IdnHost()) && s_.port == other->s_.port &&
         Unescape(s_.path, &KeepWhenSafe) == Unescape(other->s_.path, &KeepWhenSafe) &&
         Unescape(s_.query, &KeepWhenSafe) == Unescape(other->s_.query, &KeepWhenSafe);
}

// For "/a/b/c" and "/a/d" the shared part is "/a/"; the rest of the source, "b/c", has one slash
// and so gives one "../", and the result is "../d". The target's query and fragment are appended.
Ref<Uri> Uri::MakeRelativeUri(const Uri* uri) const {
  if (uri == nullptr) throw ArgumentNullException("Value cannot be null.", "uri");
  RequireAbsolute();
  uri->RequireAbsolute();
  if (s_.scheme != uri->s_.scheme || !AsciiEqualsIgnoreCase(s_.host, uri->s_.host) || s_.port != uri->s_.port) {
    // No relative reference leads to another scheme, host or port, so the target itself is
    // returned.
    return MakeRef<Uri>(uri->s_.original, UriKind::Absolute);
  }
  const std::string& from = s_.path;
  const std::string& to = uri->s_.path;
  // The longest shared run of whole segments.
  std::size_t common = 0;
  for (std::size_t i = 0; i < from.size() && i < to.size() && from[i] == to[i]; ++i) {
    // Moves on only at a slash, so "/ab" and "/ac" share "/" and not "/a".
    if (from[i] == '/') common = i + 1;
  }
  std::string relative;
  for (std::size_t i = common; i < from.size(); ++i) {
    if (from[i] == '/') relative += "../";
  }
  relative += to.substr(common) + uri->s_.query + uri->s_.fragment;
  // A first segment with a colon would read as a scheme.
  std::size_t colon = relative.find(':'), slash = relative.find('/');
  // "x:y" becomes "./x:y". The colon is looked for in the query and fragment too, where the extra
  // "./" does not change the target.
  if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) relative.insert(0, "./");
  return MakeRef<Uri>(relative, UriKind::Relative);
}

std::string Uri::GetComponents(UriComponents components, UriFormat format) const {
  const auto bits = static_cast<uint32_t>(components);
  const auto serial = static_cast<uint32_t>(UriComponents::SerializationInfoString);
  if ((bits & serial) != 0 && bits != serial) {
    throw ArgumentOutOfRangeException("UriComponents.SerializationInfoString must not be combined with other UriComponents.",
                                      "components");
  }
  if (format != UriFormat::UriEscaped && format != UriFormat::Unescaped && format != UriFormat::SafeUnescaped) {
    throw ArgumentOutOfRangeException("Specified argument was out of the range of valid values.", "format");
  }
  // Comes before the check for an absolute URI: this one request also works for a relative URI and
  // returns its given text.
  if (bits == serial) return s_.absolute ? Compose(UriComponents::AbsoluteUri, UriFormat::UriEscaped) : s_.original;
  RequireAbsolute();
  return Compose(components, format);
}

bool Uri::IsWellFormedOriginalString() const {
  // A DOS path or UNC name was accepted by leniency and has no scheme in its text.
  if (s_.implicitFile) return false;
  std::string_view s = s_.original;
  // Judges the text as given, not the canonical form, so blanks that Parse trimmed away count
  // against it.
  if (s != TrimAscii(s)) return false;
  int hashes = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '#' && ++hashes > 1) return false;
    if (c == '%') {
      if (!IsEscape(s, i)) return false;
      // Steps over the '%' alone; the two digits are unreserved and pass on their own.
      continue;
    }
    // Non-ASCII characters are allowed unescaped, while a space, a backslash or a control
    // character fails below.
    if (static_cast<unsigned char>(c) >= 0x80) continue;
    if (!IsUnreserved(c) && !IsReserved(c)) return false;
  }
  return true;
}

bool Uri::IsBaseOf(const Uri* uri) const {
  if (uri == nullptr) throw ArgumentNullException("Value cannot be null.", "uri");
  RequireAbsolute();
  Ref<Uri> resolved;
  if (!uri->s_.absolute) {
    // The relative URI is resolved against this one first; `resolved` keeps the result alive while
    // `uri` points to it.
    resolved = MakeRef<Uri>(this, uri);
    uri = resolved.get();
  }
  if (s_.scheme != uri->s_.scheme || !AsciiEqualsIgnoreCase(s_.host, uri->s_.host) || s_.port != uri->s_.port) return false;
  // Everything up to the last slash: a base path "/a/b" covers whatever lies under "/a/". Without
  // a slash, rfind's npos plus one wraps to 0 and the prefix is empty, which matches any path.
  std::string prefix = s_.path.substr(0, s_.path.rfind('/') + 1);
  return uri->s_.path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace System
