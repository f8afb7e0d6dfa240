// HalvaneEngine_UI_ImageJsBinding: the binding class of the script class HalvaneEngine.UI.Image, the sprite graphic.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_ImageJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_ImageJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
