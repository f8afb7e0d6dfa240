// The engine's asset pack: a packed archive of assets (docs/formats.md), loaded from a file or from memory.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/BuildCompression.h"
#include "platform/engine/EngineObject.h"
#include "platform/system/Ref.h"
#include "platform/system/Stream.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class AssetPack;

// What a pack load gives when it is done: the pack, or null when the load failed (the reason is logged).
class AssetPackCreateRequest final : public AsyncOperation {
  DRUNE_CLASS("HalvaneEngine", AssetPackCreateRequest, AsyncOperation);

public:
  const System::Ref<AssetPack>& assetPack() const { return _pack; }

private:
  friend class AssetPack;
  friend struct AssetPackLoader;
  using AsyncOperation::Complete;
  System::Ref<AssetPack> _pack;
};

// What an asset load from a pack gives when it is done: the first asset found (null when none) and all of them.
class AssetPackRequest final : public AsyncOperation {
  DRUNE_CLASS("HalvaneEngine", AssetPackRequest, AsyncOperation);

public:
  const System::Ref<EngineObject>& asset() const { return _asset; }
  const std::vector<System::Ref<EngineObject>>& allAssets() const { return _allAssets; }

private:
  friend class AssetPack;
  using AsyncOperation::Complete;
  System::Ref<EngineObject> _asset;
  std::vector<System::Ref<EngineObject>> _allAssets;
};

enum class AssetPackLoadResult : int32_t {
  Success = 0,
  Cancelled = 1,
  NotMatchingCrc = 2,
  FailedCache = 3,
  NotValidAssetPack = 4,
  NoSerializedData = 5,
  NotCompatible = 6,
  AlreadyLoaded = 7,
  FailedRead = 8,
  FailedDecompression = 9,
  FailedWrite = 10,
  FailedDeleteRecompressionTarget = 11,
  RecompressionTargetIsLoaded = 12,
  RecompressionTargetExistsButNotArchive = 13,
};
DRUNE_ENUM("HalvaneEngine", AssetPackLoadResult);

// The rewriting of a pack file with other compression settings; `success` and `result` once done.
class AssetPackRecompressOperation final : public AsyncOperation {
  DRUNE_CLASS("HalvaneEngine", AssetPackRecompressOperation, AsyncOperation);

public:
  const std::string& humanReadableResult() const { return _message; }
  const std::string& inputPath() const { return _inputPath; }
  const std::string& outputPath() const { return _outputPath; }
  AssetPackLoadResult result() const { return _result; }
  bool success() const { return _result == AssetPackLoadResult::Success; }

private:
  friend class AssetPack;
  using AsyncOperation::Complete;
  std::string _message;
  std::string _inputPath;
  std::string _outputPath;
  AssetPackLoadResult _result = AssetPackLoadResult::Success;
};

// A pack holds every entry of its archive once loaded (the stand-in's packs are small); each entry is a text
// asset, as packaged resources are, except the typed ones (docs/formats.md): a PNG is a texture with a sprite
// as its sub-asset, a sprite atlas description an atlas with its sprites, a shader description its shader
// (registered when the pack loads). A typed entry that cannot be read logs an error and loads as nothing. An asset name is found by its full entry path, by that path without its last
// extension, by its file name, or by its file name without extension, ignoring ASCII case; the first entry in
// archive order that matches wins. A loaded asset is handed out again until the pack is unloaded.
//
// Failures the engine reports by a null result (a missing file, a file that is no pack, a checksum that does not
// match, a pack whose name is already loaded, an encrypted pack without the right key) log one error line naming
// the pack and give null. Asynchronous loads read and check the archive in the background; the request completes
// on the main thread, in the frame that finds the work finished (a virtual frame waits up to one frame interval
// for it). Asynchronous asset loads complete in the next frame.
class AssetPack final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", AssetPack, EngineObject);

