// System_TypeJsBinding: the binding class of the script class System.Type.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class System_TypeJsBinding : public QuickJsBinding {
public:
  explicit System_TypeJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
