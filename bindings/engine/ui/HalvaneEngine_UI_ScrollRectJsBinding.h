// HalvaneEngine_UI_ScrollRectJsBinding: the binding class of the script class HalvaneEngine.UI.ScrollRect, the scroll rect.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_ScrollRectJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_ScrollRectJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