public:
  ~AssetPack() override;

  // The checksum is the CRC-32 of the archive bytes after the header; 0 skips the check. `offset` is where the
  // pack starts in the file.
  static System::Ref<AssetPack> LoadFromFile(const std::string& path, uint32_t crc = 0, uint64_t offset = 0);
  static System::Ref<AssetPackCreateRequest> LoadFromFileAsync(const std::string& path, uint32_t crc = 0,
                                                               uint64_t offset = 0);
  static System::Ref<AssetPack> LoadFromMemory(const std::vector<uint8_t>& binary, uint32_t crc = 0);
  static System::Ref<AssetPackCreateRequest> LoadFromMemoryAsync(const std::vector<uint8_t>& binary,
                                                                 uint32_t crc = 0);

  // The pack in the stream's bytes from its position to its end, read `readBufferSize` bytes at a time (0: 32 KiB).
  // The stream is read at once on the calling thread, the asynchronous form included, so the caller may use it
  // again as soon as the call returns. ArgumentNullException for no stream, ArgumentException for one that
  // cannot be read.
  static System::Ref<AssetPack> LoadFromStream(System::IO::Stream* stream, uint32_t crc = 0,
                                               uint32_t readBufferSize = 0);
  static System::Ref<AssetPackCreateRequest> LoadFromStreamAsync(System::IO::Stream* stream, uint32_t crc = 0,
                                                                 uint32_t readBufferSize = 0);

  // The password of encrypted packs loaded from now on; empty for none.
  static void SetAssetPackDecryptKey(const std::string& key);
  // Every loaded pack, in load order.
  static std::vector<System::Ref<AssetPack>> GetAllLoadedAssetPacks();
  static void UnloadAllAssetPacks(bool unloadAllObjects);
  // Writes the pack at inputPath to outputPath with the entries stored or deflated as `method` says (the archive's
  // checksum changes with its bytes). A crc other than 0 is checked against the input first.
  static System::Ref<AssetPackRecompressOperation> RecompressAssetPackAsync(const std::string& inputPath,
                                                                           const std::string& outputPath,
                                                                           const BuildCompression& method,
                                                                           uint32_t expectedCRC = 0,
                                                                           ThreadPriority priority = ThreadPriority::Low);

  // The manifest's name.
  const std::string& name() const override;
  // A pack of scenes: it offers scene paths and no assets.
  bool isStreamedSceneAssetPack() const { return !_scenes.empty(); }

  bool Contains(std::string_view name) const;
  // Null when there is no such asset or it is not of the type (or derived from it); a null type means any.
  System::Ref<EngineObject> LoadAsset(std::string_view name, const System::Type* type = nullptr);
  System::Ref<AssetPackRequest> LoadAssetAsync(std::string_view name, const System::Type* type = nullptr);
  // The asset and its sub-assets (a text asset has none).
  std::vector<System::Ref<EngineObject>> LoadAssetWithSubAssets(std::string_view name,
                                                                const System::Type* type = nullptr);
  System::Ref<AssetPackRequest> LoadAssetWithSubAssetsAsync(std::string_view name,
                                                            const System::Type* type = nullptr);
  std::vector<System::Ref<EngineObject>> LoadAllAssets(const System::Type* type = nullptr);
  System::Ref<AssetPackRequest> LoadAllAssetsAsync(const System::Type* type = nullptr);
  // The pack is unloaded (and tests as destroyed); with true the assets loaded from it are destroyed too.
  void Unload(bool unloadAllLoadedObjects);

  // Entry paths in archive order, lower-cased, as the engine names pack assets.
  std::vector<std::string> GetAllAssetNames() const;
  std::vector<std::string> GetAllScenePaths() const { return _scenes; }

  // The signature at the start of every pack, then a zero byte, the format version (16-bit little-endian) and
  // four reserved zero bytes; the zip archive follows.
  static constexpr std::string_view kSignature = "HalvaneFS";
  static constexpr size_t kHeaderSize = 16;
  static constexpr uint16_t kFormatVersion = 1;
  static constexpr std::string_view kManifestName = "pack.json";
  // Wraps zip archive bytes into a pack (tests, tools, recompression).
  static std::vector<uint8_t> WrapArchive(const std::vector<uint8_t>& zipBytes);

private:
  friend struct AssetPackLoader;
  struct Entry {
    std::string path;       // as in the archive
    std::string lowerPath;  // lower-cased
    std::string contents;
    System::Ref<EngineObject> loaded;
    std::vector<System::Ref<EngineObject>> subAssets;
  };
  AssetPack() = default;
  void RequireLoaded(const char* what) const;
  Entry* Find(std::string_view name);
  const Entry* Find(std::string_view name) const;
  System::Ref<EngineObject> Materialize(Entry& entry);
  static bool TypeMatches(const EngineObject& asset, const System::Type* type);
  System::Ref<AssetPackRequest> Deferred(std::vector<System::Ref<EngineObject>> assets);

  std::string _packName;
  std::string _source;
  std::vector<Entry> _entries;
  std::vector<std::string> _scenes;
};

}  // namespace HalvaneEngine
