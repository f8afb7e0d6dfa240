// Fuzz target: the JSON descriptions of asset packs' rendering entries, sprite atlases and shaders. The first
// byte picks which; the rest is the entry's text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/PackAssets.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using namespace HalvaneEngine;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  static System::Ref<Texture2D>* texture = new System::Ref<Texture2D>(new Texture2D(64, 32));
  try {
    if (data[0] & 1) {
      ShaderDescription d = ShaderDescription::FromJson(text);
      for (const auto& p : d.properties) (void)Shader::PropertyToID(p.name);
    } else {
      PackAssets::Make(PackAssets::Kind::Atlas, "ui/atlas.spriteatlas", "atlas", text,
                       [](std::string_view) { return *texture; });
    }
  } catch (const System::Exception&) {
  }
  return 0;
}
