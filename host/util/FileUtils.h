// Device file and folder operations the host needs: free space, listings, folder copies and deletes, and the
// plain file reads and writes behind the file systems and the scripts' file API.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quick {

// Failures are host errors named as the base library names them: ArgumentNullException for a missing path,
// FileNotFoundException, DirectoryNotFoundException, UnauthorizedAccessException, IOException.
class FileUtils : public System::Object {
  DRUNE_CLASS("Quick", FileUtils, System::Object);

public:
  FileUtils() = delete;

  // Free bytes of the file system holding the persistent data folder (fragment size times blocks available to
  // unprivileged users). IOException when the folder cannot be examined.
  static int64_t FreeSpace();
  // The Android SDK_INT of "android.os.Build$VERSION", read through the engine's Java bridge.
  static int32_t AndroidAPILevel();

  // Paths of the files in a folder, each the folder joined with the entry's name, entries in name order; a
  // folder is descended into (at its place in the order) only when recursive. A file is kept when the suffix is
  // "*" or the path ends with it. A missing folder gives an empty list. Symbolic links to folders are not
  // descended into, so a link cycle cannot recurse forever.
  static std::vector<std::string> FileList(const std::optional<std::string>& folder, bool recursive,
                                           const std::optional<std::string>& suffix);
  // Deletes the folder with everything in it when it exists.
  static void DeleteDirectoryIfExists(const std::optional<std::string>& folder);
  // Replaces the target folder by a copy of the source folder. The source is checked before anything is
  // deleted: a missing source raises DirectoryNotFoundException and leaves the target as it was; folders that
  // are the same or lie inside each other raise ArgumentException.
  static void CopyAndReplaceDirectory(const std::optional<std::string>& source,
                                      const std::optional<std::string>& target);
  // Copies the source folder's files and subfolders into the target folder, replacing files of the same name. A
  // missing source is only logged ("Directory not found: <source>"); a target that is the source or lies inside
  // it raises ArgumentException.
  static void CopyFiles(const std::optional<std::string>& source, const std::optional<std::string>& target);
  // Deletes the file when a file exists there.
  static void DeleteFileIfExists(const std::optional<std::string>& file);
  // Writes the bytes to the folder joined with the name, replacing the file; the folder must exist
  // (DirectoryNotFoundException). ArgumentNullException for missing bytes or an empty folder or name;
  // ArgumentException for a name that is absolute or has a ".." part, and for a zero character or a lone surrogate
  // in either.
  static void SaveFile(const std::optional<std::vector<uint8_t>>& bytes, const std::optional<std::string>& folder,
                       const std::optional<std::string>& name);

  // ---- Plain file and folder operations ----
  // A regular file (following links); false on any failure.
  static bool FileExists(std::string_view path);
  static bool DirectoryExists(std::string_view path);
  // The whole file; IOException naming the limit for one longer than MaxReadBytes().
  static std::vector<uint8_t> ReadAllBytes(const std::optional<std::string>& path);
  // The file's text: UTF-8 (an invalid sequence read as U+FFFD) unless a byte-order mark names UTF-16 or
  // UTF-32; the mark is not part of the text. The same limit as ReadAllBytes.
  static std::string ReadAllText(const std::optional<std::string>& path);
  // The most a whole read takes into memory, so a file that never ends (/dev/zero, a pipe that keeps being
  // written) fails instead of exhausting memory; 0 restores the default.
  static constexpr uint64_t kDefaultMaxReadBytes = uint64_t{256} << 20;
  static void SetMaxReadBytes(uint64_t bytes);
  static uint64_t MaxReadBytes();
  static std::string DecodeText(std::span<const uint8_t> bytes);
  // Creates or replaces the file.
  static void WriteAllBytes(const std::optional<std::string>& path, std::span<const uint8_t> bytes);
  // UTF-8 without a byte-order mark; no text writes an empty file.
  static void WriteAllText(const std::optional<std::string>& path, const std::optional<std::string>& text);
  // A missing file in an existing folder is no failure.
  static void DeleteFile(const std::optional<std::string>& path);
  // Without recursive the folder must be empty.
  static void DeleteDirectory(const std::optional<std::string>& path, bool recursive);
  // With every missing parent; an existing folder is no failure.
  static void CreateDirectory(const std::optional<std::string>& path);
  // Renames a folder (or file); the target must not exist.
  static void MoveDirectory(const std::optional<std::string>& source, const std::optional<std::string>& target);
};

}  // namespace Quick
