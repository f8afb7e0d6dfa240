// SpriteAtlasManager: the engine's late loading of sprite atlases: a request event raised with an atlas tag and
// the callback that takes the loaded atlas.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/render/Sprite.h"

namespace HalvaneEngine::Sprakel {

class SpriteAtlasManager {
public:
  using AtlasCallback = std::function<void(SpriteAtlas* atlas)>;
  using RequestHandler = std::function<void(const std::string& tag, AtlasCallback callback)>;

  SpriteAtlasManager() = delete;
  // Returns an id for RemoveAtlasRequested.
  static int32_t AddAtlasRequested(RequestHandler handler);
  static void RemoveAtlasRequested(int32_t id);
  static int32_t atlasRequestedCount();
  // Raises the request for a sprite whose atlas is not loaded; the handlers run in the order added. An atlas
  // handed to the callback is registered, and later requests for its tag are answered from it.
  static void RequestAtlas(const std::string& tag, AtlasCallback callback);
  // The atlas registered for the tag, or null.
  static SpriteAtlas* Registered(const std::string& tag);
  static void Reset();
};

}  // namespace HalvaneEngine::Sprakel
