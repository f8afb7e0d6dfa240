// HalvaneEngine_UI_GraphicJsBinding: the binding class of the script class HalvaneEngine.UI.Graphic, the base of everything a canvas draws.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_GraphicJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_GraphicJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
