// OnlineFileUtils: sprites from http or https URLs, kept as files named by the URL's digest.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/AssetPack.h"
#include "platform/engine/render/Sprite.h"
#include "platform/system/Ref.h"

namespace Quick {

// What the URL sprite loader needs of the application's HTTP manager and file checks; the frame-loop component
// hands one over when it wakes up, so this layer calls nothing above it.
class IUrlSpriteSource {
public:
  virtual ~IUrlSpriteSource() = default;
  // Downloads the URL to the file (an existing file counts as done); reports success and the file's path.
  virtual void DownloadSprite(const std::string& url, const std::string& filePath,
                              std::function<void(bool success, const std::string& path)> callback) = 0;
  // Whether the file holds an asset pack.
  virtual bool IsAssetPackFile(const std::string& path) = 0;
};

class OnlineFileUtils {
public:
  using Callback = std::function<void(const System::Ref<HalvaneEngine::Sprite>& sprite)>;

  static void SetSource(std::shared_ptr<IUrlSpriteSource> source);
  static const std::shared_ptr<IUrlSpriteSource>& source();

  // The sprite of the URL (null after a failed download, an undecodable file, or with no source installed).
  static void LoadSprite(const std::string& url, const std::string& saveFolder, Callback callback);

  // saveFolder + "/" + lower-case hex MD5 of the URL + "_" + the URL's last segment lower-cased.
  static std::string FilePathOf(const std::string& url, const std::string& saveFolder);

  // Packs loaded from URL sprite files, by file path, for the rest of the run.
  static std::map<std::string, System::Ref<HalvaneEngine::AssetPack>>& _loadedABDict();
};

}  // namespace Quick
