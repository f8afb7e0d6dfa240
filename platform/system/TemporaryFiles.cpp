// Temporary names with their owner's pid, and the start-up sweep of temporaries whose owner has gone.
#include "platform/system/TemporaryFiles.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace System {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ProgramOf(const std::string& procLink, int& error) {
  std::error_code ec;
  fs::path target = fs::read_symlink(procLink, ec);
  if (ec) {
    error = ec.value();
    return std::nullopt;
  }
  return target.string();
}

bool ParseNumber(std::string_view text, long& value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value > 0;
}

}  // namespace

std::string TemporaryFiles::PathFor(std::string_view target, std::string_view kind) {
  static std::atomic<uint64_t> counter{0};
  std::string path(target);
  path += '.';
  path += kind;
  path += '-';
  path += std::to_string(::getpid());
  path += '-';
  path += std::to_string(counter.fetch_add(1));
  return path;
}

std::optional<long> TemporaryFiles::Owner(std::string_view fileName) {
  // "<target>.<kind>-<pid>-<n>", read from the end.
  size_t lastDash = fileName.rfind('-');
  if (lastDash == std::string_view::npos) return std::nullopt;
  size_t pidDash = fileName.rfind('-', lastDash == 0 ? 0 : lastDash - 1);
  if (pidDash == std::string_view::npos || pidDash >= lastDash) return std::nullopt;
  long n = 0, pid = 0;
  std::string_view counter = fileName.substr(lastDash + 1);
  if (counter != "0" && !ParseNumber(counter, n)) return std::nullopt;
  if (!ParseNumber(fileName.substr(pidDash + 1, lastDash - pidDash - 1), pid)) return std::nullopt;
  size_t dot = fileName.rfind('.', pidDash);
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::string_view kind = fileName.substr(dot + 1, pidDash - dot - 1);
  if (kind != kAtomicWrite && kind != kDownload && kind != kUnzip) return std::nullopt;
  return pid;
}

bool TemporaryFiles::OwnerAlive(long pid) {
  if (pid == static_cast<long>(::getpid())) return true;
  int error = 0;
  std::optional<std::string> program = ProgramOf("/proc/" + std::to_string(pid) + "/exe", error);
  if (!program) {
    // Gone (or a zombie, whose program link is empty): no one will finish that file.
    std::error_code ec;
    bool exists = fs::exists("/proc/" + std::to_string(pid), ec);
    if (!exists) return false;
    return error == EACCES || error == EPERM;
  }
  int ownError = 0;
  std::optional<std::string> own = ProgramOf("/proc/self/exe", ownError);
  // The pid now belongs to another program: the owner died and its number was given out again.
  return !own || *own == *program;
}

size_t TemporaryFiles::RemoveStale(const std::string& folder) {
  size_t removed = 0;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) return 0;
  for (auto end = fs::recursive_directory_iterator(); it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code entryError;
    if (!it->is_regular_file(entryError) || it->is_symlink(entryError)) continue;
    std::optional<long> owner = Owner(it->path().filename().string());
    if (!owner || OwnerAlive(*owner)) continue;
    if (fs::remove(it->path(), entryError)) ++removed;
  }
  return removed;
}

}  // namespace System
