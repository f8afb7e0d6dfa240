// Marked, locked temporaries, their journal, and the start-up sweep of the ones no live process holds.
#include "platform/system/TemporaryFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/system/Exception.h"

namespace System {

namespace fs = std::filesystem;

namespace {

bool Digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// FNV-1a: enough to tell apart two long names cut to the same stem.
uint32_t NameHash(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

std::mutex& JournalMutex() {
  static std::mutex m;
  return m;
}

std::string& JournalSetting() {
  static std::string folder;
  return folder;
}

bool SameFile(const struct stat& a, unsigned long long device, unsigned long long inode) {
  return static_cast<unsigned long long>(a.st_dev) == device && static_cast<unsigned long long>(a.st_ino) == inode;
}

// The descriptor of `path`, locked, when it is a regular file no one else holds; -1 otherwise.
int TakeUnheld(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  // The name may have moved on while the lock was taken (its owner renamed it into place and let go).
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Removes the unpacked entries a dead journal names. Only names of that kind go, whatever else a damaged
// journal might hold.
size_t RemoveJournalled(int fd) {
  size_t removed = 0;
  std::string record;
  std::array<char, 65536> chunk;
  bool tooLong = false;
  for (;;) {
    ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (chunk[static_cast<size_t>(i)] != '\0') {
        if (record.size() < PATH_MAX) {
          record += chunk[static_cast<size_t>(i)];
        } else {
          tooLong = true;
        }
        continue;
      }
      const std::string_view name = std::string_view(record).substr(record.rfind('/') + 1);
      struct stat st {};
      if (!tooLong && TemporaryFiles::Kind(name) == TemporaryFiles::kUnzip && ::lstat(record.c_str(), &st) == 0 &&
          S_ISREG(st.st_mode) && ::unlink(record.c_str()) == 0) {
        ++removed;
      }
      record.clear();
      tooLong = false;
    }
  }
  return removed;
}

}  // namespace

std::string TemporaryFiles::NameFor(std::string_view targetName, std::string_view kind) {
  static std::atomic<uint64_t> counter{0};
  std::string suffix(1, kMark);
  suffix += kind;
  suffix += '-';
  suffix += std::to_string(::getpid());
  suffix += '-';
  suffix += std::to_string(counter.fetch_add(1));
  std::string name = ".";
  if (1 + targetName.size() + suffix.size() <= kMaxNameBytes) {
    name += targetName;
  } else {
    // "~" and eight hex digits of the whole name's hash follow the cut stem.
    size_t keep = kMaxNameBytes - 1 - suffix.size() - 9;
    // Cut between characters, never inside one.
    while (keep > 0 && (static_cast<unsigned char>(targetName[keep]) & 0xC0) == 0x80) --keep;
    name += targetName.substr(0, keep);
    static constexpr char kHex[] = "0123456789abcdef";
    const uint32_t hash = NameHash(targetName);
    name += '~';
    for (int shift = 28; shift >= 0; shift -= 4) name += kHex[(hash >> shift) & 0xF];
  }
  name += suffix;
  return name;
}

std::optional<std::string_view> TemporaryFiles::Kind(std::string_view fileName) {
  if (fileName.size() < 2 || fileName.front() != '.') return std::nullopt;
  const size_t mark = fileName.rfind(kMark);
  if (mark == std::string_view::npos) return std::nullopt;
  const std::string_view tail = fileName.substr(mark + 1);
  const size_t lastDash = tail.rfind('-');
  if (lastDash == std::string_view::npos || lastDash == 0) return std::nullopt;
  const size_t pidDash = tail.rfind('-', lastDash - 1);
  if (pidDash == std::string_view::npos) return std::nullopt;
  if (!Digits(tail.substr(lastDash + 1)) || !Digits(tail.substr(pidDash + 1, lastDash - pidDash - 1))) {
    return std::nullopt;
  }
  const std::string_view kind = tail.substr(0, pidDash);
  for (std::string_view known : {kAtomicWrite, kDownload, kUnzip, kJournal}) {
    if (kind == known) return known;
  }
  return std::nullopt;
}

void TemporaryFiles::SetJournalFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(JournalMutex());
  JournalSetting() = folder;
}

std::string TemporaryFiles::JournalFolder() {
  std::lock_guard<std::mutex> lock(JournalMutex());
  return JournalSetting();
}

size_t TemporaryFiles::RemoveStale(const std::string& folder) {
  // Gathered first, so that removing (here or through a journal) never disturbs the walk.
  std::vector<std::string> journals, locked;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) return 0;
  for (auto end = fs::recursive_directory_iterator(); it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code entryError;
    if (it->is_symlink(entryError) || !it->is_regular_file(entryError)) continue;
    std::optional<std::string_view> kind = Kind(it->path().filename().native());
    // An unpacked entry goes with its journal, never on its own: it is not held while it waits.
    if (!kind || *kind == kUnzip) continue;
    (*kind == kJournal ? journals : locked).push_back(it->path().string());
  }
  size_t removed = 0;
  for (const std::string& path : journals) {
    int fd = TakeUnheld(path);
    if (fd < 0) continue;
    removed += RemoveJournalled(fd);
    if (::unlink(path.c_str()) == 0) ++removed;
    ::close(fd);
  }
  for (const std::string& path : locked) {
    int fd = TakeUnheld(path);
    if (fd < 0) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
    ::close(fd);
  }
  return removed;
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : _path(std::move(other._path)),
      _fd(std::exchange(other._fd, -1)),
      _device(other._device),
      _inode(other._inode) {
  other._path.clear();
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    Discard();
    _path = std::move(other._path);
    other._path.clear();
    _fd = std::exchange(other._fd, -1);
    _device = other._device;
    _inode = other._inode;
  }
  return *this;
}

