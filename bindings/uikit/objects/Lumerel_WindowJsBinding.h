// Lumerel_WindowJsBinding: the binding class of the script class Lumerel.Window.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_WindowJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WindowJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
