// HalvaneEngine_SpriteJsBinding: the binding class of the script class HalvaneEngine.Sprite.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_SpriteJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_SpriteJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
