// HalvaneEngine_UI_HorizontalLayoutGroupJsBinding: the binding class of the script class HalvaneEngine.UI.HorizontalLayoutGroup, the row layout group.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_HorizontalLayoutGroupJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_HorizontalLayoutGroupJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
