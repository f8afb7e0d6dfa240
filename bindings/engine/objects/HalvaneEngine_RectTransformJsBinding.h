// HalvaneEngine_RectTransformJsBinding: the binding class of the script class HalvaneEngine.RectTransform, the engine's rectangle transform.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_RectTransformJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_RectTransformJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
