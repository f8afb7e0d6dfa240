// The typed assets of asset packs (docs/formats.md): a PNG is a texture with a whole-texture sprite beside it, a
// sprite atlas description names rects of a PNG, a shader description registers its shader.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine::PackAssets {

enum class Kind { Text, Texture, Atlas, Shader, Material, AudioClip, Controller, Clip };

// By the entry's last extension, ignoring case: .png, .spriteatlas, .shader, .mat, .wav/.ogg/.mp3, .controller;
// and by the last two: .controller.json, .anim.json; anything else is text.
Kind KindOf(std::string_view path);

struct Made {
  System::Ref<EngineObject> main;
  std::vector<System::Ref<EngineObject>> subAssets;
};

// The texture of another entry of the same pack by its path (relative to the pack's root), or null.
using TextureLookup = std::function<System::Ref<Texture2D>(std::string_view path)>;

// Makes the asset of a typed entry named `name`; throws ArgumentException or FormatException for data that it
// cannot read, with the reason.
Made Make(Kind kind, std::string_view path, const std::string& name, const std::string& contents,
          const TextureLookup& textureAt);

}  // namespace HalvaneEngine::PackAssets
