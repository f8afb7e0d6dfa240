// Fuzz target: effect descriptions (".effectasset" entries of packs and packaged resources). What reads is cloned
// and its prefab template destroyed, so the objects the reader builds are whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "display/scene/EffectSerializedAsset.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    System::Ref<EffectSerializedAsset> asset = EffectSerializedAsset::FromJson("fuzz", text);
    System::Ref<HalvaneEngine::EngineObject> copy = HalvaneEngine::EngineObject::Instantiate(asset.get());
    (void)EffectSerializedAsset::NameOf(asset->BindingAnimation);
    if (asset->EffectPrefab) HalvaneEngine::EngineObject::DestroyImmediate(asset->EffectPrefab.get());
  } catch (const System::Exception&) {
  }
  return 0;
}
