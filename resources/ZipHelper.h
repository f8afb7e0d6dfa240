// ZipHelper: unpacking zip archives into folders, and writing one-file or empty archives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/system/Exception.h"

// A damaged archive, a wrong or missing password, an entry that fails its check: the archive's own errors, as
// distinct from the file system's.
DRUNE_EXCEPTION(ZipException, System::Exception);

class ZipHelper {
public:
  ZipHelper() = delete;

  // Unpacks every entry, in archive order, below `folder` (the empty text: the current folder), creating
  // folders as needed. An existing file is kept when `overwrite` is false and replaced otherwise. Entries are
  // paths relative to the folder: a name that is empty, starts with "/", holds "\" or a drive letter, or has a
  // ".." component, and symbolic-link entries, are skipped, so nothing lands outside the folder. Each file is
  // written beside its target and moved into place once its bytes passed the archive's check, so a failed
  // entry leaves no half-written file and never clobbers the one it would replace.
  // Throws FileNotFoundException for a missing archive, ZipException for a damaged archive or a wrong password,
  // IOException when a file cannot be written; the files already unpacked stay. An entry may not inflate past
  // the size it declares, nor the archive past MaxUnpackedBytes(): such an archive raises ZipException and
  // leaves no file of it behind (declared sizes past the cap are refused before anything is written). An archive
  // of more than MaxEntries() entries raises ZipException before anything is written. A stop request of the
  // process (System::Interrupt) is seen between entries: IOException, and nothing of the archive stays.
  static void UnZip(const std::string& zipFile, const std::string& folder, const std::optional<std::string>& password,
                    bool overwrite);

  // Writes (or replaces) the archive `zipPath` with one entry, named after the file's name, holding the whole
  // file, compressed at level 5.
  static void ZipFile(const std::string& filePath, const std::string& zipPath);
  // The same at `compressionLevel` (0 stores, 1 to 9 deflate). `blockSize` is the copy unit the caller asks
  // for; it must be at least 1 (ArgumentOutOfRangeException), and the zip library reads the file its own way.
  // Both forms throw FileNotFoundException "指定要压缩的文件: <path> 不存在!" when the file does not exist.
  static void ZipFile(const std::string& filePath, const std::string& zipPath, int32_t compressionLevel,
                      int32_t blockSize);

  // Writes (or replaces) `zipPath` as a finished archive without entries; the folder's content is not added.
  static void ZipFileDirectory(const std::string& folder, const std::string& zipPath);

  // The most one UnZip writes, so a small archive cannot fill the disk; 0 restores the default.
  static constexpr uint64_t kDefaultMaxUnpackedBytes = uint64_t{512} << 20;
  static void SetMaxUnpackedBytes(uint64_t bytes);
  static uint64_t MaxUnpackedBytes();
  // The most entries (files and folders) one archive may hold, as many as a UI package's items, so that an
  // archive of empty entries cannot make files without end; 0 restores the default.
  static constexpr uint64_t kDefaultMaxEntries = 10000;
  static void SetMaxEntries(uint64_t entries);
  static uint64_t MaxEntries();

  // Whether an entry name stays inside the target folder (the rule UnZip applies).
  static bool IsSafeEntryName(const std::string& name);
};
