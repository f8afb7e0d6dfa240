// HalvaneEngine_Sprakel_SpriteAtlasJsBinding: the binding class of the script class HalvaneEngine.Sprakel.SpriteAtlas.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_Sprakel_SpriteAtlasJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_Sprakel_SpriteAtlasJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
