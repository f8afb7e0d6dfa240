// Device file reads that log their failures instead of raising them.
#include "host/modules/DefaultFileSystem.h"

#include "host/util/FileUtils.h"
#include "host/util/Log.h"

namespace Quick {
namespace {

// Runs a device file read inside a catch: both read methods pass their work in as a lambda and get
// none back when it throws, after the path and message are logged. The existence check bypasses
// this wrapper, so an exception raised there reaches the caller.
template <class Read>
auto Logged(const std::string& path, Read read) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const System::Exception& e) {
    Log::Error(path + ": " + e.Message() + "\n" + e.StackTrace());
  } catch (const std::exception& e) {
    Log::Error(path + ": " + e.what() + "\n");
  }
  return std::nullopt;
}

}  // namespace

bool DefaultFileSystem::Exists(const std::string& path) { return FileUtils::FileExists(path); }

std::optional<std::vector<uint8_t>> DefaultFileSystem::ReadAllBytes(const std::string& path) {
  return Logged(path, [&] { return FileUtils::ReadAllBytes(path); });
}

std::optional<std::string> DefaultFileSystem::ReadAllText(const std::string& path) {
  return Logged(path, [&] { return FileUtils::ReadAllText(path); });
}

}  // namespace Quick
