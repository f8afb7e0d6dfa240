// Quick_GameResourceJsBinding: the binding class of the script class Quick.GameResource.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Quick_GameResourceJsBinding : public QuickJsBinding {
public:
  explicit Quick_GameResourceJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
