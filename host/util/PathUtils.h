// Helpers for "/"-separated paths shared by the module resolver and require.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace Quick {

class PathUtils {
public:
  PathUtils() = delete;

  // Everything before the last "/" ("/" for an entry right under the root, empty for a bare name), with every
  // "\" turned into "/". An empty path comes back unchanged.
  static std::string GetDirectoryName(std::string_view path);

  // The parts joined left to right: empty parts are skipped, a part beginning with "/" starts over, one "/" goes
  // between two parts unless the left one already ends with it; every "\" of the result becomes "/".
  static std::string Combine(std::string_view a, std::string_view b);
  static std::string Combine(std::string_view a, std::string_view b, std::string_view c);
  static std::string Combine(std::string_view a, std::string_view b, std::string_view c, std::string_view d);
  static std::string Combine(std::span<const std::string_view> parts);
  static std::string Combine(std::initializer_list<std::string_view> parts);

  // The path with its "." and ".." segments folded and doubled or trailing separators dropped; a leading
  // separator stays. A ".." that climbs above the start raises ArgumentException.
  static std::string ExtractPath(std::string_view path, std::string_view separator);
};

}  // namespace Quick
