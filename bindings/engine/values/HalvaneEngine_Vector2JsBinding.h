// HalvaneEngine_Vector2JsBinding: the binding class of the script class HalvaneEngine.Vector2, the engine's two-component vector.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_Vector2JsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_Vector2JsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
