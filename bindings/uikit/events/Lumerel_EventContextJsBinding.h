// Lumerel_EventContextJsBinding: the binding class of the script class Lumerel.EventContext.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_EventContextJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_EventContextJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
