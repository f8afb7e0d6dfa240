// UITextStyleJsBinding: the binding class of the script class CS.UITextStyle.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class UITextStyleJsBinding : public QuickJsBinding {
public:
  explicit UITextStyleJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
