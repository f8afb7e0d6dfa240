// Quick_ResponseResultJsBinding: the binding class of the script class Quick.ResponseResult.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Quick_ResponseResultJsBinding : public QuickJsBinding {
public:
  explicit Quick_ResponseResultJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
