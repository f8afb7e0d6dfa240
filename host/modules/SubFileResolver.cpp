// Forwarding resolver.
#include "host/modules/SubFileResolver.h"

#include "platform/system/Exception.h"

namespace Quick {

// Hands each lookup to the wrapped resolver with arguments and result untouched, while adding a
// search path throws here and never reaches it.
void SubFileResolver::AddSearchPath(const std::string&) { throw System::NotSupportedException(); }

bool SubFileResolver::ResolvePath(IFileSystem& fileSystem, const std::string& fileName,
                                  std::optional<std::string>& resolvedPath) {
  return _resolver->ResolvePath(fileSystem, fileName, resolvedPath);
}

}  // namespace Quick
