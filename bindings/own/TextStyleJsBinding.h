// TextStyleJsBinding: the binding class of the script class CS.TextStyle.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class TextStyleJsBinding : public QuickJsBinding {
public:
  explicit TextStyleJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
