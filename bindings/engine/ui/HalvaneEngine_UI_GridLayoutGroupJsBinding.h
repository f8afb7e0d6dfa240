// HalvaneEngine_UI_GridLayoutGroupJsBinding: the binding class of the script class HalvaneEngine.UI.GridLayoutGroup, the grid layout group.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_GridLayoutGroupJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_GridLayoutGroupJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
