// Lumerel_ControllerJsBinding: the binding class of the script class Lumerel.Controller.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_ControllerJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_ControllerJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
