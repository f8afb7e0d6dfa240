// The file system of plain device files.
#pragma once

#include "host/modules/IFileSystem.h"

namespace Quick {

// Reads never fail: a failure is logged ("<path>: <message>\n<stack>") and gives none. Exists means a regular
// file.
class DefaultFileSystem : public IFileSystem {
  DRUNE_CLASS("Quick", DefaultFileSystem, IFileSystem);

public:
  bool Exists(const std::string& path) override;
  std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path) override;
  std::optional<std::string> ReadAllText(const std::string& path) override;
};

}  // namespace Quick
