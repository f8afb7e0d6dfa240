// TextureFactory: the least the icon loader needs of the texture cache: a sprite request by name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/system/Ref.h"

namespace Quick {

// The use-counted sprite cache comes with the resource subsystem; until then no sprite is packaged, so every
// request is answered at once with none (and recorded, so the icon loader's road can be followed).
class TextureFactory {
public:
  using SpriteCallback = std::function<void(const System::Ref<HalvaneEngine::EngineObject>& sprite)>;

  static TextureFactory& Instance();

  void LoadTexture(const std::string& spriteName, const SpriteCallback& callback);
  const std::vector<std::string>& requests() const { return _requests; }
  void ClearRequests() { _requests.clear(); }

private:
  TextureFactory() = default;
  std::vector<std::string> _requests;
};

}  // namespace Quick
