// ZipHelper over libzip.
#include "resources/ZipHelper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/ZipInflation.h"
#include "platform/system/Interrupt.h"
#include "platform/system/TemporaryFiles.h"

namespace fs = std::filesystem;

namespace {

// Discarding closes the archive without writing changes, so any exception in ZipFile before
// zip_close succeeds drops the new archive. UnZip opens read-only and has nothing to lose by it.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

std::string ErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The text is copied into a string before zip_error_fini, which may free the buffer that
  // zip_error_strerror returned.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Sorts libzip's codes by kind: a missing file, then trouble with the file system or memory, and
// in the default branch errors of the archive itself, such as a file that is not a zip.
[[noreturn]] void ThrowOpenError(int code, const std::string& path) {
  switch (code) {
    case ZIP_ER_NOENT:
      throw System::FileNotFoundException("Could not find file '" + path + "'.");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_WRITE:
    case ZIP_ER_SEEK:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
    case ZIP_ER_REMOVE:
    case ZIP_ER_MEMORY:
      throw System::IOException("Cannot open zip file '" + path + "': " + ErrorText(code));
    default:
      throw ZipException("Cannot open zip file '" + path + "': " + ErrorText(code));
  }
}

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
    return false;
  }
  // Archives made on Unix keep the file mode in the upper 16 bits of the external attributes. For
  // 0xA1FF0000 the shift gives 0xA1FF, octal 120777, whose type bits mark a symbolic link. On
  // other systems those bits have no such meaning, hence the test of the system first.
  return system == ZIP_OPSYS_UNIX && S_ISLNK(static_cast<mode_t>(attributes >> 16));
}

// One write may take fewer bytes than asked, so the loop goes on from where it stopped: of 8192
// bytes with 4096 taken, the next call starts 4096 further on with 4096 left. A call interrupted
// by a signal before writing anything is repeated.
void WriteAll(int fd, const char* data, size_t size, const std::string& path) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw System::IOException("Could not write '" + path + "': " + std::strerror(errno));
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

// An archive that would unpack past a limit: nothing of it is written.
struct LimitExceeded : ZipException {
  using ZipException::ZipException;
};

// The process was asked to stop between two entries: nothing of the archive is written.
struct Stopped : System::IOException {
  using System::IOException::IOException;
};

// An entry's bytes in a temporary beside its target, not yet in place.
struct Staged {
  System::TemporaryFile file;
  fs::path target;
};

// Copies the entry's bytes, at most `declared` of them and at most `budget`, into a temporary beside the target.
Staged ExtractEntry(zip_t* archive, zip_uint64_t index, const std::string& name, uint64_t declared,
                    uint64_t& budget, const fs::path& target, System::TemporaryFile::Journal& journal) {
  // An encrypted entry is opened with the default password that UnZip set on the archive, so a
  // wrong or missing one can already fail here.
  Entry entry(zip_fopen_index(archive, index, 0));
  if (!entry) {
    throw ZipException("Cannot read entry '" + name + "': " + zip_strerror(archive));
  }
  System::TemporaryFile file = System::TemporaryFile::Create(target.string(), System::TemporaryFiles::kUnzip, &journal);
  const int fd = file.Fd();
  const std::string& temporary = file.Path();
  HalvaneEngine::ZipInflation outcome = HalvaneEngine::ReadZipEntry(
      entry.get(), declared, budget, [&](const char* bytes, size_t n) { WriteAll(fd, bytes, n, temporary); });
  switch (outcome) {
    case HalvaneEngine::ZipInflation::Complete: break;
    case HalvaneEngine::ZipInflation::ReadFailed:
      throw ZipException("Cannot read entry '" + name + "': " + zip_file_strerror(entry.get()));
    case HalvaneEngine::ZipInflation::BeyondDeclared:
      // The type matters as much as the message: UnZip catches LimitExceeded apart from other
      // failures and discards all staged files, where a plain ZipException would have the earlier
      // ones committed.
      throw LimitExceeded("The entry '" + name + "' inflates to more than its declared size of " +
                          std::to_string(declared) + " bytes.");
    case HalvaneEngine::ZipInflation::BeyondBudget:
      throw LimitExceeded("The archive unpacks to more than " + std::to_string(ZipHelper::MaxUnpackedBytes()) +
                          " bytes.");
  }
  // The journal keeps it findable from here on: an archive stages more files than a process may hold open.
  if (int error = file.Close(); error != 0) {
    // A file system may report a failed write only at close, so this result counts like that of a
    // write.
    throw System::IOException("Could not write '" + temporary + "': " + std::strerror(error));
  }
  return {std::move(file), target};
}

