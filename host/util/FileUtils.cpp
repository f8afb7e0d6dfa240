// Device files and folders through POSIX and std::filesystem, with the base library's error kinds and texts.
#include "host/util/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/JniClass.h"
#include "platform/system/Exception.h"
#include "platform/system/TemporaryFiles.h"
#include "platform/system/ZeroCharacter.h"
#include "platform/system/Utf16.h"

namespace Quick {
namespace {

namespace fs = std::filesystem;

// Serves the host's file calls by checking the path, running POSIX or std::filesystem operations
// on it, and turning error codes into the base library's exceptions. The public methods that need
// a path pass it through Required, while the existence checks and FileList answer false or an
// empty list instead. Whole reads go through ReadFile, which obeys one process-wide limit kept in
// an atomic; whole writes go through WriteFile, which replaces the target by way of a temporary
// file. Folder copies first compare resolved paths for overlap, then CopyTree works down the
// sorted entries.
const std::string& Required(const std::optional<std::string>& path, const char* name = "path") {
  if (!path) throw System::ArgumentNullException("Value cannot be null.", name);
  if (path->empty()) throw System::ArgumentException("The path is empty.", name);
  System::RefusePath(*path, name);
  return *path;
}

// Makes the path absolute and removes "." and ".." as text, without following links, so it also
// works for paths that don't exist: "/a/./b/../c" becomes "/a/c". When no absolute form can be
// made the path comes back as given, so building an error message doesn't raise a second error.
std::string Full(std::string_view path) {
  std::error_code ec;
  fs::path full = fs::absolute(fs::path(path), ec);
  return ec ? std::string(path) : full.lexically_normal().string();
}

// Follows links, so a link to a folder counts as one. Errors such as a missing path give false
// rather than an exception.
bool IsDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Only real folders: a link to a folder is never followed when walking a tree.
bool IsRealDir(const fs::directory_entry& entry) {
  std::error_code ec;
  return entry.is_directory(ec) && !entry.is_symlink(ec);
}

// Maps an errno value to the exception kind callers expect. The code is taken by value, so the
// file system calls made here to build the message can't overwrite it.
[[noreturn]] void ThrowErrno(int error, std::string_view path) {
  std::string full = Full(path);
  switch (error) {
    case ENOENT: {
      // ENOENT doesn't tell which part is missing, so the parent decides. For "/data/x/y.txt" the
      // file is reported when "/data/x" is a folder, and the folder path otherwise.
      if (IsDir(fs::path(full).parent_path()))
        throw System::FileNotFoundException("Could not find file '" + full + "'.");
      throw System::DirectoryNotFoundException("Could not find a part of the path '" + full + "'.");
    }
    case ENOTDIR:
      throw System::DirectoryNotFoundException("Could not find a part of the path '" + full + "'.");
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      throw System::UnauthorizedAccessException("Access to the path '" + full + "' is denied.");
    case ENOTEMPTY:
    // POSIX lets rmdir report a folder that isn't empty with either of these codes.
    case EEXIST:
      throw System::IOException("Directory not empty : '" + full + "'");
    default:
      throw System::IOException(std::string(std::strerror(error)) + " : '" + full + "'");
  }
}

// Owns one descriptor and closes it on every way out, including a thrown exception. A negative
// value means nothing is held; copying is barred because two owners would close the same number
// twice.
class Fd {
public:
  explicit Fd(int fd) : _fd(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (_fd >= 0) ::close(_fd);
  }
  int get() const { return _fd; }
  // Gives up ownership and leaves -1 behind, so the destructor won't close the descriptor again.
  int Release() { return std::exchange(_fd, -1); }

private:
  int _fd;
};

// The limit shared by all threads. As a function-local static it is set up on first use, whatever
// the order in which other globals start. Relaxed access is enough because no other data is
// published through it.
std::atomic<uint64_t>& MaxRead() {
  static std::atomic<uint64_t> bytes{FileUtils::kDefaultMaxReadBytes};
  return bytes;
}

[[noreturn]] void ThrowTooLong(std::string_view path, uint64_t limit) {
  throw System::IOException("The file '" + Full(path) + "' is longer than the " + std::to_string(limit) +
                            " bytes a whole read may take into memory.");
}

// The size a file claims is only a start: a device or a pipe claims none and may never end, so the reading stops
// at the limit whatever the file said.
std::vector<uint8_t> ReadFile(const std::string& path) {
  // Loaded once, so a change made by another thread during the read doesn't move the limit
  // halfway.
  const uint64_t limit = MaxRead().load(std::memory_order_relaxed);
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) ThrowErrno(errno, path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) ThrowErrno(errno, path);
  // Opening a folder read-only succeeds on POSIX, so it must be turned away here; EACCES gives the
  // "denied" error.
  if (S_ISDIR(st.st_mode)) ThrowErrno(EACCES, path);
  // Fails early, before memory is reserved for a file already known to be too long.
  if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > limit) ThrowTooLong(path, limit);
  std::vector<uint8_t> bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the call before any data arrived, so the same read is tried again.
      if (errno == EINTR) continue;
      ThrowErrno(errno, path);
    }
    if (n == 0) break;
    // bytes.size() never exceeds limit, so the subtraction can't wrap around. With a limit of 100
    // and 90 bytes held, a chunk of 10 is accepted and one of 11 throws, so a file of exactly the
    // limit still reads.
    if (static_cast<uint64_t>(n) > limit - bytes.size()) ThrowTooLong(path, limit);
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

