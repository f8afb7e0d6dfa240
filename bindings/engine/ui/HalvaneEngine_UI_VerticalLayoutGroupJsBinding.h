// HalvaneEngine_UI_VerticalLayoutGroupJsBinding: the binding class of the script class HalvaneEngine.UI.VerticalLayoutGroup, the column layout group.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_VerticalLayoutGroupJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_VerticalLayoutGroupJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
