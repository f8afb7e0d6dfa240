// Lumerel_StageJsBinding: the binding class of the script class Lumerel.Stage.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_StageJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_StageJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
