// Lumerel_DisplayObjectJsBinding: the binding class of the script class Lumerel.DisplayObject.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_DisplayObjectJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_DisplayObjectJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
