// HalvaneEngine_UI_ToggleJsBinding: the binding class of the script class HalvaneEngine.UI.Toggle, the toggle.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_ToggleJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_ToggleJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