void Discard(std::vector<Staged>& staged, size_t from = 0) {
  for (size_t i = from; i < staged.size(); ++i) staged[i].file.Discard();
}

// Moves each staged file over its target, in archive order.
void Commit(std::vector<Staged>& staged) {
  // Stops at the first failure and leaves what was already moved in place. With five files and an
  // error code at index 2, files 0 and 1 stay and 2 to 4 are discarded; if the call throws
  // instead, discarding starts at index 3.
  for (size_t i = 0; i < staged.size(); ++i) {
    int error = 0;
    try {
      error = staged[i].file.Commit(staged[i].target.string());
    } catch (...) {
      Discard(staged, i + 1);
      throw;
    }
    if (error != 0) {
      Discard(staged, i);
      throw System::IOException("Could not write '" + staged[i].target.string() + "': " + std::strerror(error));
    }
  }
}

// A folder that already exists is no error for create_directories, so this can be called for every
// entry, even when many share a parent.
void CreateFolders(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    throw System::IOException("Could not create folder '" + folder.string() + "': " + ec.message());
  }
}

// Atomic because the limit is process-wide and may be set on one thread while another unpacks;
// UnZip reads it once for its plan and its budget.
std::atomic<uint64_t>& MaxUnpacked() {
  static std::atomic<uint64_t> bytes{ZipHelper::kDefaultMaxUnpackedBytes};
  return bytes;
}

std::atomic<uint64_t>& MaxEntryCount() {
  static std::atomic<uint64_t> entries{ZipHelper::kDefaultMaxEntries};
  return entries;
}

[[noreturn]] void ThrowMissingSource(const std::string& filePath) {
  throw System::FileNotFoundException("指定要压缩的文件: " + filePath + " 不存在!");
}

}  // namespace

bool ZipHelper::IsSafeEntryName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return false;
  }
  // Refuses a drive prefix such as "C:x", which has neither a leading slash nor a backslash for
  // the test above to catch.
  if (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return false;
  }
  size_t start = 0;
  // Compares whole components, so "a/../b" is refused at its second one while "a..b/c" passes. The
  // bound includes the size so that a last empty component, as in "a/", is visited too; start then
  // moves past the size and the loop ends.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

