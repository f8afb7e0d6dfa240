// The shader pack holder.
#include "resources/ShaderManager.h"

#include "platform/engine/Debug.h"
#include "resources/AssetBundleManager.h"

namespace Quick {

// Keeps one pack of shaders and looks shaders up in it by name. Init must have delivered the pack
// first, because GetShader reads the kept pack and never requests one.
ShaderManager& ShaderManager::Instance() {
  static System::Ref<ShaderManager> instance(new ShaderManager());
  return *instance;
}

void ShaderManager::Init(std::function<void()> callback) {
  AssetBundleManager::Instance().Load("shader", [this, callback](const System::Ref<HalvaneEngine::AssetPack>& pack) {
    // A failed load leaves a pack kept earlier in place.
    if (pack)
      assetBundle = pack;
    else
      HalvaneEngine::Debug::Log("ShaderManager init fail!");
    if (callback) callback();
  });
}

System::Ref<HalvaneEngine::Shader> ShaderManager::GetShader(const std::string& name) const {
  if (!HalvaneEngine::IsAlive(assetBundle)) return nullptr;
  return System::StaticRefCast<HalvaneEngine::Shader>(
      assetBundle->LoadAsset(name, System::TypeOf<HalvaneEngine::Shader>()));
}

}  // namespace Quick
