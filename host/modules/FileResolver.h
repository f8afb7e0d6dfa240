// The module resolver: a module name tried as fixed file-name candidates under an ordered list of search paths.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/modules/IFileResolver.h"

namespace Quick {

// Names carry no extension: "init" is looked for as "init.js.bytes", then "init.js", then "init/index.js", each
// first as it stands (relative to the working directory) and then under every search path in order, and last
// through "init/package.json"'s "main". A name with an extension ("init.js") is never found. The list is filled
// at start-up and only read afterwards, so runtimes on other threads share the resolver without a lock.
class FileResolver : public IFileResolver {
  DRUNE_CLASS("Quick", FileResolver, IFileResolver);

public:
  FileResolver() = default;

  // Appends the path unless the same text is already listed.
  void AddSearchPath(const std::string& path) override;
  // Raises the errors of a broken package file (not JSON, no "main", an entry climbing above its start).
  bool ResolvePath(IFileSystem& fileSystem, const std::string& fileName,
                   std::optional<std::string>& resolvedPath) override;

  const std::vector<std::string>& searchPaths() const { return _searchPaths; }

private:
  // One candidate, as it stands and then under each search path (unless it begins with "/").
  bool _ResolvePath(IFileSystem& fileSystem, const std::string& fileName, std::optional<std::string>& searchPath,
                    std::optional<std::string>& resolvedPath);

  std::vector<std::string> _searchPaths;
};

}  // namespace Quick