// Works in three passes: the plan checks names, the entry count and declared sizes without
// touching the disk, staging writes each file to a temporary, and Commit moves them into place.
// Limits that the directory reveals therefore belong in the first pass.
void ZipHelper::UnZip(const std::string& zipFile, const std::string& folder,
                      const std::optional<std::string>& password, bool overwrite) {
  std::string root = folder.empty() ? fs::current_path().string() : folder;
  // Later paths are made by plain string joining, so the root must end in a slash. It is not empty
  // at this point, which back() requires.
  if (root.back() != '/') {
    root += '/';
  }
  std::error_code ec;
  if (!fs::exists(zipFile, ec)) {
    throw System::FileNotFoundException("Could not find file '" + zipFile + "'.");
  }
  int code = 0;
  Archive archive(zip_open(zipFile.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    ThrowOpenError(code, zipFile);
  }
  if (zip_set_default_password(archive.get(), password ? password->c_str() : nullptr) != 0) {
    throw ZipException("Cannot set the password of '" + zipFile + "': " + zip_strerror(archive.get()));
  }
  // What is to be unpacked, with the sizes the entries declare: an archive declaring more than the cap is
  // refused before anything is written.
  struct Planned {
    zip_uint64_t index;
    std::string name;
    uint64_t declared;
    fs::path target;
    bool folderOnly = false;
  };
  std::vector<Planned> plan;
  // Targets already in the plan. Nothing is written while planning, so the test on disk cannot see
  // a name that occurs twice in the archive. Without overwrite the first such entry wins; with it
  // both are staged and the later one replaces the earlier in Commit.
  std::set<fs::path> planned;
  const uint64_t cap = MaxUnpackedBytes();
  uint64_t declaredTotal = 0;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  // Each entry is at least a file or a folder to make, whatever its size.
  if (count > 0 && static_cast<uint64_t>(count) > MaxEntries()) {
    throw ZipException("The archive '" + zipFile + "' holds " + std::to_string(count) + " entries, more than " +
                       std::to_string(MaxEntries()) + ".");
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* rawName = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
    if (rawName == nullptr) {
      throw ZipException("Cannot read entry " + std::to_string(i) + " of '" + zipFile + "': " +
                         zip_strerror(archive.get()));
    }
    const std::string name = rawName;
    // Such an entry is skipped without an error, though it has already counted towards MaxEntries.
    if (!IsSafeEntryName(name) || IsSymbolicLink(archive.get(), index)) {
      continue;
    }
    // Splits at the last slash: "ui/img/a.png" gives "ui/img/" and "a.png", while "ui/img/" leaves
    // an empty file part and so becomes a folder to create.
    const size_t slash = name.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    if (file.empty() || file == ".") {
      plan.push_back({index, std::string(), 0, fs::path(root + dir), true});
      continue;
    }
    const fs::path target = root + dir + file;
    if (!overwrite && (fs::exists(target, ec) || planned.count(target) != 0)) {
      continue;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), index, 0, &stat) != 0) {
      throw ZipException("Cannot read entry '" + name + "': " + zip_strerror(archive.get()));
    }
    const uint64_t declared = HalvaneEngine::ZipDeclaredSize(stat);
    // Subtracting avoids the overflow that adding a huge declared size could cause, and cannot
    // wrap because the total never passes the cap. With a cap of 100 and 70 planned, 30 more is
    // accepted and 31 is refused.
    if (declared > cap - declaredTotal) {
      throw ZipException("The archive '" + zipFile + "' unpacks to more than " + std::to_string(cap) + " bytes.");
    }
    declaredTotal += declared;
    planned.insert(target);
    plan.push_back({index, name, declared, target, false});
  }

  // Every file is staged beside its target first, recorded in the journal of the data folder so that a run
  // killed half-way leaves nothing the next start cannot find. An archive that breaks a limit, or a stop request,
  // leaves nothing; any other failure leaves the entries before the failing one in place, as a plain unpacking
  // would.
  System::TemporaryFile::Journal journal;
  std::vector<Staged> staged;
  // Starts again at the full cap and is passed by reference to each extraction, because the
  // declared sizes summed above are only the archive's own claim.
  uint64_t budget = cap;
  try {
    for (const Planned& p : plan) {
      if (System::Interrupt::Requested()) {
        throw Stopped("The unpacking of '" + zipFile + "' was stopped.");
      }
      // The parent must exist before ExtractEntry can create its temporary beside the target.
      CreateFolders(p.folderOnly ? p.target : p.target.parent_path());
      if (p.folderOnly) continue;
      staged.push_back(ExtractEntry(archive.get(), p.index, p.name, p.declared, budget, p.target, journal));
    }
  } catch (const LimitExceeded&) {
    Discard(staged);
    throw;
  } catch (const Stopped&) {
    Discard(staged);
    throw;
  } catch (...) {
    // Files staged before the failing entry are put in place here. A second failure must not
    // escape, or it would replace the one being handled.
    try {
      Commit(staged);
    } catch (...) {
      // The first failure is the one to report.
    }
    // The inner handler has ended by now, so this rethrows the original failure and not one from
    // Commit.
    throw;
  }
  Commit(staged);
}

