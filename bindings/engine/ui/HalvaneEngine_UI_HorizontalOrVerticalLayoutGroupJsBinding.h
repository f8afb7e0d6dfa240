// HalvaneEngine_UI_HorizontalOrVerticalLayoutGroupJsBinding: the binding class of the script class HalvaneEngine.UI.HorizontalOrVerticalLayoutGroup, the base of the row and column layout groups.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_HorizontalOrVerticalLayoutGroupJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_HorizontalOrVerticalLayoutGroupJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
