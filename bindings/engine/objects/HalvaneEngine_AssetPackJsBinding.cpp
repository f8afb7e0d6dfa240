// HalvaneEngine.AssetPack: loading packs from files, memory and streams, both ways, and loading their assets.
#include "bindings/JsBindingClass.h"

#include <string>
#include <string_view>
#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/engine/AssetPack.h"

namespace Quick {

using HalvaneEngine::AssetPack;
using HalvaneEngine::AssetPackCreateRequest;
using HalvaneEngine::AssetPackRequest;
using HalvaneEngine::BuildCompression;
using HalvaneEngine::EngineObject;
using HalvaneEngine::ThreadPriority;
using System::Ref;
using System::Type;

namespace {

using Pack = Ref<AssetPack>;
using Create = Ref<AssetPackCreateRequest>;
using Request = Ref<AssetPackRequest>;
using Assets = std::vector<Ref<EngineObject>>;

// The forms with a 64-bit unsigned offset are not offered: no script value converts to one.
Pack FromFile1(std::string path) { return AssetPack::LoadFromFile(path); }
// The digit in a wrapper's name is its number of script arguments. The form without a crc calls
// the engine without one, so the engine's default applies and no value is chosen here.
Pack FromFile2(std::string path, uint32_t crc) { return AssetPack::LoadFromFile(path, crc); }
// Returns a create request where FromFile1 returns the pack itself, so the two need separate
// script names and a script cannot treat one result as the other.
Create FromFileAsync1(std::string path) { return AssetPack::LoadFromFileAsync(path); }
Create FromFileAsync2(std::string path, uint32_t crc) { return AssetPack::LoadFromFileAsync(path, crc); }
// The vector belongs to this call, so the engine is handed the wrapper's bytes and not the
// script's own array.
Pack FromMemory1(std::vector<uint8_t> bytes) { return AssetPack::LoadFromMemory(bytes); }
Pack FromMemory2(std::vector<uint8_t> bytes, uint32_t crc) { return AssetPack::LoadFromMemory(bytes, crc); }
Create FromMemoryAsync1(std::vector<uint8_t> bytes) { return AssetPack::LoadFromMemoryAsync(bytes); }
Create FromMemoryAsync2(std::vector<uint8_t> bytes, uint32_t crc) { return AssetPack::LoadFromMemoryAsync(bytes, crc); }
using System::IO::Stream;
// The stream comes as a plain pointer and goes on as it came: the wrapper does not take ownership,
// close it or test it for null.
Pack FromStream1(Stream* stream) { return AssetPack::LoadFromStream(stream); }
Pack FromStream2(Stream* stream, uint32_t crc) { return AssetPack::LoadFromStream(stream, crc); }
// bufferSize can be given only together with crc, since it comes third: LoadFromStream(stream, 0,
// 4096) passes 0 as the crc and 4096 as the buffer size.
Pack FromStream3(Stream* stream, uint32_t crc, uint32_t bufferSize) {
  return AssetPack::LoadFromStream(stream, crc, bufferSize);
}
Create FromStreamAsync1(Stream* stream) { return AssetPack::LoadFromStreamAsync(stream); }
Create FromStreamAsync2(Stream* stream, uint32_t crc) { return AssetPack::LoadFromStreamAsync(stream, crc); }
Create FromStreamAsync3(Stream* stream, uint32_t crc, uint32_t bufferSize) {
  return AssetPack::LoadFromStreamAsync(stream, crc, bufferSize);
}
// The single form registered for recompression, with all five arguments spelled out, so no default
// of the engine comes into play. It returns the operation, not a finished result.
Ref<HalvaneEngine::AssetPackRecompressOperation> Recompress(std::string input, std::string output,
                                                           BuildCompression method, uint32_t crc,
                                                           ThreadPriority priority) {
  return AssetPack::RecompressAssetPackAsync(input, output, method, crc, priority);
}

}  // namespace

DRUNE_JS_BINDING(HalvaneEngine_AssetPackJsBinding, AssetPack);

// Joins the numbered wrappers to their script names. Each group shares one name, so
// LoadFromFile(path) lands in FromFile1 and LoadFromFile(path, 7) in FromFile2 with a crc of 7.
void HalvaneEngine_AssetPackJsBinding::Export() {
  ClassBuilder<AssetPack> c(*this, "HalvaneEngine");
  // A script cannot build a pack with new; it gets one through the static load methods or from
  // GetAllLoadedAssetPacks.
  c.no_constructor();
  c.static_method("UnloadAllAssetPacks", &AssetPack::UnloadAllAssetPacks);
  c.static_method("GetAllLoadedAssetPacks", &AssetPack::GetAllLoadedAssetPacks);
  c.static_method("LoadFromFileAsync", &FromFileAsync1, &FromFileAsync2);
  c.static_method("LoadFromFile", &FromFile1, &FromFile2);
  c.static_method("LoadFromMemoryAsync", &FromMemoryAsync1, &FromMemoryAsync2);
  c.static_method("LoadFromMemory", &FromMemory1, &FromMemory2);
  c.static_method("LoadFromStreamAsync", &FromStreamAsync1, &FromStreamAsync2, &FromStreamAsync3);
  c.static_method("LoadFromStream", &FromStream1, &FromStream2, &FromStream3);
  c.static_method("SetAssetPackDecryptKey", &AssetPack::SetAssetPackDecryptKey);
  c.static_method("RecompressAssetPackAsync", &Recompress);
  c.property("isStreamedSceneAssetPack", &AssetPack::isStreamedSceneAssetPack);
  c.method("Contains", &AssetPack::Contains);
  // The lambda's first parameter is the pack itself, so the script passes one argument fewer:
  // pack.LoadAsset("hero", type) fits the second form, and pack.LoadAsset("hero") the first, which
  // names no type.
  c.method("LoadAsset", [](AssetPack& p, std::string_view name) { return p.LoadAsset(name); },
           [](AssetPack& p, std::string_view name, const Type* type) { return p.LoadAsset(name, type); });
  c.method("LoadAssetAsync", [](AssetPack& p, std::string_view name) { return p.LoadAssetAsync(name); },
           [](AssetPack& p, std::string_view name, const Type* type) { return p.LoadAssetAsync(name, type); });
  c.method("LoadAssetWithSubAssets",
           [](AssetPack& p, std::string_view name) { return p.LoadAssetWithSubAssets(name); },
           [](AssetPack& p, std::string_view name, const Type* type) { return p.LoadAssetWithSubAssets(name, type); });
  c.method("LoadAssetWithSubAssetsAsync",
           [](AssetPack& p, std::string_view name) { return p.LoadAssetWithSubAssetsAsync(name); },
           [](AssetPack& p, std::string_view name, const Type* type) {
             return p.LoadAssetWithSubAssetsAsync(name, type);
           });
  // With no name to give, the type is the first script argument here, while in the named loads
  // above it is the second.
  c.method("LoadAllAssets", [](AssetPack& p) { return p.LoadAllAssets(); },
           [](AssetPack& p, const Type* type) { return p.LoadAllAssets(type); });
  c.method("LoadAllAssetsAsync", [](AssetPack& p) { return p.LoadAllAssetsAsync(); },
           [](AssetPack& p, const Type* type) { return p.LoadAllAssetsAsync(type); });
  // Acts on the one pack it is called on; UnloadAllAssetPacks above is static and needs no pack.
  c.method("Unload", &AssetPack::Unload);
  c.method("GetAllAssetNames", &AssetPack::GetAllAssetNames);
  c.method("GetAllScenePaths", &AssetPack::GetAllScenePaths);
}

}  // namespace Quick
