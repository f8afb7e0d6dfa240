// Packaged paths mapped to resource names and read through the engine's resource loader.
#include "host/modules/HalvaneFileSystem.h"

#include "host/util/FileUtils.h"
#include "host/util/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"

namespace Quick {
namespace {

// Decides for each path whether it names a packaged resource or a device file, and serves both
// through the same three calls. The path is first cut down to what lies below the data folder; a
// "Resources" left in its folder part selects the resource loader, which wants a name without
// folder prefix or last extension. Both reads do this inside Logged, which turns exceptions into a
// log line and none, while Exists runs outside it.
std::string RemoveAll(std::string text, std::string_view what) {
  // A path ending in a slash has an empty file name, and searching for that would match at the
  // same spot forever.
  if (what.empty()) return text;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
  return text;
}

// The read must itself return an optional, because nullopt is the failure result. A none returned
// by the read, as for a missing asset, passes through without a log line.
template <class Read>
auto Logged(const char* what, const std::string& path, Read read) -> decltype(read()) {
  try {
    return read();
  } catch (const System::Exception& e) {
    Log::Error(std::string(what) + path + "):", e);
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + path + "):", std::string("Exception: ") + e.what());
  }
  return std::nullopt;
}

// The path below the data folder, or none when the path does not start with the data folder itself (a
// folder that merely holds its text somewhere, "/tmp/x/<data>/Resources/...", is a device path).
std::optional<std::string> BelowDataPath(std::string_view path) {
  // Trailing slashes are trimmed so that the remainder starts with its own slash, which the
  // boundary test below relies on. A lone "/" is kept and exempted there.
  std::string dataPath = HalvaneEngine::Application::dataPath();
  while (dataPath.size() > 1 && dataPath.back() == '/') dataPath.pop_back();
  if (dataPath.empty() || !path.starts_with(dataPath)) return std::nullopt;
  std::string_view rest = path.substr(dataPath.size());
  // A shared prefix is not enough: with the data folder "/app/data", the path "/app/database/x"
  // leaves "base/x" and is refused.
  if (!rest.empty() && rest.front() != '/' && dataPath != "/") return std::nullopt;
  return std::string(rest);
}

}  // namespace

bool HalvaneFileSystem::InResourcesFolder(std::string_view path) {
  std::optional<std::string> below = BelowDataPath(path);
  if (!below) return false;
  std::string rest = std::move(*below);
  size_t slash = rest.rfind('/');
  std::string fileName = slash == std::string::npos ? rest : rest.substr(slash + 1);
  // Taking the file name out keeps a file that is itself called "Resources" from counting as the
  // folder: "/js/Resources" leaves "/js/".
  rest = RemoveAll(std::move(rest), fileName);
  return rest.find("Resources") != std::string::npos;
}

std::string HalvaneFileSystem::FixHalvaneResourcesAssetPath(std::string_view path) {
  std::optional<std::string> below = BelowDataPath(path);
  std::string name = below ? std::move(*below) : std::string(path);
  static constexpr std::string_view folder = "Resources/";
  size_t at = name.find(folder);
  if (at != std::string::npos) name.erase(0, at + folder.size());
  size_t slash = name.rfind('/');
  size_t dot = name.rfind('.');
  bool inLastSegment = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  // Just one extension goes, so "js/init.js.bytes" and "js/init.js" ask for different resources,
  // "js/init.js" and "js/init". A name ending in a dot stays whole.
  if (inLastSegment && dot + 1 < name.size()) name.erase(dot);
  return name;
}

bool HalvaneFileSystem::Exists(const std::string& path) {
  if (InResourcesFolder(path)) {
    return HalvaneEngine::Resources::LoadTextAsset(FixHalvaneResourcesAssetPath(path)) != nullptr;
  }
  return FileUtils::FileExists(path);
}

std::optional<std::vector<uint8_t>> HalvaneFileSystem::ReadAllBytes(const std::string& path) {
  auto read = [&]() -> std::optional<std::vector<uint8_t>> {
    if (!InResourcesFolder(path)) return FileUtils::ReadAllBytes(path);
    System::Ref<HalvaneEngine::TextAsset> asset =
        HalvaneEngine::Resources::LoadTextAsset(FixHalvaneResourcesAssetPath(path));
    if (!asset) return std::nullopt;
    return asset->bytes();
  };
  return Logged("Read file bytes failed(", path, read);
}

std::optional<std::string> HalvaneFileSystem::ReadAllText(const std::string& path) {
  auto read = [&]() -> std::optional<std::string> {
    if (!InResourcesFolder(path)) return FileUtils::ReadAllText(path);
    System::Ref<HalvaneEngine::TextAsset> asset =
        HalvaneEngine::Resources::LoadTextAsset(FixHalvaneResourcesAssetPath(path));
    if (!asset) return std::nullopt;
    return asset->text();
  };
  return Logged("Read file text failed(", path, read);
}

}  // namespace Quick
