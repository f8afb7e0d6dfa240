// HalvaneEngine_RectJsBinding: the binding class of the script class HalvaneEngine.Rect, the engine's float rectangle.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_RectJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_RectJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