// Every byte to the descriptor; false with errno set when the file system refuses (full disk, quota, size limit).
bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The old way, in place: only for a file whose folder takes no new files.
void WriteInPlace(const std::string& path, const void* data, size_t size) {
  // O_TRUNC empties the old content at once, so a failure after this point can't bring it back.
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) ThrowErrno(errno, path);
  if (!WriteAll(fd.get(), data, size)) ThrowErrno(errno, path);
  // Some file systems report a failed write only on close, so the result is checked. Release comes
  // first, which keeps the destructor from closing a second time.
  if (::close(fd.Release()) != 0) ThrowErrno(errno, path);
}

// The bytes go to a new file beside the target, which then takes the target's name: a write that fails half-way
// (a full disk) leaves the old file whole, and a reader never sees a half-written one. A link is written
// through, so it keeps pointing at the new content; an existing file keeps its permissions.
void WriteFile(const std::string& path, const void* data, size_t size) {
  // Checked up front so that a folder gives the "denied" error before a temporary file is made.
  if (IsDir(path)) ThrowErrno(EACCES, path);
  std::string target = path;
  std::error_code ec;
  // symlink_status looks at the link itself. Without resolving it, the final rename would replace
  // the link instead of the file it points to.
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
    if (!ec) target = resolved.string();
  }
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  int error = 0;
  System::TemporaryFile temp =
      System::TemporaryFile::TryCreate(target, System::TemporaryFiles::kAtomicWrite, error);
  if (!temp) {
    // The folder refuses a new file, but the existing one may still be writable, so it is written
    // directly. Any other error, or a target that doesn't exist, is raised.
    if (exists && (error == EACCES || error == EPERM)) return WriteInPlace(target, data, size);
    ThrowErrno(error, path);
  }
  // The mask drops the file type and keeps the permission and set-id bits: 0100644 becomes 0644.
  // It is done before the rename, so the file already has its old mode when it appears under the
  // target's name.
  if (exists) ::fchmod(temp.Fd(), old.st_mode & 07777);
  // fsync comes before Commit, so the new name isn't given to data the disk hasn't yet accepted.
  if (!WriteAll(temp.Fd(), data, size) || ::fsync(temp.Fd()) != 0) ThrowErrno(errno, path);
  // The lock goes with the descriptor once the file has its place; Commit closes it.
  error = temp.Commit(target);
  if (error != 0) ThrowErrno(error, path);
}

