// The two rule sets for "/"-separated paths: PathUtils for module ids (the resolver and require) and FilePath for
// the scripts' CS.Path.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Quick {

// They differ where their callers do. PathUtils works on text that is always there (module ids, search paths),
// turns every backslash into "/" and folds "." and ".." (ExtractPath raises when a path climbs above its start).
// FilePath follows the base library's path rules for scripts: a missing text stays missing (Combine raises
// ArgumentNullException), the directory name of a root or of an empty text is none, doubled separators collapse,
// and only GetFullPath folds "." and "..".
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

// The path operations behind CS.Path, as the base library does them on a "/"-separated platform.
class FilePath {
public:
  FilePath() = delete;

  // No extension text removes the extension; one without a leading "." gets it.
  static std::optional<std::string> ChangeExtension(const std::optional<std::string>& path,
                                                    const std::optional<std::string>& extension);
  // ArgumentNullException for a missing part; a rooted second part stands alone.
  static std::string Combine(const std::optional<std::string>& a, const std::optional<std::string>& b);
  // None for no text, an empty text and a root; separators before the last name are trimmed and doubled ones
  // collapsed.
  static std::optional<std::string> GetDirectoryName(const std::optional<std::string>& path);
  static std::optional<std::string> GetExtension(const std::optional<std::string>& path);
  static std::optional<std::string> GetFileName(const std::optional<std::string>& path);
  static std::optional<std::string> GetFileNameWithoutExtension(const std::optional<std::string>& path);
  // Relative paths are taken from the working directory; "." and ".." folded, a trailing "/" kept.
  static std::string GetFullPath(const std::optional<std::string>& path);
  static std::optional<std::string> GetPathRoot(const std::optional<std::string>& path);
  // A new empty file "tmpXXXXXX.tmp" in the temporary folder.
  static std::string GetTempFileName();
  // $TMPDIR or "/tmp/", ending in "/".
  static std::string GetTempPath();
  static bool HasExtension(const std::optional<std::string>& path);
  static bool IsPathRooted(const std::optional<std::string>& path);
};

}  // namespace Quick
