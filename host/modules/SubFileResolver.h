// A module resolver that forwards every lookup to another one and refuses new search paths.
#pragma once

#include "host/modules/IFileResolver.h"
#include "platform/system/Ref.h"

namespace Quick {

class SubFileResolver : public IFileResolver {
  DRUNE_CLASS("Quick", SubFileResolver, IFileResolver);

public:
  explicit SubFileResolver(System::Ref<IFileResolver> resolver) : _resolver(std::move(resolver)) {}

  // Always NotSupportedException; nothing changes.
  void AddSearchPath(const std::string& path) override;
  bool ResolvePath(IFileSystem& fileSystem, const std::string& fileName,
                   std::optional<std::string>& resolvedPath) override;

private:
  System::Ref<IFileResolver> _resolver;
};

}  // namespace Quick
