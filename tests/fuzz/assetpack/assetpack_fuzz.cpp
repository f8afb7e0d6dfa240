// Fuzz target: asset pack bytes loaded from memory (header, archive, entries, manifest), then read and unloaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/AssetPack.h"
#include "platform/engine/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Refused packs log one line each: kept out of the fuzzer's output.
  static HalvaneEngine::LogCapture* log = new HalvaneEngine::LogCapture();
  log->Clear();
  std::vector<uint8_t> bytes(data, data + size);
  System::Ref<HalvaneEngine::AssetPack> pack = HalvaneEngine::AssetPack::LoadFromMemory(bytes);
  if (pack) {
    (void)pack->GetAllAssetNames();
    (void)pack->LoadAllAssets();
    pack->Unload(true);
  }
  return 0;
}
