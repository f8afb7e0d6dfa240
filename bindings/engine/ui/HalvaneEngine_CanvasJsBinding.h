// HalvaneEngine_CanvasJsBinding: the binding class of the script class HalvaneEngine.Canvas, the canvas.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_CanvasJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_CanvasJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
