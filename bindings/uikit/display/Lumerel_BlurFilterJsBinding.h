// Lumerel_BlurFilterJsBinding: the binding class of the script class Lumerel.BlurFilter.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_BlurFilterJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_BlurFilterJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
