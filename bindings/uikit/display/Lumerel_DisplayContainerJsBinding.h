// Lumerel_DisplayContainerJsBinding: the binding class of the script class Lumerel.DisplayContainer.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_DisplayContainerJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_DisplayContainerJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
