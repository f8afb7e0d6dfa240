// HalvaneEngine_TextureJsBinding: the binding class of the script class HalvaneEngine.Texture.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_TextureJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_TextureJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
