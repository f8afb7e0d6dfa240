// Quick_GameJsBinding: the binding class of the script class Quick.Game.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Quick_GameJsBinding : public QuickJsBinding {
public:
  explicit Quick_GameJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
