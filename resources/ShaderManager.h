// ShaderManager: keeps the shader pack "shader" and finds shaders in it by name.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/AssetPack.h"
#include "platform/engine/render/Shader.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"

namespace Quick {

class ShaderManager final : public System::Object {
  DRUNE_CLASS("Quick", ShaderManager, System::Object);

public:
  static ShaderManager& Instance();

  // Requests the pack through the pack cache; the callback is called whether it came or not.
  void Init(std::function<void()> callback);
  // Null before the pack is kept or when it has no such shader.
  System::Ref<HalvaneEngine::Shader> GetShader(const std::string& name) const;

  System::Ref<HalvaneEngine::AssetPack> assetBundle;
  std::string assetBundleName;

private:
  ShaderManager() = default;
};

}  // namespace Quick
