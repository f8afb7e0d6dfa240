// System_DelegateJsBinding: the binding class of the script class System.Delegate.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class System_DelegateJsBinding : public QuickJsBinding {
public:
  explicit System_DelegateJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
