// System_TimeSpanJsBinding: the binding class of the script class System.TimeSpan.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class System_TimeSpanJsBinding : public QuickJsBinding {
public:
  explicit System_TimeSpanJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