// Expects the byte-order mark to be gone already. Joins bytes in pairs, so 41 00 read as
// little-endian gives 0x0041; an odd last byte becomes U+FFFD. Surrogate pairs are left to the
// conversion of the whole unit string.
std::string DecodeUtf16(std::span<const uint8_t> b, bool bigEndian) {
  std::u16string units;
  units.reserve(b.size() / 2 + 1);
  size_t i = 0;
  for (; i + 1 < b.size(); i += 2) {
    units += bigEndian ? static_cast<char16_t>((b[i] << 8) | b[i + 1]) : static_cast<char16_t>(b[i] | (b[i + 1] << 8));
  }
  if (i < b.size()) units += u'\uFFFD';
  return System::ToUtf8(units);
}

// Takes four bytes per character: 00 01 F6 00 in big-endian order gives U+1F600. One to three
// bytes left over become a single U+FFFD. The operands are widened to uint32_t because shifting a
// promoted int by 24 could reach its sign bit.
std::string DecodeUtf32(std::span<const uint8_t> b, bool bigEndian) {
  std::string out;
  out.reserve(b.size());
  size_t i = 0;
  for (; i + 3 < b.size(); i += 4) {
    uint32_t c = bigEndian ? (uint32_t{b[i]} << 24) | (uint32_t{b[i + 1]} << 16) | (uint32_t{b[i + 2]} << 8) | b[i + 3]
                           : (uint32_t{b[i + 3]} << 24) | (uint32_t{b[i + 2]} << 16) | (uint32_t{b[i + 1]} << 8) | b[i];
    System::AppendUtf8(out, static_cast<char32_t>(c));
  }
  if (i < b.size()) System::AppendUtf8(out, U'\uFFFD');
  return out;
}

// The size is compared first, so input shorter than the mark is never read past its end.
bool StartsWith(std::span<const uint8_t> b, std::initializer_list<uint8_t> mark) {
  return b.size() >= mark.size() && std::equal(mark.begin(), mark.end(), b.begin());
}

// Whether b is a or lies inside it, compared as resolved paths.
bool Within(const fs::path& b, const fs::path& a) {
  std::string outer = a.string(), inner = b.string();
  while (outer.size() > 1 && outer.back() == '/') outer.pop_back();
  while (inner.size() > 1 && inner.back() == '/') inner.pop_back();
  // A shared prefix isn't enough: "/a/bc" starts with "/a/b" but isn't inside it, so the next
  // character must be a slash. The root is tested apart because it already ends in the slash: in
  // "/a" the character after "/" is "a".
  if (!inner.starts_with(outer)) return false;
  return inner.size() == outer.size() || outer == "/" || inner[outer.size()] == '/';
}

// Follows links in the part that exists and normalises the rest as text, so a target yet to be
// created can be compared too, and an overlap reached through a link is found.
fs::path Resolved(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
  return ec ? fs::absolute(fs::path(path)).lexically_normal() : p;
}

// Collects the whole listing before returning, so callers can create or delete files without
// disturbing a running iterator. Names are sorted because the directory's own order is
// unspecified; the comparison is by bytes, which puts "B" before "a".
std::vector<fs::directory_entry> Entries(const std::string& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) ThrowErrno(ec.value(), folder);
  for (const fs::directory_entry& entry : it) entries.push_back(entry);
  std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
    return a.path().filename() < b.path().filename();
  });
  return entries;
}

// The file of a folder entry joined as the scripts' Path.Combine joins.
std::string JoinName(const std::string& folder, const fs::directory_entry& entry) {
  std::string name = entry.path().filename().string();
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Copies the files of one level, then calls itself for the real subfolders. Callers must have
// ruled out overlapping folders beforehand, because with replaceTarget the target is deleted
// before the source is listed.
void CopyTree(const std::string& source, const std::string& target, bool replaceTarget) {
  if (replaceTarget && IsDir(target)) FileUtils::DeleteDirectory(target, true);
  FileUtils::CreateDirectory(target);
  std::vector<fs::directory_entry> entries = Entries(source);
  for (const fs::directory_entry& entry : entries) {
    std::error_code ec;
    // This test follows links while IsRealDir below doesn't, so a link to a folder is taken by
    // neither loop and isn't copied.
    if (entry.is_directory(ec)) continue;
    std::string from = JoinName(source, entry);
    std::string to = JoinName(target, entry);
    // copy_file can return false without an error, so only a set ec counts as failure.
    if (!fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing, ec) && ec) ThrowErrno(ec.value(), from);
  }
  for (const fs::directory_entry& entry : entries) {
    if (IsRealDir(entry)) CopyTree(JoinName(source, entry), JoinName(target, entry), replaceTarget);
  }
}