TemporaryFile::~TemporaryFile() { Discard(); }

TemporaryFile TemporaryFile::Create(const std::string& target, std::string_view kind, Journal* journal,
                                    unsigned mode) {
  int error = 0;
  TemporaryFile file = TryCreate(target, kind, error, journal, mode);
  if (!file) throw IOException("Could not create a temporary file beside '" + target + "': " + std::strerror(error));
  return file;
}

TemporaryFile TemporaryFile::TryCreate(const std::string& target, std::string_view kind, int& error,
                                       Journal* journal, unsigned mode) {
  const fs::path targetPath(target);
  const std::string folder = targetPath.parent_path().string();
  const std::string targetName = targetPath.filename().string();
  error = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = TemporaryFiles::NameFor(targetName, kind);
    if (!folder.empty()) path = folder + "/" + path;
    if (journal != nullptr) journal->Record(path);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
      error = errno;
      if (error == EEXIST) continue;
      break;
    }
    // Only a sweep can hold a file this new, and only for as long as it takes to remove it.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino) {
      TemporaryFile file;
      file._path = std::move(path);
      file._fd = fd;
      file._device = static_cast<unsigned long long>(opened.st_dev);
      file._inode = static_cast<unsigned long long>(opened.st_ino);
      return file;
    }
    // A sweep of another process took the file between its creation and the lock: make another.
    ::close(fd);
  }
  return TemporaryFile();
}

int TemporaryFile::Commit(const std::string& target) {
  if (::rename(_path.c_str(), target.c_str()) == 0) {
    if (_fd >= 0) ::close(std::exchange(_fd, -1));
    _path.clear();
    return 0;
  }
  const int error = errno;
  struct stat named {};
  if (error == ENOENT && (::lstat(_path.c_str(), &named) != 0 || !SameFile(named, _device, _inode))) {
    const std::string temporary = std::move(_path);
    _path.clear();
    if (_fd >= 0) ::close(std::exchange(_fd, -1));
    throw IOException("The temporary file '" + temporary + "' was removed before it could replace '" + target +
                      "'.");
  }
  return error;
}

int TemporaryFile::Close() noexcept {
  if (_fd < 0) return 0;
  return ::close(std::exchange(_fd, -1)) == 0 ? 0 : errno;
}

void TemporaryFile::Discard() noexcept {
  if (_path.empty()) return;
  struct stat named {};
  if (::lstat(_path.c_str(), &named) == 0 && SameFile(named, _device, _inode)) ::unlink(_path.c_str());
  _path.clear();
  if (_fd >= 0) ::close(std::exchange(_fd, -1));
}

TemporaryFile::Journal::Journal() {
  const std::string folder = TemporaryFiles::JournalFolder();
  if (folder.empty()) return;
  try {
    _file = TemporaryFile::Create(folder + "/staging", TemporaryFiles::kJournal);
  } catch (const Exception&) {
    // A data folder that takes no file leaves the work unrecorded, as it was before journals.
  }
}

TemporaryFile::Journal::~Journal() { _file.Discard(); }

void TemporaryFile::Journal::Record(const std::string& path) noexcept {
  if (_file.Fd() < 0 || _full) return;
  try {
    std::error_code ec;
    std::string record = path.empty() || path.front() == '/' ? path : fs::absolute(path, ec).string();
    record += '\0';
    const char* p = record.data();
    size_t left = record.size();
    while (left > 0) {
      ssize_t n = ::write(_file.Fd(), p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
    // A full disk: what is recorded stays findable; nothing more is recorded (the journal stays held).
    _full = left > 0;
  } catch (const std::bad_alloc&) {
    _full = true;
  }
}

}  // namespace System
