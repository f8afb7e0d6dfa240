// HalvaneEngine_UI_InputFieldJsBinding: the binding class of the script class HalvaneEngine.UI.InputField, the input field.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_InputFieldJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_InputFieldJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
