// Lumerel_InputEventJsBinding: the binding class of the script class Lumerel.InputEvent.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_InputEventJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_InputEventJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
