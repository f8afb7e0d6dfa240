// FileUtilsPNG over the texture's PNG encoder.
#include "app/FileUtilsPNG.h"

#include "host/util/FileUtils.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Exception.h"

namespace Quick {

// Checks the texture, then the folder, then the name, and throws before anything is encoded or
// handed to FileUtils::SaveFile.
void FileUtilsPNG::SavePNG(HalvaneEngine::Texture2D* texture, const std::optional<std::string>& folder,
                           const std::optional<std::string>& name) {
  if (!HalvaneEngine::IsAlive(texture)) throw System::ArgumentNullException("Value cannot be null.", "texture");
  // A missing value and an empty one raise the same exception. The names reported, dirPath and
  // fileName, differ from the parameter names here.
  if (!folder || folder->empty()) throw System::ArgumentNullException("Value cannot be null.", "dirPath");
  if (!name || name->empty()) throw System::ArgumentNullException("Value cannot be null.", "fileName");
  FileUtils::SaveFile(texture->EncodeToPNG(), folder, name);
}

}  // namespace Quick