void AppendFiles(std::vector<std::string>& out, const std::string& folder, bool recursive,
                 const std::optional<std::string>& suffix) {
  for (const fs::directory_entry& entry : Entries(folder)) {
    std::string path = JoinName(folder, entry);
    std::error_code ec;
    if (entry.is_directory(ec)) {
      // A link to a folder stops here as well: it is neither entered nor listed as a file.
      if (recursive && IsRealDir(entry)) AppendFiles(out, path, recursive, suffix);
      continue;
    }
    // Checked only when a file is reached, so a missing suffix goes unnoticed in a folder without
    // files.
    if (!suffix) throw System::ArgumentNullException("Value cannot be null.", "value");
    // The suffix is matched against the joined path, not just the name, and an empty one matches
    // every file.
    if (*suffix == "*" || path.ends_with(*suffix)) out.push_back(std::move(path));
  }
}

}  // namespace

int64_t FileUtils::FreeSpace() {
  std::string folder = HalvaneEngine::Application::persistentDataPath();
  struct statvfs st {};
  if (folder.empty() || ::statvfs(folder.c_str(), &st) != 0) {
    // errno has meaning only if statvfs ran, so an empty folder gets a code of its own.
    int error = folder.empty() ? ENOENT : errno;
    throw System::IOException("Cannot read the free space of '" + folder + "': " + std::strerror(error));
  }
  // f_bavail is counted in units of f_frsize; f_bsize stands in when a file system leaves that at
  // zero.
  uint64_t blockSize = st.f_frsize ? st.f_frsize : st.f_bsize;
  uint64_t blocks = st.f_bavail;
  constexpr uint64_t max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  // Dividing first avoids an overflowing product. With 4096-byte blocks, 1000 free blocks give
  // 4096000, while a count above max / 4096 is reported as the largest int64_t.
  if (blockSize != 0 && blocks > max / blockSize) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(blockSize * blocks);
}

int32_t FileUtils::AndroidAPILevel() {
  HalvaneEngine::JniClass version("android.os.Build$VERSION");
  return version.GetStatic<int32_t>("SDK_INT");
}

void FileUtils::SaveFile(const std::optional<std::vector<uint8_t>>& bytes, const std::optional<std::string>& folder,
                         const std::optional<std::string>& name) {
  if (!bytes) throw System::ArgumentNullException("Value cannot be null.", "bytes");
  if (!folder || folder->empty()) throw System::ArgumentNullException("Value cannot be null.", "dirPath");
  if (!name || name->empty()) throw System::ArgumentNullException("Value cannot be null.", "fileName");
  System::RefusePath(*folder, "dirPath");
  System::RefusePath(*name, "fileName");
  // The file belongs in the folder: a rooted name would replace the folder and ".." would climb out of it.
  const fs::path file(*name);
  // Compares whole path parts, so "a/../b" is refused while "a..b" and "sub/a.bin" pass.
  const bool climbs = std::any_of(file.begin(), file.end(), [](const fs::path& part) { return part == ".."; });
  if (file.is_absolute() || climbs) {
    throw System::ArgumentException("The file name '" + *name + "' leads outside its folder.", "fileName");
  }
  WriteAllBytes((fs::path(*folder) / *name).string(), *bytes);
}

