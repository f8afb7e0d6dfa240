// HalvaneEngine_UI_ButtonJsBinding: the binding class of the script class HalvaneEngine.UI.Button, the button.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_ButtonJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_ButtonJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
