// Module name resolution across the search paths, with folder modules and package entry files.
#include "host/modules/FileResolver.h"

#include <algorithm>

#include "host/modules/PackageConfig.h"
#include "host/util/PathUtils.h"
#include "platform/system/Exception.h"

namespace Quick {

// Probes the given file system for one candidate after another and stops at the first hit.
// ResolvePath builds the candidates, and _ResolvePath tries each one as it stands and then under
// the search paths. The base that matched is handed back too, so that a package's entry file is
// looked for beside its package file. The search list is shared by all lookups, and its order
// decides which of two equally named files wins.
void FileResolver::AddSearchPath(const std::string& path) {
  if (std::find(_searchPaths.begin(), _searchPaths.end(), path) == _searchPaths.end()) _searchPaths.push_back(path);
}

bool FileResolver::_ResolvePath(IFileSystem& fileSystem, const std::string& fileName,
                                std::optional<std::string>& searchPath, std::optional<std::string>& resolvedPath) {
  if (fileSystem.Exists(fileName)) {
    resolvedPath = fileName;
    searchPath = std::string();
    return true;
  }
  if (!fileName.starts_with('/')) {
    for (const std::string& search : _searchPaths) {
      std::string candidate = PathUtils::Combine(search, fileName);
      if (fileSystem.Exists(candidate)) {
        resolvedPath = std::move(candidate);
        searchPath = search;
        return true;
      }
    }
  }
  searchPath.reset();
  resolvedPath.reset();
  return false;
}

bool FileResolver::ResolvePath(IFileSystem& fileSystem, const std::string& fileName,
                               std::optional<std::string>& resolvedPath) {
  resolvedPath.reset();
  // Only a dot after the last slash counts as an extension: "lib.v2/init" (dot at 3, slash at 6)
  // goes on, "init.js" ends here.
  size_t dot = fileName.rfind('.');
  size_t slash = fileName.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return false;

  std::optional<std::string> searchPath;
  // One candidate runs through all bases before the next is tried, so "init.js.bytes" under the
  // last search path beats "init.js" under the first.
  for (const std::string& candidate :
       {fileName + ".js.bytes", fileName + ".js", PathUtils::Combine(fileName, "index.js")}) {
    if (_ResolvePath(fileSystem, candidate, searchPath, resolvedPath)) return true;
  }

  std::optional<std::string> packagePath;
  if (_ResolvePath(fileSystem, PathUtils::Combine(fileName, "package.json"), searchPath, packagePath)) {
    std::optional<std::string> text = fileSystem.ReadAllText(*packagePath);
    std::optional<PackageConfig> config = text ? PackageConfig::Parse(*text, *packagePath) : std::nullopt;
    if (config) {
      if (!config->main) throw System::FormatException("No \"main\" in " + *packagePath);
      // The entry already contains the matched base, so it is checked directly and not run through
      // the search paths again. A "main" of "src/a" gets ".js" added, and so does "a.mjs", which
      // becomes "a.mjs.js".
      std::string entry = PathUtils::Combine(searchPath.value_or(std::string()), fileName, *config->main);
      if (!entry.ends_with(".js")) entry += ".js";
      entry = PathUtils::ExtractPath(entry, "/");
      if (fileSystem.Exists(entry)) {
        resolvedPath = std::move(entry);
        return true;
      }
    }
  }
  resolvedPath.reset();
  return false;
}

}  // namespace Quick
