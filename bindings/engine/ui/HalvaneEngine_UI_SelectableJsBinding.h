// HalvaneEngine_UI_SelectableJsBinding: the binding class of the script class HalvaneEngine.UI.Selectable, the base of the controls a user selects.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_SelectableJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_SelectableJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
