// HalvaneEngine_Texture2DJsBinding: the binding class of the script class HalvaneEngine.Texture2D.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_Texture2DJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_Texture2DJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
