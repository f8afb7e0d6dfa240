// The module resolver every script runtime carries: module names to paths of existing files.
#pragma once

#include <optional>
#include <string>

#include "host/modules/IFileSystem.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quick {

class IFileResolver : public System::Object {
  DRUNE_ABSTRACT_CLASS("Quick", IFileResolver, System::Object);

public:
  virtual void AddSearchPath(const std::string& path) = 0;
  // True and the path of the file found; false and none otherwise.
  virtual bool ResolvePath(IFileSystem& fileSystem, const std::string& fileName,
                           std::optional<std::string>& resolvedPath) = 0;
};

}  // namespace Quick
