// HalvaneEngine_UI_MaskableGraphicJsBinding: the binding class of the script class HalvaneEngine.UI.MaskableGraphic, the graphic that masks act on.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_MaskableGraphicJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_MaskableGraphicJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
