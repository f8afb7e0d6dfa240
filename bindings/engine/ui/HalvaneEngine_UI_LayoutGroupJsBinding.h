// HalvaneEngine_UI_LayoutGroupJsBinding: the binding class of the script class HalvaneEngine.UI.LayoutGroup, the base of the layout groups.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_LayoutGroupJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_LayoutGroupJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