void ZipHelper::SetMaxUnpackedBytes(uint64_t bytes) {
  MaxUnpacked().store(bytes == 0 ? kDefaultMaxUnpackedBytes : bytes);
}

uint64_t ZipHelper::MaxUnpackedBytes() { return MaxUnpacked().load(); }

void ZipHelper::SetMaxEntries(uint64_t entries) {
  MaxEntryCount().store(entries == 0 ? kDefaultMaxEntries : entries);
}

uint64_t ZipHelper::MaxEntries() { return MaxEntryCount().load(); }

void ZipHelper::ZipFile(const std::string& filePath, const std::string& zipPath) {
  ZipFile(filePath, zipPath, 5, 2048);
}

void ZipHelper::ZipFile(const std::string& filePath, const std::string& zipPath, int32_t compressionLevel,
                        int32_t blockSize) {
  std::error_code ec;
  if (!fs::is_regular_file(filePath, ec)) {
    ThrowMissingSource(filePath);
  }
  if (compressionLevel < 0 || compressionLevel > 9) {
    throw System::ArgumentOutOfRangeException("Compression level must be 0 to 9.", "compressionLevel");
  }
  if (blockSize < 1) {
    // A block of nothing would copy nothing and report an empty entry as success.
    throw System::ArgumentOutOfRangeException("Block size must be at least 1.", "blockSize");
  }
  int code = 0;
  // libzip writes the archive only in zip_close, so an earlier file at zipPath survives a failure
  // before that.
  Archive archive(zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!archive) {
    ThrowOpenError(code, zipPath);
  }
  // Offset 0 and length -1 mean the whole file. The data is read when zip_close writes the
  // archive, so a read error can surface there.
  zip_source_t* source = zip_source_file(archive.get(), filePath.c_str(), 0, -1);
  if (source == nullptr) {
    throw System::IOException("Could not read '" + filePath + "': " + zip_strerror(archive.get()));
  }
  const size_t slash = filePath.rfind('/');
  const std::string entryName = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
  zip_int64_t index = zip_file_add(archive.get(), entryName.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    // The archive takes over the source only when adding succeeds; after a failure it is still
    // ours to free.
    zip_source_free(source);
    throw ZipException("Could not add '" + entryName + "': " + zip_strerror(archive.get()));
  }
  const zip_int32_t method = compressionLevel == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), method,
                               static_cast<zip_uint32_t>(compressionLevel)) != 0) {
    throw ZipException("Could not set the compression of '" + entryName + "': " + zip_strerror(archive.get()));
  }
  // A successful close frees the archive, so the pointer is released afterwards to keep
  // ArchiveCloser from discarding it again. After a failed close the archive is still open and the
  // closer has to run.
  if (zip_close(archive.get()) != 0) {
    throw System::IOException("Could not write '" + zipPath + "': " + zip_strerror(archive.get()));
  }
  (void)archive.release();
}

void ZipHelper::ZipFileDirectory(const std::string& folder, const std::string& zipPath) {
  (void)folder;
  // libzip removes an archive that would hold no entries, so the end-of-central-directory record is written
  // here: signature PK\5\6 and eighteen zero bytes.
  static const char emptyArchive[22] = {'P', 'K', 5, 6};
  std::ofstream out(zipPath, std::ios::binary | std::ios::trunc);
  out.write(emptyArchive, sizeof emptyArchive);
  // Closed before the test, so that an error in flushing the buffered bytes shows in the stream's
  // state.
  out.close();
  if (!out) {
    throw System::IOException("Could not write '" + zipPath + "'.");
  }
}
