// HalvaneEngine_Color32JsBinding: the binding class of the script class HalvaneEngine.Color32, the engine's four-byte colour.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_Color32JsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_Color32JsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
