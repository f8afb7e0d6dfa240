// HalvaneEngine_Vector4JsBinding: the binding class of the script class HalvaneEngine.Vector4, the engine's four-component vector.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_Vector4JsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_Vector4JsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
