// System_ObjectJsBinding: the binding class of the script class System.Object.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class System_ObjectJsBinding : public QuickJsBinding {
public:
  explicit System_ObjectJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
