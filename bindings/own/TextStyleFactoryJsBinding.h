// TextStyleFactoryJsBinding: the binding class of the script class CS.TextStyleFactory.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class TextStyleFactoryJsBinding : public QuickJsBinding {
public:
  explicit TextStyleFactoryJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
