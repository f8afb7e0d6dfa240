// The file reader every script runtime carries for its modules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quick {

class IFileSystem : public System::Object {
  DRUNE_ABSTRACT_CLASS("Quick", IFileSystem, System::Object);

public:
  virtual bool Exists(const std::string& path) = 0;
  // None when the file cannot be read.
  virtual std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path) = 0;
  virtual std::optional<std::string> ReadAllText(const std::string& path) = 0;
};

}  // namespace Quick
