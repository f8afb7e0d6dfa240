// Opening shared libraries beside the executable, on the search path or at the configured path.
#include "host/quickjs/NativeLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace Quick {
namespace {

std::mutex& SettingMutex() {
  static std::mutex m;
  return m;
}

std::string& FallbackSetting() {
  static std::string path;
  return path;
}

// The folder is the executable's path cut at its last slash: "/opt/app/run" gives "/opt/app". A
// failed read, or an executable directly under the root, gives an empty string, which Load takes
// as no candidate.
std::string ExecutableFolder() {
  std::string buffer(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  // readlink writes no terminator and returns the byte count, so the buffer is cut to that count
  // before the search for the slash.
  buffer.resize(static_cast<size_t>(n));
  size_t slash = buffer.rfind('/');
  return slash == std::string::npos ? std::string() : buffer.substr(0, slash);
}

// The appended "/." resolves only when path is a directory, so an ordinary file fails the test and
// Load uses the setting as the library file itself.
bool IsFolder(const std::string& path) { return !path.empty() && access((path + "/.").c_str(), F_OK) == 0; }

}  // namespace

NativeLibrary::NativeLibrary(std::string name, std::string fileName)
    : _name(std::move(name)), _fileName(std::move(fileName)) {}

void NativeLibrary::Load() {
  // The lock-free check serves calls after the first success; its acquire pairs with the release
  // store below. The second check, under the lock, stops a thread that waited there from opening
  // the library again. A failed load leaves the handle null, so the next call searches afresh.
  if (_handle.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(_mutex);
  if (_handle.load(std::memory_order_relaxed)) return;

  std::vector<std::string> candidates;
  std::string exeFolder = ExecutableFolder();
  if (!exeFolder.empty()) candidates.push_back(exeFolder + "/" + _fileName);
  candidates.push_back(_fileName);  // no slash: the loader's own search path
  std::string fallback = FallbackPath();
  if (!fallback.empty()) candidates.push_back(IsFolder(fallback) ? fallback + "/" + _fileName : fallback);

  std::string errors;
  for (const std::string& candidate : candidates) {
    // A path with a slash that does not exist is skipped quietly; the loader's own error says why others fail.
    if (candidate.find('/') != std::string::npos && access(candidate.c_str(), F_OK) != 0) continue;
    // RTLD_NOW makes unresolved functions fail here, where the next candidate can still be tried,
    // and not at a later call. RTLD_LOCAL keeps the library's names from resolving symbols of
    // libraries loaded afterwards.
    void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) {
      _loadedPath = candidate;
      _handle.store(handle, std::memory_order_release);
      return;
    }
    // dlerror must be read before any other dl call, since reading it clears the message and a
    // later failure replaces it.
    const char* why = dlerror();
    if (!errors.empty()) errors += "; ";
    errors += why ? why : candidate;
  }
  std::string message = "Unable to load shared library '" + _name + "' (" + _fileName + ") or one of its dependencies";
  if (!errors.empty()) message += ": " + errors;
  throw DllNotFoundException(message);
}

void* NativeLibrary::Symbol(const char* symbol) {
  Load();
  dlerror();
  void* entry = dlsym(_handle.load(std::memory_order_acquire), symbol);
  if (!entry) {
    throw EntryPointNotFoundException("Unable to find an entry point named '" + std::string(symbol) +
                                      "' in shared library '" + _name + "'.");
  }
  return entry;
}

std::string NativeLibrary::LoadedPath() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _loadedPath;
}

NativeLibrary& NativeLibrary::QuickJs() {
  // Never destroyed: the entry points it handed out are called until the process ends.
  static NativeLibrary* library = new NativeLibrary("quickjs", "libquickjs.so");
  return *library;
}

// Load reads this setting only while it searches, so a path set after a successful load changes
// nothing for that library.
void NativeLibrary::SetFallbackPath(std::string path) {
  std::lock_guard<std::mutex> lock(SettingMutex());
  FallbackSetting() = std::move(path);
}

std::string NativeLibrary::FallbackPath() {
  {
    // The setting is copied out while the lock is held, as another thread may replace the string.
    // An empty setting counts as unset and lets the environment variable decide.
    std::lock_guard<std::mutex> lock(SettingMutex());
    if (!FallbackSetting().empty()) return FallbackSetting();
  }
  const char* env = std::getenv("DRUNE_QUICKJS_LIBRARY");
  return env ? std::string(env) : std::string();
}

}  // namespace Quick
