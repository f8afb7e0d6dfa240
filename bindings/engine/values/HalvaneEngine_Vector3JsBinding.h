// HalvaneEngine_Vector3JsBinding: the binding class of the script class HalvaneEngine.Vector3, the engine's three-component vector.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_Vector3JsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_Vector3JsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
