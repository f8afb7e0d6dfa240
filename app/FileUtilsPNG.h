// FileUtilsPNG: the one file helper that needs the rendering stand-in: a texture saved as a PNG file.
#pragma once

#include <optional>
#include <string>

namespace HalvaneEngine {
class Texture2D;
}

namespace Quick {

class FileUtilsPNG {
public:
  FileUtilsPNG() = delete;

  // EncodeToPNG, then FileUtils::SaveFile. ArgumentNullException for a missing texture or an empty folder or
  // name; DirectoryNotFoundException when the folder does not exist.
  static void SavePNG(HalvaneEngine::Texture2D* texture, const std::optional<std::string>& folder,
                      const std::optional<std::string>& name);
};

}  // namespace Quick
