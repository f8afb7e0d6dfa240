// Lumerel_RelationsJsBinding: the binding class of the script class Lumerel.Relations.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_RelationsJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_RelationsJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
