// Directory names, joins and "."/".." folding of "/"-separated paths.
#include "host/util/PathUtils.h"

#include <algorithm>
#include <vector>

#include "platform/system/Exception.h"

namespace Quick {
namespace {

std::string Slashes(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

}  // namespace

std::string PathUtils::GetDirectoryName(std::string_view path) {
  if (path.empty()) return std::string(path);
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string();
  if (slash == 0) return "/";
  return Slashes(std::string(path.substr(0, slash)));
}

std::string PathUtils::Combine(std::span<const std::string_view> parts) {
  std::string joined;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (part.front() == '/') {
      joined.assign(part);
      continue;
    }
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += part;
  }
  return Slashes(std::move(joined));
}

std::string PathUtils::Combine(std::initializer_list<std::string_view> parts) {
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
    pieces.push_back(path.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
    if (next == std::string_view::npos) break;
    start = next + separator.size();
  }
  if (pieces.size() < 2) return std::string(path);

  std::vector<std::string_view> kept;
  for (std::string_view piece : pieces) {
    if (piece == ".") continue;
    if (piece == "..") {
      if (kept.empty()) throw System::ArgumentException("The path climbs above its start: " + std::string(path));
      kept.pop_back();
      continue;
    }
    kept.push_back(piece);
  }
  std::string folded = Combine(std::span<const std::string_view>(kept));
  if (path.starts_with(separator) && !folded.starts_with(separator)) folded.insert(0, separator);
  return folded;
}

}  // namespace Quick
