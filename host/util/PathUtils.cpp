// Directory names, joins and "."/".." folding of "/"-separated paths.
#include "host/util/PathUtils.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/system/Exception.h"
#include "platform/system/ZeroCharacter.h"

namespace Quick {
namespace {

// Joins, splits and folds "/"-separated paths under two rule sets, with no state kept between
// calls. In PathUtils the fixed-argument joins and ExtractPath all end in the span overload of
// Combine, which also turns backslashes into slashes. FilePath takes text that may be missing,
// leaves backslashes alone, and finds the extension through one helper shared by ChangeExtension,
// GetExtension and HasExtension. Most of it works on the text alone; GetFullPath also reads the
// working directory, and the temporary-file methods read the environment and create a file.
std::string Slashes(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

}  // namespace

std::string PathUtils::GetDirectoryName(std::string_view path) {
  if (path.empty()) return std::string(path);
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string();
  // For "/a" the cut below would leave an empty text, which is the answer for a bare name, so the
  // root is returned by itself.
  if (slash == 0) return "/";
  return Slashes(std::string(path.substr(0, slash)));
}

std::string PathUtils::Combine(std::span<const std::string_view> parts) {
  std::string joined;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (part.front() == '/') {
      // A rooted part discards what was gathered so far: "a", "/b", "c" goes from "a" to "/b" and
      // ends as "/b/c".
      joined.assign(part);
      continue;
    }
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += part;
  }
  return Slashes(std::move(joined));
}

std::string PathUtils::Combine(std::initializer_list<std::string_view> parts) {
  // The span only borrows the list's array, which outlives this call.
  return Combine(std::span<const std::string_view>(parts.begin(), parts.size()));
}

std::string PathUtils::Combine(std::string_view a, std::string_view b) { return Combine({a, b}); }

std::string PathUtils::Combine(std::string_view a, std::string_view b, std::string_view c) {
  return Combine({a, b, c});
}

std::string PathUtils::Combine(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
  return Combine({a, b, c, d});
}

std::string PathUtils::ExtractPath(std::string_view path, std::string_view separator) {
  if (separator.empty()) throw System::ArgumentException("The separator is empty.", "separator");
  std::vector<std::string_view> pieces;
  for (size_t start = 0;;) {
    size_t next = path.find(separator, start);
    // The pieces are views into path, not copies. A separator at the very end yields one last
    // empty piece, which the fold below skips.
    pieces.push_back(path.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
    if (next == std::string_view::npos) break;
    start = next + separator.size();
  }
  // Text without a separator comes back before any folding, so a lone ".." is returned as it is
  // and does not raise.
  if (pieces.size() < 2) return std::string(path);

  std::vector<std::string_view> kept;
  for (std::string_view piece : pieces) {
    // An empty piece ("a//b") is no folder level: a ".." after it climbs over the folder before it.
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      // In "a/../../b" the first ".." removes "a" and the second finds nothing left. A leading
      // separator makes no difference: "/.." raises too.
      if (kept.empty()) throw System::ArgumentException("The path climbs above its start: " + std::string(path));
      kept.pop_back();
      continue;
    }
    kept.push_back(piece);
  }
  std::string folded = Combine(std::span<const std::string_view>(kept));
  // The empty piece before a leading separator was skipped, so "/a/../b" has folded to "b" and
  // gets its separator back here.
  if (path.starts_with(separator) && !folded.starts_with(separator)) folded.insert(0, separator);
  return folded;
}

namespace {

using Text = std::optional<std::string>;

// The extension's "." position in the last segment, or npos.
size_t ExtensionDot(const std::string& path) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  // A dot before the last "/" belongs to a folder name: in "a.b/c" the dot is at 1 and the slash
  // at 3, so there is no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

std::string CollapseSeparators(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

}  // namespace

// ---- FilePath: the script file API's rules ----

std::optional<std::string> FilePath::ChangeExtension(const Text& path, const Text& extension) {
  if (!path) return std::nullopt;
  if (path->empty()) return path;
  std::string s = *path;
  size_t dot = ExtensionDot(s);
  if (dot != std::string::npos) s.erase(dot);
  if (!extension) return s;
  // An empty extension still adds the dot, unlike a missing one: "a.txt" becomes "a." with empty
  // text and "a" with none.
  if (extension->empty() || extension->front() != '.') s += '.';
  s += *extension;
  return s;
}

std::string FilePath::Combine(const Text& a, const Text& b) {
  if (!a) throw System::ArgumentNullException("Value cannot be null.", "path1");
  if (!b) throw System::ArgumentNullException("Value cannot be null.", "path2");
  // Both null checks come first, so a missing part raises even when the other is empty. From here
  // on, front() and back() are only called on text that has characters.
  if (b->empty()) return *a;
  if (a->empty() || b->front() == '/') return *b;
  return a->back() == '/' ? *a + *b : *a + "/" + *b;
}

std::optional<std::string> FilePath::GetDirectoryName(const Text& path) {
  if (!path || path->empty()) return std::nullopt;
  const std::string& s = *path;
  // The number of leading characters that must survive the trimming: for "/a" the last slash is at
  // 0, and the 1 kept here makes the result "/" and not empty.
  size_t root = s.front() == '/' ? 1 : 0;
  size_t last = s.rfind('/');
  if (last == std::string::npos) return std::string();
  if (s.find_first_not_of('/') == std::string::npos) return std::nullopt;
  // Steps back over a run of separators before the last name: "x//y//z" is cut to "x//y", and the
  // collapse then gives "x/y".
  size_t end = last;
  while (end > root && s[end - 1] == '/') --end;
  return CollapseSeparators(s.substr(0, std::max(end, root)));
}

std::optional<std::string> FilePath::GetExtension(const Text& path) {
  if (!path) return std::nullopt;
  size_t dot = ExtensionDot(*path);
  // A dot at the very end counts as no extension, so "a." gives empty text; HasExtension applies
  // the same test.
  if (dot == std::string::npos || dot + 1 == path->size()) return std::string();
  return path->substr(dot);
}

std::optional<std::string> FilePath::GetFileName(const Text& path) {
  if (!path) return std::nullopt;
  size_t slash = path->rfind('/');
  return slash == std::string::npos ? *path : path->substr(slash + 1);
}

std::optional<std::string> FilePath::GetFileNameWithoutExtension(const Text& path) {
  Text name = GetFileName(path);
  if (!name) return std::nullopt;
  // The name holds no "/" any more, so a plain search is enough. Only the last extension goes:
  // "a.tar.gz" gives "a.tar", and ".rc" gives empty text.
  size_t dot = name->rfind('.');
  return dot == std::string::npos ? *name : name->substr(0, dot);
}

std::string FilePath::GetFullPath(const Text& path) {
  if (!path) throw System::ArgumentNullException("Value cannot be null.", "path");
  if (path->empty()) throw System::ArgumentException("The path is empty.", "path");
  System::RefusePath(*path, "path");
  std::string absolute = *path;
  if (absolute.front() != '/') absolute = std::filesystem::current_path().string() + "/" + absolute;
  std::vector<std::string> kept;
  size_t start = 0;
  // The bound includes size() itself: after a trailing "/" start equals the length, and the last
  // piece is then empty and ignored.
  while (start <= absolute.size()) {
    size_t next = absolute.find('/', start);
    std::string piece = absolute.substr(start, next == std::string::npos ? std::string::npos : next - start);
    if (piece == "..") {
      // At the root ".." is dropped silently, so "/../a" becomes "/a", where
      // PathUtils::ExtractPath would raise.
      if (!kept.empty()) kept.pop_back();
    } else if (!piece.empty() && piece != ".") {
      kept.push_back(std::move(piece));
    }
    if (next == std::string::npos) break;
    start = next + 1;
  }
  std::string full;
  for (const std::string& piece : kept) full += "/" + piece;
  if (full.empty()) return "/";
  // The pieces carry no trailing separator, so it is restored from the input: "/a/b/../" gives
  // "/a/", but "/a/b/.." gives "/a".
  if (absolute.back() == '/') full += '/';
  return full;
}

std::optional<std::string> FilePath::GetPathRoot(const Text& path) {
  if (!path) return std::nullopt;
  return IsPathRooted(path) ? std::string("/") : std::string();
}

std::string FilePath::GetTempFileName() {
  std::string pattern = GetTempPath() + "tmpXXXXXX.tmp";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemps replaces the X characters in place, hence the writable, zero-terminated copy. The 4
  // is the length of ".tmp" and must change with that suffix. The file is created and stays on
  // disk after the descriptor is closed, so removing it is up to the caller.
  int fd = ::mkstemps(name.data(), 4);
  if (fd < 0) throw System::IOException(std::string(std::strerror(errno)) + " : '" + pattern + "'");
  ::close(fd);
  return std::string(name.data());
}

std::string FilePath::GetTempPath() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, which also means back() below has a character to read.
  std::string path = tmp && *tmp ? tmp : "/tmp/";
  if (path.back() != '/') path += '/';
  return path;
}

bool FilePath::HasExtension(const Text& path) {
  if (!path) return false;
  size_t dot = ExtensionDot(*path);
  return dot != std::string::npos && dot + 1 < path->size();
}

bool FilePath::IsPathRooted(const Text& path) { return path && !path->empty() && path->front() == '/'; }

}  // namespace Quick
