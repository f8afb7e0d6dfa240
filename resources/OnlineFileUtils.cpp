// The URL sprite loader: download to a digest-named file, then a sprite from a PNG or from an asset pack.
#include "resources/OnlineFileUtils.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/engine/render/Texture2D.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "resources/AssetManager.h"

namespace Quick {

using HalvaneEngine::Sprite;
using System::Ref;

namespace {

// Turns a URL into a sprite in two stages: the installed source downloads to a path derived from
// the URL, then the file is read either as an asset pack, whose sprite comes through AssetManager,
// or as an image decoded into a new texture. SetSource has to run before LoadSprite, which
// otherwise reports null at once. A failed download, pack load or decode reaches the callback as
// null. Opened packs are shared through a table keyed by file path.
std::shared_ptr<IUrlSpriteSource>& Source() {
  static std::shared_ptr<IUrlSpriteSource> source;
  return source;
}

// An MD5 digest is 16 bytes, so the text is 32 hex digits.
std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  return System::BytesToHex(std::span<const uint8_t>(digest, length), false);
}

// "a/b/Hero.png?v=2" gives "Hero.png?v=2", query included; a trailing slash gives the empty
// string.
std::string LastSegment(const std::string& url) {
  size_t slash = url.find_last_of('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

Ref<Sprite> SpriteFromPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The engine's decoder replaces the size (the stand-in's textures are at least 1 by 1).
  Ref<HalvaneEngine::Texture2D> texture;
  try {
    texture = Ref<HalvaneEngine::Texture2D>(new HalvaneEngine::Texture2D(1, 1, HalvaneEngine::TextureFormat::RGBA32, false));
    texture->LoadImage(bytes);
  } catch (const System::Exception&) {
    return nullptr;
  }
  // The size is read after decoding, so the rectangle covers the whole image and not the 1 by 1
  // placeholder.
  return Sprite::Create(texture.get(),
                        HalvaneEngine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                        HalvaneEngine::Vector2(0, 0));
}

}  // namespace

void OnlineFileUtils::SetSource(std::shared_ptr<IUrlSpriteSource> source) { Source() = std::move(source); }
const std::shared_ptr<IUrlSpriteSource>& OnlineFileUtils::source() { return Source(); }

std::map<std::string, Ref<HalvaneEngine::AssetPack>>& OnlineFileUtils::_loadedABDict() {
  static std::map<std::string, Ref<HalvaneEngine::AssetPack>> table;
  return table;
}

// The digest covers the URL in its own case, so URLs that share a last segment, or differ only in
// case, still get separate files.
std::string OnlineFileUtils::FilePathOf(const std::string& url, const std::string& saveFolder) {
  return (std::filesystem::path(saveFolder) / (Md5Hex(url) + "_" + System::AsciiToLower(LastSegment(url)))).string();
}

void OnlineFileUtils::LoadSprite(const std::string& url, const std::string& saveFolder, Callback callback) {
  std::shared_ptr<IUrlSpriteSource> source = Source();
  if (!source) {
    if (callback) callback(nullptr);
    return;
  }
  // Keeps the URL's case, because this is the asset name looked up inside a pack; only the file
  // name is lower-cased.
  std::string name = LastSegment(url);
  std::string filePath = FilePathOf(url, saveFolder);
  // The lambda owns copies of all it needs, so it can run after this call has returned or after
  // SetSource has put in another source.
  source->DownloadSprite(url, filePath, [source, name, callback](bool success, const std::string& path) {
    if (!success) {
      if (callback) callback(nullptr);
      return;
    }
    if (source->IsAssetPackFile(path)) {
      auto& packs = _loadedABDict();
      Ref<HalvaneEngine::AssetPack> pack;
      auto it = packs.find(path);
      // An entry can outlive its pack, so a destroyed one is loaded again and replaced.
      if (it != packs.end() && HalvaneEngine::IsAlive(it->second)) {
        pack = it->second;
      } else {
        pack = HalvaneEngine::AssetPack::LoadFromFile(path);
        // Failed loads are not stored, so the next request tries the file again.
        if (pack) packs[path] = pack;
      }
      if (!pack) {
        if (callback) callback(nullptr);
        return;
      }
      AssetManager::Instance().script()->Load(name, pack, System::TypeOf<Sprite>(),
                                              AssetCallback([callback](const Ref<HalvaneEngine::EngineObject>& asset) {
                                                // The cast relies on Load having been asked for the
                                                // Sprite type.
                                                if (callback) callback(System::StaticRefCast<Sprite>(asset));
                                              }));
      return;
    }
    Ref<Sprite> sprite = SpriteFromPng(path);
    if (callback) callback(sprite);
  });
}

}  // namespace Quick
