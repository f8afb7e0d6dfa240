// Lumerel_ColorFilterJsBinding: the binding class of the script class Lumerel.ColorFilter.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_ColorFilterJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_ColorFilterJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