std::vector<std::string> FileUtils::FileList(const std::optional<std::string>& folder, bool recursive,
                                             const std::optional<std::string>& suffix) {
  std::vector<std::string> files;
  // The folder is tested before the suffix, so a missing folder gives an empty list even when the
  // suffix is missing too.
  if (!folder || !DirectoryExists(*folder)) return files;
  AppendFiles(files, *folder, recursive, suffix);
  return files;
}

void FileUtils::DeleteDirectoryIfExists(const std::optional<std::string>& folder) {
  if (folder && DirectoryExists(*folder)) DeleteDirectory(folder, true);
}

void FileUtils::CopyAndReplaceDirectory(const std::optional<std::string>& source,
                                        const std::optional<std::string>& target) {
  const std::string& from = Required(source, "source");
  const std::string& to = Required(target, "target");
  if (!DirectoryExists(from))
    throw System::DirectoryNotFoundException("Could not find a part of the path '" + Full(from) + "'.");
  fs::path a = Resolved(from), b = Resolved(to);
  // Both directions matter: the target is deleted first, which would take a source inside it
  // along, and a target inside the source would destroy part of what is to be copied.
  if (Within(b, a) || Within(a, b)) {
    throw System::ArgumentException("The folders '" + from + "' and '" + to + "' lie inside each other.");
  }
  CopyTree(from, to, true);
}

void FileUtils::CopyFiles(const std::optional<std::string>& source, const std::optional<std::string>& target) {
  if (!source || !DirectoryExists(*source)) {
    HalvaneEngine::Debug::LogError("Directory not found: " + source.value_or(std::string()));
    return;
  }
  const std::string& to = Required(target, "target");
  // Only this direction is refused. Nothing is deleted here, so a source lying inside the target
  // is allowed.
  if (Within(Resolved(to), Resolved(*source))) {
    throw System::ArgumentException("The target folder '" + to + "' lies inside the source folder '" + *source + "'.");
  }
  CopyTree(*source, to, false);
}

void FileUtils::DeleteFileIfExists(const std::optional<std::string>& file) {
  if (file && FileExists(*file)) DeleteFile(file);
}

bool FileUtils::FileExists(std::string_view path) {
  // System calls stop at a zero character and would answer for a shorter path than the one given.
  if (path.empty() || System::HasZeroCharacter(path)) return false;
  std::error_code ec;
  return fs::is_regular_file(fs::path(path), ec);
}

bool FileUtils::DirectoryExists(std::string_view path) {
  if (path.empty() || System::HasZeroCharacter(path)) return false;
  return IsDir(fs::path(path));
}

void FileUtils::SetMaxReadBytes(uint64_t bytes) {
  MaxRead().store(bytes == 0 ? kDefaultMaxReadBytes : bytes, std::memory_order_relaxed);
}

uint64_t FileUtils::MaxReadBytes() { return MaxRead().load(std::memory_order_relaxed); }

std::vector<uint8_t> FileUtils::ReadAllBytes(const std::optional<std::string>& path) {
  return ReadFile(Required(path));
}

std::string FileUtils::ReadAllText(const std::optional<std::string>& path) {
  std::vector<uint8_t> bytes = ReadFile(Required(path));
  return DecodeText(bytes);
}

std::string FileUtils::DecodeText(std::span<const uint8_t> b) {
  // Order matters: the UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 mark FF FE, so
  // it has to be tested first. A UTF-8 mark is only cut off, and the rest joins unmarked text
  // below.
  if (StartsWith(b, {0xEF, 0xBB, 0xBF}))
    b = b.subspan(3);
  else if (StartsWith(b, {0xFF, 0xFE, 0x00, 0x00}))
    return DecodeUtf32(b.subspan(4), false);
  else if (StartsWith(b, {0x00, 0x00, 0xFE, 0xFF}))
    return DecodeUtf32(b.subspan(4), true);
  else if (StartsWith(b, {0xFF, 0xFE}))
    return DecodeUtf16(b.subspan(2), false);
  else if (StartsWith(b, {0xFE, 0xFF}))
    return DecodeUtf16(b.subspan(2), true);
  std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
  return System::ToWellFormedUtf8(text);
}

