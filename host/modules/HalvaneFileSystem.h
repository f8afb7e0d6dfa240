// The application's file system: packaged text resources below the package's Resources folder, device files
// elsewhere.
#pragma once

#include <string>
#include <string_view>

#include "host/modules/IFileSystem.h"

namespace Quick {

// A path holding the application data folder and, apart from that folder and its own file name, "Resources"
// names a packaged text resource; any other path is a device file. Reads never fail: a failure is logged
// ("Read file bytes failed(<path>):" or "Read file text failed(<path>):", then the error) and gives none.
// Exists raises what the resource loader raises (two files giving one resource name).
class HalvaneFileSystem : public IFileSystem {
  DRUNE_CLASS("Quick", HalvaneFileSystem, IFileSystem);

public:
  bool Exists(const std::string& path) override;
  std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path) override;
  std::optional<std::string> ReadAllText(const std::string& path) override;

  // Whether the path stands for a packaged resource. An empty data folder packages nothing.
  static bool InResourcesFolder(std::string_view path);
  // The resource name of a packaged path: (data folder)/Resources/js/init.js.bytes -> "js/init.js".
  static std::string FixHalvaneResourcesAssetPath(std::string_view path);
};

}  // namespace Quick
