// HalvaneEngine_UI_LayoutRebuilderJsBinding: the binding class of the script class HalvaneEngine.UI.LayoutRebuilder, the layout rebuild record.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_LayoutRebuilderJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_LayoutRebuilderJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