void FileUtils::WriteAllBytes(const std::optional<std::string>& path, std::span<const uint8_t> bytes) {
  WriteFile(Required(path), bytes.data(), bytes.size());
}

void FileUtils::WriteAllText(const std::optional<std::string>& path, const std::optional<std::string>& text) {
  const std::string& p = Required(path);
  if (text)
    WriteFile(p, text->data(), text->size());
  else
    WriteFile(p, nullptr, 0);
}

void FileUtils::DeleteFile(const std::optional<std::string>& path) {
  const std::string& p = Required(path);
  if (IsDir(p)) ThrowErrno(EACCES, p);
  if (::unlink(p.c_str()) == 0) return;
  int error = errno;
  // The file is already gone from a folder that exists, which is the result the caller wanted.
  if (error == ENOENT && IsDir(fs::path(Full(p)).parent_path())) return;
  // An ENOENT that gets this far means the folder is missing, so it is passed on as ENOTDIR to
  // raise DirectoryNotFoundException.
  ThrowErrno(error == ENOENT ? ENOTDIR : error, p);
}

void FileUtils::DeleteDirectory(const std::optional<std::string>& path, bool recursive) {
  const std::string& p = Required(path);
  struct stat st {};
  // lstat shows a link as a link, and IsDir then follows it. Links to files and broken links are
  // therefore refused along with plain files.
  if (::lstat(p.c_str(), &st) != 0 || !(S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && IsDir(p)))) {
    throw System::DirectoryNotFoundException("Could not find a part of the path '" + Full(p) + "'.");
  }
  if (S_ISLNK(st.st_mode)) {
    // A link to a folder goes, never what it points to.
    if (::unlink(p.c_str()) != 0) ThrowErrno(errno, p);
    return;
  }
  if (recursive) {
    std::error_code ec;
    // remove_all deletes links found in the tree without following them, so content outside the
    // folder stays.
    fs::remove_all(fs::path(p), ec);
    if (ec) ThrowErrno(ec.value(), p);
    return;
  }
  if (::rmdir(p.c_str()) != 0) ThrowErrno(errno, p);
}

void FileUtils::CreateDirectory(const std::optional<std::string>& path) {
  const std::string& p = Required(path);
  if (IsDir(p)) return;
  std::error_code ec;
  fs::create_directories(fs::path(p), ec);
  if (ec) {
    // A plain file stands at the path or at one of its parents, which calls for a clearer message
    // than the ones ThrowErrno has for these codes.
    if (ec.value() == EEXIST || ec.value() == ENOTDIR) {
      throw System::IOException("Cannot create '" + Full(p) +
                                "' because a file or directory with the same name already exists.");
    }
    ThrowErrno(ec.value(), p);
  }
}

void FileUtils::MoveDirectory(const std::optional<std::string>& source, const std::optional<std::string>& target) {
  const std::string& from = Required(source, "sourceDirName");
  const std::string& to = Required(target, "destDirName");
  std::string fullFrom = Full(from), fullTo = Full(to);
  if (fullFrom == fullTo) throw System::IOException("Source and destination path must be different.");
  struct stat fromStat {
  }, toStat{};
  if (::lstat(from.c_str(), &fromStat) != 0) {
    throw System::DirectoryNotFoundException("Could not find a part of the path '" + fullFrom + "'.");
  }
  // rename would silently replace an existing file or an empty folder, so an occupied target is
  // refused first. lstat makes a broken link count as occupied too.
  if (::lstat(to.c_str(), &toStat) == 0) {
    throw System::IOException("Cannot create '" + fullTo +
                              "' because a file or directory with the same name already exists.");
  }
  if (::rename(from.c_str(), to.c_str()) != 0) {
    int error = errno;
    // The source was found just above, so ENOENT is put down to the target's parent folder.
    if (error == ENOENT)
      throw System::DirectoryNotFoundException("Could not find a part of the path '" + fullTo + "'.");
    ThrowErrno(error, from);
  }
}

}  // namespace Quick
